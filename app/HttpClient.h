#pragma once
// A small synchronous HTTP client over WinHTTP: one request (GET or POST) with a form body and a
// fixed set of headers, a fall-back to the user's proxy configuration when the first send fails,
// and the reply body appended to the caller's buffer. Its settings and last error are one
// process-wide record; the client is used from one thread at a time.
#include <windows.h>

struct HttpClientSettings {
    wchar_t proxyName[260];
    wchar_t proxyUserName[50];
    wchar_t proxyPassword[50];
    wchar_t userAgent[50];
    DWORD lastError;
    int resolveTimeout;   // ms, 0 = no limit
    int connectTimeout;   // ms
    int sendTimeout;      // ms
    int receiveTimeout;   // ms
};

// The process-wide record (tests and callers may adjust it after HttpClientInit).
HttpClientSettings& GetHttpClientSettings();

// What the client leaves in the reply buffer when the request could not be sent.
inline constexpr char kNoLinkServer[] = "NO_LINK_SERVER";

// What a caller may learn about the reply besides its bytes.
struct HttpReplyInfo {
    DWORD statusCode = 0;   // HTTP status of the response; 0 when no response arrived
    bool complete = false;  // the body was read to its end: not cut at the buffer bound, no read error
};

// Puts every field of the settings record back to its start value.
void HttpClientInit();

// The last error the client recorded (a Win32 code, or 3 / 87); reset only by HttpClientInit.
DWORD HttpGetLastError();

// Sends one request. Returns the number of reply bytes stored in `reply` (at most
// replyCapacity - 1, the buffer stays zero-terminated), or -1 when the request was refused before
// any connection attempt (empty URL, unknown method, no session). When the request could not be
// sent the buffer holds "NO_LINK_SERVER" and the result is 0. `info`, when given, receives the
// response's status and whether the body was read whole.
int HttpRequest(const wchar_t* method, const wchar_t* url, const void* body, DWORD bodyLength,
                char* reply, DWORD replyCapacity, bool useProxySettings, HttpReplyInfo* info = nullptr);

// A newly allocated zero-terminated wide copy of `text` converted from `codePage`; null for a null
// text or when no memory is left. The caller releases it with free().
wchar_t* MultiByteToWideAlloc(const char* text, UINT codePage);

// The header lines that every request carries, as they are handed to WinHTTP.
void FormatHttpRequestHeaders(wchar_t* out, size_t outCount, DWORD bodyLength);
