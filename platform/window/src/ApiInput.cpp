// Focus, capture, mouse tracking, cursors, key state and hot keys.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "Backend.h"
#include "HotKeys.h"
#include "InputRouter.h"
#include "WindowTree.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

// An entry is known by two keys: window and id, by which it is removed, and modifiers and key,
// which no second entry may claim.
struct HotKey {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT vk;
};

// Guards g_hotKeys alone. It is released before each call to the back end, so the list stays
// usable while that call runs.
std::mutex g_hotKeysMutex;
std::vector<HotKey> g_hotKeys;

// Leaves out MOD_NOREPEAT, which alters how a hot key repeats but not which keys trigger it:
// Ctrl+F4 with 0x4002 and with 0x0002 count as the same combination.
constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

}  // namespace

HWND SetFocus(HWND hwnd) {
    // Null is let through to the router; only a handle that is not a window is turned away here.
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    return InputRouter::instance().setFocus(hwnd);
}

HWND GetFocus() { return InputRouter::instance().focus(); }

HWND SetCapture(HWND hwnd) { return InputRouter::instance().setCapture(hwnd); }

BOOL ReleaseCapture() { return InputRouter::instance().releaseCapture(); }

HWND GetCapture() { return InputRouter::instance().capture(); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) { return track && InputRouter::instance().trackMouse(*track); }

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // System cursors are their own ids; cursor resources of a module are not supported.
    auto id = reinterpret_cast<ULONG_PTR>(name);
    if (instance || id < 32512 || id > 32651) return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) { return InputRouter::instance().setCursor(cursor); }

HCURSOR GetCursor() { return InputRouter::instance().cursor(); }

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    bool known = false;
    WithBackend([&](WindowBackend& b) { known = b.cursorPos(point); });
    // Without an answer from the back end, the last screen position the router recorded stands in,
    // so any non-null pointer gets a result.
    if (!known) *point = InputRouter::instance().lastScreenPoint();
    return TRUE;
}

SHORT GetKeyState(int vk) { return InputRouter::instance().keyState(vk); }

SHORT GetAsyncKeyState(int vk) { return InputRouter::instance().keyState(vk); }

UINT GetDoubleClickTime() { return 500; }

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(g_hotKeysMutex);
        bool taken = std::any_of(g_hotKeys.begin(), g_hotKeys.end(), [&](const HotKey& k) {
            return (k.hwnd == hwnd && k.id == id) ||
                   ((k.modifiers & kModifierMask) == (modifiers & kModifierMask) && k.vk == vk);
        });
        if (taken) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    }
    // Starts as true, so only a back end that refuses can make the registration fail.
    bool granted = true;
    WithBackend([&](WindowBackend& b) { granted = b.registerHotKey(hwnd, id, modifiers, vk); });
    if (!granted) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    // The entry is added only after the grant, so a refused combination leaves nothing behind.
    std::lock_guard<std::mutex> lock(g_hotKeysMutex);
    g_hotKeys.push_back(HotKey{hwnd, id, modifiers, vk});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
    {
        std::lock_guard<std::mutex> lock(g_hotKeysMutex);
        auto it = std::find_if(g_hotKeys.begin(), g_hotKeys.end(),
                               [&](const HotKey& k) { return k.hwnd == hwnd && k.id == id; });
        if (it == g_hotKeys.end()) {
            SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
            return FALSE;
        }
        g_hotKeys.erase(it);
    }
    // The entry is already gone from the list, so a second call for the same id fails above and
    // does not reach the back end.
    WithBackend([&](WindowBackend& b) { b.unregisterHotKey(hwnd, id); });
    return TRUE;
}

namespace platform::window {

void ForgetHotKeys(HWND hwnd) {
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(g_hotKeysMutex);
        for (const HotKey& k : g_hotKeys) {
            if (k.hwnd == hwnd) ids.push_back(k.id);
        }
    }
    // Works from a copy of the ids, outside the lock: UnregisterHotKey takes the same
    // non-recursive mutex and erases from the vector the loop above walks.
    for (int id : ids) UnregisterHotKey(hwnd, id);
}

}  // namespace platform::window
