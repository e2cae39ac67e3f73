/*
 * Captures debugger output by watching, in a vectored exception handler, for the exceptions that
 * carry it. The handler, the list and the wide-text flag are shared by the whole process under one
 * mutex, so only one DebugCapture may live at a time.
 */
#include "TestSupport.h"
#include <mutex>

namespace {

std::mutex g_mutex;
std::vector<std::wstring>* g_lines = nullptr;
bool g_sawWide = false;

constexpr DWORD kPrintWide = 0x4001000A;
constexpr DWORD kPrintAnsi = 0x40010006;

LONG CALLBACK Handler(EXCEPTION_POINTERS* info) {
    DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code != kPrintWide && code != kPrintAnsi) return EXCEPTION_CONTINUE_SEARCH;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_lines || info->ExceptionRecord->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    const ULONG_PTR* p = info->ExceptionRecord->ExceptionInformation;
    if (code == kPrintWide) {
        // Once wide text has been seen, ANSI messages are dropped, so a text sent in both forms is
        // listed once.
        g_sawWide = true;
        g_lines->push_back(std::wstring((const wchar_t*)p[1]));
    } else if (!g_sawWide) {
        const char* s = (const char*)p[1];
        g_lines->push_back(std::wstring(s, s + strlen(s)));
    }
    // Passing the exception on leaves its normal handling unchanged.
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

DebugCapture::DebugCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines = new std::vector<std::wstring>();
    g_sawWide = false;
    m_handler = AddVectoredExceptionHandler(1, Handler);
}

DebugCapture::~DebugCapture() {
    // Removed before the list is deleted.
    RemoveVectoredExceptionHandler(m_handler);
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_lines;
    g_lines = nullptr;
}

std::vector<std::wstring> DebugCapture::Lines() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return *g_lines;
}

bool DebugCapture::Contains(const std::wstring& text) const {
    for (const auto& l : Lines())
        if (l.find(text) != std::wstring::npos) return true;
    return false;
}

std::wstring AsCaptured(const std::wstring& text) {
    // Depends on what was captured so far, so call it after the output is written.
    if (g_sawWide) return text;
    char buf[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buf, sizeof(buf) - 1, nullptr, nullptr);
    return std::wstring(buf, buf + strlen(buf));
}
