/*
 * Checks HttpRequest from both ends: what the caller gets back in the return value, buffer and
 * HttpReplyInfo, and what a local update server received. The fixture resets the client's shared
 * settings and the server's last request before each test, so a test may shorten timeouts freely.
 * Most server paths choose a behaviour, such as an error status, an oversized body or a stall. A
 * return value of 0 has several causes, so the tests tell them apart by the marker text, the
 * status code and the complete flag.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "UpdateServerFixture.h"

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are shared by the whole process, so a timeout shortened by one test would
        // otherwise carry over into the next.
        HttpClientInit();
        UpdateServer::Get().ClearLastRequest();
    }
    // Sends through the client into a zeroed buffer of `capacity` bytes.
    int Send(const wchar_t* method, const std::wstring& url, const std::string& body, size_t capacity = 102400) {
        // Refills the whole buffer, so text from an earlier reply can't be taken for part of the
        // new one.
        reply.assign(capacity, 0);
        return HttpRequest(method, url.c_str(), body.data(), (DWORD)body.size(), reply.data(), (DWORD)reply.size(),
                           false, &info);
    }
    // Stops at the first zero byte, so it relies on the client keeping the buffer terminated.
    std::string ReplyText() const { return std::string(reply.data()); }

    std::vector<char> reply;
    HttpReplyInfo info;
};

TEST_F(HttpClientTest, InitPutsEverySettingBack) {
    // A reference to the client's own settings: the values changed below are the ones that
    // HttpClientInit has to put back.
    HttpClientSettings& s = GetHttpClientSettings();
    wcscpy(s.proxyName, L"proxy:8080");
    wcscpy(s.userAgent, L"other");
    s.lastError = 5;
    s.receiveTimeout = 1;
    HttpClientInit();
    EXPECT_STREQ(L"", s.proxyName);
    EXPECT_STREQ(L"", s.proxyUserName);
    EXPECT_STREQ(L"", s.proxyPassword);
    EXPECT_STREQ(L"WinHTTP Client/1.0", s.userAgent);
    EXPECT_EQ(0u, HttpGetLastError());
    EXPECT_EQ(0, s.resolveTimeout);
    EXPECT_EQ(60000, s.connectTimeout);
    EXPECT_EQ(30000, s.sendTimeout);
    EXPECT_EQ(30000, s.receiveTimeout);
}

TEST_F(HttpClientTest, RefusesEmptyUrlAndUnknownMethodWithoutTouchingTheBuffer) {
    struct Case { const wchar_t* method; const wchar_t* url; DWORD error; };
    // The URL cases use a good method and the method cases a non-empty URL, so each error code has
    // one cause.
    const Case cases[] = {
        {L"POST", L"", 3},
        {L"GET", nullptr, 3},
        {L"PUT", L"http://127.0.0.1:1/x", 87},
        {L"", L"http://127.0.0.1:1/x", 87},
        {nullptr, L"http://127.0.0.1:1/x", 87},
    };
    for (const Case& c : cases) {
        // Clears the last error, so that a code left by the previous case can't satisfy the check.
        HttpClientInit();
        char buffer[32];
        memset(buffer, 'q', sizeof(buffer));
        // A refused call gives -1, unlike a request that was accepted but could not be sent, which
        // gives 0.
        EXPECT_EQ(-1, HttpRequest(c.method, c.url, "a", 1, buffer, sizeof(buffer), false));
        EXPECT_EQ(c.error, HttpGetLastError());
        // Compared by length because the untouched buffer has no terminator.
        EXPECT_EQ(std::string(32, 'q'), std::string(buffer, 32));
    }
}

TEST_F(HttpClientTest, HeadersHandedToWinHttpAreTheFixedLinesInOrder) {
    wchar_t headers[200];
    FormatHttpRequestHeaders(headers, 200, 35);
    EXPECT_STREQ(L"Content-Length: 35\r\n"
                 L"Content-Type: application/x-www-form-urlencoded\r\n"
                 L"Accept:application/prs.Vorma.v1+json\r\n",
                 headers);
}

// What the server receives: the verb in upper case, the fixed headers in order, the body bytes.
TEST_F(HttpClientTest, ServerReceivesVerbHeadersAndBodyExactly) {
    REQUIRE_UPDATE_SERVER();
    struct Case { const wchar_t* method; const char* verb; std::string body; };
    // The explicit lengths keep the zero bytes: the first body is 19 characters and a zero, 20
    // bytes in all. A client that measured the body as text would send too little.
    const Case cases[] = {
        {L"post", "POST", std::string("app_key=K&version=1\0", 20)},
        {L"POST", "POST", std::string("a\0b\xff", 4)},
        {L"Get", "GET", std::string()},
    };
    for (const Case& c : cases) {
        UpdateServer::Get().ClearLastRequest();
        int n = Send(c.method, UpdateServer::Get().Url(L"ok/0103"), c.body);
        EXPECT_GT(n, 0);
        RawRequest r = UpdateServer::Get().LastRequest();
        ASSERT_TRUE(r.parsed) << c.verb;
        EXPECT_EQ(std::string(c.verb) + " /ok/0103/api/updates HTTP/1.1", r.requestLine);
        // Comparing the whole list of values also proves that the header was sent exactly once.
        EXPECT_EQ(std::vector<std::string>{std::to_string(c.body.size())}, r.Values("Content-Length"));
        EXPECT_EQ(std::vector<std::string>{"application/x-www-form-urlencoded"}, r.Values("Content-Type"));
        EXPECT_EQ(std::vector<std::string>{"application/prs.Vorma.v1+json"}, r.Values("Accept"));
        EXPECT_EQ(std::vector<std::string>{"WinHTTP Client/1.0"}, r.Values("User-Agent"));
        EXPECT_LT(r.IndexOf("Content-Length"), r.IndexOf("Content-Type"));
        EXPECT_LT(r.IndexOf("Content-Type"), r.IndexOf("Accept"));
        EXPECT_EQ(c.body, r.body);
    }
}

TEST_F(HttpClientTest, BodyOfAnErrorStatusIsReturnedWithTheStatus) {
    REQUIRE_UPDATE_SERVER();
    int n = Send(L"POST", UpdateServer::Get().Url(L"status/404"), "x");
    EXPECT_GT(n, 0);
    // The return value counts the bytes of text without the terminator.
    EXPECT_EQ((int)strlen(reply.data()), n);
    EXPECT_NE(std::string::npos, ReplyText().find("\"version\": \"ffff\""));
    EXPECT_EQ(404u, info.statusCode);
    EXPECT_TRUE(info.complete);
}

TEST_F(HttpClientTest, LongReplyIsCutAtTheBufferBoundAndStaysTerminated) {
    REQUIRE_UPDATE_SERVER();
    const std::string pattern = "0123456789abcdefghijklmnopqrstuvwxyz";
    // One byte is kept for the terminator, so these capacities give 102399, 9 and 0 bytes of text.
    for (size_t capacity : {(size_t)102400, (size_t)10, (size_t)1}) {
        // Guard bytes after the buffer show that nothing is written past it.
        std::vector<char> buffer(capacity + 16, 'G');
        // Only the client's part is zeroed; the 16 bytes behind it stay 'G'.
        std::fill(buffer.begin(), buffer.begin() + capacity, 0);
        HttpReplyInfo big;
        // Called directly because Send uses a buffer without guard bytes.
        int n = HttpRequest(L"GET", UpdateServer::Get().Url(L"big").c_str(), nullptr, 0, buffer.data(),
                            (DWORD)capacity, false, &big);
        EXPECT_EQ((int)capacity - 1, n);
        EXPECT_EQ('\0', buffer[capacity - 1]);
        EXPECT_EQ(std::string(16, 'G'), std::string(buffer.data() + capacity, 16));
        // Whole copies of the pattern overshoot and are cut below: 102399 bytes need 2845 copies
        // of 36, which make 102420.
        std::string expected;
        while (expected.size() < (size_t)n) expected += pattern;
        EXPECT_EQ(expected.substr(0, n), std::string(buffer.data(), n));
        // Status 200 alone doesn't mean that the whole body arrived; a cut reply shows only in
        // this flag.
        EXPECT_FALSE(big.complete);
        EXPECT_EQ(200u, big.statusCode);
    }
}

TEST_F(HttpClientTest, EmptyBodyGivesZeroWithoutMarker) {
    REQUIRE_UPDATE_SERVER();
    // The same 0 as for a request that was not sent. The empty buffer, the status 200 and the
    // complete flag mark it as a real, empty answer.
    EXPECT_EQ(0, Send(L"POST", UpdateServer::Get().Url(L"empty"), "x"));
    EXPECT_EQ("", ReplyText());
    EXPECT_EQ(200u, info.statusCode);
    EXPECT_TRUE(info.complete);
}

TEST_F(HttpClientTest, StalledReplyEndsAtTheReceiveTimeout) {
    REQUIRE_UPDATE_SERVER();
    // Must come after SetUp, whose HttpClientInit would put 30000 back.
    GetHttpClientSettings().receiveTimeout = 700;
    DWORD start = GetTickCount();
    EXPECT_EQ(0, Send(L"POST", UpdateServer::Get().Url(L"stall"), "x"));
    // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
    DWORD elapsed = GetTickCount() - start;
    // Well above 700 ms to allow for a slow machine, and far below the default of 30000, so it
    // passes only when the shortened timeout is used.
    EXPECT_LT(elapsed, 3500u);
    EXPECT_EQ("", ReplyText());  // the request was sent, so no marker
    // No answer arrived at all, so there is no status to report.
    EXPECT_EQ(0u, info.statusCode);
    EXPECT_FALSE(info.complete);
    EXPECT_TRUE(UpdateServer::Get().HasLastRequest());
}

TEST_F(HttpClientTest, BodyThatStallsHalfwayIsMarkedIncomplete) {
    REQUIRE_UPDATE_SERVER();
    GetHttpClientSettings().receiveTimeout = 700;
    int n = Send(L"POST", UpdateServer::Get().Url(L"stallbody"), "x");
    // How much arrives before the stall isn't fixed; only the count and the text in the buffer
    // have to agree.
    EXPECT_GE(n, 0);
    EXPECT_EQ((int)strlen(reply.data()), n);
    EXPECT_FALSE(info.complete);
}

TEST_F(HttpClientTest, RequestThatCannotBeSentLeavesTheMarker) {
    REQUIRE_UPDATE_SERVER();
    wchar_t closed[80];
    swprintf(closed, 80, L"http://127.0.0.1:%d/api/updates", UpdateServer::Get().closedPort());
    const std::wstring longHost = L"http://" + std::wstring(300, L'h') + L"/api/updates";
    const std::wstring longPath = L"http://127.0.0.1/" + std::wstring(1400, L'p');
    // Five ways to fail before anything is sent: a port where nobody listens, a text that is no
    // URL, a scheme other than http or https, and a host and a path that are too long.
    const std::wstring cases[] = {closed, L"not a url", L"ftp://127.0.0.1/x", longHost, longPath};
    for (const std::wstring& url : cases) {
        // The address is cut to 60 characters for the failure message. Copying it character by
        // character into a narrow string works because these addresses are plain ASCII.
        EXPECT_EQ(0, Send(L"POST", url, "x")) << std::string(url.begin(), url.begin() + std::min<size_t>(url.size(), 60));
        // The marker is in the buffer although the return value is 0, so the return value doesn't
        // count it.
        EXPECT_EQ("NO_LINK_SERVER", ReplyText());
        EXPECT_FALSE(info.complete);
    }
    // The marker is cut to the buffer and stays terminated.
    char small[5];
    // Filled with 'q' so that the zero at the end can only come from the client.
    memset(small, 'q', sizeof(small));
    EXPECT_EQ(0, HttpRequest(L"GET", closed, nullptr, 0, small, sizeof(small), false));
    EXPECT_EQ(std::string("NO_L\0", 5), std::string(small, 5));
}

// https opens the request with the secure flag: a plain HTTP server sees a TLS handshake, which
// fails, so the request counts as not sent.
TEST_F(HttpClientTest, HttpsToAServerWithoutTlsIsNotSent) {
    REQUIRE_UPDATE_SERVER();
    // The server has no TLS answer to give, so both waits are kept shorter than the 30000 ms
    // defaults.
    GetHttpClientSettings().receiveTimeout = 3000;
    GetHttpClientSettings().sendTimeout = 3000;
    EXPECT_EQ(0, Send(L"POST", UpdateServer::Get().Base(L"ok/0103", L"https") + L"updates", "x"));
    EXPECT_EQ("NO_LINK_SERVER", ReplyText());
    // The raw bytes are used because a handshake can't be parsed as an HTTP request.
    std::string seen = UpdateServer::Get().LastRequestBytes();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ('\x16', seen[0]) << "expected a TLS handshake record";
}

// The user's Internet settings name a fixed proxy for as long as the object lives (the
// connection-settings record that the system keeps for the current user; restored afterwards).
class UserFixedProxy {
public:
    explicit UserFixedProxy(const std::string& proxy) {
        // Opens the key or creates it when missing, and keeps it open for the destructor.
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key,
                        nullptr);
        DWORD size = 0;
        // With no buffer this asks only for the type and size, which the second query below needs.
        // Failure means there was no value, and the destructor then deletes the one written here.
        m_had = RegQueryValueExW(m_key, kValue, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
        if (m_had) {
            m_old.resize(size);
            RegQueryValueExW(m_key, kValue, nullptr, &m_type, m_old.data(), &size);
        }
        std::vector<BYTE> record;
        // Appends a number as four bytes, lowest first: 0x46 becomes 46 00 00 00.
        auto put = [&record](DWORD v) { record.insert(record.end(), (BYTE*)&v, (BYTE*)&v + 4); };
        put(0x46);  // record version
        put(0);
        put(2);     // flags: a fixed proxy
        put((DWORD)proxy.size());
        record.insert(record.end(), proxy.begin(), proxy.end());
        put(0);     // no bypass list
        put(0);     // no configuration script
        RegSetValueExW(m_key, kValue, 0, REG_BINARY, record.data(), (DWORD)record.size());
    }
    // Runs on every normal way out of the test, also when an ASSERT returns early, so the user's
    // settings come back after a failed check too.
    ~UserFixedProxy() {
        if (m_had)
            RegSetValueExW(m_key, kValue, 0, m_type, m_old.data(), (DWORD)m_old.size());
        else
            RegDeleteValueW(m_key, kValue);
        RegCloseKey(m_key);
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr const wchar_t* kValue = L"DefaultConnectionSettings";
    HKEY m_key = nullptr;
    bool m_had = false;
    DWORD m_type = REG_BINARY;
    std::vector<BYTE> m_old;
};

// After a failed first send the client sets the user's fixed proxy but does not send again.
TEST_F(HttpClientTest, FixedUserProxyIsSetButNotSentThrough) {
    REQUIRE_UPDATE_SERVER();
    const std::string proxy = "127.0.0.1:" + std::to_string(UpdateServer::Get().port());
    UserFixedProxy settings(proxy);
    // Read back through WinHTTP first: if the record had no effect, the test would pass without
    // any proxy being set.
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    ASSERT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(&config));
    ASSERT_NE(nullptr, config.lpszProxy);
    EXPECT_EQ(std::wstring(proxy.begin(), proxy.end()), std::wstring(config.lpszProxy));
    // WinHttpGetIEProxyConfigForCurrentUser leaves these strings to the caller, who must free them
    // with GlobalFree.
    if (config.lpszProxy) GlobalFree(config.lpszProxy);
    if (config.lpszProxyBypass) GlobalFree(config.lpszProxyBypass);
    if (config.lpszAutoConfigUrl) GlobalFree(config.lpszAutoConfigUrl);

    wchar_t closed[80];
    // The target port is closed while the proxy address is the test server itself, so a second
    // send through the proxy would show up there as a request.
    swprintf(closed, 80, L"http://127.0.0.1:%d/ok/0103/api/updates", UpdateServer::Get().closedPort());
    EXPECT_EQ(0, Send(L"POST", closed, "x"));
    EXPECT_EQ("NO_LINK_SERVER", ReplyText());
    EXPECT_FALSE(UpdateServer::Get().HasLastRequest()) << "nothing may reach the proxy";
}

TEST(MultiByteToWideAllocTest, ConvertsFromTheGivenCodePage) {
    EXPECT_EQ(nullptr, MultiByteToWideAlloc(nullptr, CP_UTF8));
    // An empty text gives an allocated empty string, not null, so the caller has to free it as
    // well.
    wchar_t* empty = MultiByteToWideAlloc("", CP_UTF8);
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ(L"", empty);
    free(empty);
    // Nine bytes become six characters: C3 A4 is one letter (U+00E4) and E4 B8 AD is one Chinese
    // character (U+4E2D).
    wchar_t* text = MultiByteToWideAlloc("M\xc3\xa4us \xe4\xb8\xad", CP_UTF8);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(L"M\u00e4us \u4e2d", text);
    free(text);
}

}  // namespace
