// EDIT: text with a caret and a selection, password character, length limit, digits only,
// read-only, clipboard, and EN_UPDATE / EN_CHANGE after every change of the text. A multi-line
// edit breaks its text at "\r\n" (what Enter inserts) and wraps it at its width unless it scrolls
// sideways (ES_AUTOHSCROLL); it scrolls down to keep the caret in view.

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <utility>

#include "Control.h"
#include "EditLayout.h"
#include "platform/ControlCharacter.h"
#include "platform/Win32WindowCairo.h"

namespace platform::controls {

namespace {
constexpr size_t kDefaultLimit = 30000;
// Stands in for each character of an ES_PASSWORD edit until EM_SETPASSWORDCHAR sets another.
constexpr wchar_t kDefaultPassword = L'\x25CF';
}  // namespace

// Holds the real text in m_text, the text to draw in m_shown and its lines in m_layout. A password
// maps one character to one, so the same index is valid in all three. Edits by the user go through
// replaceSelection and then changed(), which notifies the parent around moved(); caret and
// selection changes go straight to moved(), which lays out, scrolls and places the caret again.
// Made and freed by ControlProc, which gives a message to the default procedure when handle
// returns false.
class Edit {
public:
    explicit Edit(HWND hwnd) : m_hwnd(hwnd) {
        DWORD style = GetWindowLongW(hwnd, GWL_STYLE);
        if (style & ES_PASSWORD) m_password = kDefaultPassword;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (HandleFont(m_hwnd, &m_font, msg, wParam, lParam, result)) {
            if (msg == WM_SETFONT) moved();  // the lines and the caret follow the new font
            return true;
        }
        switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            // The initial text comes with the creation data and raises no notification.
            m_text = cs && cs->lpszName ? cs->lpszName : L"";
            relayout();
            return false;
        }
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_NCCALCSIZE:
            if (wParam) {
                int inset = borderWidth();
                // Shrinks the proposed window rectangle to the client area; the ring left over is
                // what paintBorder fills.
                InflateRect(&reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0], -inset, -inset);
            }
            return true;
        case WM_NCPAINT: paintBorder(); return true;
        case WM_SIZE: moved(); return false;
        case WM_SETTEXT:
            m_text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            if (m_text.size() > m_limit) m_text.resize(m_limit);
            m_anchor = m_caret = 0;
            m_firstLine = 0;
            // The default procedure keeps a text of its own, which is brought into line with the
            // shortened one.
            DefWindowProcW(m_hwnd, msg, wParam, reinterpret_cast<LPARAM>(m_text.c_str()));
            changed();
            *result = TRUE;
            return true;
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            if (!out || wParam == 0) return true;
            // The count in wParam includes the terminator: "hello" with a count of 4 copies "hel"
            // and returns 3.
            size_t n = std::min<size_t>(m_text.size(), wParam - 1);
            std::copy_n(m_text.c_str(), n, out);
            out[n] = 0;
            *result = static_cast<LRESULT>(n);
            return true;
        }
        case WM_GETTEXTLENGTH: *result = static_cast<LRESULT>(m_text.size()); return true;
        case EM_GETSEL: {
            // The anchor may lie after the caret, so the ends are put in order. The return value
            // has 16 bits for each, so larger positions are complete only through the two
            // pointers.
            DWORD start = static_cast<DWORD>(std::min(m_anchor, m_caret)),
                  end = static_cast<DWORD>(std::max(m_anchor, m_caret));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            *result = MAKELONG(start, end);
            return true;
        }
        case EM_SETSEL: setSelection(static_cast<int>(wParam), static_cast<int>(lParam)); return true;
        case EM_REPLACESEL: replaceSelection(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""); return true;
        // Zero lifts the limit as good as entirely. Text already longer than a new limit is not
        // cut.
        case EM_LIMITTEXT: m_limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE; return true;
        case EM_GETLIMITTEXT: *result = static_cast<LRESULT>(m_limit); return true;
        case EM_SETPASSWORDCHAR:
            m_password = static_cast<wchar_t>(wParam);
            moved();
            return true;
        case EM_GETPASSWORDCHAR: *result = m_password; return true;
        case EM_SETREADONLY: {
            LONG style = GetWindowLongW(m_hwnd, GWL_STYLE);
            // The style bit is the only record of this state; readOnly() looks it up each time.
            SetWindowLongW(m_hwnd, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
            *result = TRUE;
            return true;
        }
        case EM_GETMODIFY: *result = m_modified; return true;
        case EM_SETMODIFY: m_modified = wParam != 0; return true;
        case EM_SETRECT:
        case EM_SETRECTNP:
            // Once given, the rectangle takes the place of the one derived from the client area
            // and no longer follows the window's size.
            if (lParam) m_format = *reinterpret_cast<const RECT*>(lParam), m_hasFormat = true;
            relayout();
            if (msg == EM_SETRECT) InvalidateRect(m_hwnd, nullptr, TRUE);
            return true;
        case EM_GETLINECOUNT: *result = static_cast<LRESULT>(m_layout.count()); return true;
        case EM_LINEFROMCHAR: *result = static_cast<LRESULT>(m_layout.lineOf(positionOr(wParam))); return true;
        case EM_LINEINDEX: {
            // A negative index asks for the caret's line; a line past the last answers -1.
            size_t line = static_cast<int>(wParam) < 0 ? m_layout.lineOf(m_caret) : wParam;
            *result = line < m_layout.count() ? static_cast<LRESULT>(m_layout.line(line).start) : -1;
            return true;
        }
        // wParam is a character index, not a line number; the answer is the length of the line
        // holding it.
        case EM_LINELENGTH:
            *result = static_cast<LRESULT>(m_layout.line(m_layout.lineOf(positionOr(wParam))).length);
            return true;
        case EM_GETFIRSTVISIBLELINE: *result = static_cast<LRESULT>(m_firstLine); return true;
        case EM_LINESCROLL:
            scrollLines(static_cast<int>(lParam));
            *result = multiLine();
            return true;
        case EM_SCROLLCARET:
            scrollToCaret();
            placeCaret();
            return true;
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = formatRect();
            return true;
        case WM_CHAR: typed(static_cast<wchar_t>(wParam)); return true;
        case WM_KEYDOWN: key(static_cast<UINT>(wParam)); return true;
        case WM_CUT: cut(); return true;
        case WM_COPY: copy(); return true;
        case WM_PASTE: paste(); return true;
        case WM_CLEAR:
            if (!readOnly()) replaceSelection(L"");
            return true;
        case WM_LBUTTONDOWN:
            SetFocus(m_hwnd);
            // With the capture, a drag goes on selecting when the pointer leaves the window.
            SetCapture(m_hwnd);
            m_caret = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            m_goalX.reset();
            // Without Shift a click starts a new selection here; with Shift the old anchor stays
            // and the selection stretches to the click.
            if (!held(VK_SHIFT)) m_anchor = m_caret;
            moved();
            return true;
        case WM_MOUSEMOVE:
            // Only a drag that began in this edit moves the caret; the anchor stays where the
            // button went down.
            if (GetCapture() == m_hwnd) {
                m_caret = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                moved();
            }
            return true;
        case WM_LBUTTONUP:
            if (GetCapture() == m_hwnd) ReleaseCapture();
            return true;
        case WM_LBUTTONDBLCLK: setSelection(0, -1); return true;
        case WM_SETFOCUS:
            // The caret is shared between windows, so it is created when the focus arrives and
            // destroyed when it leaves. Both cases repaint because the selection is drawn only
            // while the edit has the focus.
            CreateCaret(m_hwnd, nullptr, 1, lineHeight());
            placeCaret();
            ShowCaret(m_hwnd);
            Notify(m_hwnd, EN_SETFOCUS);
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return true;
        case WM_KILLFOCUS:
            DestroyCaret();
            Notify(m_hwnd, EN_KILLFOCUS);
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return true;
        default: return false;
        }
    }

    // The standard border: one line for WS_BORDER, a sunken edge of two for WS_EX_CLIENTEDGE.
    int borderWidth() const {
        if (GetWindowLongW(m_hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
        return (GetWindowLongW(m_hwnd, GWL_STYLE) & WS_BORDER) ? 1 : 0;
    }

    void paintBorder() const {
        int inset = borderWidth();
        if (inset == 0) return;
        RECT r;
        GetWindowRect(m_hwnd, &r);
        // A window DC has its origin at the window's own corner, so the screen rectangle is moved
        // to 0, 0.
        OffsetRect(&r, -r.left, -r.top);
        HDC dc = GetWindowDC(m_hwnd);
        static const int kColours[2] = {COLOR_BTNSHADOW, COLOR_WINDOWFRAME};
        // Works from the outside in: a one-pixel border uses the first colour alone, a sunken one
        // both.
        for (int i = 0; i < inset; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(kColours[i]));
            InflateRect(&r, -1, -1);
        }
        ReleaseDC(m_hwnd, dc);
    }

private:
    bool readOnly() const { return GetWindowLongW(m_hwnd, GWL_STYLE) & ES_READONLY; }
    bool multiLine() const { return GetWindowLongW(m_hwnd, GWL_STYLE) & ES_MULTILINE; }
    bool wraps() const { return multiLine() && !(GetWindowLongW(m_hwnd, GWL_STYLE) & ES_AUTOHSCROLL); }
    // A password or a number never holds a line break, whatever the edit's lines.
    bool takesLineBreaks() const {
        return multiLine() && !m_password && !(GetWindowLongW(m_hwnd, GWL_STYLE) & ES_NUMBER);
    }
    size_t selStart() const { return std::min(m_anchor, m_caret); }
    size_t selEnd() const { return std::max(m_anchor, m_caret); }
    static bool held(int vk) { return GetKeyState(vk) & 0x8000; }

    RECT formatRect() const {
        if (m_hasFormat) return m_format;
        RECT r;
        GetClientRect(m_hwnd, &r);
        InflateRect(&r, -1, 0);
        return r;
    }

    // A character index from a message; -1 means the caret's.
    size_t positionOr(WPARAM wParam) const {
        return static_cast<int>(wParam) < 0 ? m_caret : std::min<size_t>(wParam, m_text.size());
    }

    // The text as drawn and measured: a password shows one character for each of its own.
    void relayout() {
        m_shown = m_password ? std::wstring(m_text.size(), m_password) : m_text;
        RECT r = formatRect();
        TextMeasure measure(m_shown, FontOf(m_font));
        // Width 0 is passed when the text must not wrap, so a wrapping edit with no room passes at
        // least 1.
        m_layout.build(m_shown, multiLine(), wraps() ? std::max<int>(1, r.right - r.left) : 0, measure);
    }

    // pos must not exceed the text's length, as compare throws beyond it; at the very end it
    // simply finds no match.
    bool lineBreakAt(size_t pos) const { return m_text.compare(pos, 2, L"\r\n") == 0; }
    // One step left or right; a line break is one step.
    size_t stepLeft(size_t pos) const { return pos >= 2 && lineBreakAt(pos - 2) ? pos - 2 : pos - (pos > 0); }
    // In "ab\r\ncd" a step right from 2 lands on 4 and a step left from 4 on 2, so the caret never
    // stops inside a break by stepping. At the end of the text it stays put.
    size_t stepRight(size_t pos) const { return lineBreakAt(pos) ? pos + 2 : pos + (pos < m_text.size()); }

    // 0 and -1 select everything, and positions past the end are pulled back to it. A start
    // greater than the end is kept as given, with the anchor after the caret.
    void setSelection(int start, int end) {
        m_goalX.reset();
        size_t n = m_text.size();
        if (start < 0) {  // -1 takes the selection away
            m_anchor = m_caret;
        } else {
            m_anchor = std::min<size_t>(start, n);
            m_caret = end < 0 ? n : std::min<size_t>(end, n);
        }
        moved();
    }

    // Inserts at the selection what fits under the limit; EN_MAXTEXT when something was cut.
    void replaceSelection(const std::wstring& insert) {
        std::wstring accepted = insert;
        // Counts the text that remains once the selection is gone: limit 10, length 9 and 2
        // selected leave room for 3. The inner min stops the unsigned subtraction from wrapping
        // when the text is already over the limit.
        size_t room = m_limit - std::min(m_limit, m_text.size() - (selEnd() - selStart()));
        if (accepted.size() > room) {
            accepted.resize(room);
            Notify(m_hwnd, EN_MAXTEXT);
            // Nothing fits and nothing is selected, so the text is unchanged and no change is
            // announced.
            if (accepted.empty() && selStart() == selEnd()) return;
        }
        m_text.replace(selStart(), selEnd() - selStart(), accepted);
        // selStart() still refers to the old selection here, since the two fields are assigned
        // after it is read.
        m_caret = m_anchor = selStart() + accepted.size();
        m_modified = true;
        // Goes directly to the default procedure; sending WM_SETTEXT to the edit would run its own
        // handler and put the caret back at 0.
        DefWindowProcW(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.c_str()));
        changed();
    }

    // EN_UPDATE goes out before the new text is laid out and redrawn, EN_CHANGE afterwards. Both
    // are sent, so the parent's handler runs inside this call.
    void changed() {
        m_goalX.reset();
        Notify(m_hwnd, EN_UPDATE);
        moved();
        Notify(m_hwnd, EN_CHANGE);
    }

    // The order matters: scrolling needs the new lines, and the caret's place depends on the
    // scroll offsets.
    void moved() {
        relayout();
        InvalidateRect(m_hwnd, nullptr, TRUE);
        scrollToCaret();
        placeCaret();
    }

    void typed(wchar_t c) {
        switch (c) {
        case 1: setSelection(0, -1); return;  // Ctrl+A
        case 3: copy(); return;               // Ctrl+C
        case 0x16: paste(); return;           // Ctrl+V
        case 0x18: cut(); return;             // Ctrl+X
        case VK_BACK:
            if (readOnly()) return;
            // With no selection, Backspace first selects one step to the left, so a line break
            // goes as a whole. At the start of the text the selection stays empty and nothing
            // happens.
            if (selStart() == selEnd()) m_anchor = stepLeft(m_caret);
            if (selStart() != selEnd()) replaceSelection(L"");
            return;
        case L'\r':
            if (takesLineBreaks() && !readOnly()) replaceSelection(L"\r\n");
            return;
        default: break;
        }
        // The control characters left (Escape, Tab, Ctrl+Z, DEL, ...) are keys, never text.
        if (IsControlCharacter(c) || readOnly()) return;
        DWORD style = GetWindowLongW(m_hwnd, GWL_STYLE);
        if ((style & ES_NUMBER) && !(c >= L'0' && c <= L'9')) return;
        if (style & ES_UPPERCASE) c = static_cast<wchar_t>(towupper(c));
        if (style & ES_LOWERCASE) c = static_cast<wchar_t>(towlower(c));
        replaceSelection(std::wstring(1, c));
    }

    int visibleLines() const {
        RECT r = formatRect();
        // Counts whole lines, and at least one so that paging always moves.
        return std::max(1, static_cast<int>(r.bottom - r.top) / lineHeight());
    }

    // Up, Down, Page Up and Page Down go by visual lines and keep the column the first of them
    // started from.
    void vertical(int lines) {
        TextMeasure measure(m_shown, FontOf(m_font));
        if (!m_goalX) m_goalX = m_layout.xOf(m_caret, measure);
        // Clamping keeps a move past either end on the first or last line.
        int target = std::clamp<int>(static_cast<int>(m_layout.lineOf(m_caret)) + lines, 0,
                                     static_cast<int>(m_layout.count()) - 1);
        m_caret = m_layout.positionAt(target, *m_goalX, measure);
    }

    void key(UINT vk) {
        bool shift = held(VK_SHIFT);
        bool ctrl = held(VK_CONTROL);
        // A reference into the layout, good until moved() rebuilds it.
        const EditLine& line = m_layout.line(m_layout.lineOf(m_caret));
        // Taking the goal out here makes each horizontal move forget it; the vertical keys and
        // keys not handled here, such as Shift alone, put it back.
        std::optional<int> goal = std::exchange(m_goalX, std::nullopt);
        switch (vk) {
        // Without Shift, an existing selection collapses to its left end instead of the caret
        // taking a step; Right does the same at the other end.
        case VK_LEFT: m_caret = !shift && selStart() != selEnd() ? selStart() : stepLeft(m_caret); break;
        case VK_RIGHT: m_caret = !shift && selStart() != selEnd() ? selEnd() : stepRight(m_caret); break;
        // Home and End work on the visual line, so in wrapped text they stop at the wrap and not
        // at the paragraph's end.
        case VK_HOME: m_caret = ctrl ? 0 : line.start; break;
        case VK_END: m_caret = ctrl ? m_text.size() : line.start + line.length; break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            if (!multiLine()) return;
            int lines = vk == VK_UP || vk == VK_DOWN ? 1 : visibleLines();
            m_goalX = goal;
            vertical(vk == VK_UP || vk == VK_PRIOR ? -lines : lines);
            break;
        }
        case VK_DELETE:
            if (readOnly()) return;
            if (selStart() == selEnd()) m_anchor = stepRight(m_caret);
            if (selStart() != selEnd()) replaceSelection(L"");
            // replaceSelection has already updated layout and caret, so the common ending below is
            // left out.
            return;
        default: m_goalX = goal; return;
        }
        // With Shift held the anchor stays, which is what extends the selection.
        if (!shift) m_anchor = m_caret;
        moved();
    }

    void copy() {
        if (m_password || selStart() == selEnd()) return;  // a password never leaves the edit
        SetClipboardText(m_text.substr(selStart(), selEnd() - selStart()));
    }

    void cut() {
        // The password test is repeated here because copy() would refuse quietly and the text
        // would then be deleted without having been copied.
        if (m_password || readOnly() || selStart() == selEnd()) return;
        copy();
        replaceSelection(L"");
    }

    // What a paste brings follows the rule of typing: no control character becomes text (a tab
    // neither, as Tab types none), and a line break only where the edit takes one, ending in
    // "\r\n" whatever it ended in, as the edit's own do; elsewhere the first line alone.
    std::wstring pastable(const std::wstring& text) const {
        std::wstring out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' || text[i] == L'\n') {
                if (!takesLineBreaks()) break;
                out += L"\r\n";
                // Skips the second half of a "\r\n" pair, so "a\nb\r\nc" becomes "a\r\nb\r\nc"
                // with one break for each.
                if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            } else if (!IsControlCharacter(text[i])) {
                out += text[i];
            }
        }
        return out;
    }

    void paste() {
        if (readOnly()) return;
        std::wstring text = pastable(ClipboardText());
        // A numeric edit refuses the whole paste rather than picking out digits: "12a" inserts
        // nothing. Only the first line is left by now, so "12\nabc" inserts 12.
        if (GetWindowLongW(m_hwnd, GWL_STYLE) & ES_NUMBER &&
            !std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            return;
        }
        replaceSelection(text);
    }

    int lineHeight() const { return FontHeight(m_font); }

    // The top of the first visible line: a single line is centred in the formatting rectangle.
    int textTop() const {
        RECT r = formatRect();
        // With a rectangle 21 high and a line of 15, the text starts (21 - 15) / 2 = 3 below its
        // top.
        return multiLine() ? r.top : r.top + (r.bottom - r.top - lineHeight()) / 2;
    }

    // The character boundary nearest to a client point.
    size_t hit(POINT p) const {
        RECT r = formatRect();
        // Division rounds toward zero, so a point just above the text would count as row 0;
        // subtracting one makes 5 pixels above the top row -1, which lets a drag upward reach the
        // line before the first visible one.
        int row = multiLine() ? (p.y - textTop()) / lineHeight() - (p.y < textTop()) : 0;
        int line = std::clamp<int>(static_cast<int>(m_firstLine) + row, 0, static_cast<int>(m_layout.count()) - 1);
        TextMeasure measure(m_shown, FontOf(m_font));
        // Adding m_scroll turns the client x into a position along the unscrolled line.
        return m_layout.positionAt(line, p.x - r.left + m_scroll, measure);
    }

    // Moves the view and leaves the caret's index alone, so the caret may end up out of sight. The
    // last line can be scrolled up to the top but no further.
    void scrollLines(int lines) {
        if (!multiLine()) return;
        int last = std::max(0, static_cast<int>(m_layout.count()) - 1);
        m_firstLine = std::clamp<int>(static_cast<int>(m_firstLine) + lines, 0, last);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        placeCaret();
    }

    void scrollToCaret() {
        RECT r = formatRect();
        TextMeasure measure(m_shown, FontOf(m_font));
        int x = m_layout.xOf(m_caret, measure);
        // One pixel is kept free for the caret, which is 1 wide.
        int room = r.right - r.left - 1;
        // Scrolls just far enough: with room 99 and the caret at 150 the offset becomes 51. An x
        // left of the offset becomes the new offset.
        if (x - m_scroll > room) m_scroll = x - room;
        if (x < m_scroll) m_scroll = x;
        size_t line = m_layout.lineOf(m_caret);
        size_t rows = static_cast<size_t>(visibleLines());
        if (line < m_firstLine) m_firstLine = line;
        if (line >= m_firstLine + rows) m_firstLine = line - rows + 1;
    }

    void placeCaret() {
        // Without the focus the caret may belong to another window, which SetCaretPos would then
        // disturb.
        if (GetFocus() != m_hwnd) return;
        TextMeasure measure(m_shown, FontOf(m_font));
        // Signed, because the caret's line may lie above the first visible one after scrolling.
        int row = static_cast<int>(m_layout.lineOf(m_caret)) - static_cast<int>(m_firstLine);
        SetCaretPos(formatRect().left + m_layout.xOf(m_caret, measure) - m_scroll, textTop() + row * lineHeight());
    }

    void paint() {
        // Everything is drawn into this object's memory DC and reaches the window when it goes out
        // of scope.
        BufferedPaint p(m_hwnd);
        HDC dc = p.dc();
        RECT client = p.client();
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // Asked after the default text colour is set, so that a parent answering WM_CTLCOLOREDIT
        // can put its own colour on the same DC.
        HBRUSH background = ParentBrush(m_hwnd, WM_CTLCOLOREDIT, dc, COLOR_WINDOW);
        FillRect(dc, &client, background);
        HGDIOBJ oldFont = SelectObject(dc, FontOf(m_font));
        SetBkMode(dc, TRANSPARENT);
        RECT r = formatRect();
        // Set after the background is filled: the fill covers the whole client area, while
        // scrolled text stays inside the formatting rectangle.
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        TextMeasure measure(m_shown, FontOf(m_font));
        bool selection = selStart() != selEnd() && GetFocus() == m_hwnd;
        int y = textTop();
        for (size_t i = m_firstLine; i < m_layout.count() && y < r.bottom; ++i, y += lineHeight()) {
            const EditLine& line = m_layout.line(i);
            int x = r.left - m_scroll;
            TextOutW(dc, x, y, m_shown.c_str() + line.start, static_cast<int>(line.length));
            // The part of the selection on this line: a line from 10 to 20 and a selection from 15
            // to 30 give 15 to 20. An empty overlap is skipped.
            size_t from = std::max(selStart(), line.start), to = std::min(selEnd(), line.start + line.length);
            if (!selection || from >= to) continue;
            RECT sel{x + measure.width(line.start, from - line.start), y,
                     x + measure.width(line.start, to - line.start), y + lineHeight()};
            // The line has been drawn in full already; the highlight covers the selected part,
            // which is then drawn again in its own colour.
            FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutW(dc, sel.left, y, m_shown.c_str() + from, static_cast<int>(to - from));
            SetTextColor(dc, old);
        }
        // The font is not owned here and must leave the DC before the DC is deleted.
        SelectObject(dc, oldFont);
    }

    HWND m_hwnd;
    HFONT m_font = nullptr;
    std::wstring m_text;
    std::wstring m_shown;
    EditLayout m_layout;
    // The moving end of the selection; m_anchor is the fixed one, and equal values mean nothing is
    // selected. Both are indices into m_text and must not pass its length.
    size_t m_caret = 0;
    size_t m_anchor = 0;
    size_t m_limit = kDefaultLimit;
    wchar_t m_password = 0;
    bool m_modified = false;
    RECT m_format{};
    bool m_hasFormat = false;
    // Horizontal offset in pixels, applied to all lines alike, whereas m_firstLine counts whole
    // visual lines.
    int m_scroll = 0;
    size_t m_firstLine = 0;
    std::optional<int> m_goalX;  // the column of a run of vertical moves
};

WNDPROC EditProc() { return ControlProc<Edit>; }

}  // namespace platform::controls
