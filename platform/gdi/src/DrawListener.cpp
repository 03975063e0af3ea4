// The process's draw listener, and the names of pictures loaded from files.

#include "platform/GdiDrawListener.h"

#include <atomic>

#include "GdiObject.h"

namespace platform::gdi {

namespace {
std::atomic<DrawListener*> g_listener{nullptr};
}  // namespace

void SetDrawListener(DrawListener* listener) { g_listener.store(listener); }

DrawListener* CurrentDrawListener() { return g_listener.load(std::memory_order_relaxed); }

void NameBitmap(HBITMAP bitmap, const std::string& name) {
    if (Bitmap* b = FindBitmap(bitmap)) b->name = name;
}

}  // namespace platform::gdi
