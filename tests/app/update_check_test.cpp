/*
 * Checks the way from an identity row to an update key, a form body and a request, and from the
 * service's reply or a failure back to an UpdateInfo. The key, body and row list tests call plain
 * functions. The tests of the installed version and the base address write real values under
 * HKEY_CURRENT_USER and remove or reset them when they finish. CheckUpdateTest points the base
 * address at a scenario of the local server, runs the check, and then looks at the result or at
 * the request the server kept.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "UpdateCheck.h"
#include "UpdateServerFixture.h"
#include "UpdateSettings.h"

namespace {

// Cuts each character to one byte, which keeps only ASCII intact. The UTF-8 test therefore
// compares CString values directly.
std::string Narrow(const CString& s) {
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i) out += (char)s[i];
    return out;
}

ProductIdentityRow Row(int kind, int version, const wchar_t* model, const wchar_t* type, const wchar_t* name,
                       const wchar_t* versionText = L"") {
    ProductIdentityRow r;
    r.kind = kind;
    // The same for every row built here, and each key expected below ends in 1.
    r.flag = 1;
    r.version = version;
    r.company = L"VORMA";
    r.modelCode = model;
    r.typeCode = type;
    r.displayName = name;
    r.versionText = versionText;
    return r;
}

// The program's own uninstall entry for the current user. The installed version test overwrites
// its DisplayVersion and removes the whole key at the end.
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quellon-RGB";

// Type and length are passed through as given, so a test can store text without a terminator or
// under a type that is not text.
void SetUninstallValue(DWORD type, const void* data, DWORD bytes) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE,
                                             nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"DisplayVersion", 0, type, (const BYTE*)data, bytes));
    RegCloseKey(key);
}

// The result is ignored, because the key may well not exist.
void RemoveUninstallKey() { RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey); }

// Version 0 marks an absent device and gives the text NULL. Otherwise the version does not appear
// in the key, and neither does the display name: the application row is called AP, but its key has
// QRGB.
TEST(UpdateKeyTest, KeyIsNullForAnAbsentRowElseItsParts) {
    EXPECT_EQ(CString(L"NULL"), BuildUpdateKey(Row(1, 0, L"M710", L"MS", L"MS")));
    EXPECT_EQ(CString(L"VORMA_1_M710_MS_1"), BuildUpdateKey(Row(1, 0x102, L"M710", L"MS", L"MS")));
    EXPECT_EQ(CString(L"VORMA_2_P3_QP30_1"), BuildUpdateKey(Row(2, 7, L"P3", L"QP30", L"QP30")));
    EXPECT_EQ(CString(L"VORMA_0_ALL_QRGB_1"), BuildUpdateKey(Row(0, 105, L"ALL", L"QRGB", L"AP", L"1.0.0.0")));
}

TEST(UpdateRequestBodyTest, TextIsFollowedByOneZeroByte) {
    struct Case { const wchar_t* key; int version; bool hex; std::string text; };
    // The flag chooses the base of the version: hex is written in lower case without leading
    // zeros, so 0x0001 becomes 1 and 0xABCD becomes abcd, while the application's 105 stays
    // decimal.
    const Case cases[] = {
        {L"VORMA_1_M71_MS", 0x102, true, "app_key=VORMA_1_M71_MS&version=102"},  // 14-char key: 34 + 1 bytes
        {L"VORMA_0_ALL_QRGB_1", 105, false, "app_key=VORMA_0_ALL_QRGB_1&version=105"},
        {L"K", 0xABCD, true, "app_key=K&version=abcd"},
        {L"K", 0x0001, true, "app_key=K&version=1"},
    };
    for (const Case& c : cases) {
        std::vector<char> body = BuildUpdateRequestBody(c.key, c.version, c.hex);
        // Built from the iterators, so that the closing zero byte is part of the comparison. A C
        // string would end before it.
        EXPECT_EQ(c.text + std::string(1, '\0'), std::string(body.begin(), body.end()));
    }
    // 8 for "app_key=", 14 for the key, 9 for "&version=" and 3 for "102" make 34, and the zero
    // byte makes 35.
    EXPECT_EQ(35u, BuildUpdateRequestBody(L"VORMA_1_M71_MS", 0x102, true).size());
}

TEST(UpdateIdentityListTest, TabsFillRowsByPositionAndTheLastRowGetsTheInstalledVersion) {
    // Every table row starts with version 9, so a 9 in the result would show that a table value
    // was taken over.
    const ProductIdentityRow table[4] = {
        Row(1, 9, L"M1", L"MS", L"MS"), Row(1, 9, L"K1", L"KB", L"Quellon-RGB"),
        Row(2, 9, L"P3", L"QP30", L"QP30"), Row(0, 9, L"ALL", L"QRGB", L"AP", L"1.0.0.0")};

    UpdateIdentityList list = MakeUpdateIdentityList(table, 4, {0x0102, 0}, 105);
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(0x0102, list[0].version);
    EXPECT_EQ(0, list[1].version);  // a tab whose device is not connected
    EXPECT_EQ(0, list[2].version);  // no tab: the table's own 9 is not taken over
    EXPECT_EQ(105, list[3].version);
    EXPECT_STREQ(L"Quellon-RGB", list[1].displayName.GetData());
    EXPECT_STREQ(L"1.0.0.0", list[3].versionText.GetData());

    // Tabs beyond the rows are skipped; the application row ends with the installed version.
    list = MakeUpdateIdentityList(table, 4, {1, 2, 3, 4, 5}, 0);
    EXPECT_EQ(1, list[0].version);
    EXPECT_EQ(3, list[2].version);
    // The fourth tab's 4 does not last: the installed version, here 0, is what the last row ends
    // with. The fifth tab has no row.
    EXPECT_EQ(0, list[3].version);
}

TEST(InstalledVersionTest, ReadsDisplayVersionBoundedAndWithoutDots) {
    // An entry left on the machine by an installed program would otherwise decide the result.
    // Without the key the version is 0.
    RemoveUninstallKey();
    EXPECT_EQ(0, GetInstalledVersion());

    struct Case { DWORD type; std::wstring data; bool withTerminator; int expected; };
    // Dots are dropped and the leading digits count: "2.3.1 beta" gives 231. The buffer holds 260
    // characters including the terminator, so 259 fit with or without a stored one, and 260 do
    // not.
    const Case cases[] = {
        {REG_SZ, L"1.0.5", true, 105},
        {REG_SZ, L"2.3.1 beta", true, 231},
        {REG_SZ, L"", true, 0},
        {REG_EXPAND_SZ, L"4.0", true, 40},
        {REG_BINARY, L"7.2", false, 72},            // stored without a terminator
        {REG_SZ, std::wstring(259, L'1'), true, 0x7FFFFFFF},  // fills the buffer; the number saturates
        {REG_BINARY, std::wstring(259, L'3'), false, 0x7FFFFFFF},
        {REG_BINARY, std::wstring(260, L'3'), false, 0},  // no room for a terminator: unreadable
        {REG_SZ, std::wstring(300, L'9'), true, 0},       // longer than the buffer: unreadable
    };
    for (const Case& c : cases) {
        // The registry keeps exactly this many bytes. Leaving the terminator out of the count
        // stores the text without one.
        DWORD bytes = (DWORD)((c.data.size() + (c.withTerminator ? 1 : 0)) * sizeof(wchar_t));
        SetUninstallValue(c.type, c.data.c_str(), bytes);
        EXPECT_EQ(c.expected, GetInstalledVersion()) << c.data.size() << " chars";
    }
    const DWORD dword = 0x31;  // any value type is read as text: the bytes 31 00 00 00 are "1"
    SetUninstallValue(REG_DWORD, &dword, sizeof(dword));
    EXPECT_EQ(1, GetInstalledVersion());
    RemoveUninstallKey();
}

TEST(UpdateSettingsTest, BaseAddressComesFromTheRegistryWithADefault) {
    ASSERT_TRUE(SetUpdateServiceBaseUrl(nullptr));
    EXPECT_EQ(CString(kDefaultUpdateServiceBaseUrl), GetUpdateServiceBaseUrl());
    ASSERT_TRUE(SetUpdateServiceBaseUrl(L"http://10.1.2.3:81/api/"));
    EXPECT_EQ(CString(L"http://10.1.2.3:81/api/"), GetUpdateServiceBaseUrl());

    // The values are now written past SetUpdateServiceBaseUrl, to store what it would not: a wrong
    // type and an overlong text. The key can simply be opened, because the call above has just
    // stored an address in it.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kUpdateSettingsKey, 0, KEY_SET_VALUE, &key));
    const DWORD number = 5;
    RegSetValueExW(key, kUpdateServiceBaseUrlValue, 0, REG_DWORD, (const BYTE*)&number, sizeof(number));
    EXPECT_EQ(CString(kDefaultUpdateServiceBaseUrl), GetUpdateServiceBaseUrl());
    // An address that is too long is not cut but replaced by the default, like a value of the
    // wrong type.
    const std::wstring tooLong(5000, L'a');
    RegSetValueExW(key, kUpdateServiceBaseUrlValue, 0, REG_SZ, (const BYTE*)tooLong.c_str(),
                   (DWORD)((tooLong.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(CString(kDefaultUpdateServiceBaseUrl), GetUpdateServiceBaseUrl());
    RegCloseKey(key);
    // An empty address reads as the default too, which also leaves the setting harmless for the
    // tests that follow.
    ASSERT_TRUE(SetUpdateServiceBaseUrl(L""));
    EXPECT_EQ(CString(kDefaultUpdateServiceBaseUrl), GetUpdateServiceBaseUrl());
}

class CheckUpdateTest : public ::testing::Test {
protected:
    // The server object is shared by all tests, so a request kept from an earlier one has to go
    // first.
    void SetUp() override { UpdateServer::Get().ClearLastRequest(); }
    void TearDown() override { SetUpdateServiceBaseUrl(nullptr); }
    UpdateInfo Check(const std::wstring& base, const wchar_t* key, int version, bool hex) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_TRUE(SetUpdateServiceBaseUrl(base.c_str()));
        return CheckUpdate(key, version, hex);
    }
};

TEST_F(CheckUpdateTest, ServiceReceivesTheFormExactly) {
    REQUIRE_UPDATE_SERVER();
    Check(UpdateServer::Get().Base(L"ok/0103"), L"VORMA_1_M71_MS", 0x102, true);
    RawRequest r = UpdateServer::Get().LastRequest();
    ASSERT_TRUE(r.parsed);
    // The base address ends in the scenario and /api/, and the check adds only "updates" to it.
    EXPECT_EQ("POST /ok/0103/api/updates HTTP/1.1", r.requestLine);
    // Comparing the whole list of values also proves that the header was sent just once.
    EXPECT_EQ(std::vector<std::string>{"35"}, r.Values("Content-Length"));
    EXPECT_EQ(std::vector<std::string>{"application/x-www-form-urlencoded"}, r.Values("Content-Type"));
    EXPECT_EQ(std::vector<std::string>{"application/prs.Vorma.v1+json"}, r.Values("Accept"));
    // The explicit length is needed: without it the string would end before the \0 and the closing
    // zero byte would go unchecked.
    EXPECT_EQ(std::string("app_key=VORMA_1_M71_MS&version=102\0", 35), r.body);

    Check(UpdateServer::Get().Base(L"ok/106"), L"VORMA_0_ALL_QRGB_1", 105, false);
    r = UpdateServer::Get().LastRequest();
    EXPECT_EQ(std::string("app_key=VORMA_0_ALL_QRGB_1&version=105\0", 39), r.body);
    EXPECT_EQ(std::vector<std::string>{"39"}, r.Values("Content-Length"));
}

TEST_F(CheckUpdateTest, AnswerGivesTheStateAndTheShownVersions) {
    REQUIRE_UPDATE_SERVER();
    struct Case {
        const wchar_t* scenario; int version; bool hex;
        int state; const char* current; const char* offered;
    };
    // State 1 means newer and 7 not newer. The device's own version is padded to four hex digits,
    // 0x19f as V019f, but the offered one is shown as the service wrote it, V1a0. With decimal
    // versions the offered text is the version name, also when nothing is newer.
    const Case cases[] = {
        {L"ok/0103", 0x102, true, 1, "V0102", "V0103"},
        {L"ok/0102", 0x102, true, 7, "V0102", "V0102"},
        {L"ok/0101", 0x102, true, 7, "V0102", "V0101"},
        {L"ok/1a0", 0x19f, true, 1, "V019f", "V1a0"},
        {L"ok/0103-beta", 0x102, true, 1, "V0102", "V0103-beta"},  // leading digits count
        {L"ok/ffffffff", 0x102, true, 1, "V0102", "Vffffffff"},    // above the signed range: still newer
        {L"ok/106", 105, false, 1, "V105", "1.0.6"},               // application row: the version name is shown
        {L"ok/105", 105, false, 7, "V105", "1.0.6"},
        {L"num/106", 105, false, 1, "V105", "1.0.6"},             // the version as a number
        {L"num/259", 0x102, true, 1, "V0102", "V259"},             // a number's decimal text read as hex
    };
    for (const Case& c : cases) {
        UpdateInfo info = Check(UpdateServer::Get().Base(c.scenario), L"K", c.version, c.hex);
        std::string label = Narrow(CString(c.scenario));
        EXPECT_EQ(c.state, info.state) << label;
        EXPECT_EQ(c.current, Narrow(info.currentVersionText)) << label;
        EXPECT_EQ(c.offered, Narrow(info.newVersionText)) << label;
        EXPECT_EQ("Quellon-RGB", Narrow(info.name)) << label;
        EXPECT_EQ("1.0.6", Narrow(info.versionName)) << label;
        EXPECT_EQ("http://127.0.0.1/download/Quellon-RGB.exe", Narrow(info.downloadPath)) << label;
        EXPECT_EQ(42, info.deviceId) << label;
        EXPECT_TRUE(info.localFile.IsEmpty());
    }
}

// Only the version is required for a valid answer. The update page is stricter and counts an
// answer without a name as a failure.
TEST_F(CheckUpdateTest, MissingMembersOtherThanTheVersionReadAsEmpty) {
    REQUIRE_UPDATE_SERVER();
    UpdateInfo info = Check(UpdateServer::Get().Base(L"versiononly/0103"), L"K", 0x102, true);
    EXPECT_EQ(1, info.state);
    EXPECT_EQ(CString(L"V0103"), info.newVersionText);
    EXPECT_TRUE(info.name.IsEmpty());
    EXPECT_TRUE(info.downloadPath.IsEmpty());
    EXPECT_TRUE(info.versionName.IsEmpty());
    EXPECT_EQ(0, info.deviceId);
}

TEST_F(CheckUpdateTest, TextsOfTheReplyAreReadAsUtf8) {
    REQUIRE_UPDATE_SERVER();
    UpdateInfo info = Check(UpdateServer::Get().Base(L"utf8/0103"), L"K", 0x102, true);
    EXPECT_EQ(CString(L"Maus \u00e4\u00f6\u00fc \u4e2d\u6587"), info.name);
    EXPECT_EQ(CString(L"Gr\u00f6\u00dfe 2"), info.versionName);
}

// No failed check may look like "up to date": each comes back marked as not reaching the service.
TEST_F(CheckUpdateTest, EveryFailedCheckIsMarkedAsNoLinkServer) {
    REQUIRE_UPDATE_SERVER();
    const UpdateServer& s = UpdateServer::Get();
    // These cover a missing or unreadable version, replies of the wrong shape or member type,
    // error statuses, an oversized, empty or stalled body, and addresses that cannot be reached.
    // ok/0103 does offer an update over http, so in its case only the https scheme makes the check
    // fail.
    const std::wstring bases[] = {
        s.Base(L"noversion"),  s.Base(L"nullversion"),       s.Base(L"ok/zz"),
        s.Base(L"nonjson"),    s.Base(L"array"),             s.Base(L"badtype/version"),
        s.Base(L"badtype/name"), s.Base(L"badtype/device_id"), s.Base(L"status/404"),
        s.Base(L"status/500"), s.Base(L"bigjson"),           s.Base(L"empty"),
        s.Base(L"stallbody"),  s.ClosedBase(),               s.Base(L"ok/0103", L"https"),
        L"not a url",
    };
    for (const std::wstring& base : bases) {
        UpdateInfo info = Check(base, L"K", 0x102, true);
        std::string label(base.begin(), base.end());
        EXPECT_EQ(CString(L"NO_LINK_SERVER"), info.name) << label;
        // 0 is neither 1, newer, nor 7, not newer, so a caller can tell a failed check by the
        // state as well as by the name.
        EXPECT_EQ(0, info.state) << label;
        EXPECT_TRUE(info.newVersionText.IsEmpty()) << label;
        EXPECT_TRUE(info.currentVersionText.IsEmpty()) << label;
        EXPECT_TRUE(info.downloadPath.IsEmpty()) << label;
        EXPECT_EQ(0, info.deviceId) << label;
    }
}

// A service that takes the request and never answers: one bounded wait (the server hangs up
// after a few seconds), then a failed check.
TEST_F(CheckUpdateTest, StalledServiceIsAFailedCheck) {
    REQUIRE_UPDATE_SERVER();
    UpdateInfo info = Check(UpdateServer::Get().Base(L"stall"), L"K", 0x102, true);
    EXPECT_EQ(CString(L"NO_LINK_SERVER"), info.name);
    EXPECT_EQ(0, info.state);
    // The request did arrive, so the check failed for want of an answer and not because it could
    // not connect.
    EXPECT_TRUE(UpdateServer::Get().HasLastRequest());
}

}  // namespace
