/*
 * Sends one HTTP or HTTPS request through WinHTTP and stores the reply, with the settings and the
 * last error kept in one shared record. HttpRequest checks its arguments, opens a session, splits
 * the URL into host and path, sets headers and an optional configured proxy, and sends. If that
 * send fails, the user's own proxy configuration may give it a second try. The body is written
 * only after a successful send, and then the reply is read. HttpClientInit has to run first, since
 * it sets the time-outs and agent name each session takes.
 */
#include "HttpClient.h"

#include <winhttp.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

HttpClientSettings g_settings;

// Copies at most count characters of src into a buffer of dstCount characters, terminated.
// Returns false (and leaves an empty text) when the text does not fit.
bool CopyBounded(wchar_t* dst, size_t dstCount, const wchar_t* src, size_t count) {
    if (dstCount == 0) return false;
    dst[0] = L'\0';
    if (count >= dstCount) return false;
    if (count) wmemcpy(dst, src, count);
    dst[count] = L'\0';
    return true;
}

// Cuts where CopyBounded refuses, and takes a null source as an empty text. With dstCount 260, a
// 300-character name keeps its first 259 characters.
void CopyTruncated(wchar_t* dst, size_t dstCount, const wchar_t* src) {
    if (dstCount == 0) return;
    size_t n = src ? wcslen(src) : 0;
    if (n > dstCount - 1) n = dstCount - 1;
    if (n) wmemcpy(dst, src, n);
    dst[n] = L'\0';
}

// A new code overwrites the one before and success records nothing, so the code may stem from an
// earlier request or from a step whose request still went through.
void Record(DWORD code) { g_settings.lastError = code; }

// The proxy fall-back after a failed first send. Returns true when it sent the request.
bool SendThroughUserProxy(HINTERNET session, HINTERNET request, const wchar_t* url) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    // On success the strings in config belong to this function, which frees them at its end
    // whichever branch ran; that is why the branches set a flag instead of returning.
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) {
        Record(GetLastError());
        return false;
    }
    bool sent = false;
    if (config.lpszAutoConfigUrl) {
        WINHTTP_AUTOPROXY_OPTIONS options = {};
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT | WINHTTP_AUTOPROXY_CONFIG_URL;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP;
        options.lpszAutoConfigUrl = config.lpszAutoConfigUrl;
        options.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO found = {};
        if (WinHttpGetProxyForUrl(session, url, &options, &found)) {
            // The proxy must be on the request handle before the send. The strings in found are
            // freed below whether or not the send works.
            if (WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &found, sizeof(found)) &&
                WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
                sent = true;
            else
                Record(GetLastError());
            if (found.lpszProxy) GlobalFree(found.lpszProxy);
            if (found.lpszProxyBypass) GlobalFree(found.lpszProxyBypass);
        } else {
            Record(GetLastError());
        }
    } else if (config.lpszProxy) {
        // A fixed proxy is only set for the request; it is not sent a second time.
        wchar_t proxy[260];
        wchar_t bypass[260];
        CopyTruncated(proxy, 260, config.lpszProxy);
        CopyTruncated(bypass, 260, config.lpszProxyBypass);
        WINHTTP_PROXY_INFO info = {};
        info.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
        info.lpszProxy = proxy;
        info.lpszProxyBypass = bypass[0] ? bypass : nullptr;
        if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &info, sizeof(info))) Record(GetLastError());
    }
    if (config.lpszAutoConfigUrl) GlobalFree(config.lpszAutoConfigUrl);
    if (config.lpszProxy) GlobalFree(config.lpszProxy);
    if (config.lpszProxyBypass) GlobalFree(config.lpszProxyBypass);
    return sent;
}

void SetConfiguredProxy(HINTERNET request) {
    WINHTTP_PROXY_INFO info = {};
    info.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    info.lpszProxy = g_settings.proxyName;
    info.lpszProxyBypass = nullptr;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &info, sizeof(info))) Record(GetLastError());
    if (g_settings.proxyUserName[0]) {
        if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY_USERNAME, g_settings.proxyUserName,
                              (DWORD)wcslen(g_settings.proxyUserName)))
            Record(GetLastError());
        if (g_settings.proxyPassword[0] &&
            !WinHttpSetOption(request, WINHTTP_OPTION_PROXY_PASSWORD, g_settings.proxyPassword,
                              (DWORD)wcslen(g_settings.proxyPassword)))
            Record(GetLastError());
    }
}

// Reads the response body into reply, storing at most replyCapacity - 1 bytes.
int ReadReply(HINTERNET request, char* reply, DWORD replyCapacity, HttpReplyInfo& info) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        info.statusCode = status;
    // A connection that closes early can look like the end of the body: compare with the length
    // the server announced, when it announced one.
    DWORD announced = 0;
    size = sizeof(announced);
    bool haveLength = WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                          WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size, WINHTTP_NO_HEADER_INDEX);
    // One byte is kept for the terminator. With no buffer, or one of capacity 0, the bound is 0
    // and the loop stops at the first waiting data, storing nothing.
    const DWORD bound = (reply && replyCapacity > 0) ? replyCapacity - 1 : 0;
    DWORD stored = 0;
    for (;;) {
        DWORD available = 0;
        // Leaving the loop here, or at the failed read below, keeps info.complete false; the bytes
        // already stored are still returned.
        if (!WinHttpQueryDataAvailable(request, &available)) break;
        if (available == 0) {
            info.complete = !haveLength || stored == announced;
            break;
        }
        // Tested after the end of the body, so that a body that exactly fills the buffer still
        // counts as complete.
        if (stored >= bound) break;  // the rest of the reply is dropped
        // With capacity 100 the bound is 99; if 80 bytes are stored and 50 available, want is 19.
        // The next pass finds more data with stored at 99 and ends with complete still false.
        DWORD want = available < bound - stored ? available : bound - stored;
        DWORD got = 0;
        if (!WinHttpReadData(request, reply + stored, want, &got)) break;
        if (got == 0) {
            info.complete = !haveLength || stored == announced;
            break;
        }
        stored += got;
    }
    if (reply && replyCapacity > 0) reply[stored] = '\0';
    return (int)stored;
}

}  // namespace

HttpClientSettings& GetHttpClientSettings() { return g_settings; }

void HttpClientInit() {
    g_settings.proxyName[0] = L'\0';
    g_settings.proxyUserName[0] = L'\0';
    g_settings.proxyPassword[0] = L'\0';
    CopyTruncated(g_settings.userAgent, 50, L"WinHTTP Client/1.0");
    g_settings.lastError = 0;
    g_settings.resolveTimeout = 0;
    g_settings.connectTimeout = 60000;
    g_settings.sendTimeout = 30000;
    g_settings.receiveTimeout = 30000;
}

DWORD HttpGetLastError() { return g_settings.lastError; }

void FormatHttpRequestHeaders(wchar_t* out, size_t outCount, DWORD bodyLength) {
    if (outCount == 0) return;
    // _snwprintf writes no terminator when the text fills or exceeds the buffer, hence the forced
    // one after it. HttpRequest's 200 characters are enough: even with the ten-digit length
    // 4294967295 the three lines come to 115.
    _snwprintf(out, outCount,
               L"Content-Length: %lu\r\n"
               L"Content-Type: application/x-www-form-urlencoded\r\n"
               L"Accept:application/prs.Vorma.v1+json\r\n",
               (unsigned long)bodyLength);
    out[outCount - 1] = L'\0';
}

int HttpRequest(const wchar_t* method, const wchar_t* url, const void* body, DWORD bodyLength,
                char* reply, DWORD replyCapacity, bool useProxySettings, HttpReplyInfo* info) {
    HttpReplyInfo localInfo;
    HttpReplyInfo& result = info ? *info : localInfo;
    result = HttpReplyInfo();

    if (!url || !url[0]) {
        Record(ERROR_PATH_NOT_FOUND);  // 3
        return -1;
    }
    const wchar_t* verb = nullptr;
    if (method && _wcsicmp(method, L"GET") == 0)
        verb = L"GET";
    else if (method && _wcsicmp(method, L"POST") == 0)
        verb = L"POST";
    if (!verb) {
        Record(ERROR_INVALID_PARAMETER);  // 87
        return -1;
    }

    HINTERNET session = WinHttpOpen(g_settings.userAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) {
        Record(GetLastError());
        return -1;
    }
    WinHttpSetTimeouts(session, g_settings.resolveTimeout, g_settings.connectTimeout,
                       g_settings.sendTimeout, g_settings.receiveTimeout);

    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    bool sent = false;
    int stored = 0;

    // Split the URL; the parts are pointers into it, copied into bounded buffers.
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof(parts);
    // A length of -1 beside a null pointer asks WinHttpCrackUrl for a pointer into url and the
    // part's length. Such a part is not zero-terminated, hence the copies by count.
    parts.dwSchemeLength = (DWORD)-1;
    parts.dwHostNameLength = (DWORD)-1;
    parts.dwUrlPathLength = (DWORD)-1;
    parts.dwExtraInfoLength = (DWORD)-1;
    wchar_t host[261];
    wchar_t path[1301];
    // A failure from here on no longer returns -1: another scheme, a missing host or one over 260
    // characters leaves connection and request null, and the call ends with 0 and the no-link
    // text. CopyBounded comes last because it needs the length that WinHttpCrackUrl fills in.
    bool split = WinHttpCrackUrl(url, 0, 0, &parts) &&
                 (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS) &&
                 parts.dwHostNameLength > 0 &&
                 CopyBounded(host, 261, parts.lpszHostName, parts.dwHostNameLength);
    if (split) {
        // The query string is part of the path given to WinHTTP: "/a" and "?b=1" have 2 and 4
        // characters and join to "/a?b=1". Up to 1300 characters fit, plus the terminator.
        size_t pathLength = parts.dwUrlPathLength + parts.dwExtraInfoLength;
        split = pathLength <= 1300;
        if (split) {
            if (parts.dwUrlPathLength) wmemcpy(path, parts.lpszUrlPath, parts.dwUrlPathLength);
            if (parts.dwExtraInfoLength)
                wmemcpy(path + parts.dwUrlPathLength, parts.lpszExtraInfo, parts.dwExtraInfoLength);
            path[pathLength] = L'\0';
        }
    }

    if (split) connection = WinHttpConnect(session, host, parts.nPort, 0);
    if (connection) {
        DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
        request = WinHttpOpenRequest(connection, verb, path[0] ? path : nullptr, nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    }
    if (request) {
        // Waiting for the response headers is one receive too: bound it by the receive time-out
        // (left alone, WinHTTP may wait far longer for a server that never answers).
        DWORD responseTimeout = (DWORD)g_settings.receiveTimeout;
        WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof(responseTimeout));
        wchar_t headers[200];
        FormatHttpRequestHeaders(headers, 200, bodyLength);
        if (!WinHttpAddRequestHeaders(request, headers, (DWORD)-1L, WINHTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON))
            Record(GetLastError());
        if (useProxySettings) SetConfiguredProxy(request);
        // No body is passed here; it waits until one of the two sends has worked, so the fall-back
        // can repeat the send before any body bytes are written.
        sent = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
        if (!sent) sent = SendThroughUserProxy(session, request, url);
    }
    if (sent) {
        if (bodyLength > 0) {
            DWORD written = 0;
            if (!WinHttpWriteData(request, body, bodyLength, &written)) Record(GetLastError());
        }
        if (WinHttpReceiveResponse(request, nullptr)) stored = ReadReply(request, reply, replyCapacity, result);
    }

    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);

    // The text is cut to the buffer: capacity 10 leaves "NO_LINK_S" and the terminator. The return
    // value stays 0, the same as for an empty reply.
    if (!sent && reply && replyCapacity > 0) {
        size_t n = sizeof(kNoLinkServer) - 1;
        if (n > replyCapacity - 1) n = replyCapacity - 1;
        memcpy(reply, kNoLinkServer, n);
        reply[n] = '\0';
    }
    return stored;
}

wchar_t* MultiByteToWideAlloc(const char* text, UINT codePage) {
    if (!text) return nullptr;
    // Length -1 makes the count include the terminator, so an empty text gives 1 and a failed
    // conversion 0. Both come out as an empty string, since calloc zeroes the buffer and the
    // second conversion runs only for counts above 1.
    int count = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (count <= 0) count = 1;
    wchar_t* wide = static_cast<wchar_t*>(calloc((size_t)count + 1, sizeof(wchar_t)));
    if (!wide) return nullptr;
    if (count > 1) MultiByteToWideChar(codePage, 0, text, -1, wide, count);
    wide[count] = L'\0';
    return wide;
}
