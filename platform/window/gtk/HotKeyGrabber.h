#pragma once
// System-wide hot keys as passive key grabs on the X root window.

#include <gdk/gdk.h>

#include <vector>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

class HotKeyGrabber {
public:
    HotKeyGrabber() = default;
    ~HotKeyGrabber();
    HotKeyGrabber(const HotKeyGrabber&) = delete;
    HotKeyGrabber& operator=(const HotKeyGrabber&) = delete;

    // False when the key has no key code or another client holds the grab.
    bool add(HWND hwnd, int id, UINT modifiers, UINT vk);
    void remove(HWND hwnd, int id);

private:
    struct Grab {
        HWND hwnd;
        int id;
        UINT modifiers;
        UINT vk;
        int keycode;
        unsigned mask;
    };

    static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
    bool grab(int keycode, unsigned mask, bool on);

    std::vector<Grab> m_grabs;
    bool m_filtering = false;
};

}  // namespace platform::window
