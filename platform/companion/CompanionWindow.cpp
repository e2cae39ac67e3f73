/*
 * Carries out the commands sent to the window and answers with spectrum and colour records over
 * WM_COPYDATA. WindowProc finds the object through the window's user data, and HandleMessage sorts
 * out commands, incoming records, timer ticks and shutdown. The target and the started flag are
 * independent: attaching starts nothing, and ticks without a target produce no frame. The thread
 * that calls Create must also pump messages, since ticks and the posted close arrive through its
 * queue.
 */
#include "CompanionWindow.h"

#include <cstdio>

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kSendTimeoutMs = 1000;

// Example: 300 becomes 255 and -5 becomes 0.
int32_t ClampByte(LPARAM v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int32_t>(v); }

}  // namespace

CompanionWindow::CompanionWindow(const CompanionSettings& settings, std::unique_ptr<SpectrumSource> source)
    : settings_(settings), source_(std::move(source)) {}

CompanionWindow::~CompanionWindow() {
    // hwnd_ is null if WM_DESTROY has already run. Otherwise the window goes while the members
    // still exist, because WM_DESTROY comes back into this object.
    if (hwnd_) DestroyWindow(hwnd_);
}

void AppendCompanionLog(const std::wstring& path, const std::string& line) {
    if (path.empty()) return;
    // FILE_APPEND_DATA puts each write at the end of the file, and the share flags let a reader or
    // a second copy have it open too. If the open fails, the line is dropped.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

bool CompanionWindow::Create(HINSTANCE instance) {
    commandMessage_ = RegisterWindowMessageW(kCompanionCommandMessageName);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kCompanionWindowName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    // A top-level window that is never shown: FindWindowW has to find it.
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kCompanionWindowName, kCompanionWindowName, WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, instance, this);
    if (!hwnd_) return false;
    // The main window may run at a higher integrity level than we do.
    ChangeWindowMessageFilterEx(hwnd_, commandMessage_, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(hwnd_, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    return true;
}

LRESULT CALLBACK CompanionWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // hwnd_ is set here because HandleMessage passes it to DefWindowProcW before CreateWindowExW
    // has returned. Messages that come before WM_NCCREATE find no user data and get the default
    // handling.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CompanionWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<CompanionWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) return self->HandleMessage(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CompanionWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // RegisterWindowMessageW returns 0 on failure, which is also WM_NULL; the second test keeps
    // that message from being taken as a command.
    if (message == commandMessage_ && commandMessage_ != 0) {
        OnCommand(wParam, lParam);
        return 1;
    }
    switch (message) {
    case WM_COPYDATA:
        OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_TIMER:
        // KillTimer leaves a tick that is already queued, so started_ is checked again.
        if (wParam == kFrameTimer && started_) SendSpectrum();
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        // Stopping the timer needs hwnd_, so it comes before the clearing. With the user data at
        // 0, later messages such as WM_NCDESTROY reach DefWindowProcW with the real handle, not
        // the cleared hwnd_.
        SetTimerRunning(false);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void CompanionWindow::SetTimerRunning(bool on) {
    // A repeated start leaves the running timer alone, and an interval of 0 sets none. If SetTimer
    // fails, timerRunning_ stays false and a later start tries again.
    if (on && !timerRunning_ && settings_.intervalMs > 0) {
        timerRunning_ = SetTimer(hwnd_, kFrameTimer, settings_.intervalMs, nullptr) != 0;
    } else if (!on && timerRunning_) {
        KillTimer(hwnd_, kFrameTimer);
        timerRunning_ = false;
    }
}

void CompanionWindow::OnCommand(WPARAM command, LPARAM argument) {
    char line[96];
    snprintf(line, sizeof line, "command %llu %lld", static_cast<unsigned long long>(command), static_cast<long long>(argument));
    Log(line);
    switch (command) {
    case kCompanionAttach: {
        // Only a window may become the target: the records are sent to it.
        HWND window = reinterpret_cast<HWND>(argument);
        // A bad handle also drops the previous target.
        target_ = window && IsWindow(window) ? window : nullptr;
        break;
    }
    case kCompanionStart:
        started_ = true;
        SetTimerRunning(true);
        SendColour();
        break;
    case kCompanionStop:
        started_ = false;
        SetTimerRunning(false);
        break;
    case kCompanionReset:
        source_->Reset();
        break;
    case kCompanionDetach:
        target_ = nullptr;
        break;
    case kCompanionExit:
        // Closed once the sender has its answer.
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        break;
    case kCompanionSetRed:
    case kCompanionSetGreen:
    case kCompanionSetBlue: {
        int32_t v = ClampByte(argument);
        if (command == kCompanionSetRed) colour_.red = v;
        else if (command == kCompanionSetGreen) colour_.green = v;
        else colour_.blue = v;
        SendColour();
        break;
    }
    case kCompanionTestSendFrame:
        if (settings_.testMode) SendSpectrum();
        break;
    default:
        break;
    }
}

void CompanionWindow::OnCopyData(const COPYDATASTRUCT* data) {
    // Another process's record: read nothing it does not cover.
    if (!data) return;
    // The first 12 bytes are enough, though the full record has 40. The values are kept unclamped
    // and go out with the next colour record; nothing is sent here.
    if (data->dwData == kCopyDataAudioLightColour && data->lpData && data->cbData >= 3 * sizeof(int32_t)) {
        int32_t rgb[3];
        memcpy(rgb, data->lpData, sizeof rgb);
        colour_.audioRed = rgb[0];
        colour_.audioGreen = rgb[1];
        colour_.audioBlue = rgb[2];
        char line[96];
        snprintf(line, sizeof line, "audiocolour %d %d %d", static_cast<int>(rgb[0]), static_cast<int>(rgb[1]),
                 static_cast<int>(rgb[2]));
        Log(line);
        return;
    }
    char line[96];
    snprintf(line, sizeof line, "ignored %llu %lu", static_cast<unsigned long long>(data->dwData),
             static_cast<unsigned long>(data->cbData));
    Log(line);
}

bool CompanionWindow::SendRecord(ULONG_PTR kind, const void* data, DWORD size) {
    if (!target_) return false;
    // The target may have closed without a detach; forgetting it makes later sends return at once.
    if (!IsWindow(target_)) {
        target_ = nullptr;
        return false;
    }
    COPYDATASTRUCT cds{kind, size, const_cast<void*>(data)};
    DWORD_PTR result = 0;
    // Not SMTO_BLOCK: while we wait, the main window may be sending us a command.
    return SendMessageTimeoutW(target_, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd_), reinterpret_cast<LPARAM>(&cds),
                               SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

void CompanionWindow::SendSpectrum() {
    if (!target_) return;
    CompanionSpectrumRecord record{};
    // Read before NextFrame moves the count on, so the log names the frame being sent.
    int frame = source_->FrameNumber();
    source_->NextFrame(record.bins);
    if (settings_.testMode) Log("spectrum " + std::to_string(frame));
    SendRecord(kCopyDataSpectrum, &record, sizeof record);
}

void CompanionWindow::SendColour() {
    if (!target_) return;
    char line[96];
    snprintf(line, sizeof line, "colour %d %d %d", static_cast<int>(colour_.red), static_cast<int>(colour_.green),
             static_cast<int>(colour_.blue));
    Log(line);
    // A copy, because a command handled during the send may change colour_.
    CompanionColourRecord record = colour_;
    SendRecord(kCopyDataColour, &record, sizeof record);
}
