#include <gtest/gtest.h>
#include "JsonFile.h"
#include "profile_test_support.h"

using DuiLib::CDuiString;
using namespace testsupport;

namespace {

class JsonFileTest : public ::testing::Test {
protected:
    TempFolder dir;
    CJsonFile json;
};

} // namespace

TEST_F(JsonFileTest, ReadsWhatItCanAndNullOtherwise) {
    struct Case { const wchar_t* name; const char* bytes; bool isNull; };
    const Case cases[] = {
        {L"brace.json", "{", true},
        {L"empty.json", "", true},
        {L"garbage.json", "not json at all", true},
        {L"comment.json", "// saved by hand\n{ \"a\" : 1 }", false},
        {L"bom.json", "\xEF\xBB\xBF{ \"a\" : 1 }", true}, // a byte-order mark is not removed
        {L"number.json", "17", false},                   // any value is accepted as the root
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(dir.Path() + c.name, c.bytes));
        const Json::Value v = json.ReadJsonFile(dir.File(c.name));
        EXPECT_EQ(c.isNull, v.isNull()) << c.bytes;
    }
    EXPECT_EQ(1, json.ReadJsonFile(dir.File(L"comment.json"))["a"].asInt());
    EXPECT_TRUE(json.ReadJsonFile(dir.File(L"missing.json")).isNull());
}

TEST_F(JsonFileTest, ReadFileToStringStopsAtZeroByte) {
    ASSERT_TRUE(WriteBytes(dir.Path() + L"z.bin", std::string("ab\0cd", 5)));
    EXPECT_EQ("ab", json.ReadFileToString(dir.File(L"z.bin")));
    EXPECT_EQ("", json.ReadFileToString(dir.File(L"none.bin")));
}

TEST_F(JsonFileTest, WriteThenReadRoundTripsWithStyledCrLfText) {
    Json::Value v;
    v["profilename"] = "\xE9\x85\x8D\xE7\xBD\xAE 1";
    v["Device"][0]["LightInfo"]["Red"] = 255;
    v["Device"][0]["LightInfo"]["Blue"] = 3;
    v["Device"][1] = Json::Value();
    const CDuiString path = dir.File(L"\u914d\u7f6e.Json");
    ASSERT_EQ(0, json.WriteJsonFile(path, v));

    EXPECT_EQ(v, json.ReadJsonFile(path));
    const std::string bytes = ReadBytes(path.str());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ("}\r\n\r\n", bytes.substr(bytes.size() - 5));
    EXPECT_EQ(std::string::npos, bytes.find("\r\r"));
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_EQ('\r', bytes[i - 1]) << "bare line feed at " << i;
        }
    }
    // The styled writer's form: three-space indentation, keys in the library's order.
    EXPECT_NE(std::string::npos, bytes.find("{\r\n   \"Device\" : ["));
    EXPECT_LT(bytes.find("\"Blue\""), bytes.find("\"Red\""));
    EXPECT_EQ(bytes, FormatJsonFileText(v));
}

TEST_F(JsonFileTest, FailedWriteIsReportedAndLeavesNoFile) {
    const CDuiString inMissingFolder = dir.File(L"no such folder\\p.Json");
    EXPECT_NE(0, json.WriteJsonFile(inMissingFolder, Json::Value(1)));
    EXPECT_FALSE(FileExists(inMissingFolder.str()));
    EXPECT_NE(0, json.WriteJsonFile(CDuiString(), Json::Value(1)));
}

TEST_F(JsonFileTest, FailedReplaceKeepsTheOldFileWhole) {
    // Another process holds the file open without letting it be replaced: the write fails,
    // is reported, the old content survives untouched and no temporary file is left beside it.
    const CDuiString path = dir.File(L"held.Json");
    ASSERT_EQ(0, json.WriteJsonFile(path, Json::Value("old")));
    const std::string before = ReadBytes(path.str());
    HANDLE held = CreateFileW(path.GetData(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_NE(0, json.WriteJsonFile(path, Json::Value("new")));
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(path.str()));

    // A folder in the file's place cannot be replaced either.
    const CDuiString folder = dir.File(L"folder.Json");
    ASSERT_TRUE(CreateDirectoryW(folder.GetData(), nullptr));
    EXPECT_NE(0, json.WriteJsonFile(folder, Json::Value("new")));
    EXPECT_NE(0u, GetFileAttributesW(folder.GetData()) & FILE_ATTRIBUTE_DIRECTORY);

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir.Path() + L"*.tmp").c_str(), &data);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST_F(JsonFileTest, ReplacesAnExistingFileWhole) {
    const CDuiString path = dir.File(L"p.Json");
    Json::Value big;
    for (int i = 0; i < 200; ++i)
        big["Device"][i] = i;
    ASSERT_EQ(0, json.WriteJsonFile(path, big));
    ASSERT_EQ(0, json.WriteJsonFile(path, Json::Value(Json::objectValue)));
    EXPECT_EQ("{}\r\n\r\n", ReadBytes(path.str()));
}

TEST(FileTitleTest, NameWithoutFolderAndExtension) {
    struct Case { const wchar_t* path; const wchar_t* title; };
    const Case cases[] = {
        {L"C:\\Users\\me\\My profile.old.json", L"My profile.old"},
        {L"C:/data/p.Json", L"p"},
        {L"noext", L"noext"},
        {L"C:\\dir.d\\file", L"file"},
        {L"D:file.json", L"file"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDuiString(c.title), CJsonFile::GetFileTitleFromPath(c.path)) << c.path;
}

TEST(TimeStampTest, FormatsLocalTimeToTheMillisecond) {
    const std::string s = CJsonFile::FormatLocalTimeStamp();
    int y, mo, d, h, mi, se, ms;
    char tail;
    ASSERT_EQ(7, sscanf(s.c_str(), "%d_%d_%d_%d_%d_%d_%d%c", &y, &mo, &d, &h, &mi, &se, &ms, &tail)) << s;
    EXPECT_EQ(23u, s.size()) << s;
    EXPECT_GE(y, 2000);
    EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && se < 62 && ms < 1000);
}
