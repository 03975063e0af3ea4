/*
 * Collects changed rectangles into one cairo region until the painter takes them. Each change is
 * made under the lock, which is released before Tell calls the listener, and only a change from
 * empty to not empty is told.
 */
#include "Kite2DDirtyRegion.h"

namespace kite2d {

Kite2DDirtyRegion::Kite2DDirtyRegion() : m_region(cairo_region_create()) {}

Kite2DDirtyRegion::~Kite2DDirtyRegion() { cairo_region_destroy(m_region); }

void Kite2DDirtyRegion::SetListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_listener = std::move(listener);
}

// Emptiness is checked again because another thread may have taken the region since the change.
// The listener is copied out and called unlocked, so it may call back into this object; under the
// lock that would deadlock.
void Kite2DDirtyRegion::Tell(bool wasEmpty) {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!wasEmpty || cairo_region_is_empty(m_region)) return;
        listener = m_listener;
    }
    if (listener) listener();
}

void Kite2DDirtyRegion::SetBounds(int width, int height) {
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        wasEmpty = cairo_region_is_empty(m_region);
        m_bounds = {0, 0, width, height};
        cairo_region_destroy(m_region);
        m_region = cairo_region_create_rectangle(&m_bounds);
    }
    Tell(wasEmpty);
}

// The rectangle is cut to the buffer first, so one wholly outside wakes nobody, and before
// SetBounds everything is outside. When a union leaves 17 or more rectangles they collapse into
// their bounding box, trading some extra painting for a simple clip.
void Kite2DDirtyRegion::Add(const Kite2DRect& rect) {
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Kite2DRect inside = rect.Intersect(Kite2DRect(0, 0, m_bounds.width, m_bounds.height));
        if (inside.IsEmpty()) return;
        wasEmpty = cairo_region_is_empty(m_region);
        cairo_rectangle_int_t r{inside.left, inside.top, inside.Width(), inside.Height()};
        cairo_region_union_rectangle(m_region, &r);
        if (cairo_region_num_rectangles(m_region) > kMaxRectangles) {
            cairo_rectangle_int_t extents;
            cairo_region_get_extents(m_region, &extents);
            cairo_region_destroy(m_region);
            m_region = cairo_region_create_rectangle(&extents);
        }
    }
    Tell(wasEmpty);
}

void Kite2DDirtyRegion::AddAll() {
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        wasEmpty = cairo_region_is_empty(m_region);
        cairo_region_destroy(m_region);
        m_region = cairo_region_create_rectangle(&m_bounds);
    }
    Tell(wasEmpty);
}

bool Kite2DDirtyRegion::Empty() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return cairo_region_is_empty(m_region);
}

Kite2DRect Kite2DDirtyRegion::Extents() const {
    std::lock_guard<std::mutex> guard(m_lock);
    cairo_rectangle_int_t e;
    cairo_region_get_extents(m_region, &e);
    return Kite2DRect(e.x, e.y, e.x + e.width, e.y + e.height);
}

// Swapping under the lock means a change from another thread lands either in the region handed
// over or in the new one, and is not lost.
cairo_region_t* Kite2DDirtyRegion::Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (cairo_region_is_empty(m_region)) return nullptr;
    cairo_region_t* taken = m_region;
    m_region = cairo_region_create();
    return taken;
}

}  // namespace kite2d
