/*
 * Wraps a standard edit control with a picture frame, an optional icon at the left, hover state
 * and a prompt for the empty field. The edit still draws its own text: OnNcCalcSize reserves the
 * icon strip, OnNcPaint draws frame and icon, and OnCtlColor supplies colours and brush. The
 * prompt is put in as real window text, taken out when focus arrives and put back when focus
 * leaves an empty field. A single line is centred by moving the formatting rectangle, again after
 * every resize.
 */
#include "skin/SkinEdit.h"

#include "skin/SkinPaint.h"

namespace {
constexpr COLORREF kPromptColour = 0x808080;
}

KQSkinEdit::~KQSkinEdit() {
    if (m_font) DeleteObject(m_font);
    if (m_brush) DeleteObject(m_brush);
}

BOOL KQSkinEdit::Create(HWND parent, DWORD style, UINT id) {
    HWND hwnd = skin::CreateChild(WC_EDITW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

BOOL KQSkinEdit::SubclassWindow(HWND hwnd) {
    if (!CWindowImpl<KQSkinEdit, CEdit>::SubclassWindow(hwnd)) return FALSE;
    // Needs the attached window, so it follows the base call. Create passes through here as well.
    if (!m_multiLine) centreLine();
    return TRUE;
}

void KQSkinEdit::SetFont(LPCWSTR, int height) { skin::SetOwnedFont(m_hWnd, m_font, height); }

int KQSkinEdit::SetBkImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_frame, id, type); }

int KQSkinEdit::SetBkImageFile(LPCWSTR file) { return skin::TakeImageFile(m_frame, file); }

int KQSkinEdit::SetHoverImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_hoverFrame, id, type); }

int KQSkinEdit::SetHoverImageFile(LPCWSTR file) { return skin::TakeImageFile(m_hoverFrame, file); }

int KQSkinEdit::SetIconImage(UINT id, LPCWSTR type) {
    bool loaded = skin::TakeImageRes(m_icon, id, type);
    // OnNcCalcSize reserves this width the next time Windows recalculates the frame. After a
    // failed load the former width stays.
    if (loaded) m_iconWidth = m_icon->GetWidth();
    return loaded;
}

int KQSkinEdit::SetIconImageFile(LPCWSTR file) {
    bool loaded = skin::TakeImageFile(m_icon, file);
    if (loaded) m_iconWidth = m_icon->GetWidth();
    return loaded;
}

// Just the handle is stored, so the caller's DC must stay valid for later erasing and painting.
// The flag governs the frame area; OnEraseBkgnd copies the parent background regardless.
void KQSkinEdit::SetParentBackground(int flag, HDC parentDc) {
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

void KQSkinEdit::ShowPrompt(int show) {
    // Repeated calls must stop here: a second show would save the password character already set
    // to 0, and hiding the prompt would then leave typed passwords readable.
    if ((show != 0) == (m_promptShown != 0)) return;
    m_promptShown = show != 0;
    if (m_promptShown) {
        m_savedPassword = GetPasswordChar();
        SetPasswordChar(0);
        // From here on the window text is the prompt, so code that reads the text has to check
        // m_promptShown first.
        SetWindowText(m_prompt.c_str());
    } else {
        SetPasswordChar(m_savedPassword);
        SetWindowText(L"");
    }
}

// Margins count inward from the client area. For a single line they last until the next resize,
// when centreLine sets the rectangle again.
void KQSkinEdit::SetMargins(int left, int top, int right, int bottom) {
    RECT r;
    GetClientRect(&r);
    r = RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
    SetRectNP(&r);
}

void KQSkinEdit::SetMultiLine(int multiLine) {
    // Decides whether the line is centred and does not change the window style. Windows honours
    // the formatting rectangle just in edits created with ES_MULTILINE.
    m_multiLine = multiLine;
    if (!multiLine && m_hWnd) centreLine();
}

void KQSkinEdit::centreLine() {
    RECT r;
    GetClientRect(&r);
    HDC dc = GetDC();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(dc);
    // The spare height is split evenly: a client height of 30 and a line height of 16 give an
    // offset of 7, so the text gets 7 to 23. A line taller than the client area makes the offset
    // negative.
    int offset = (r.bottom - r.top - (metrics.tmHeight + metrics.tmExternalLeading)) / 2;
    r.top += offset;
    r.bottom -= offset;
    SetRectNP(&r);
}

LRESULT KQSkinEdit::OnNcCalcSize(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;  // the standard edit then takes its border off
    // With wParam zero, lParam points to a plain RECT and not to NCCALCSIZE_PARAMS, so it is left
    // alone.
    if (skin::Loaded(m_icon) && wParam) {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        params->rgrc[0].left += m_iconWidth;
        params->rgrc[1] = params->rgrc[0];
    }
    return 0;
}

LRESULT KQSkinEdit::OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&) {
    skin::CopyParentBackground(m_hWnd, m_parentDc, reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT KQSkinEdit::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) {
    RECT window;
    GetWindowRect(&window);
    // A window DC has its origin at the window's upper left corner, so the screen rectangle is
    // shifted to 0,0.
    OffsetRect(&window, -window.left, -window.top);
    HDC dc = GetWindowDC();
    RECT iconRect{};
    if (skin::Loaded(m_icon)) {
        // Centres the icon vertically: 16 high in a window of 30 gives 7 to 23. Parent background,
        // frame and icon are then drawn in that order, each over the one before.
        int top = (window.bottom - m_icon->GetHeight()) / 2;
        iconRect = RECT{0, top, m_icon->GetWidth(), top + m_icon->GetHeight()};
    }
    if (m_parentBackground) skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
    // Without a loaded hover picture the normal frame is used while hovering too.
    CImageEx* frame = m_hover && skin::Loaded(m_hoverFrame) ? m_hoverFrame : m_frame;
    if (skin::Loaded(frame)) frame->DrawHalftone(dc, window);
    if (skin::Loaded(m_icon)) m_icon->DrawHalftone(dc, iconRect);
    ReleaseDC(dc);
    return 0;
}

LRESULT KQSkinEdit::OnCtlColor(UINT, WPARAM wParam, LPARAM, BOOL&) {
    auto dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_promptShown ? kPromptColour : m_textColour);
    // The edit paints with the brush after this returns, so it is kept as a member and replaced
    // when the background colour has changed.
    if (!m_brush || m_brushColour != m_background) {
        if (m_brush) DeleteObject(m_brush);
        m_brush = CreateSolidBrush(m_background);
        m_brushColour = m_background;
    }
    return reinterpret_cast<LRESULT>(m_brush);
}

LRESULT KQSkinEdit::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_mouseDown = 1;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    if (m_mouseDown) {
        m_mouseDown = 0;
        redrawClient(FALSE);
    }
    return 0;
}

LRESULT KQSkinEdit::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    // Just the first move after entering repaints; OnMouseLeave clears the flag for the next
    // entry.
    if (!m_tracking) {
        skin::TrackLeave(m_hWnd);
        m_tracking = 1;
        m_hover = 1;
        redrawClient(FALSE);
    }
    return 0;
}

LRESULT KQSkinEdit::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_tracking = 0;
    m_hover = 0;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    // Runs before the edit's own focus handling, which therefore starts with an empty field. If no
    // prompt is shown the call does nothing and typed text stays.
    ShowPrompt(0);
    m_focused = 1;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    if (GetWindowTextLength() == 0 && !m_prompt.empty()) ShowPrompt(1);
    m_focused = 0;
    redrawClient(FALSE);
    return 0;
}

LRESULT KQSkinEdit::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    // The edit adjusts its formatting rectangle when resized, so its handling comes first and
    // centring second.
    LRESULT result = DefWindowProc();
    if (!m_multiLine) centreLine();
    return result;
}

LRESULT KQSkinEdit::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    skin::GiveBack(m_frame);
    skin::GiveBack(m_hoverFrame);
    skin::GiveBack(m_icon);
    return 0;
}

LRESULT KQSkinEdit::OnChar(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    redrawClient(TRUE);
    // Enter is also passed to the parent, which has dealt with it by the time the edit gets the
    // character.
    if (wParam == 13) ::SendMessageW(GetParent(), WM_CHAR, 13, lParam);
    return 0;
}
