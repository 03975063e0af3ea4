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
#include "platform/Win32WindowCairo.h"

namespace platform::controls {

namespace {
constexpr size_t kDefaultLimit = 30000;
constexpr wchar_t kDefaultPassword = L'\x25CF';
}  // namespace

class Edit {
public:
    explicit Edit(HWND hwnd) : hwnd_(hwnd)
    {
        DWORD style = GetWindowLongW(hwnd, GWL_STYLE);
        if (style & ES_PASSWORD) password_ = kDefaultPassword;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        if (HandleFont(hwnd_, &font_, msg, wParam, lParam, result)) {
            if (msg == WM_SETFONT) moved();  // the lines and the caret follow the new font
            return true;
        }
        switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            text_ = cs && cs->lpszName ? cs->lpszName : L"";
            relayout();
            return false;
        }
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_NCCALCSIZE:
            if (wParam) {
                int inset = borderWidth();
                InflateRect(&reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0], -inset, -inset);
            }
            return true;
        case WM_NCPAINT: paintBorder(); return true;
        case WM_SIZE: moved(); return false;
        case WM_SETTEXT:
            text_ = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            if (text_.size() > limit_) text_.resize(limit_);
            anchor_ = caret_ = 0;
            firstLine_ = 0;
            DefWindowProcW(hwnd_, msg, wParam, reinterpret_cast<LPARAM>(text_.c_str()));
            changed();
            *result = TRUE;
            return true;
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            if (!out || wParam == 0) return true;
            size_t n = std::min<size_t>(text_.size(), wParam - 1);
            std::copy_n(text_.c_str(), n, out);
            out[n] = 0;
            *result = static_cast<LRESULT>(n);
            return true;
        }
        case WM_GETTEXTLENGTH: *result = static_cast<LRESULT>(text_.size()); return true;
        case EM_GETSEL: {
            DWORD start = static_cast<DWORD>(std::min(anchor_, caret_)), end = static_cast<DWORD>(std::max(anchor_, caret_));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            *result = MAKELONG(start, end);
            return true;
        }
        case EM_SETSEL: setSelection(static_cast<int>(wParam), static_cast<int>(lParam)); return true;
        case EM_REPLACESEL: replaceSelection(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""); return true;
        case EM_LIMITTEXT:
            limit_ = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
            return true;
        case EM_GETLIMITTEXT: *result = static_cast<LRESULT>(limit_); return true;
        case EM_SETPASSWORDCHAR:
            password_ = static_cast<wchar_t>(wParam);
            moved();
            return true;
        case EM_GETPASSWORDCHAR: *result = password_; return true;
        case EM_SETREADONLY: {
            LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
            SetWindowLongW(hwnd_, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
            *result = TRUE;
            return true;
        }
        case EM_GETMODIFY: *result = modified_; return true;
        case EM_SETMODIFY: modified_ = wParam != 0; return true;
        case EM_SETRECT:
        case EM_SETRECTNP:
            if (lParam) format_ = *reinterpret_cast<const RECT*>(lParam), hasFormat_ = true;
            relayout();
            if (msg == EM_SETRECT) InvalidateRect(hwnd_, nullptr, TRUE);
            return true;
        case EM_GETLINECOUNT: *result = static_cast<LRESULT>(layout_.count()); return true;
        case EM_LINEFROMCHAR: *result = static_cast<LRESULT>(layout_.lineOf(positionOr(wParam))); return true;
        case EM_LINEINDEX: {
            size_t line = static_cast<int>(wParam) < 0 ? layout_.lineOf(caret_) : wParam;
            *result = line < layout_.count() ? static_cast<LRESULT>(layout_.line(line).start) : -1;
            return true;
        }
        case EM_LINELENGTH: *result = static_cast<LRESULT>(layout_.line(layout_.lineOf(positionOr(wParam))).length); return true;
        case EM_GETFIRSTVISIBLELINE: *result = static_cast<LRESULT>(firstLine_); return true;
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
        case WM_CLEAR: if (!readOnly()) replaceSelection(L""); return true;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd_);
            SetCapture(hwnd_);
            caret_ = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            goalX_.reset();
            if (!held(VK_SHIFT)) anchor_ = caret_;
            moved();
            return true;
        case WM_MOUSEMOVE:
            if (GetCapture() == hwnd_) {
                caret_ = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                moved();
            }
            return true;
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd_) ReleaseCapture();
            return true;
        case WM_LBUTTONDBLCLK: setSelection(0, -1); return true;
        case WM_SETFOCUS:
            CreateCaret(hwnd_, nullptr, 1, lineHeight());
            placeCaret();
            ShowCaret(hwnd_);
            Notify(hwnd_, EN_SETFOCUS);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return true;
        case WM_KILLFOCUS:
            DestroyCaret();
            Notify(hwnd_, EN_KILLFOCUS);
            InvalidateRect(hwnd_, nullptr, TRUE);
            return true;
        default: return false;
        }
    }

    // The standard border: one line for WS_BORDER, a sunken edge of two for WS_EX_CLIENTEDGE.
    int borderWidth() const
    {
        if (GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
        return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_BORDER) ? 1 : 0;
    }

    void paintBorder() const
    {
        int inset = borderWidth();
        if (inset == 0) return;
        RECT r;
        GetWindowRect(hwnd_, &r);
        OffsetRect(&r, -r.left, -r.top);
        HDC dc = GetWindowDC(hwnd_);
        static const int kColours[2] = {COLOR_BTNSHADOW, COLOR_WINDOWFRAME};
        for (int i = 0; i < inset; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(kColours[i]));
            InflateRect(&r, -1, -1);
        }
        ReleaseDC(hwnd_, dc);
    }

private:
    bool readOnly() const { return GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY; }
    bool multiLine() const { return GetWindowLongW(hwnd_, GWL_STYLE) & ES_MULTILINE; }
    bool wraps() const { return multiLine() && !(GetWindowLongW(hwnd_, GWL_STYLE) & ES_AUTOHSCROLL); }
    // A password or a number never holds a line break, whatever the edit's lines.
    bool takesLineBreaks() const { return multiLine() && !password_ && !(GetWindowLongW(hwnd_, GWL_STYLE) & ES_NUMBER); }
    size_t selStart() const { return std::min(anchor_, caret_); }
    size_t selEnd() const { return std::max(anchor_, caret_); }
    static bool held(int vk) { return GetKeyState(vk) & 0x8000; }

    RECT formatRect() const
    {
        if (hasFormat_) return format_;
        RECT r;
        GetClientRect(hwnd_, &r);
        InflateRect(&r, -1, 0);
        return r;
    }

    // A character index from a message; -1 means the caret's.
    size_t positionOr(WPARAM wParam) const
    {
        return static_cast<int>(wParam) < 0 ? caret_ : std::min<size_t>(wParam, text_.size());
    }

    // The text as drawn and measured: a password shows one character for each of its own.
    void relayout()
    {
        shown_ = password_ ? std::wstring(text_.size(), password_) : text_;
        RECT r = formatRect();
        TextMeasure measure(shown_, FontOf(font_));
        layout_.build(shown_, multiLine(), wraps() ? std::max<int>(1, r.right - r.left) : 0, measure);
    }

    bool lineBreakAt(size_t pos) const { return text_.compare(pos, 2, L"\r\n") == 0; }
    // One step left or right; a line break is one step.
    size_t stepLeft(size_t pos) const { return pos >= 2 && lineBreakAt(pos - 2) ? pos - 2 : pos - (pos > 0); }
    size_t stepRight(size_t pos) const { return lineBreakAt(pos) ? pos + 2 : pos + (pos < text_.size()); }

    void setSelection(int start, int end)
    {
        goalX_.reset();
        size_t n = text_.size();
        if (start < 0) {  // -1 takes the selection away
            anchor_ = caret_;
        } else {
            anchor_ = std::min<size_t>(start, n);
            caret_ = end < 0 ? n : std::min<size_t>(end, n);
        }
        moved();
    }

    // Inserts at the selection what fits under the limit; EN_MAXTEXT when something was cut.
    void replaceSelection(const std::wstring& insert)
    {
        std::wstring accepted = insert;
        size_t room = limit_ - std::min(limit_, text_.size() - (selEnd() - selStart()));
        if (accepted.size() > room) {
            accepted.resize(room);
            Notify(hwnd_, EN_MAXTEXT);
            if (accepted.empty() && selStart() == selEnd()) return;
        }
        text_.replace(selStart(), selEnd() - selStart(), accepted);
        caret_ = anchor_ = selStart() + accepted.size();
        modified_ = true;
        DefWindowProcW(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
        changed();
    }

    void changed()
    {
        goalX_.reset();
        Notify(hwnd_, EN_UPDATE);
        moved();
        Notify(hwnd_, EN_CHANGE);
    }

    void moved()
    {
        relayout();
        InvalidateRect(hwnd_, nullptr, TRUE);
        scrollToCaret();
        placeCaret();
    }

    void typed(wchar_t c)
    {
        switch (c) {
        case 1: setSelection(0, -1); return;  // Ctrl+A
        case 3: copy(); return;  // Ctrl+C
        case 0x16: paste(); return;  // Ctrl+V
        case 0x18: cut(); return;  // Ctrl+X
        case VK_BACK:
            if (readOnly()) return;
            if (selStart() == selEnd()) anchor_ = stepLeft(caret_);
            if (selStart() != selEnd()) replaceSelection(L"");
            return;
        case L'\r':
            if (takesLineBreaks() && !readOnly()) replaceSelection(L"\r\n");
            return;
        default: break;
        }
        if (c < 0x20 || readOnly()) return;
        DWORD style = GetWindowLongW(hwnd_, GWL_STYLE);
        if ((style & ES_NUMBER) && !(c >= L'0' && c <= L'9')) return;
        if (style & ES_UPPERCASE) c = static_cast<wchar_t>(towupper(c));
        if (style & ES_LOWERCASE) c = static_cast<wchar_t>(towlower(c));
        replaceSelection(std::wstring(1, c));
    }

    int visibleLines() const
    {
        RECT r = formatRect();
        return std::max(1, static_cast<int>(r.bottom - r.top) / lineHeight());
    }

    // Up, Down, Page Up and Page Down go by visual lines and keep the column the first of them
    // started from.
    void vertical(int lines)
    {
        TextMeasure measure(shown_, FontOf(font_));
        if (!goalX_) goalX_ = layout_.xOf(caret_, measure);
        int target = std::clamp<int>(static_cast<int>(layout_.lineOf(caret_)) + lines, 0,
                                     static_cast<int>(layout_.count()) - 1);
        caret_ = layout_.positionAt(target, *goalX_, measure);
    }

    void key(UINT vk)
    {
        bool shift = held(VK_SHIFT);
        bool ctrl = held(VK_CONTROL);
        const EditLine& line = layout_.line(layout_.lineOf(caret_));
        std::optional<int> goal = std::exchange(goalX_, std::nullopt);
        switch (vk) {
        case VK_LEFT:
            caret_ = !shift && selStart() != selEnd() ? selStart() : stepLeft(caret_);
            break;
        case VK_RIGHT:
            caret_ = !shift && selStart() != selEnd() ? selEnd() : stepRight(caret_);
            break;
        case VK_HOME: caret_ = ctrl ? 0 : line.start; break;
        case VK_END: caret_ = ctrl ? text_.size() : line.start + line.length; break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            if (!multiLine()) return;
            int lines = vk == VK_UP || vk == VK_DOWN ? 1 : visibleLines();
            goalX_ = goal;
            vertical(vk == VK_UP || vk == VK_PRIOR ? -lines : lines);
            break;
        }
        case VK_DELETE:
            if (readOnly()) return;
            if (selStart() == selEnd()) anchor_ = stepRight(caret_);
            if (selStart() != selEnd()) replaceSelection(L"");
            return;
        default: goalX_ = goal; return;
        }
        if (!shift) anchor_ = caret_;
        moved();
    }

    void copy()
    {
        if (password_ || selStart() == selEnd()) return;  // a password never leaves the edit
        SetClipboardText(text_.substr(selStart(), selEnd() - selStart()));
    }

    void cut()
    {
        if (password_ || readOnly() || selStart() == selEnd()) return;
        copy();
        replaceSelection(L"");
    }

    // Pasted lines end in "\r\n" whatever they ended in, as the edit's own do.
    static std::wstring withLineBreaks(const std::wstring& text)
    {
        std::wstring out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' || text[i] == L'\n') {
                out += L"\r\n";
                if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    void paste()
    {
        if (readOnly()) return;
        std::wstring text = ClipboardText();
        text = takesLineBreaks() ? withLineBreaks(text) : text.substr(0, text.find_first_of(L"\r\n"));
        if (GetWindowLongW(hwnd_, GWL_STYLE) & ES_NUMBER &&
            !std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            return;
        }
        replaceSelection(text);
    }

    int lineHeight() const { return FontHeight(font_); }

    // The top of the first visible line: a single line is centred in the formatting rectangle.
    int textTop() const
    {
        RECT r = formatRect();
        return multiLine() ? r.top : r.top + (r.bottom - r.top - lineHeight()) / 2;
    }

    // The character boundary nearest to a client point.
    size_t hit(POINT p) const
    {
        RECT r = formatRect();
        int row = multiLine() ? (p.y - textTop()) / lineHeight() - (p.y < textTop()) : 0;
        int line = std::clamp<int>(static_cast<int>(firstLine_) + row, 0, static_cast<int>(layout_.count()) - 1);
        TextMeasure measure(shown_, FontOf(font_));
        return layout_.positionAt(line, p.x - r.left + scroll_, measure);
    }

    void scrollLines(int lines)
    {
        if (!multiLine()) return;
        int last = std::max(0, static_cast<int>(layout_.count()) - 1);
        firstLine_ = std::clamp<int>(static_cast<int>(firstLine_) + lines, 0, last);
        InvalidateRect(hwnd_, nullptr, TRUE);
        placeCaret();
    }

    void scrollToCaret()
    {
        RECT r = formatRect();
        TextMeasure measure(shown_, FontOf(font_));
        int x = layout_.xOf(caret_, measure);
        int room = r.right - r.left - 1;
        if (x - scroll_ > room) scroll_ = x - room;
        if (x < scroll_) scroll_ = x;
        size_t line = layout_.lineOf(caret_);
        size_t rows = static_cast<size_t>(visibleLines());
        if (line < firstLine_) firstLine_ = line;
        if (line >= firstLine_ + rows) firstLine_ = line - rows + 1;
    }

    void placeCaret()
    {
        if (GetFocus() != hwnd_) return;
        TextMeasure measure(shown_, FontOf(font_));
        int row = static_cast<int>(layout_.lineOf(caret_)) - static_cast<int>(firstLine_);
        SetCaretPos(formatRect().left + layout_.xOf(caret_, measure) - scroll_, textTop() + row * lineHeight());
    }

    void paint()
    {
        BufferedPaint p(hwnd_);
        HDC dc = p.dc();
        RECT client = p.client();
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        HBRUSH background = ParentBrush(hwnd_, WM_CTLCOLOREDIT, dc, COLOR_WINDOW);
        FillRect(dc, &client, background);
        HGDIOBJ oldFont = SelectObject(dc, FontOf(font_));
        SetBkMode(dc, TRANSPARENT);
        RECT r = formatRect();
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        TextMeasure measure(shown_, FontOf(font_));
        bool selection = selStart() != selEnd() && GetFocus() == hwnd_;
        int y = textTop();
        for (size_t i = firstLine_; i < layout_.count() && y < r.bottom; ++i, y += lineHeight()) {
            const EditLine& line = layout_.line(i);
            int x = r.left - scroll_;
            TextOutW(dc, x, y, shown_.c_str() + line.start, static_cast<int>(line.length));
            size_t from = std::max(selStart(), line.start), to = std::min(selEnd(), line.start + line.length);
            if (!selection || from >= to) continue;
            RECT sel{x + measure.width(line.start, from - line.start), y, x + measure.width(line.start, to - line.start),
                     y + lineHeight()};
            FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutW(dc, sel.left, y, shown_.c_str() + from, static_cast<int>(to - from));
            SetTextColor(dc, old);
        }
        SelectObject(dc, oldFont);
    }

    HWND hwnd_;
    HFONT font_ = nullptr;
    std::wstring text_;
    std::wstring shown_;
    EditLayout layout_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = kDefaultLimit;
    wchar_t password_ = 0;
    bool modified_ = false;
    RECT format_{};
    bool hasFormat_ = false;
    int scroll_ = 0;
    size_t firstLine_ = 0;
    std::optional<int> goalX_;  // the column of a run of vertical moves
};

WNDPROC EditProc()
{
    return ControlProc<Edit>;
}

}  // namespace platform::controls
