// The open and save dialogs of every import and export: what the common dialog is asked for,
// what comes back, and one real save dialog confirmed from the keyboard.
#include <gtest/gtest.h>
#include <windows.h>
#include <process.h>
#include <string>
#include "ProfileCommands.h"
#include "ProfilesTestSupport.h"

using namespace DuiLib;

namespace {

struct Seen {
    bool save = false;
    DWORD flags = 0;
    std::wstring defExt;
    DWORD maxFile = 0;
    LPCWSTR filter = nullptr;
    DWORD filterIndex = 0;
    HWND owner = nullptr;
};

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { profilestest::InitProgramOnce(); }
    void TearDown() override { SetFileDialogRunner(nullptr); }

    // The dialog "chooses" answer (nullptr: cancelled).
    void Answer(const wchar_t* answer) {
        SetFileDialogRunner([this, answer](OPENFILENAMEW& ofn, bool save) {
            seen.save = save;
            seen.flags = ofn.Flags;
            seen.defExt = ofn.lpstrDefExt ? ofn.lpstrDefExt : L"";
            seen.maxFile = ofn.nMaxFile;
            seen.filter = ofn.lpstrFilter;
            seen.filterIndex = ofn.nFilterIndex;
            seen.owner = ofn.hwndOwner;
            if (!answer) return false;
            wcscpy(ofn.lpstrFile, answer);
            return true;
        });
    }
    CMainWnd wnd;
    Seen seen;
};

TEST_F(FileDialogTest, SaveMayNameANewFileAsksBeforeReplacingAndAddsTheExtension) {
    struct Row {
        const wchar_t* filter;
        const wchar_t* ext;
    } rows[] = {{kProfileFileFilter, L"json"}, {kMacroFileFilter, L"mac"}, {kShootFileFilter, L"shoot"}};
    HWND owner = GetDesktopWindow();
    for (const Row& row : rows) {
        Answer(L"C:\\out\\new");
        CDuiString path;
        EXPECT_EQ(1, wnd.ShowSaveFileDialog(row.filter, owner, path));
        EXPECT_STREQ(L"C:\\out\\new", path.GetData());
        EXPECT_TRUE(seen.save);
        EXPECT_EQ(0u, seen.flags & OFN_FILEMUSTEXIST) << "a new file must be possible";
        EXPECT_NE(0u, seen.flags & OFN_OVERWRITEPROMPT);
        EXPECT_NE(0u, seen.flags & OFN_EXPLORER);
        EXPECT_EQ(row.ext, seen.defExt);
        EXPECT_EQ(row.filter, seen.filter);
        EXPECT_EQ(1u, seen.filterIndex);
        EXPECT_EQ(26261u, seen.maxFile);
        EXPECT_EQ(owner, seen.owner);
    }
}

TEST_F(FileDialogTest, OpenWantsAnExistingFileAndCancelKeepsThePath) {
    Answer(L"C:\\in\\a.mac");
    CDuiString path = L"before";
    EXPECT_EQ(1, wnd.ShowOpenFileDialog(kMacroFileFilter, nullptr, path));
    EXPECT_STREQ(L"C:\\in\\a.mac", path.GetData());
    EXPECT_FALSE(seen.save);
    EXPECT_EQ((DWORD)(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY), seen.flags);

    Answer(nullptr);
    path = L"before";
    EXPECT_EQ(0, wnd.ShowOpenFileDialog(kMacroFileFilter, nullptr, path));
    EXPECT_STREQ(L"before", path.GetData());
    EXPECT_EQ(0, wnd.ShowSaveFileDialog(kMacroFileFilter, nullptr, path));
    EXPECT_STREQ(L"before", path.GetData());
}

// Types text into the focused window of the dialog, as a user would.
void TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(down);
        inputs.push_back(up);
    }
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

void PressEnter() {
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

struct Typist {
    std::wstring name;
    HANDLE stop = nullptr;
    bool typed = false;
};

// The focused window of the dialog's thread when it is an edit box of the dialog.
HWND FocusedEdit(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus) return nullptr;
    wchar_t cls[16] = {};
    GetClassNameW(info.hwndFocus, cls, 16);
    return _wcsicmp(cls, L"Edit") == 0 && IsChild(dialog, info.hwndFocus) ? info.hwndFocus : nullptr;
}

// Waits for this process's dialog window, brings it forward and, once its file name box has the
// focus, types the name and presses Enter. A try whose keys went nowhere is typed again; after
// three the dialog is cancelled, so that the test fails instead of waiting for good.
unsigned __stdcall TypeIntoDialog(void* p) {
    auto* t = static_cast<Typist*>(p);
    DWORD typedAt = 0;
    int tries = 0;
    while (WaitForSingleObject(t->stop, 50) == WAIT_TIMEOUT) {
        HWND dialog = nullptr;
        EnumWindows(
            [](HWND h, LPARAM l) -> BOOL {
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                wchar_t cls[16] = {};
                GetClassNameW(h, cls, 16);
                if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(h)) {
                    *reinterpret_cast<HWND*>(l) = h;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&dialog);
        if (!dialog) continue;
        if (tries > 0 && GetTickCount() - typedAt < 5000) continue;
        if (tries == 3) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            continue;
        }
        if (GetForegroundWindow() != dialog) {
            SetForegroundWindow(dialog);
            continue;  // keys go to the foreground window only
        }
        HWND edit = FocusedEdit(dialog);
        if (!edit) continue;
        SetWindowTextW(edit, L"");  // what an earlier try left there
        TypeText(t->name);
        PressEnter();
        t->typed = true;
        typedAt = GetTickCount();
        ++tries;
    }
    return 0;
}

TEST_F(FileDialogTest, TheRealSaveDialogTakesANewNameAndAddsTheDefaultExtension) {
    std::wstring folder = profilestest::TempPath(L"p13_dialog_");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    Typist typist;
    typist.name = folder + L"\\exported";
    typist.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, &TypeIntoDialog, &typist, 0, nullptr);
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    CDuiString path;
    int r = wnd.ShowSaveFileDialog(kProfileFileFilter, owner, path);
    SetEvent(typist.stop);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(typist.stop);
    DestroyWindow(owner);
    EXPECT_TRUE(typist.typed);
    EXPECT_EQ(1, r);
    EXPECT_EQ(folder + L"\\exported.json", std::wstring(path.GetData()));
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
