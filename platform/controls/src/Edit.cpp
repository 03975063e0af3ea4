// EDIT: text with a caret and a selection, password character, length limit, digits only,
// read-only, clipboard, and EN_UPDATE / EN_CHANGE after every change of the text.

#include <algorithm>
#include <cwctype>
#include <string>

#include "Control.h"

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
        if (HandleFont(hwnd_, &font_, msg, wParam, lParam, result)) return true;
        switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            text_ = cs && cs->lpszName ? cs->lpszName : L"";
            return false;
        }
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_SETTEXT:
            text_ = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            if (text_.size() > limit_) text_.resize(limit_);
            anchor_ = caret_ = 0;
            DefWindowProcW(hwnd_, msg, wParam, reinterpret_cast<LPARAM>(text_.c_str()));
            changed(false);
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
            InvalidateRect(hwnd_, nullptr, TRUE);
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
            if (msg == EM_SETRECT) InvalidateRect(hwnd_, nullptr, TRUE);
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
            caret_ = hit(GET_X_LPARAM(lParam));
            if (!(GetKeyState(VK_SHIFT) & 0x8000)) anchor_ = caret_;
            moved();
            return true;
        case WM_MOUSEMOVE:
            if (GetCapture() == hwnd_) {
                caret_ = hit(GET_X_LPARAM(lParam));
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

private:
    bool readOnly() const { return GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY; }
    bool multiLine() const { return GetWindowLongW(hwnd_, GWL_STYLE) & ES_MULTILINE; }
    size_t selStart() const { return std::min(anchor_, caret_); }
    size_t selEnd() const { return std::max(anchor_, caret_); }

    RECT formatRect() const
    {
        if (hasFormat_) return format_;
        RECT r;
        GetClientRect(hwnd_, &r);
        InflateRect(&r, -1, 0);
        return r;
    }

    std::wstring shown() const
    {
        return password_ ? std::wstring(text_.size(), password_) : text_;
    }

    void setSelection(int start, int end)
    {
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
        changed(true);
    }

    void changed(bool)
    {
        Notify(hwnd_, EN_UPDATE);
        InvalidateRect(hwnd_, nullptr, TRUE);
        placeCaret();
        Notify(hwnd_, EN_CHANGE);
    }

    void moved()
    {
        InvalidateRect(hwnd_, nullptr, TRUE);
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
            if (selStart() == selEnd() && caret_ > 0) anchor_ = caret_ - 1;
            if (selStart() != selEnd()) replaceSelection(L"");
            return;
        case L'\r':
            if (multiLine() && !readOnly()) replaceSelection(L"\r\n");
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

    void key(UINT vk)
    {
        bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        size_t n = text_.size();
        switch (vk) {
        case VK_LEFT:
            if (!shift && selStart() != selEnd()) caret_ = selStart();
            else if (caret_ > 0) --caret_;
            break;
        case VK_RIGHT:
            if (!shift && selStart() != selEnd()) caret_ = selEnd();
            else if (caret_ < n) ++caret_;
            break;
        case VK_HOME: caret_ = 0; break;
        case VK_END: caret_ = n; break;
        case VK_DELETE:
            if (readOnly()) return;
            if (selStart() == selEnd() && caret_ < n) anchor_ = caret_ + 1;
            if (selStart() != selEnd()) replaceSelection(L"");
            return;
        default: return;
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

    void paste()
    {
        if (readOnly()) return;
        std::wstring text = ClipboardText();
        if (!multiLine()) text = text.substr(0, text.find_first_of(L"\r\n"));
        if (GetWindowLongW(hwnd_, GWL_STYLE) & ES_NUMBER &&
            !std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            return;
        }
        replaceSelection(text);
    }

    // Width of the first `count` shown characters in the control's font.
    int widthOf(size_t count) const
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontOf(font_));
        std::wstring s = shown();
        SIZE size{};
        GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(std::min(count, s.size())), &size);
        SelectObject(dc, old);
        DeleteDC(dc);
        return size.cx;
    }

    int lineHeight() const { return FontHeight(font_); }

    // The character boundary nearest to client x.
    size_t hit(int x) const
    {
        int target = x - formatRect().left + scroll_;
        size_t best = 0;
        for (size_t i = 0; i <= text_.size(); ++i) {
            if (std::abs(widthOf(i) - target) < std::abs(widthOf(best) - target)) best = i;
        }
        return best;
    }

    int textTop() const
    {
        RECT r = formatRect();
        return multiLine() ? r.top : r.top + (r.bottom - r.top - lineHeight()) / 2;
    }

    void placeCaret()
    {
        RECT r = formatRect();
        int x = widthOf(caret_);
        int room = r.right - r.left - 1;
        if (x - scroll_ > room) scroll_ = x - room;
        if (x < scroll_) scroll_ = x;
        if (GetFocus() == hwnd_) SetCaretPos(r.left + x - scroll_, textTop());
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
        std::wstring s = shown();
        int x = r.left - scroll_, y = textTop();
        TextOutW(dc, x, y, s.c_str(), static_cast<int>(s.size()));
        if (selStart() != selEnd() && GetFocus() == hwnd_) {
            RECT sel{x + widthOf(selStart()), y, x + widthOf(selEnd()), y + lineHeight()};
            FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::wstring part = s.substr(selStart(), selEnd() - selStart());
            TextOutW(dc, sel.left, y, part.c_str(), static_cast<int>(part.size()));
            SetTextColor(dc, old);
        }
        SelectObject(dc, oldFont);
    }

    HWND hwnd_;
    HFONT font_ = nullptr;
    std::wstring text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t limit_ = kDefaultLimit;
    wchar_t password_ = 0;
    bool modified_ = false;
    RECT format_{};
    bool hasFormat_ = false;
    int scroll_ = 0;
};

WNDPROC EditProc()
{
    return ControlProc<Edit>;
}

}  // namespace platform::controls
