/*
 * Shows a control-sized window of an image and moves that window as the pointer drags.
 * SetHandImage loads the image and sets the source rectangle, Pan shifts it, and ComposeDrawImage
 * writes it into the description string that PaintStatusImage draws. The manager must be set
 * before the image is, because its size comes from the manager's image cache.
 */
#include "HandImgSelectButtonUI.h"
#include "HandImage.h"
#include "HandImgButtonUI.h"

namespace DuiLib {

namespace {
// Maps the skin's cursor names to the numbers of the standard Windows cursors.
struct CursorName {
    const wchar_t* name;
    WORD id;
};
const CursorName kCursors[] = {
    {L"arrow", 32512},    {L"ibeam", 32513},    {L"wait", 32514},   {L"cross", 32515},   {L"uparrow", 32516},
    {L"size", 32640},     {L"icon", 32641},     {L"sizenwse", 32642}, {L"sizenesw", 32643}, {L"sizewe", 32644},
    {L"sizens", 32645},   {L"sizeall", 32646},  {L"no", 32648},     {L"hand", 32649},
};
} // namespace

CHandImgSelectButtonUI::~CHandImgSelectButtonUI() = default;

CControlUI* CHandImgSelectButtonUI::CreateControl() { return new CHandImgSelectButtonUI; }

LPCTSTR CHandImgSelectButtonUI::GetClass() const { return L"HandImgSelectButton"; }

void CHandImgSelectButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (_wcsicmp(pstrName, L"handimage") == 0) {
        SetHandImage(pstrValue);
        Invalidate();
        return;
    }
    if (_wcsicmp(pstrName, L"cursor") == 0 && pstrValue && *pstrValue) {
        // A name not in the table leaves the cursor unchanged. A null or empty value does not get
        // here and goes to the base class.
        for (const auto& c : kCursors)
            if (_wcsicmp(pstrValue, c.name) == 0) SetCursor(c.id);
        return;
    }
    CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CHandImgSelectButtonUI::SetHandImage(LPCTSTR pStrName) {
    if (!m_pManager || !pStrName || !*pStrName) return;
    const TImageInfo* image = m_pManager->GetImageEx(pStrName);
    // The members are written only after the image has loaded, so a failed load keeps the earlier
    // picture and window.
    if (!image) return;
    m_sHandImage = pStrName;
    m_nImageWidth = image->nX;
    m_nImageHeight = image->nY;
    // Before the first layout the control has no rectangle yet: its fixed size stands in.
    int cx = GetWidth() > 0 ? GetWidth() : Scale(GetFixedWidth());
    int cy = GetHeight() > 0 ? GetHeight() : Scale(GetFixedHeight());
    // The window is as large as the control. If the image is larger in either direction a source
    // part is composed; otherwise the plain name is enough and the image is drawn whole.
    m_rcSource = RECT{0, 0, cx, cy};
    if (cx < m_nImageWidth || cy < m_nImageHeight) ComposeDrawImage();
    else m_sDrawImage = m_sHandImage;
}

void CHandImgSelectButtonUI::ComposeDrawImage() {
    CDuiString file, source;
    file.Format(L"file='%s' ", m_sHandImage.GetData());
    source.Format(L"source='%d,%d,%d,%d'", (int)m_rcSource.left, (int)m_rcSource.top, (int)m_rcSource.right,
                  (int)m_rcSource.bottom);
    // Gives a string such as file='a.png' source='0,0,80,60', in the pair format that image
    // descriptions use.
    m_sDrawImage = file + source;
}

void CHandImgSelectButtonUI::Pan(POINT pt) {
    // Handles one axis. When the pointer moves back (v < last) the window moves forward, as long
    // as its far edge is short of the image size. When the pointer moves forward the window moves
    // back and stops at 0 with its size kept: from 30..130 a move of 10 gives 20..120, and a move
    // of 50 gives 0..100.
    auto step = [](LONG v, LONG last, LONG& lo, LONG& hi, int size) {
        if (v < last) {
            if (hi < size) {
                lo += last - v;
                hi += last - v;
            }
        } else if (lo > 0) {
            LONG d = v - last;
            if (d < lo) {
                lo -= d;
                hi -= d;
            } else {
                hi -= lo;
                lo = 0;
            }
        }
    };
    step(pt.x, m_ptLast.x, m_rcSource.left, m_rcSource.right, m_nImageWidth);
    step(pt.y, m_ptLast.y, m_rcSource.top, m_rcSource.bottom, m_nImageHeight);
    // Each step is measured from the previous move, not from the press, so the last point has to
    // be updated every time.
    m_ptLast = pt;
    ComposeDrawImage();
}

void CHandImgSelectButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            // Pan measures its first step from this point.
            m_ptLast = event.ptMouse;
        }
        m_bPanning = 1;
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        m_bPanning = 0;
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_bPanning) Pan(event.ptMouse);
        HandButtonFollowPointer(m_rcItem, m_uButtonState, event.ptMouse);
        Invalidate();
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        HandButtonEnterLeave(this, m_uButtonState, event);
        break;
    default:
        break;
    }
    CButtonUI::DoEvent(event);
}

void CHandImgSelectButtonUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    // The plain name is for the case where the described file is not in the resource folder; the
    // source part then still comes from the cached record of m_sDrawImage.
    HandImage::Draw(hDC, m_pManager, m_rcItem, m_rcPaint, m_sDrawImage, HandImage::Fallback::PlainName, m_sHandImage);
}

} // namespace DuiLib
