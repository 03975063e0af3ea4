// The pop-up menu functions.

#include <atomic>

#include "MenuTracker.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

using platform::controls::MenuItem;
using platform::controls::MenuStore;
using platform::controls::MenuTracker;

namespace {

// One menu tracks at a time, as on the platform: a second would fight the first for the pointer.
std::atomic<bool> g_tracking{false};

// A new item from the arguments of AppendMenuW/InsertMenuW.
MenuItem itemOf(UINT flags, UINT_PTR item, LPCWSTR text) {
    MenuItem m;
    m.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    // The same argument is a menu handle or a command id, depending on MF_POPUP; a separator keeps
    // neither, and its text is dropped too.
    if (flags & MF_POPUP) {
        m.sub = reinterpret_cast<HMENU>(item);
    } else if (!(flags & MF_SEPARATOR)) {
        m.id = item;
    }
    if (!(flags & MF_SEPARATOR) && text) m.text = text;
    return m;
}

}  // namespace

HMENU CreatePopupMenu() { return MenuStore::instance().create(); }

BOOL DestroyMenu(HMENU menu) { return MenuStore::instance().destroy(menu); }

BOOL IsMenu(HMENU menu) { return MenuStore::instance().exists(menu); }

int GetMenuItemCount(HMENU menu) {
    auto items = MenuStore::instance().items(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    // The store clamps the index to the item count, so SIZE_MAX appends.
    return MenuStore::instance().insert(menu, SIZE_MAX, itemOf(flags, item, text));
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    MenuStore& store = MenuStore::instance();
    size_t at = position;
    // Without MF_BYPOSITION the position is a command id, and the new item goes in front of the
    // item that has it; an unknown id fails the call.
    if (!(flags & MF_BYPOSITION)) {
        auto index = store.indexOf(menu, position);
        if (!index) return FALSE;
        at = *index;
    } else if (position == static_cast<UINT>(-1)) {
        at = SIZE_MAX;
    }
    return store.insert(menu, at, itemOf(flags & ~MF_BYPOSITION, item, text));
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    // The owner must belong to the calling thread, because the tracker's loop reads that thread's
    // message queue.
    if (!IsMenu(menu) || !IsWindow(owner) || GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) {
        return FALSE;
    }
    // Test and set are one step, so two threads can't both get past here. Every path below must
    // reach the reset.
    if (g_tracking.exchange(true)) return FALSE;
    const RECT* exclude = params && params->cbSize >= sizeof(TPMPARAMS) ? &params->rcExclude : nullptr;
    std::optional<UINT_PTR> chosen;
    {
        // The inner block destroys the tracker, and with it any menu window left, before the flag
        // lets another menu in.
        MenuTracker tracker(owner, flags);
        chosen = tracker.run(menu, POINT{x, y}, exclude);
    }
    g_tracking = false;
    // Giving the menu up returns 0 here, whereas without TPM_RETURNCMD the result is TRUE whether
    // or not an item was chosen.
    if (flags & TPM_RETURNCMD) return chosen ? static_cast<BOOL>(*chosen) : 0;
    // Posted rather than sent, so the owner handles the command from its message queue, after the
    // menu has closed.
    if (chosen) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(*chosen, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
