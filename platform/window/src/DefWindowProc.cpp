// What a window does with a message its own procedure passes on.
#include <algorithm>
#include <cstring>

#include "Backend.h"
#include "Icons.h"
#include "InputRouter.h"
#include "Painter.h"
#include "WindowTree.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A null text becomes an empty one. The same copy goes to the tree under the lock and to the
// display after it, so the display call does not read the window's own string unguarded.
LRESULT setText(HWND hwnd, LPCWSTR text) {
    bool topLevel;
    std::wstring copy = text ? text : L"";
    {
        Lock lock(WindowTree::instance().mutex());
        Window* w = WindowTree::instance().find(hwnd);
        if (!w) return FALSE;
        w->text = copy;
        topLevel = w->parent == nullptr;
    }
    if (topLevel) WithBackend([&](WindowBackend& b) { b.setTitle(hwnd, copy); });
    return TRUE;
}

LRESULT getText(HWND hwnd, WPARAM count, LPWSTR buffer) {
    Lock lock(WindowTree::instance().mutex());
    Window* w = WindowTree::instance().find(hwnd);
    if (!w || !buffer || count == 0) return 0;
    // The count includes the terminating zero: for the text "Hello" and a count of 4 this copies
    // "Hel" and returns 3.
    size_t n = std::min<size_t>(count - 1, w->text.size());
    std::wmemcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT textLength(HWND hwnd) {
    Lock lock(WindowTree::instance().mutex());
    Window* w = WindowTree::instance().find(hwnd);
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

// Keeps the handle of the kind and returns the one it replaces; a top-level frame shows it.
LRESULT setIcon(HWND hwnd, WPARAM kind, HICON icon) {
    HICON previous;
    bool topLevel;
    {
        Lock lock(WindowTree::instance().mutex());
        Window* w = WindowTree::instance().find(hwnd);
        if (!w) return 0;
        // Any kind other than ICON_BIG shares the small slot, so ICON_SMALL2 replaces what
        // ICON_SMALL set.
        HICON& slot = kind == ICON_BIG ? w->bigIcon : w->smallIcon;
        previous = slot;
        slot = icon;
        topLevel = w->parent == nullptr;
    }
    if (topLevel) {
        // This holds a reference of its own, so the picture outlasts a DestroyIcon made elsewhere
        // during the call. It is null for a null icon, and the display is still told.
        cairo_surface_t* picture = IconSurface(icon);
        WithBackend([&](WindowBackend& b) { b.setIcon(hwnd, kind == ICON_BIG ? ICON_BIG : ICON_SMALL, picture); });
        if (picture) cairo_surface_destroy(picture);
    }
    return reinterpret_cast<LRESULT>(previous);
}

// ICON_SMALL2 falls back on the big icon, as the taskbar does.
LRESULT getIcon(HWND hwnd, WPARAM kind) {
    Lock lock(WindowTree::instance().mutex());
    Window* w = WindowTree::instance().find(hwnd);
    if (!w) return 0;
    HICON icon = kind == ICON_BIG ? w->bigIcon : w->smallIcon;
    if (!icon && kind == ICON_SMALL2) icon = w->bigIcon;
    return reinterpret_cast<LRESULT>(icon);
}

LRESULT hitTest(HWND hwnd, LPARAM lParam) {
    RECT rect;
    if (!GetWindowRect(hwnd, &rect)) return HTNOWHERE;
    // These macros sign-extend each half, so points left of or above the screen's origin stay
    // negative.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!PtInRect(&rect, p)) return HTNOWHERE;
    // A child's non-client area is its border.
    ScreenToClient(hwnd, &p);
    // The point is now in client coordinates, where the client area starts at 0,0; one on the left
    // or top border has a negative part and falls outside.
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, p) ? HTCLIENT : HTBORDER;
}

LRESULT setCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The parent may choose the cursor for its children.
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    // A parent that passes the message on asks its own parent in turn, so the outermost window
    // answers first. A TRUE ends the matter all the way down; otherwise the innermost window sets
    // its cursor last.
    if (parent && SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (LOWORD(lParam) == HTCLIENT) {
        auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
        if (cursor) SetCursor(cursor);
    } else if (static_cast<short>(LOWORD(lParam)) != HTERROR) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    return FALSE;
}

LRESULT sysCommand(HWND hwnd, WPARAM wParam) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    // The low four bits carry a detail, not the command, and must be masked off before the switch.
    // SC_SIZE | 3 gives SC_SIZE with detail 3, which becomes HTLEFT + 2, that is HTTOP.
    UINT command = static_cast<UINT>(wParam) & 0xFFF0;
    int detail = static_cast<int>(wParam & 0x000F);
    switch (command) {
    // Close goes to the window that got the command, while the other commands act on its top-level
    // window.
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(top, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(top, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(top, SW_RESTORE); break;
    case SC_MOVE: WithBackend([&](WindowBackend& b) { b.beginMove(top); }); break;
    case SC_SIZE:
        // The low bits name the edge (1 left ... 8 bottom right), in hit-test order.
        if (detail >= 1 && detail <= 8) WithBackend([&](WindowBackend& b) { b.beginResize(top, HTLEFT + detail - 1); });
        break;
    default: break;
    }
    return 0;
}

LRESULT ncButtonDown(HWND hwnd, WPARAM hit) {
    if (hit == HTCAPTION) return SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    // The hit codes from HTLEFT (10) to HTBOTTOMRIGHT (17) map to details 1 to 8, and sysCommand
    // turns them back: 17 becomes 8, then 10 + 8 - 1 = 17.
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        return SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), 0);
    }
    return 0;
}

// The pair draws nothing, but under the Win32 rules it validates the window; without it WM_PAINT
// would keep coming back.
void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // A window created without a name keeps the text it has.
        if (cs && cs->lpszName) setText(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: return setText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return getText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return textLength(hwnd);
    case WM_SETICON: return setIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: return getIcon(hwnd, wParam);
    case WM_NCHITTEST: return hitTest(hwnd, lParam);
    case WM_SETCURSOR: return setCursor(hwnd, wParam, lParam);
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return Painter::fillBackground(hwnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SYSCOMMAND: return sysCommand(hwnd, wParam);
    case WM_NCLBUTTONDOWN: return ncButtonDown(hwnd, wParam);
    case WM_NCLBUTTONDBLCLK:
        // Only a window with a maximize box reacts, and the command goes out as a message so that
        // its own procedure can step in.
        if (wParam == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX)) {
            SendMessageW(hwnd, WM_SYSCOMMAND, (IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE) | HTCAPTION, 0);
        }
        return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_ACTIVATE: {
        // A control given the focus before the window was first activated (a dialog's set-up)
        // keeps it.
        HWND focus = GetFocus();
        bool focusInside = focus && (focus == hwnd || IsChild(hwnd, focus));
        // The order of the tests matters: restoreFocus uses up the saved focus, so it must not run
        // on deactivation or while the window is minimized. Only when nothing was restored and the
        // focus is outside does the window take it itself.
        if (LOWORD(wParam) && !IsIconic(hwnd) && !InputRouter::instance().restoreFocus(hwnd) && !focusInside)
            SetFocus(hwnd);
        return 0;
    }
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_MOUSEWHEEL: {
        // Unhandled wheel turns go up to the parent.
        HWND parent = GetAncestor(hwnd, GA_PARENT);
        // The position is in screen coordinates, so it needs no conversion on the way up. The
        // climb ends with 0 at a window without a parent.
        return parent ? SendMessageW(parent, msg, wParam, lParam) : 0;
    }
    // Posted, not sent, so the character takes its place in the queue behind those already
    // waiting.
    case WM_IME_CHAR: PostMessageW(hwnd, WM_CHAR, wParam, lParam); return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F1 + 3 && (lParam & (1 << 29))) PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: return 0;
    default: return 0;
    }
}
