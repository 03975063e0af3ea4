// The process's one caret. The layer keeps its place and visibility; the display draws it.
#include "Caret.h"

#include <algorithm>

#include "Backend.h"
#include "WindowTree.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

struct CaretState {
    HWND owner = nullptr;
    SIZE size{0, 0};
    // Relative to the owner; publish adds the owner's origin within its top-level window.
    POINT position{0, 0};
    int hidden = 1;  // created hidden; ShowCaret and HideCaret count
};

CaretState g_caret;        // guarded by the window tree's lock
HWND g_shownOn = nullptr;  // the top-level window the display last drew it on

// Tells the display where the caret is now.
void publish() {
    HWND top = nullptr;
    RECT rect{};
    bool visible = false;
    HWND previous;
    {
        WindowTree& tree = WindowTree::instance();
        Lock lock(tree.mutex());
        Window* w = tree.find(g_caret.owner);
        if (w) {
            POINT origin = tree.originInTop(w);
            top = tree.top(w)->handle;
            // With an origin of 10,20, a position of 5,0 and a size of 1x16 this gives 15,20 to
            // 16,36.
            rect =
                RECT{origin.x + g_caret.position.x, origin.y + g_caret.position.y,
                     origin.x + g_caret.position.x + g_caret.size.cx, origin.y + g_caret.position.y + g_caret.size.cy};
            visible = g_caret.hidden == 0 && tree.reallyVisible(w);
        }
        previous = g_shownOn;
        g_shownOn = top;
    }
    // The display is called with the lock released: the call may run on another thread, and if
    // that one wants the tree's lock while this one holds it, both could wait.
    WithBackend([&](WindowBackend& b) {
        // When the owner is gone or sits in another top-level window, the old window's caret is
        // switched off first, so that two are not left showing.
        if (previous && previous != top) b.setCaret(previous, RECT{}, false);
        if (top) b.setCaret(top, rect, visible);
    });
}

}  // namespace

// The bitmap is ignored. A new caret replaces the current one without a DestroyCaret, and needs
// one ShowCaret before it can be seen.
BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    {
        Lock lock(WindowTree::instance().mutex());
        if (!WindowTree::instance().find(hwnd)) return FALSE;
        // Width 0 is the system's thin caret; sizes stay within reason.
        g_caret = CaretState{hwnd, SIZE{std::clamp(width, 1, 4096), std::clamp(height, 1, 4096)}, POINT{0, 0}, 1};
    }
    publish();
    return TRUE;
}

BOOL DestroyCaret() {
    {
        Lock lock(WindowTree::instance().mutex());
        if (!g_caret.owner) return FALSE;
        g_caret = CaretState{};
    }
    publish();
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    {
        Lock lock(WindowTree::instance().mutex());
        // A null window stands for whichever one owns the caret. The count stops at 0, so extra
        // ShowCaret calls fail and are not saved up, while two HideCaret calls need two ShowCaret
        // calls.
        if (!g_caret.owner || (hwnd && hwnd != g_caret.owner) || g_caret.hidden == 0) return FALSE;
        --g_caret.hidden;
    }
    publish();
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    {
        Lock lock(WindowTree::instance().mutex());
        if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
        ++g_caret.hidden;
    }
    publish();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    {
        Lock lock(WindowTree::instance().mutex());
        if (!g_caret.owner) return FALSE;
        g_caret.position = POINT{x, y};
    }
    publish();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    Lock lock(WindowTree::instance().mutex());
    if (!point) return FALSE;
    *point = g_caret.position;
    return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

namespace platform::window {

void ForgetCaret(HWND hwnd) {
    bool owned;
    {
        Lock lock(WindowTree::instance().mutex());
        owned = g_caret.owner && (g_caret.owner == hwnd || IsChild(hwnd, g_caret.owner));
    }
    // Done after the block above so that publish reaches the display without the lock, which is
    // recursive and would otherwise still be held here.
    if (owned) DestroyCaret();
}

}  // namespace platform::window
