// COMBOBOX: a list of texts with a current selection, an edit child (CBS_DROPDOWN) or a
// drawn face (CBS_DROPDOWNLIST), and a pop-up drop list. Picking from the list notifies
// CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE in that order; cancelling CBN_SELENDCANCEL, CBN_CLOSEUP.

#include <algorithm>
#include <string>
#include <vector>

#include "Control.h"

namespace platform::controls {

namespace {

const wchar_t* kListClass = L"ComboLBox";

struct Item {
    std::wstring text;
    LPARAM data = 0;
};

// Shared by the drop list's height, its painting and its hit test, which must agree on the row
// size. A font 16 high gives rows of 20.
int itemHeight(HFONT font) { return FontHeight(font) + 4; }

}  // namespace

// One combo box window and the two windows it works with. m_edit is null for the drawn face, and
// that test decides who holds text and focus. m_list is non-null while the list is dropped. The
// list window calls back through listEnded() and setHot().
class ComboBox {
public:
    explicit ComboBox(HWND hwnd) : m_hwnd(hwnd) {}

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (HandleFont(m_hwnd, &m_font, msg, wParam, lParam, result)) {
            if (msg == WM_SETFONT && m_edit) SendMessageW(m_edit, WM_SETFONT, wParam, lParam);
            return true;
        }
        switch (msg) {
        case WM_CREATE: create(); return false;
        case WM_DESTROY:
            // The list is a pop-up owned by the root window and not a child, so it does not go
            // away with the combo box by itself. It is destroyed directly, without the
            // notifications of closeList().
            if (m_list) DestroyWindow(m_list);
            m_list = nullptr;
            return false;
        case WM_SIZE: placeEdit(); return false;
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_COMMAND: fromEdit(HIWORD(wParam)); return true;
        case WM_SETTEXT:
            // The edit gets the text that is shown, and false lets the message go on to further
            // handling as well. Reading works the other way round: with an edit present, its text
            // alone is the answer.
            if (m_edit) SetWindowTextW(m_edit, reinterpret_cast<LPCWSTR>(lParam));
            return false;
        case WM_GETTEXT:
            if (!m_edit) return false;
            *result = GetWindowTextW(m_edit, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
            return true;
        case WM_GETTEXTLENGTH:
            if (!m_edit) return false;
            *result = GetWindowTextLengthW(m_edit);
            return true;
        case WM_LBUTTONDOWN:
            SetFocus(m_edit ? m_edit : m_hwnd);
            showList(!m_list);
            return true;
        case WM_SETFOCUS:
            if (m_edit) {
                // The edit's own EN_SETFOCUS then produces CBN_SETFOCUS through fromEdit(), so
                // notifying here too would report it twice.
                SetFocus(m_edit);
            } else {
                Notify(m_hwnd, CBN_SETFOCUS);
            }
            return true;
        case WM_KILLFOCUS:
            // With an edit, fromEdit() reports the loss of focus when the edit itself loses it.
            if (!m_edit) Notify(m_hwnd, CBN_KILLFOCUS);
            return true;
        case WM_KEYDOWN: key(static_cast<UINT>(wParam)); return true;
        case CB_ADDSTRING: *result = insert(-1, lParam); return true;
        case CB_INSERTSTRING: *result = insert(static_cast<int>(wParam), lParam); return true;
        case CB_DELETESTRING: *result = erase(static_cast<int>(wParam)); return true;
        case CB_RESETCONTENT:
            m_items.clear();
            // Runs after the items are gone; besides resetting the selection it empties the edit.
            select(-1);
            return true;
        case CB_GETCOUNT: *result = static_cast<LRESULT>(m_items.size()); return true;
        case CB_GETCURSEL: *result = m_selected; return true;
        // An index out of range, including -1, clears the selection and answers CB_ERR. No
        // CBN_SELCHANGE is sent, since the change comes from the program.
        case CB_SETCURSEL:
            *result = valid(static_cast<int>(wParam)) ? static_cast<int>(wParam) : CB_ERR;
            select(*result);
            return true;
        // The message carries no buffer size, so the caller must provide room for the length from
        // CB_GETLBTEXTLEN plus a terminator.
        case CB_GETLBTEXT: *result = copyText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam)); return true;
        case CB_GETLBTEXTLEN:
            *result = valid(static_cast<int>(wParam)) ? static_cast<LRESULT>(m_items[wParam].text.size()) : CB_ERR;
            return true;
        case CB_GETITEMDATA: *result = valid(static_cast<int>(wParam)) ? m_items[wParam].data : CB_ERR; return true;
        case CB_SETITEMDATA:
            if (!valid(static_cast<int>(wParam))) {
                *result = CB_ERR;
                return true;
            }
            m_items[wParam].data = lParam;
            return true;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            *result = find(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), msg == CB_FINDSTRINGEXACT);
            return true;
        // Matches by prefix as CB_FINDSTRING does; without a match the present selection stays.
        case CB_SELECTSTRING:
            *result = find(static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
            if (*result != CB_ERR) select(static_cast<int>(*result));
            return true;
        case CB_SHOWDROPDOWN:
            showList(wParam != 0);
            *result = TRUE;
            return true;
        case CB_GETDROPPEDSTATE: *result = m_list != nullptr; return true;
        case CB_LIMITTEXT:
            if (m_edit) SendMessageW(m_edit, EM_LIMITTEXT, wParam, 0);
            *result = TRUE;
            return true;
        default: return false;
        }
    }

    // From the drop list: an item picked (index) or the list given up (-1).
    void listEnded(int index) {
        if (index >= 0 && valid(index)) {
            Notify(m_hwnd, CBN_SELENDOK);
            // Compared before select() overwrites m_selected. Picking the item already selected
            // still sends CBN_SELENDOK and CBN_CLOSEUP, but no CBN_SELCHANGE.
            bool changed = index != m_selected;
            // The pick is the selection before CBN_CLOSEUP: its handlers read CB_GETCURSEL.
            select(index);
            closeList();
            if (changed) Notify(m_hwnd, CBN_SELCHANGE);
        } else {
            Notify(m_hwnd, CBN_SELENDCANCEL);
            closeList();
        }
    }

    int hot() const { return m_hot; }
    // The highlighted row is kept apart from the selection, so moving over the list changes
    // nothing for the owner until a row is picked.
    void setHot(int index) {
        m_hot = index;
        if (m_list) InvalidateRect(m_list, nullptr, TRUE);
    }
    const std::vector<Item>& items() const { return m_items; }
    HFONT font() const { return m_font; }

private:
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    // The low two bits hold the combo box type as a number: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST
    // 3. Testing the bits of CBS_DROPDOWNLIST alone would also accept CBS_DROPDOWN.
    bool isDropList() const { return (GetWindowLongW(m_hwnd, GWL_STYLE) & 3) == CBS_DROPDOWNLIST; }

    void create() {
        if (isDropList()) return;
        DWORD autoScroll = GetWindowLongW(m_hwnd, GWL_STYLE) & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0;
        // Created with no size; placeEdit() gives it one now and again at each WM_SIZE.
        m_edit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | autoScroll, 0, 0, 0, 0, m_hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), nullptr, nullptr);
        placeEdit();
    }

    // The edit fills the face left of the arrow, which is as wide as the face is high; a combo
    // box resized after its creation (as dialogs do) takes its edit along.
    void placeEdit() {
        if (!m_edit) return;
        RECT r;
        GetClientRect(m_hwnd, &r);
        // A client area of 120 by 24 gives the edit a width of 120 - 24 - 2 = 94 and a height of
        // 20, so it ends at 96, where the arrow begins. The lower limit of 0 covers a box too
        // small for both.
        MoveWindow(m_edit, 2, 2, std::max<LONG>(0, r.right - r.bottom - 2), std::max<LONG>(0, r.bottom - 4), TRUE);
    }

    // The edit child's notifications become the combo box's.
    void fromEdit(WORD code) {
        switch (code) {
        case EN_UPDATE:
            // m_quiet is set while select() writes the text, so only changes made otherwise, such
            // as typing, are reported.
            if (!m_quiet) Notify(m_hwnd, CBN_EDITUPDATE);
            break;
        case EN_CHANGE:
            if (!m_quiet) Notify(m_hwnd, CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS: Notify(m_hwnd, CBN_SETFOCUS); break;
        case EN_KILLFOCUS:
            // Leaving the edit with the list open cancels the list first, so its closing
            // notifications come before CBN_KILLFOCUS.
            if (m_list) listEnded(-1);
            Notify(m_hwnd, CBN_KILLFOCUS);
            break;
        default: break;
        }
    }

    int insert(int at, LPARAM text) {
        if (!text) return CB_ERR;
        // A negative index or one past the end appends.
        int index = at < 0 || at > static_cast<int>(m_items.size()) ? static_cast<int>(m_items.size()) : at;
        m_items.insert(m_items.begin() + index, Item{reinterpret_cast<LPCWSTR>(text), 0});
        // Keeps the selection on the same item: with item 2 selected, inserting at 1 moves it to
        // 3, while inserting at 3 leaves it. With no selection, -1 is below any index and stays.
        if (m_selected >= index) ++m_selected;
        return index;
    }

    // Returns the number of items left. Removing the selected item clears the selection and the
    // edit; removing one before it moves the index down by one, so the same item stays selected.
    int erase(int index) {
        if (!valid(index)) return CB_ERR;
        m_items.erase(m_items.begin() + index);
        if (m_selected == index)
            select(-1);
        else if (m_selected > index)
            --m_selected;
        return static_cast<int>(m_items.size());
    }

    LRESULT copyText(int index, LPWSTR out) {
        if (!valid(index) || !out) return CB_ERR;
        // Writes the text and a terminator, one character more than the returned length.
        std::copy(m_items[index].text.begin(), m_items[index].text.end(), out);
        out[m_items[index].text.size()] = 0;
        return static_cast<LRESULT>(m_items[index].text.size());
    }

    // Searches from the item after `after`, wraps round and looks at `after` itself last: with 5
    // items and `after` 3 the order is 4, 0, 1, 2, 3. Case is ignored. An empty list never enters
    // the loop, so there is no division by a zero count.
    int find(int after, LPCWSTR text, bool exact) const {
        if (!text) return CB_ERR;
        size_t n = wcslen(text);
        int count = static_cast<int>(m_items.size());
        for (int k = 1; k <= count; ++k) {
            int i = (after + k + count) % count;  // after -1 starts at 0
            const std::wstring& t = m_items[i].text;
            // The prefix form compares just the first `n` characters, so a short text finds a
            // longer item.
            bool match = exact ? wcscasecmp(t.c_str(), text) == 0 : wcsncasecmp(t.c_str(), text, n) == 0;
            if (match) return i;
        }
        return CB_ERR;
    }

    // Selection changed by program or pick: the edit shows the item's text, silently.
    void select(int index) {
        // Any index outside the list becomes -1, so m_selected can be used as an index whenever it
        // is not negative.
        m_selected = valid(index) ? index : -1;
        if (m_edit) {
            // The edit reports its text change while SetWindowTextW is still running, so the flag
            // needs to be set only around these calls.
            m_quiet = true;
            SetWindowTextW(m_edit, m_selected >= 0 ? m_items[m_selected].text.c_str() : L"");
            SendMessageW(m_edit, EM_SETSEL, 0, -1);
            m_quiet = false;
        }
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    void key(UINT vk) {
        if (vk == VK_DOWN || vk == VK_UP) {
            int next = std::clamp(m_selected + (vk == VK_DOWN ? 1 : -1), 0, static_cast<int>(m_items.size()) - 1);
            if (m_list) {
                setHot(next);
            } else if (next != m_selected && valid(next)) {
                select(next);
                Notify(m_hwnd, CBN_SELCHANGE);
            }
        } else if (vk == VK_RETURN && m_list) {
            // When no row is highlighted m_hot is -1, which listEnded() treats as giving the list
            // up.
            listEnded(m_hot);
        } else if (vk == VK_ESCAPE && m_list) {
            listEnded(-1);
        } else if (vk == VK_F4) {
            showList(!m_list);
        }
    }

    void showList(bool show) {
        // Asking for the state that already holds does nothing, so no notification is repeated.
        if (show == (m_list != nullptr)) return;
        if (!show) {
            closeList();
            return;
        }
        // Sent before the height is worked out, so the owner can fill the list in its handler and
        // have the new items counted.
        Notify(m_hwnd, CBN_DROPDOWN);
        RECT r;
        GetWindowRect(m_hwnd, &r);
        // Room for one to eight rows plus 2 pixels for the frame: three items with rows of 20 give
        // 62, and an empty list gives 22.
        int height = std::max<int>(1, static_cast<int>(std::min<size_t>(m_items.size(), 8))) * itemHeight(m_font) + 2;
        // Shown without activation, so the focus stays where it is. The combo box's handle travels
        // as the creation parameter, which the list picks up in WM_CREATE.
        m_list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kListClass, L"",
                                 WS_POPUP | WS_BORDER, r.left, r.bottom, r.right - r.left, height,
                                 GetAncestor(m_hwnd, GA_ROOT), nullptr, nullptr, reinterpret_cast<LPVOID>(m_hwnd));
        m_hot = m_selected;
        ShowWindow(m_list, SW_SHOWNOACTIVATE);
        // With the capture the list also receives presses outside its window, which is how it
        // learns that it should close.
        SetCapture(m_list);
    }

    void closeList() {
        if (!m_list) return;
        HWND list = m_list;
        // Cleared before the capture is released, the window destroyed and CBN_CLOSEUP sent. Calls
        // that come back in during these steps see the list as closed and do not close it twice.
        m_list = nullptr;
        if (GetCapture() == list) ReleaseCapture();
        DestroyWindow(list);
        Notify(m_hwnd, CBN_CLOSEUP);
    }

    void paint() {
        BufferedPaint p(m_hwnd);
        HDC dc = p.dc();
        RECT r = p.client();
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        // The arrow area is as wide as the client area is high, the same measure placeEdit()
        // leaves free.
        RECT arrow{r.right - r.bottom, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
        int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
        // Draws the arrow as four one-pixel rows that are 7, 5, 3 and 1 pixels wide.
        for (int i = 0; i < 4; ++i) {
            RECT row{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
            FillRect(dc, &row, GetSysColorBrush(COLOR_BTNTEXT));
        }
        // With an edit child the text is drawn by the edit itself.
        if (!m_edit && m_selected >= 0) {
            HGDIOBJ old = SelectObject(dc, FontOf(m_font));
            SetBkMode(dc, TRANSPARENT);
            RECT text{r.left + 4, r.top, arrow.left, r.bottom};
            DrawTextW(dc, m_items[m_selected].text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            SelectObject(dc, old);
        }
    }

    HWND m_hwnd;
    HWND m_edit = nullptr;
    HWND m_list = nullptr;
    HFONT m_font = nullptr;
    std::vector<Item> m_items;
    int m_selected = -1;
    int m_hot = -1;
    bool m_quiet = false;
};

// The drop list: rows of the combo box's items; a release on a row picks it, a press outside
// gives the list up.
class ComboList {
public:
    explicit ComboList(HWND hwnd) : m_hwnd(hwnd) {}

    bool handle(UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        switch (msg) {
        case WM_CREATE:
            // The window is created with the combo box's handle as its parameter; until this
            // message m_combo is null and owner() finds nothing.
            m_combo = static_cast<HWND>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            return false;
        case WM_PAINT: paint(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        case WM_MOUSEMOVE:
            // Calls setHot() only when the row changes, since it repaints the whole list. Off the
            // rows rowAt() gives -1, which removes the highlight.
            if (ComboBox* c = owner(); c && rowAt(lParam) != c->hot()) c->setHot(rowAt(lParam));
            return true;
        case WM_LBUTTONDOWN:
            // A press inside does nothing yet, because the pick is made on release.
            if (ComboBox* c = owner(); c && !inside(lParam)) c->listEnded(-1);
            return true;
        case WM_LBUTTONUP:
            // The release of the click that opened the list also arrives here through the capture;
            // on the face it lies outside the list and is ignored. listEnded() destroys this
            // window, so no member may be used after the call.
            if (ComboBox* c = owner(); c && inside(lParam) && rowAt(lParam) >= 0) c->listEnded(rowAt(lParam));
            return true;
        default: return false;
        }
    }

private:
    // The combo box is looked up by its handle each time instead of keeping a pointer, so callers
    // get null once its window is gone and must check for it.
    ComboBox* owner() const { return IsWindow(m_combo) ? StateOf<ComboBox>(m_combo) : nullptr; }

    bool inside(LPARAM lParam) const {
        RECT r;
        GetClientRect(m_hwnd, &r);
        return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }

    int rowAt(LPARAM lParam) const {
        ComboBox* c = owner();
        if (!c || !inside(lParam)) return -1;
        // Undoes the layout of paint(), which starts the rows one pixel down: with rows of 20, y =
        // 45 gives 44 / 20 = 2, and row 2 is drawn from 41 to 61. Space below the last item gives
        // -1.
        int row = (GET_Y_LPARAM(lParam) - 1) / itemHeight(c->font());
        return row < static_cast<int>(c->items().size()) ? row : -1;
    }

    void paint() {
        BufferedPaint p(m_hwnd);
        HDC dc = p.dc();
        RECT r = p.client();
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        ComboBox* c = owner();
        if (!c) return;
        HGDIOBJ old = SelectObject(dc, FontOf(c->font()));
        SetBkMode(dc, TRANSPARENT);
        int h = itemHeight(c->font());
        for (size_t i = 0; i < c->items().size(); ++i) {
            RECT row{r.left + 1, r.top + 1 + static_cast<int>(i) * h, r.right - 1,
                     r.top + 1 + static_cast<int>(i + 1) * h};
            bool hot = static_cast<int>(i) == c->hot();
            if (hot) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            RECT text{row.left + 3, row.top, row.right, row.bottom};
            DrawTextW(dc, c->items()[i].text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        SelectObject(dc, old);
    }

    HWND m_hwnd;
    HWND m_combo = nullptr;
};

WNDPROC ComboBoxProc() { return ControlProc<ComboBox>; }

WNDPROC ComboListProc() { return ControlProc<ComboList>; }

}  // namespace platform::controls
