/*
 * Runs a pop-up that turns a click into a SkinChangedParam and broadcasts it through the shared
 * skin observer; the ready-made images and the reset are also written to the ini file. Creating
 * the window builds its content from skin.xml and places it, and clicks then arrive through
 * Notify. Losing the focus closes the window, and its final message deletes the object, so
 * instances must come from new and must not be used after closing.
 */
#include "SkinFrame.h"
#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <cwchar>
#include "CFileDialog.h"
#include "MainWnd.h"

using namespace DuiLib;

namespace {
constexpr wchar_t kResetImage[] = L"common/background.png";
constexpr wchar_t kSection[] = L"SKINIMAGE";

std::wstring ChooseImageWithDialog(HWND) {
    CFileDialog dialog(TRUE, L"png", L"*.png", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"(*.png) | *.png |(*.*)|*.*||", nullptr);
    // Cancelling gives an empty string, which OnClick takes as no choice.
    if (dialog.DoModal() != IDOK) return std::wstring();
    return std::wstring(dialog.GetPathName().GetString());
}
CSkinFrame::ChooseImageFn g_chooseImage = &ChooseImageWithDialog;

void WriteSkinIni(int flags, const std::wstring& image) {
    std::wstring ini = SkinIniPath();
    // Without a user data folder nothing is recorded; the skin change has already been announced
    // by then.
    if (ini.empty()) return;
    // Room for any 32-bit number: the longest, -2147483648, takes 11 characters and the
    // terminator.
    wchar_t value[16];
    swprintf(value, 16, L"%d", flags);
    WritePrivateProfileStringW(kSection, L"FLAGS", value, ini.c_str());
    WritePrivateProfileStringW(kSection, L"IMAGE", image.c_str(), ini.c_str());
}
}

std::wstring SkinIniPath() {
    // The user data folder as the main window finds it, but without asking the system to make
    // the local application-data folder.
    std::wstring base = CMainWnd::LocalAppDataFolder(false).GetData();
    if (base.empty()) return std::wstring();
    std::wstring dir = base + L"\\Quellon-RGB";
    if (!PathFileExistsW(dir.c_str())) CreateDirectoryW(dir.c_str(), nullptr);
    // Existence decides, not the result of CreateDirectoryW, so a folder that appeared in the
    // meantime is accepted. Only the last level is created, so a missing base folder ends in an
    // empty path.
    if (!PathFileExistsW(dir.c_str())) return std::wstring();
    return dir + L"\\main.ini";
}

CSkinFrame::ChooseImageFn CSkinFrame::SetChooseImage(ChooseImageFn fn) {
    ChooseImageFn old = g_chooseImage;
    // Null restores the real dialog, so g_chooseImage is never null and OnClick can call it
    // unchecked. The old function is returned so that a caller can put it back.
    g_chooseImage = fn ? fn : &ChooseImageWithDialog;
    return old;
}

CSkinFrame::CSkinFrame(HWND mainWnd, CControlUI* skinButton) : m_mainWnd(mainWnd), m_skinButton(skinButton) {
    // WM_CREATE arrives inside this call, so OnCreate and AdjustPosition run before the
    // constructor ends; both members they depend on must already be set in the initialiser list.
    Create(nullptr, L"skinframe", WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
}

void CSkinFrame::OnFinalMessage(HWND) {
    m_pm.RemoveNotifier(this);
    delete this;
}

LRESULT CSkinFrame::OnCreate() {
    SetIcon(128);
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The paint manager needs its window before the builder uses it. AdjustPosition comes last
    // because the initial size is read from the layout.
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"skin.xml", nullptr, nullptr, &m_pm);
    if (root) m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    AdjustPosition();
    return 0;
}

void CSkinFrame::AdjustPosition() {
    SIZE size = m_pm.GetInitSize();
    int width = m_pm.ScaleValue(size.cx), height = m_pm.ScaleValue(size.cy);
    if (width > 0 && height > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_skinButton) return;
    RECT button = m_skinButton->GetPos();
    // Lines up the right edges, with the pop-up directly below the button: a button ending at
    // right 800, bottom 40 and a width of 300 give (500, 40) in the main window's client area,
    // then converted to screen coordinates.
    POINT corner{button.right - width, button.bottom};
    ::ClientToScreen(m_mainWnd, &corner);
    ::SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

LRESULT CSkinFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE: return OnCreate();
    case WM_KILLFOCUS:
        if (!m_choosingFile) Close(0);
        return 0;
    // With no non-client area calculated or painted, the content fills the whole window.
    case WM_NCCALCSIZE:
    case WM_NCPAINT: return 0;
    case WM_NCACTIVATE:
        if (::IsIconic(m_hWnd)) break;
        // Answered here because the default handling would redraw the frame. On deactivation, 1
        // lets the change go ahead; a minimised window takes the normal path.
        return wParam == 0 ? 1 : 0;
    default: break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CSkinFrame::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click") OnClick(msg.pSender);
}

void CSkinFrame::Announce(SkinChangedParam param) { SkinObserverBroadcast(GetSkinObserver(), std::move(param)); }

void CSkinFrame::OnClick(CControlUI* control) {
    if (!control) return;
    CDuiString name = control->GetName();
    if (name.CompareNoCase(L"skin_image_btn") == 0) {
        SkinChangedParam param;
        param.bgimage = control->GetUserData().GetData();
        // Announce receives a copy, so param.bgimage is still intact for the ini file below.
        Announce(param);
        WriteSkinIni(1, param.bgimage);
    } else if (name.CompareNoCase(L"skin_color_btn") == 0) {
        SkinChangedParam param;
        param.bColor = true;
        param.bkcolor = control->GetBkColor();
        Announce(param);
    } else if (name.CompareNoCase(L"skin_color") == 0 || name.CompareNoCase(L"skin_image") == 0) {
        auto* tab = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"skin_tab"));
        if (tab) tab->SelectItem(name.CompareNoCase(L"skin_color") == 0 ? 1 : 0);
    } else if (name.CompareNoCase(L"skin_reset") == 0) {
        SkinChangedParam param;
        param.bgimage = kResetImage;
        Announce(param);
        WriteSkinIni(0, param.bgimage);
    } else if (name.CompareNoCase(L"skin_Custom") == 0) {
        // The dialog takes the focus from the pop-up, which would close (and delete) it under
        // the dialog: the pop-up stays until the dialog is done, and nothing of it is used
        // after it may have gone.
        m_choosingFile = true;
        // Kept in a local because m_hWnd cannot be read once the object is deleted.
        HWND self = m_hWnd;
        std::wstring path = g_chooseImage(nullptr);
        if (!path.empty()) {
            SkinChangedParam param;
            param.bgimage = path;
            SkinObserverBroadcast(GetSkinObserver(), param);
        }
        if (::IsWindow(self)) {
            m_choosingFile = false;
            ::SetFocus(self);
        }
    }
}
