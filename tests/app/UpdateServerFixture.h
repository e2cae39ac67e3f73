#pragma once
// Access to the scripted update server that ctest starts before the app tests (update_server.py):
// its port, a closed port, and the raw bytes of the last request it received.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Afx.h"

// Readable failure messages for the class library's string.
inline void PrintTo(const CString& s, std::ostream* os) {
    *os << '"';
    for (int i = 0; i < s.GetLength(); ++i) {
        wchar_t c = s[i];
        if (c >= 32 && c < 127) *os << (char)c;
        else *os << "\\u" << std::hex << (unsigned)c << std::dec;
    }
    *os << '"';
}

struct RawRequest {
    std::string requestLine;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received, values trimmed
    std::string body;
    bool parsed = false;

    static RawRequest Parse(const std::string& raw) {
        RawRequest r;
        size_t end = raw.find("\r\n\r\n");
        if (end == std::string::npos) return r;
        r.parsed = true;
        r.body = raw.substr(end + 4);
        std::string head = raw.substr(0, end);
        size_t pos = 0;
        bool first = true;
        while (pos <= head.size()) {
            size_t eol = head.find("\r\n", pos);
            if (eol == std::string::npos) eol = head.size();
            std::string line = head.substr(pos, eol - pos);
            if (first) {
                r.requestLine = line;
                first = false;
            } else if (!line.empty()) {
                size_t colon = line.find(':');
                std::string name = line.substr(0, colon);
                std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(value.begin());
                r.headers.emplace_back(name, value);
            }
            pos = eol + 2;
        }
        return r;
    }

    // Values of every header with this name (compared without regard to case).
    std::vector<std::string> Values(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& h : headers)
            if (_stricmp(h.first.c_str(), name.c_str()) == 0) out.push_back(h.second);
        return out;
    }

    // Position of the first header with this name, -1 when absent.
    int IndexOf(const std::string& name) const {
        for (size_t i = 0; i < headers.size(); ++i)
            if (_stricmp(headers[i].first.c_str(), name.c_str()) == 0) return (int)i;
        return -1;
    }
};

class UpdateServer {
public:
    static UpdateServer& Get() {
        static UpdateServer server;
        return server;
    }

    bool configured() const { return !m_dir.empty(); }
    bool ready() const { return m_port > 0 && m_closedPort > 0; }
    int port() const { return m_port; }
    int closedPort() const { return m_closedPort; }

    // http://127.0.0.1:PORT/<scenario>/api/ : the base address whose "updates" plays the scenario.
    std::wstring Base(const std::wstring& scenario, const wchar_t* scheme = L"http") const {
        wchar_t text[64];
        swprintf(text, 64, L"%ls://127.0.0.1:%d/", scheme, m_port);
        return text + scenario + L"/api/";
    }
    std::wstring Url(const std::wstring& scenario) const { return Base(scenario) + L"updates"; }
    std::wstring ClosedBase() const {
        wchar_t text[64];
        swprintf(text, 64, L"http://127.0.0.1:%d/api/", m_closedPort);
        return text;
    }

    void ClearLastRequest() const { DeleteFileW((m_dir + L"\\last_request").c_str()); }
    bool HasLastRequest() const { return GetFileAttributesW((m_dir + L"\\last_request").c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::string LastRequestBytes() const { return ReadFileBytes(m_dir + L"\\last_request"); }
    RawRequest LastRequest() const { return RawRequest::Parse(LastRequestBytes()); }

private:
    UpdateServer() {
        wchar_t unixDir[1024] = {};
        DWORD n = GetEnvironmentVariableW(L"QUELLON_TEST_HTTP_DIR", unixDir, 1024);
        if (n == 0 || n >= 1024) return;
        // The server runs on the Linux side; its folder is reached through Wine's Z: drive.
        m_dir = L"Z:";
        for (const wchar_t* p = unixDir; *p; ++p) m_dir += (*p == L'/') ? L'\\' : *p;
        m_port = atoi(ReadFileBytes(m_dir + L"\\port").c_str());
        m_closedPort = atoi(ReadFileBytes(m_dir + L"\\closed_port").c_str());
    }

    static std::string ReadFileBytes(const std::wstring& path) {
        std::string data;
        FILE* f = _wfopen(path.c_str(), L"rb");
        if (!f) return data;
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) data.append(buffer, got);
        fclose(f);
        return data;
    }

    std::wstring m_dir;
    int m_port = 0;
    int m_closedPort = 0;
};

// Skips a test when the program runs outside ctest (no server folder given); fails it when the
// server folder is given but the server did not start.
#define REQUIRE_UPDATE_SERVER()                                                              \
    do {                                                                                     \
        if (!UpdateServer::Get().configured())                                               \
            GTEST_SKIP() << "QUELLON_TEST_HTTP_DIR is not set (run the tests through ctest)"; \
        ASSERT_TRUE(UpdateServer::Get().ready()) << "the update server did not start";       \
    } while (0)
