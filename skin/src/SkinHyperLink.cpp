/*
 * Turns a static control into a clickable link with separate looks for normal, hovered and
 * visited. A press takes the capture, and a release inside the control calls follow, which opens
 * the web address or, without one, notifies the parent with WM_COMMAND. Success marks the link
 * visited. Both OnPaint and OnSetText draw through paint, which picks colour and font from the
 * current flags.
 */
#include "skin/SkinHyperLink.h"

#include <cwctype>

#include "skin/SkinPaint.h"
#include "platform/Win32Shell.h"

KQSkinHyperLink::~KQSkinHyperLink() {
    if (m_font) DeleteObject(m_font);
}

BOOL KQSkinHyperLink::Create(HWND parent, DWORD style, UINT id) {
    HWND hwnd = skin::CreateChild(WC_STATICW, parent, style, id);
    if (!hwnd || !SubclassWindow(hwnd)) return FALSE;
    m_cursor = skin::AddCursor(hwnd, IDC_HAND);
    return TRUE;
}

void KQSkinHyperLink::SetFont(LPCWSTR, int height) { skin::SetOwnedFont(m_hWnd, m_font, height); }

void KQSkinHyperLink::SetText(LPCWSTR text) {
    std::wstring value = text ? text : L"";
    HDC dc = GetDC();
    // The same choice of font as in paint for the normal state, so the measured size fits the
    // drawn text.
    HFONT font = m_normalFont ? m_normalFont : GetFont();
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &measure, DT_CALCRECT);
    if (previous) SelectObject(dc, previous);
    ReleaseDC(dc);
    // The size is set before the text, because SetWindowText leads to OnSetText, which paints at
    // once into the client area as it then is.
    SetWindowPos(nullptr, 0, 0, measure.right - measure.left, measure.bottom - measure.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowText(value.c_str());
}

int KQSkinHyperLink::SetToolTip(LPCWSTR text) { return skin::SetToolTip(m_hWnd, m_tooltip, text); }

void KQSkinHyperLink::SetParentBackground(int flag, HDC parentDc) {
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

bool KQSkinHyperLink::IsWebAddress(const std::wstring& address) {
    auto startsWith = [&](const wchar_t* scheme) {
        size_t i = 0;
        for (; scheme[i]; ++i) {
            if (i >= address.size() || std::towlower(address[i]) != static_cast<wint_t>(scheme[i])) return false;
        }
        return true;
    };
    return startsWith(L"http://") || startsWith(L"https://");
}

bool KQSkinHyperLink::follow() {
    // Without an address the click goes to the parent as a command with this control's id, and
    // counts as followed.
    if (m_address.empty()) {
        ::SendMessageW(GetParent(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
        return true;
    }
    if (!IsWebAddress(m_address)) return false;  // as a failed open: nothing starts, not visited
    HINSTANCE result = ShellExecuteW(nullptr, L"open", m_address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success by a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void KQSkinHyperLink::paint(HDC dc) {
    RECT client;
    GetClientRect(&client);
    // Has to come before the return for empty text, so that the background is renewed even when
    // there is nothing to write.
    if (m_parentBackground) skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
    std::wstring text = GetWindowText();
    if (text.empty()) return;
    HFONT base = m_normalFont ? m_normalFont : GetFont();
    HFONT font = base;
    HFONT underlined = nullptr;
    COLORREF colour = m_linkColour;
    // Hover takes precedence over visited, so a visited link still reacts to the mouse.
    if (m_hover) {
        colour = m_hoverColour;
        font = m_hoverFont;
        if (!font) {
            // An underlined copy of the base font, for this paint only.
            LOGFONTW info{};
            // With no font set on the control, the stock GUI font serves as the model for the
            // underlined copy.
            GetObjectW(base ? base : GetStockObject(DEFAULT_GUI_FONT), sizeof info, &info);
            info.lfUnderline = TRUE;
            font = underlined = CreateFontIndirectW(&info);
        }
    } else if (m_visited) {
        colour = m_visitedColour;
        font = m_visitedFont ? m_visitedFont : base;
    }
    skin::DrawCaption(dc, m_hWnd, text, client, colour, DT_SINGLELINE | DT_VCENTER, font);
    if (underlined) DeleteObject(underlined);
}

LRESULT KQSkinHyperLink::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    paint(dc);
    EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT KQSkinHyperLink::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&) {
    SetFocus();
    // Ensures that the release is reported here even outside the control; OnLButtonUp uses the
    // capture as proof that the press began here.
    SetCapture();
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinHyperLink::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (::GetCapture() != m_hWnd) return 0;
    ReleaseCapture();
    RECT client;
    GetClientRect(&client);
    // A release outside the client area ends the press without following. The visited flag is set
    // after a successful follow, and a failed one leaves it as it was.
    if (PtInRect(&client, skin::PointOf(lParam)) && follow()) m_visited = 1;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinHyperLink::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    // Hover begins with the first move and repaints once; later moves change nothing until
    // OnMouseLeave resets both flags.
    if (!m_tracking) {
        skin::TrackLeave(m_hWnd);
        m_tracking = 1;
        m_hover = 1;
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinHyperLink::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_tracking = 0;
    m_hover = 0;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinHyperLink::OnFocus(UINT msg, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    // Shared by the focus messages: WM_SETFOCUS sets the flag, any other message clears it.
    m_focused = msg == WM_SETFOCUS;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinHyperLink::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    return skin::AnswerSetCursor(m_cursor, handled);
}

LRESULT KQSkinHyperLink::OnSetText(UINT, WPARAM, LPARAM, BOOL&) {
    // The default handling stores the new text first, since paint reads it back from the window.
    // Drawing then happens straight away, without waiting for WM_PAINT.
    LRESULT result = DefWindowProc();
    HDC dc = GetDC();
    paint(dc);
    ReleaseDC(dc);
    return result;
}

LRESULT KQSkinHyperLink::OnMouseRange(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // The tooltip just listens in; leaving the message unhandled lets it go on to the other
    // handlers.
    handled = FALSE;
    skin::RelayToTip(m_tooltip, m_hWnd, msg, wParam, lParam);
    return 0;
}

LRESULT KQSkinHyperLink::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    skin::DestroyToolTip(m_tooltip);
    // These fonts are dropped, not deleted. The destructor deletes m_font alone, so the others
    // remain the business of whoever made them.
    m_normalFont = m_hoverFont = m_visitedFont = nullptr;
    return 0;
}
