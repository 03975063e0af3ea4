// The part of a back buffer that no longer shows the window tree as it is. The device and every
// window of its tree share it, so a window destroyed after its device still has somewhere to
// report the place it leaves; the lock covers changes from the media and network threads.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <cairo.h>

#include <functional>
#include <mutex>

namespace kite2d {

class Kite2DDirtyRegion {
public:
    Kite2DDirtyRegion();
    ~Kite2DDirtyRegion();
    Kite2DDirtyRegion(const Kite2DDirtyRegion&) = delete;
    Kite2DDirtyRegion& operator=(const Kite2DDirtyRegion&) = delete;

    // Called, on the thread that made the change, each time the region stops being empty: the
    // owner of the buffer may then paint without watching for changes. Not under the lock.
    void SetListener(std::function<void()> listener);
    // A new buffer size; the whole buffer is then dirty.
    void SetBounds(int width, int height);
    void Add(const Kite2DRect& rect);
    void AddAll();
    bool Empty() const;
    // The smallest rectangle holding the region; empty when the region is.
    Kite2DRect Extents() const;
    // Hands the region over (the caller destroys it) and starts an empty one; null when empty.
    cairo_region_t* Take();

private:
    // Tells the listener when `wasEmpty` (taken under the lock) no longer holds.
    void Tell(bool wasEmpty);

    // Many small rectangles make every later clip slower than painting a little more would.
    static constexpr int kMaxRectangles = 16;

    mutable std::mutex m_lock;
    cairo_region_t* m_region;
    cairo_rectangle_int_t m_bounds{0, 0, 0, 0};
    std::function<void()> m_listener;
};

}  // namespace kite2d
