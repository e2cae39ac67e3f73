/*
 * Gives the control tests their common ground: control classes known to the factory, a swapped
 * resource folder, and BMP files that are generated or captured. RegisterControls has to run
 * before a window is opened whose skin names one of these controls. The image writers and the
 * fallback branch of SaveScreenshot each build a bottom-up pixel buffer and hand it to WriteBmp,
 * which stores it under ScratchFolder. The resource path is static state of the library, shared by
 * the whole process, so SkinFolder changes it only for its own lifetime.
 */
#include "ControlsTestSupport.h"
#include <cstdio>
#include <vector>
#include "AudioRecordUI.h"
#include "ChartViewUI.h"
#include "DeviceKeyButtonUI.h"
#include "HandImgButtonUI.h"
#include "HandImgSelectButtonUI.h"
#include "RedioMacroButtonUI.h"
#include "SelectPanelUI.h"
#include "WndUI.h"
#include "CircleProgressUI.h"
#include "CloudShareListItemUI.h"
#include "ComboEditContainerElementUI.h"
#include "KeySetControlUI.h"
#include "LightControlUI.h"
#include "XDisplay.h"

namespace ctltest {

void RegisterControls() {
    static bool done = false;
    if (done) return;
    done = true;
    auto* f = DuiLib::CControlFactory::GetInstance();
    f->RegistControl(L"CDeviceKeyButtonUI", DuiLib::CDeviceKeyButtonUI::CreateControl);
    f->RegistControl(L"CSelectPanelUI", DuiLib::CSelectPanelUI::CreateControl);
    f->RegistControl(L"CHandImgButtonUI", DuiLib::CHandImgButtonUI::CreateControl);
    f->RegistControl(L"CHandImgSelectButtonUI", DuiLib::CHandImgSelectButtonUI::CreateControl);
    f->RegistControl(L"CRedioMacroButtonUI", DuiLib::CRedioMacroButtonUI::CreateControl);
    f->RegistControl(L"CAudioRecordUI", DuiLib::CAudioRecordUI::CreateControl);
    f->RegistControl(L"CWndUI", DuiLib::CWndUI::CreateControl);
    f->RegistControl(L"CChartViewUI", DuiLib::CChartViewUI::CreateControl);
    f->RegistControl(L"CCircleProgressUI", DuiLib::CCircleProgressUI::CreateControl);
    f->RegistControl(L"CComboEditContainerElementUI", DuiLib::CComboEditContainerElementUI::CreateControl);
    f->RegistControl(L"CCloudShareListItemUI", CCloudShareListItemUI::CreateControl);
    f->RegistControl(L"CLightControlUI", CLightControlUI::CreateControl);
    f->RegistControl(L"CKeySetControlUI", CKeySetControlUI::CreateControl);
}

// The old path is captured in the initializer list, before the body overwrites it. Nested
// instances therefore unwind correctly as long as they are destroyed in reverse order.
SkinFolder::SkinFolder() : m_old(DuiLib::CPaintManagerUI::GetResourcePath()) {
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\");
}

SkinFolder::~SkinFolder() { DuiLib::CPaintManagerUI::SetResourcePath(m_old); }

// The folder follows the current directory at the time of each call. CreateDirectoryW simply fails
// when the folder already exists, so repeated calls are harmless.
std::wstring ScratchFolder() {
    wchar_t cwd[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    std::wstring dir = std::wstring(cwd) + L"\\controls_scratch";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

namespace {
// Rows must arrive bottom-up and already padded to four bytes, because the buffer is written
// unchanged behind the two headers. A 4 by 4 image at 32 bits has 64 pixel bytes.
bool WriteBmp(const std::wstring& path, int cx, int cy, int bpp, const std::vector<BYTE>& bottomUpRows) {
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = cx;
    ih.biHeight = cy;
    ih.biPlanes = 1;
    ih.biBitCount = (WORD)bpp;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = (DWORD)bottomUpRows.size();
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    fwrite(&fh, sizeof(fh), 1, f);
    fwrite(&ih, sizeof(ih), 1, f);
    fwrite(bottomUpRows.data(), 1, bottomUpRows.size(), f);
    fclose(f);
    return true;
}
} // namespace

std::wstring WriteSplitBmp(const std::wstring& name, int cx, int cy, int splitX, DWORD leftArgb, DWORD rightArgb) {
    // Four bytes per pixel keep each row a multiple of four, so no padding is needed. All rows are
    // alike, so their vertical order does not matter.
    std::vector<BYTE> px((size_t)cx * cy * 4);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            DWORD argb = x < splitX ? leftArgb : rightArgb;
            BYTE* p = &px[((size_t)y * cx + x) * 4];
            // BMP stores blue first: 0xFFFF0000 becomes the bytes 00 00 FF FF.
            p[0] = (BYTE)argb;
            p[1] = (BYTE)(argb >> 8);
            p[2] = (BYTE)(argb >> 16);
            p[3] = (BYTE)(argb >> 24);
        }
    std::wstring path = ScratchFolder() + L"\\" + name;
    WriteBmp(path, cx, cy, 32, px);
    return path;
}

std::wstring WriteSolidBmp(const std::wstring& name, int cx, int cy, DWORD argb) {
    // With the split at cx, each column counts as left of it.
    return WriteSplitBmp(name, cx, cy, cx, argb, argb);
}

std::wstring SaveScreenshot(HWND hwnd, const std::wstring& name) {
    std::wstring path = ScratchFolder() + L"\\" + name;
    // What the user sees: the X screen's picture of the window, where there is one.
    if (xdisplay::Available() && xdisplay::SaveClientImage(hwnd, path)) return path;
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    const int cx = rc.right, cy = rc.bottom;
    HDC wnd = ::GetDC(hwnd);
    HDC mem = ::CreateCompatibleDC(wnd);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;  // bottom-up, as the file keeps it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(wnd, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, cx, cy, wnd, 0, 0, SRCCOPY);
    ::GdiFlush();
    // Rounds a 24-bit row up to four bytes: 101 pixels take 303 bytes and occupy 304.
    const size_t stride = ((size_t)cx * 3 + 3) & ~(size_t)3;
    std::vector<BYTE> rows(stride * cy);
    // GDI may batch the blit, so the bits are read only after the flush, and before the bitmap
    // that owns them is deleted.
    memcpy(rows.data(), bits, rows.size());
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(hwnd, wnd);
    WriteBmp(path, cx, cy, 24, rows);
    return path;
}

} // namespace ctltest
