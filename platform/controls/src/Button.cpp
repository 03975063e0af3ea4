// BUTTON: push buttons, check boxes (auto and three-state), radio buttons with auto groups and
// group boxes.

#include "Control.h"

namespace platform::controls {

namespace {

// The button types are numbers within the masked bits and not separate flags, so they must be
// compared for equality. The style is read afresh at each call, so a changed type takes effect at
// once.
UINT kind(HWND hwnd) { return static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool isRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

bool isCheck(UINT k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }

bool startsGroup(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_GROUP) != 0; }

}  // namespace

// Holds the state of one button window: its font, check state and pushed look. Its type and group
// mark stay in the window style and its caption in the window text.
class Button {
public:
    explicit Button(HWND hwnd) : m_hwnd(hwnd) {}

    // True means the message is dealt with and `*result` is its answer; false leaves it to further
    // handling. WM_SETTEXT and the focus messages return false on purpose: they just ask for a
    // repaint here.
    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (HandleFont(m_hwnd, &m_font, msg, wParam, lParam, result)) return true;
        switch (msg) {
        case WM_PAINT: paint(); return true;
        // Claims the erase without drawing, because paint() fills the whole client area itself;
        // erasing first would flicker.
        case WM_ERASEBKGND: *result = 1; return true;
        case BM_GETCHECK: *result = m_check; return true;
        case BM_SETCHECK: setCheck(static_cast<int>(wParam)); return true;
        // The check state takes the low bits and the flags are added on top: checked (1), pushed
        // (4) and focused (8) give 13.
        case BM_GETSTATE:
            *result = m_check | (m_pushed ? BST_PUSHED : 0) | (GetFocus() == m_hwnd ? BST_FOCUS : 0);
            return true;
        case BM_SETSTATE: setPushed(wParam != 0); return true;
        case BM_CLICK: click(); return true;
        case WM_SETTEXT: InvalidateRect(m_hwnd, nullptr, TRUE); return false;
        case WM_LBUTTONDOWN:
        // The second press of a fast double click arrives as this message, so it is treated as an
        // ordinary press.
        case WM_LBUTTONDBLCLK:
            SetFocus(m_hwnd);
            // With the capture, moves and the release arrive even when the pointer has left the
            // button.
            SetCapture(m_hwnd);
            setPushed(true);
            return true;
        case WM_MOUSEMOVE:
            // While the mouse is held, the button pops up when the pointer leaves and goes down
            // again when it returns.
            if (GetCapture() == m_hwnd) setPushed(inside(lParam));
            return true;
        case WM_LBUTTONUP: {
            // Decided before the next two lines, since setPushed(false) clears m_pushed and
            // ReleaseCapture() triggers WM_CAPTURECHANGED. click() runs last, so the owner's
            // handler sees the button up and the capture free.
            bool clicked = GetCapture() == m_hwnd && m_pushed && inside(lParam);
            setPushed(false);
            if (GetCapture() == m_hwnd) ReleaseCapture();
            if (clicked) click();
            return true;
        }
        case WM_CAPTURECHANGED: setPushed(false); return true;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) setPushed(true);
            return true;
        case WM_KEYUP:
            // Requires that Space also went down here; a key pressed elsewhere and released after
            // the focus moved does not click.
            if (wParam == VK_SPACE && m_pushed) {
                setPushed(false);
                click();
            }
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateRect(m_hwnd, nullptr, TRUE); return false;
        default: return false;
        }
    }

private:
    bool inside(LPARAM lParam) const {
        RECT client;
        GetClientRect(m_hwnd, &client);
        // The coordinates are signed: under capture a pointer left of or above the button gives
        // negative values.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return PtInRect(&client, p);
    }

    void setPushed(bool pushed) {
        if (pushed == m_pushed) return;
        m_pushed = pushed;
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // Ignored for types without a mark. A two-state button turns BST_INDETERMINATE into
    // BST_CHECKED. No notification is sent, so a program may call this through BM_SETCHECK without
    // triggering its own click handler.
    void setCheck(int state) {
        UINT k = kind(m_hwnd);
        if (!isCheck(k) && !isRadio(k)) return;
        if (state == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE) state = BST_CHECKED;
        if (state == m_check) return;
        m_check = state;
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // An auto radio button checks itself and clears the other auto radio buttons of its group:
    // the siblings from the nearest WS_GROUP at or before it up to the next WS_GROUP.
    void checkInGroup() {
        HWND first = m_hwnd;
        // If no sibling at or before the button has WS_GROUP, the walk ends at the first sibling,
        // which then starts the group.
        while (!startsGroup(first)) {
            HWND previous = GetWindow(first, GW_HWNDPREV);
            if (!previous) break;
            first = previous;
        }
        for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
            // `first` normally carries WS_GROUP itself, so it must not end the loop.
            if (h != first && startsGroup(h)) break;
            // Siblings are windows of their own and are reached by message; BM_SETCHECK sends no
            // BN_CLICKED. Other controls within the group are stepped over.
            if (h != m_hwnd && kind(h) == BS_AUTORADIOBUTTON) SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        setCheck(BST_CHECKED);
    }

    // The state changes before BN_CLICKED is sent, so the owner's handler reads the new one.
    // Non-automatic check and radio buttons only notify, leaving the mark to the owner; a group
    // box does nothing.
    void click() {
        switch (kind(m_hwnd)) {
        case BS_AUTOCHECKBOX: setCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
        // Runs through unchecked 0, checked 1, indeterminate 2 and back to 0.
        case BS_AUTO3STATE: setCheck((m_check + 1) % 3); break;
        case BS_AUTORADIOBUTTON: checkInGroup(); break;
        case BS_GROUPBOX: return;
        default: break;
        }
        Notify(m_hwnd, BN_CLICKED);
    }

    void paint() {
        BufferedPaint p(m_hwnd);
        HDC dc = p.dc();
        RECT r = p.client();
        UINT k = kind(m_hwnd);
        FillRect(dc, &r, ParentBrush(m_hwnd, WM_CTLCOLORBTN, dc, COLOR_BTNFACE));
        HGDIOBJ oldFont = SelectObject(dc, FontOf(m_font));
        SetBkMode(dc, TRANSPARENT);
        wchar_t text[256];
        GetWindowTextW(m_hwnd, text, 256);
        if (isCheck(k) || isRadio(k)) {
            paintMark(dc, r, isRadio(k));
            // The mark is 13 pixels wide, which leaves a gap of 5 before the label.
            RECT label{r.left + 18, r.top, r.right, r.bottom};
            DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER);
        } else if (k == BS_GROUPBOX) {
            HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
            RECT box{r.left, r.top + 7, r.right, r.bottom};
            FrameRect(dc, &box, frame);
            RECT label{r.left + 8, r.top, r.right - 8, r.top + 16};
            DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER);
        } else {
            RECT face = r;
            FillRect(dc, &face, GetSysColorBrush(m_pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
            FrameRect(
                dc, &face,
                GetSysColorBrush(GetFocus() == m_hwnd || k == BS_DEFPUSHBUTTON ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
            // The frame is already drawn, so only the caption moves by one pixel when pushed.
            if (m_pushed) OffsetRect(&face, 1, 1);
            DrawTextW(dc, text, -1, &face, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
        SelectObject(dc, oldFont);
    }

    void paintMark(HDC dc, const RECT& r, bool radio) {
        // Centres the 13-pixel mark: in a client area 20 high, 10 - 6 = 4, so it covers rows 4 to
        // 16. The ink rectangle below is inset by 3 on each side, leaving 7 by 7 pixels.
        int top = (r.top + r.bottom) / 2 - 6;
        HBRUSH white = GetSysColorBrush(COLOR_WINDOW);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, m_pushed ? GetSysColorBrush(COLOR_BTNFACE) : white);
        if (radio) {
            Ellipse(dc, r.left, top, r.left + 13, top + 13);
        } else {
            Rectangle(dc, r.left, top, r.left + 13, top + 13);
        }
        if (m_check != BST_UNCHECKED) {
            RECT mark{r.left + 3, top + 3, r.left + 10, top + 10};
            HBRUSH ink = CreateSolidBrush(m_check == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT)
                                                                       : GetSysColor(COLOR_WINDOWTEXT));
            if (radio) {
                SelectObject(dc, ink);
                Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
            } else {
                FillRect(dc, &mark, ink);
            }
            // A brush must not be deleted while selected into a device context, and the radio
            // branch has selected `ink`. The pen is handled in the same order below.
            SelectObject(dc, oldBrush);
            DeleteObject(ink);
        }
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }

    HWND m_hwnd;
    HFONT m_font = nullptr;
    int m_check = BST_UNCHECKED;
    bool m_pushed = false;
};

WNDPROC ButtonProc() { return ControlProc<Button>; }

}  // namespace platform::controls
