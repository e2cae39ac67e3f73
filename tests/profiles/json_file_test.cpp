/*
 * Checks CJsonFile on real files: what a read makes of good, damaged and missing input, and that a
 * write replaces its target whole or leaves it as it was. Most write tests also compare the exact
 * list of names in the folder, so a temporary file left behind fails them. Conflicts are staged
 * with open handles and threads instead of mocks, which makes the share flags and the order of
 * closing and joining part of the test. The two tests at the end need no files and check the
 * static helpers for titles and time stamps.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include <vector>
#include "JsonFile.h"
#include "profile_test_support.h"

using DuiLib::CDuiString;
using namespace testsupport;

namespace {

// Each test gets an empty folder of its own, which is what lets Names be compared with a complete
// list.
class JsonFileTest : public ::testing::Test {
protected:
    // Every name in the folder (files and folders), sorted.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((dir.Path() + L"*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring n = data.cFileName;
            if (n != L"." && n != L"..") names.push_back(n);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        // The search returns names in whatever order the file system keeps them, so they are
        // sorted before tests compare them.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder dir;
    CJsonFile json;
};

} // namespace

TEST_F(JsonFileTest, ReadsWhatItCanAndNullOtherwise) {
    // Nested beyond the depth of 1000 that jsoncpp accepts by default. The string has to outlive
    // the case table, which stores only a pointer to its text.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    struct Case { const wchar_t* name; const char* bytes; bool isNull; };
    const Case cases[] = {
        {L"brace.json", "{", true},
        {L"empty.json", "", true},
        {L"garbage.json", "not json at all", true},
        {L"comment.json", "// saved by hand\n{ \"a\" : 1 }", false},
        {L"bom.json", "\xEF\xBB\xBF{ \"a\" : 1 }", false}, // what an editor writes: the JSON after it
        {L"bom_only.json", "\xEF\xBB\xBF", true},
        {L"number.json", "17", false},                    // any value is accepted as the root
        {L"deep.json", deep.c_str(), true},                // the parser throws on it: unreadable
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(dir.Path() + c.name, c.bytes));
        const Json::Value v = json.ReadJsonFile(dir.File(c.name));
        EXPECT_EQ(c.isNull, v.isNull()) << c.bytes;
    }
    EXPECT_EQ(1, json.ReadJsonFile(dir.File(L"comment.json"))["a"].asInt());
    EXPECT_EQ(1, json.ReadJsonFile(dir.File(L"bom.json"))["a"].asInt());
    Json::Value document;
    // ReadJsonFile turns each failure into null; ReadJsonDocument also gives the reason, here text
    // that was read but could not be parsed.
    EXPECT_EQ(JsonReadStatus::Unparsable, json.ReadJsonDocument(dir.File(L"deep.json"), document));
    EXPECT_EQ(JsonReadStatus::Ok, json.ReadJsonDocument(dir.File(L"bom.json"), document));
    EXPECT_TRUE(json.ReadJsonFile(dir.File(L"missing.json")).isNull());
}

TEST_F(JsonFileTest, ReadFileToStringStopsAtZeroByte) {
    // The explicit length of 5 keeps the zero byte and what follows it; from the literal alone the
    // string would end after ab.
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
    // Five bytes: the closing brace and two CR LF pairs, so the file ends with an empty line.
    EXPECT_EQ("}\r\n\r\n", bytes.substr(bytes.size() - 5));
    // A doubled carriage return would mean that line ends were converted twice, for example by a
    // stream in text mode.
    EXPECT_EQ(std::string::npos, bytes.find("\r\r"));
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_EQ('\r', bytes[i - 1]) << "bare line feed at " << i;
        }
    }
    // The styled writer's form: three-space indentation, keys in the library's order.
    EXPECT_NE(std::string::npos, bytes.find("{\r\n   \"Device\" : ["));
    // Red was set first, yet Blue comes first in the file, because jsoncpp keeps object members
    // sorted by key.
    EXPECT_LT(bytes.find("\"Blue\""), bytes.find("\"Red\""));
    EXPECT_EQ(bytes, FormatJsonFileText(v));
}

TEST_F(JsonFileTest, FailedWriteIsReportedAndLeavesNoFile) {
    const CDuiString inMissingFolder = dir.File(L"no such folder\\p.Json");
    EXPECT_NE(0, json.WriteJsonFile(inMissingFolder, Json::Value(1)));
    EXPECT_FALSE(FileExists(inMissingFolder.str()));
    // An empty path is reported as a failure like any other.
    EXPECT_NE(0, json.WriteJsonFile(CDuiString(), Json::Value(1)));
}

TEST_F(JsonFileTest, FailedReplaceKeepsTheOldFileWhole) {
    // Another process holds the file open without letting it be replaced: the write fails,
    // is reported, the old content survives untouched and no temporary file is left beside it.
    const CDuiString path = dir.File(L"held.Json");
    ASSERT_EQ(0, json.WriteJsonFile(path, Json::Value("old")));
    const std::string before = ReadBytes(path.str());
    // Reading and writing are shared but deleting is not, so the file can still be read while a
    // rename over it is refused.
    HANDLE held = CreateFileW(path.GetData(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_NE(0, json.WriteJsonFile(path, Json::Value("new")));
    // Closed only after the write has returned, so waiting could not have helped that write.
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(path.str()));

    // A folder in the file's place cannot be replaced either.
    const CDuiString folder = dir.File(L"folder.Json");
    ASSERT_TRUE(CreateDirectoryW(folder.GetData(), nullptr));
    EXPECT_NE(0, json.WriteJsonFile(folder, Json::Value("new")));
    EXPECT_NE(0u, GetFileAttributesW(folder.GetData()) & FILE_ATTRIBUTE_DIRECTORY);

    // No temporary file is left beside them, however often the write failed.
    EXPECT_NE(0, json.WriteJsonFile(folder, Json::Value("again")));
    // The complete folder content: three failed writes have left nothing besides the two targets.
    EXPECT_EQ((std::vector<std::wstring>{L"folder.Json", L"held.Json"}), Names());
}

TEST_F(JsonFileTest, AFileHeldOpenForAMomentIsReplacedOnceLetGo) {
    // A reader that opened the file as the C library does (no leave to delete or rename it)
    // and closes it again shortly: the write waits for it instead of failing.
    const CDuiString path = dir.File(L"ProfileList.ini");
    ASSERT_EQ(0, json.WriteJsonFile(path, Json::Value("old")));
    // The write has to keep trying for at least as long as the longer hold, 150 ms, before it
    // gives up.
    for (DWORD holdMs : {30u, 150u}) {
        SCOPED_TRACE(holdMs);
        HANDLE held = CreateFileW(path.GetData(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        // The handle is captured by value and closed by the thread, so it is still open when the
        // write below begins.
        std::thread reader([held, holdMs] {
            Sleep(holdMs);
            CloseHandle(held);
        });
        const int result = json.WriteJsonFile(path, Json::Value((int)holdMs));
        // Joined before the checks: an assertion that left the loop with the thread still joinable
        // would end the process.
        reader.join();
        EXPECT_EQ(0, result);
        EXPECT_TRUE(Json::Value((int)holdMs) == json.ReadJsonFile(path)) << "the new content is in the file";
        EXPECT_EQ(std::vector<std::wstring>{L"ProfileList.ini"}, Names());
    }
}

TEST_F(JsonFileTest, AnyPathTheFileSystemTakesCanBeWritten) {
    // The longest plain path, and a name near the longest a folder entry may have: whatever
    // the file system accepts as the target, the temporary file beside it must not fail on.
    const size_t lengths[] = {MAX_PATH - 1 - dir.Path().size(), 250};
    int tried = 0;
    for (size_t length : lengths) {
        std::wstring name = L"ProfileList";
        // The stem has 11 characters and the extension 4, so a length of 250 gives 235 fill
        // characters and a name of exactly 250.
        name.append(length - name.size() - 4, L'x');
        name += L".ini";
        const CDuiString path = dir.File(name.c_str());
        SCOPED_TRACE(path.str().size());
        // Asks the system itself whether it takes the path. A refused length is skipped, as the
        // writer is held only to paths that can be created.
        HANDLE probe = CreateFileW(path.GetData(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) continue;  // not a path this system takes at all
        CloseHandle(probe);
        ASSERT_TRUE(DeleteFileW(path.GetData()));
        ++tried;
        ASSERT_EQ(0, json.WriteJsonFile(path, Json::Value(7)));
        EXPECT_EQ(7, json.ReadJsonFile(path).asInt());
        EXPECT_EQ(std::vector<std::wstring>{name}, Names());
        DeleteFileW(path.GetData());
    }
    // Without this the test would pass even if both lengths had been skipped.
    EXPECT_GT(tried, 0);
}

TEST_F(JsonFileTest, WritesFromTwoThreadsLeaveOneWholeFile) {
    const CDuiString path = dir.File(L"shared.Json");
    // One document holds only a and the other only b, so a file mixed from two writes would equal
    // neither.
    Json::Value a, b;
    for (int i = 0; i < 300; ++i) {
        a["Device"][i] = "a";
        b["Device"][i] = "b";
    }
    auto writer = [&](const Json::Value& v) {
        // Each write has to succeed, even when the other thread is replacing the same file at that
        // moment.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(0, json.WriteJsonFile(path, v));
    };
    std::thread first(writer, std::cref(a)), second(writer, std::cref(b));
    first.join();
    second.join();
    const Json::Value result = json.ReadJsonFile(path);
    EXPECT_TRUE(result == a || result == b);
    EXPECT_EQ(std::vector<std::wstring>{L"shared.Json"}, Names());
}

TEST_F(JsonFileTest, ADamagedFileIsSetAsideUnderANameThatSaysSo) {
    const CDuiString path = dir.File(L"p.Json");
    ASSERT_TRUE(WriteBytes(path.str(), "{ broken"));
    const CDuiString aside = json.SetAsideDamagedFile(path);
    ASSERT_FALSE(aside.IsEmpty());
    EXPECT_FALSE(FileExists(path.str()));
    EXPECT_EQ("{ broken", ReadBytes(aside.str()));
    // The suffix .damaged- has nine characters; what follows it is left open, as it differs from
    // one call to the next.
    EXPECT_EQ(path.str() + L".damaged-", aside.str().substr(0, path.str().size() + 9));
    // A second damaged file of the same name keeps the first one's bytes too.
    ASSERT_TRUE(WriteBytes(path.str(), "{ again"));
    const CDuiString second = json.SetAsideDamagedFile(path);
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(aside, second);
    EXPECT_EQ("{ broken", ReadBytes(aside.str()));
    // With no file to move, the result is an empty path.
    EXPECT_TRUE(json.SetAsideDamagedFile(dir.File(L"none.Json")).IsEmpty());
}

TEST_F(JsonFileTest, ReplacesAnExistingFileWhole) {
    const CDuiString path = dir.File(L"p.Json");
    Json::Value big;
    for (int i = 0; i < 200; ++i)
        big["Device"][i] = i;
    ASSERT_EQ(0, json.WriteJsonFile(path, big));
    ASSERT_EQ(0, json.WriteJsonFile(path, Json::Value(Json::objectValue)));
    // The short document follows a much longer one, so bytes left over from the old content would
    // show here.
    EXPECT_EQ("{}\r\n\r\n", ReadBytes(path.str()));
}

// Only the last extension is cut, a dot in a folder name does not count, and a drive colon ends
// the folder part just as either slash does.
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
    // The trailing %c would match any character after the milliseconds and make the count 8, so 7
    // means that the text ends there.
    ASSERT_EQ(7, sscanf(s.c_str(), "%d_%d_%d_%d_%d_%d_%d%c", &y, &mo, &d, &h, &mi, &se, &ms, &tail)) << s;
    EXPECT_EQ(23u, s.size()) << s;
    EXPECT_GE(y, 2000);
    // Seconds may reach 61, the range the C library allows for leap seconds.
    EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && se < 62 && ms < 1000);
}
