// The handles that stand for icons. Loading them from resources is IconResources.cpp, so that a
// program that only shows windows needs no resource table.
#include "Icons.h"

#include <mutex>
#include <set>

#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace {

struct Icon {
    cairo_surface_t* surface;
};

struct Icons {
    std::mutex lock;
    std::set<Icon*> live;
};

// Never destroyed: windows and their icon holders may outlive it among the program's statics, and
// an icon destroyed at exit must still find it.
Icons& icons() {
    static Icons* all = new Icons;
    return *all;
}

}  // namespace

namespace platform::window {

HICON MakeIcon(cairo_surface_t* picture) {
    auto* icon = new Icon{picture};
    Icons& all = icons();
    std::lock_guard<std::mutex> guard(all.lock);
    all.live.insert(icon);
    return reinterpret_cast<HICON>(icon);
}

cairo_surface_t* IconSurface(HICON handle) {
    Icons& all = icons();
    std::lock_guard<std::mutex> guard(all.lock);
    auto* icon = reinterpret_cast<Icon*>(handle);
    if (!handle || !all.live.count(icon)) return nullptr;
    return cairo_surface_reference(icon->surface);
}

}  // namespace platform::window

BOOL DestroyIcon(HICON handle) {
    auto* icon = reinterpret_cast<Icon*>(handle);
    {
        Icons& all = icons();
        std::lock_guard<std::mutex> guard(all.lock);
        if (!handle || !all.live.erase(icon)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    cairo_surface_destroy(icon->surface);
    delete icon;
    return TRUE;
}
