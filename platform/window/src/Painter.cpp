/*
 * Tracks which parts of a tree of windows need painting and hands out cairo contexts, under HDC
 * values, that draw into a top-level window's surface. Invalidation adds a region to a window and
 * the children it touches and flags their queues. A paint takes that region away, makes it the
 * clip of a new DC, and releasing the DC presents the clip's bounding box to the back end. Window
 * state is used under the tree's recursive lock, the DC table under a mutex of its own. Messages
 * are sent outside the locks taken here, so a window still needed afterwards is looked up again by
 * its handle.
 */
#include "Painter.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "Backend.h"
#include "MessageQueue.h"
#include "WindowTree.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

namespace platform::window {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The address of this struct is the HDC value. It holds handles, not Window pointers, so a release
// needs no window that is still alive.
struct WindowDc {
    // Holds its own reference to the surface, which therefore outlives a resizeSurface that
    // replaces it while the DC is open.
    cairo_t* cr = nullptr;
    HWND hwnd = nullptr;
    HWND top = nullptr;
    RECT dirty{};  // client coordinates of the top-level window
};

// Taken while the tree lock is held (makeDc), so code holding this one must not go on to take the
// tree lock.
std::mutex g_dcMutex;
std::unordered_map<HDC, std::unique_ptr<WindowDc>> g_dcs;
BrushFiller g_brushFiller = nullptr;

WindowTree& tree() { return WindowTree::instance(); }

cairo_rectangle_int_t clientBox(Window* w) { return cairo_rectangle_int_t{0, 0, w->clientWidth(), w->clientHeight()}; }

// The whole window in its client coordinates.
cairo_rectangle_int_t windowBox(Window* w) {
    // The client origin lies (frame.left, frame.top) inside the window, so the corner is negative:
    // insets of 2 and 20 on a 100 x 80 window give the box -2, -20, 100, 80.
    return cairo_rectangle_int_t{-w->frame.left, -w->frame.top, std::max<int>(0, w->width()),
                                 std::max<int>(0, w->height())};
}

void subtractRect(cairo_region_t* region, const RECT& r, int dx, int dy) {
    cairo_rectangle_int_t box{r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top};
    cairo_region_subtract_rectangle(region, &box);
}

// Keeps of `region` what lies on the window's shape (window coordinates); (dx, dy) is where the
// window's top-left corner lies in the region's coordinates.
void intersectShape(cairo_region_t* region, Window* w, int dx, int dy) {
    if (!w->shape) return;
    // Translation changes a region in place, and w->shape must stay in window coordinates.
    cairo_region_t* shape = cairo_region_copy(w->shape);
    cairo_region_translate(shape, dx, dy);
    cairo_region_intersect(region, shape);
    cairo_region_destroy(shape);
}

// The part of the window that can be drawn, in its client coordinates: the client area, or the
// whole window for a window DC.
cairo_region_t* drawableRegion(Window* w, bool wholeWindow) {
    cairo_rectangle_int_t box = wholeWindow ? windowBox(w) : clientBox(w);
    cairo_region_t* region = cairo_region_create_rectangle(&box);
    intersectShape(region, w, -w->frame.left, -w->frame.top);
    // Everything below is brought into w's client coordinates by subtracting this origin: an
    // ancestor's client area at (10, 10) seen from a window at (30, 40) starts at (-20, -30).
    POINT origin = tree().originInTop(w);
    // Each ancestor cuts the region twice, by its client area and by its shape. The walk ends at
    // the top-level window, which has no parent.
    for (Window* a = w->parent ? tree().find(w->parent) : nullptr; a;
         a = a->parent ? tree().find(a->parent) : nullptr) {
        POINT ao = tree().originInTop(a);
        cairo_rectangle_int_t abox{ao.x - origin.x, ao.y - origin.y, a->clientWidth(), a->clientHeight()};
        cairo_region_intersect_rectangle(region, &abox);
        intersectShape(region, a, ao.x - a->frame.left - origin.x, ao.y - a->frame.top - origin.y);
    }
    // A child's rectangle is already in this window's client coordinates, so it needs no shift.
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND h : w->children) {
            if (Window* c = tree().find(h); c && (c->style & WS_VISIBLE)) subtractRect(region, c->rect, 0, 0);
        }
    }
    if (Window* p = w->parent ? tree().find(w->parent) : nullptr; p && (w->style & WS_CLIPSIBLINGS)) {
        for (HWND h : p->children) {
            // The list runs from the top of the z-order down, so the siblings met before this
            // window cover it and those after it do not.
            if (h == w->handle) break;  // only the siblings above it
            if (Window* s = tree().find(h); s && (s->style & WS_VISIBLE)) {
                // From the parent's client coordinates to this window's: with rect.left 50 and
                // frame.left 2, a sibling at x = 60 lands at 60 - 52 = 8.
                subtractRect(region, s->rect, -(w->rect.left + w->frame.left), -(w->rect.top + w->frame.top));
            }
        }
    }
    // The caller destroys the region.
    return region;
}

// `clip` in client coordinates; a window DC's own coordinates start at the window's corner.
HDC makeDc(Window* w, const cairo_region_t* clip, bool wholeWindow) {
    // The tree lock must be held: the window, its ancestors and the surface are all read here.
    Window* t = tree().top(w);
    cairo_region_t* region = drawableRegion(w, wholeWindow);
    // The clip is in client coordinates, so it has to be applied before a window DC's region is
    // shifted.
    if (clip) cairo_region_intersect(region, clip);
    POINT origin = tree().originInTop(w);
    if (wholeWindow) {
        // Region and origin move by the same amount in opposite directions, so the pixels stay
        // put: with origin.x 50 and frame.left 2, the left edge goes from -2 to 0 and the origin
        // to 48, which is surface column 48 both ways.
        cairo_region_translate(region, w->frame.left, w->frame.top);
        origin.x -= w->frame.left;
        origin.y -= w->frame.top;
    }
    auto dc = std::make_unique<WindowDc>();
    dc->cr = cairo_create(t->surface);
    dc->hwnd = w->handle;
    dc->top = t->handle;
    cairo_translate(dc->cr, origin.x, origin.y);
    // If the region is empty the path stays empty too, and clipping to it shuts out all drawing,
    // as a fully covered window needs.
    cairo_new_path(dc->cr);
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        cairo_rectangle(dc->cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(dc->cr);
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    // Bounding box of the clip in the top-level window's coordinates, worked out now because
    // releaseDc no longer has the region.
    dc->dirty = RECT{origin.x + extents.x, origin.y + extents.y, origin.x + extents.x + extents.width,
                     origin.y + extents.y + extents.height};
    cairo_region_destroy(region);
    // Read before the move below empties dc. The struct itself does not move, so the value stays
    // good as the key.
    HDC hdc = reinterpret_cast<HDC>(dc.get());
    std::lock_guard<std::mutex> lock(g_dcMutex);
    g_dcs[hdc] = std::move(dc);
    return hdc;
}

}  // namespace

// Whatever covers part of a child's frame covers it again: its WM_NCPAINT comes with the next paint.
void Painter::markFrame(Window* c) {
    // Zero insets mean there is no non-client area to paint, which also leaves out top-level
    // windows.
    if (!c->hasFrame() || c->destroying || !tree().reallyVisible(c)) return;
    c->frameDirty = true;
    c->queue->setNeedsPaint(c->handle, true);
}

// Works down the tree: each call clips the region to the window's client area, stores it, and
// passes on to every child the part that falls on it. A null region means the whole client area.
void Painter::invalidateRegion(Window* w, const cairo_region_t* region, bool erase) {
    if (!w || w->destroying || !tree().reallyVisible(w)) return;
    cairo_rectangle_int_t box = clientBox(w);
    // Always a private copy, so the caller's region is not altered by the clipping.
    cairo_region_t* r = region ? cairo_region_copy(region) : cairo_region_create_rectangle(&box);
    cairo_region_intersect_rectangle(r, &box);
    if (cairo_region_is_empty(r)) {
        cairo_region_destroy(r);
        return;
    }
    if (!w->update) w->update = cairo_region_create();
    cairo_region_union(w->update, r);
    // Once asked for, erasing stays due until the next paint or a full validation; a later call
    // without erase does not cancel it.
    w->eraseNeeded = w->eraseNeeded || erase;
    w->queue->setNeedsPaint(w->handle, true);
    for (HWND h : w->children) {
        Window* c = tree().find(h);
        if (!c) continue;
        cairo_region_t* sub = cairo_region_copy(r);
        // The child's whole rectangle, insets included, so a region that touches only its border
        // still marks the frame.
        cairo_rectangle_int_t cbox{c->rect.left, c->rect.top, c->width(), c->height()};
        cairo_region_intersect_rectangle(sub, &cbox);
        if (!cairo_region_is_empty(sub)) markFrame(c);
        // Into the child's client coordinates: with rect.left 10 and frame.left 2, x = 15 becomes
        // 3. The nested call then cuts off what fell on the insets.
        cairo_region_translate(sub, -(c->rect.left + c->frame.left), -(c->rect.top + c->frame.top));
        if (!cairo_region_is_empty(sub)) invalidateRegion(c, sub, erase);
        cairo_region_destroy(sub);
    }
    cairo_region_destroy(r);
}

void Painter::invalidateRect(Window* w, const RECT* rect, bool erase) {
    if (!rect) {
        invalidateRegion(w, nullptr, erase);
        return;
    }
    cairo_rectangle_int_t box{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    // An empty or inverted rectangle invalidates nothing, unlike a null one, which means
    // everything.
    if (box.width <= 0 || box.height <= 0) return;
    cairo_region_t* r = cairo_region_create_rectangle(&box);
    invalidateRegion(w, r, erase);
    cairo_region_destroy(r);
}

void Painter::validate(Window* w, const RECT* rect) {
    if (!w || (!w->update && !w->frameDirty)) return;
    if (rect && w->update) {
        cairo_rectangle_int_t box{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
        cairo_region_subtract_rectangle(w->update, &box);
    }
    // While some of the region is left, the erase flag and the queue's paint flag stay set. They
    // are dropped together once nothing remains or when no rectangle was given.
    if (!rect || !w->update || cairo_region_is_empty(w->update)) {
        if (w->update) cairo_region_destroy(w->update);
        w->update = nullptr;
        w->eraseNeeded = false;
        w->frameDirty = false;
        w->queue->setNeedsPaint(w->handle, false);
    }
}

cairo_surface_t* Painter::newSurface(int width, int height) {
    WindowBackend* backend = tree().backend();
    cairo_surface_t* made = backend ? backend->createSurface(width, height) : nullptr;
    return made ? made : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

void Painter::resizeSurface(Window* t) {
    // The surface is kept at least 1 x 1, even for a window of no size.
    int width = std::max<int>(1, t->width());
    int height = std::max<int>(1, t->height());
    if (t->surface && cairo_image_surface_get_width(t->surface) == width &&
        cairo_image_surface_get_height(t->surface) == height) {
        return;
    }
    cairo_surface_t* fresh = newSurface(width, height);
    if (t->surface) {
        // Keep what was drawn until the repaint, so a resize does not flash.
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, t->surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Drops only the window's reference; a DC still open on the old surface keeps its own.
        cairo_surface_destroy(t->surface);
    }
    t->surface = fresh;
}

// Works in two locked steps with WM_NCPAINT sent between them, since a window procedure must not
// run under the tree lock.
HDC Painter::beginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    bool erase;
    HDC hdc;
    bool frame = false;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) return nullptr;
        // The flag is taken and cleared before the message goes out, so a frame marked dirty again
        // by the handler is kept for the next paint.
        std::swap(frame, w->frameDirty);
    }
    // The frame first: the client paint then draws inside it.
    if (frame) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    {
        Lock lock(tree().mutex());
        // The WM_NCPAINT handler may have destroyed the window.
        Window* w = tree().find(hwnd);
        if (!w) return nullptr;
        // Ownership of the region passes from the window to this block. With nothing invalid an
        // empty region stands in, and the DC is then clipped to nothing.
        cairo_region_t* region = w->update ? w->update : cairo_region_create();
        w->update = nullptr;
        erase = w->eraseNeeded;
        w->eraseNeeded = false;
        // Cleared under the same lock that took the region, so an invalidation that comes later,
        // even from the erase handler, sets it anew.
        w->queue->setNeedsPaint(hwnd, false);
        hdc = makeDc(w, region, false);
        cairo_rectangle_int_t e;
        cairo_region_get_extents(region, &e);
        // Bounds of the invalid region alone. The DC's clip can be smaller, as covering windows
        // are cut from it.
        paint->rcPaint = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
        cairo_region_destroy(region);
    }
    paint->hdc = hdc;
    // A handler that returns 0 has not erased, so fErase becomes TRUE and the painting code has to
    // do it.
    paint->fErase = erase ? !SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) : FALSE;
    return hdc;
}

void Painter::endPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint) releaseDc(paint->hdc);
}

HDC Painter::getDc(HWND hwnd, bool wholeWindow, const cairo_region_t* clip) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w ? makeDc(w, clip, wholeWindow) : nullptr;
}

void Painter::recalcFrame(HWND hwnd) {
    NCCALCSIZE_PARAMS params{};
    WINDOWPOS pos{};
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w || !w->parent) return;
        // All three rectangles start as the window's own; a handler that changes nothing thus
        // yields insets of zero.
        params.rgrc[0] = params.rgrc[1] = params.rgrc[2] = w->rect;
        pos = WINDOWPOS{hwnd, nullptr, w->rect.left, w->rect.top, w->width(), w->height(), 0};
        params.lppos = &pos;
    }
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    Lock lock(tree().mutex());
    // The window may have gone while its handler ran.
    Window* w = tree().find(hwnd);
    if (!w) return;
    const RECT& c = params.rgrc[0];
    // A client rectangle outside the window, or turned inside out, is held to the window.
    LONG left = std::clamp<LONG>(c.left - w->rect.left, 0, w->width());
    LONG top = std::clamp<LONG>(c.top - w->rect.top, 0, w->height());
    // Limited to what the left inset leaves: for a width of 100 and a left inset of 30, a right
    // inset of 90 is cut to 70 and the client width is 0, not negative.
    LONG right = std::clamp<LONG>(w->rect.right - c.right, 0, w->width() - left);
    LONG bottom = std::clamp<LONG>(w->rect.bottom - c.bottom, 0, w->height() - top);
    RECT frame{left, top, right, bottom};
    if (frame.left == w->frame.left && frame.top == w->frame.top && frame.right == w->frame.right &&
        frame.bottom == w->frame.bottom) {
        return;
    }
    w->frame = frame;
    // Goes through the parent so that the invalidation comes back down to this child, with its new
    // insets, and marks its frame as well.
    if (Window* p = tree().find(w->parent)) invalidateRect(p, &w->rect, true);
}

// Returns false for an unknown HDC. The entry leaves the table under the lock, so of two releases
// of the same DC only one gets past the lookup.
bool Painter::releaseDc(HDC hdc) {
    std::unique_ptr<WindowDc> dc;
    {
        std::lock_guard<std::mutex> lock(g_dcMutex);
        auto it = g_dcs.find(hdc);
        if (it == g_dcs.end()) return false;
        dc = std::move(it->second);
        g_dcs.erase(it);
    }
    // Drawing that cairo still holds back must reach the surface before the back end presents it.
    cairo_surface_flush(cairo_get_target(dc->cr));
    cairo_destroy(dc->cr);
    if (dc->dirty.right > dc->dirty.left && dc->dirty.bottom > dc->dirty.top) {
        WithBackend([&](WindowBackend& b) { b.present(dc->top, dc->dirty); });
    }
    return true;
}

// Returns false when nothing was painted: no window DC, no class brush, or a brush that the
// registered filler does not take.
bool Painter::fillBackground(HWND hwnd, HDC hdc) {
    cairo_t* cr = WindowDcCairo(hdc);
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
    if (!cr || !brush) return false;
    RECT client;
    GetClientRect(hwnd, &client);
    auto value = reinterpret_cast<ULONG_PTR>(brush);
    // A class background may be a system colour index plus one instead of a brush handle:
    // COLOR_WINDOW is 5, so it arrives as 6 and is looked up as 5.
    if (value >= 1 && value <= 31) {
        COLORREF c = GetSysColor(static_cast<int>(value - 1));
        cairo_save(cr);
        cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
        cairo_rectangle(cr, 0, 0, client.right, client.bottom);
        cairo_fill(cr);
        cairo_restore(cr);
        return true;
    }
    return g_brushFiller && g_brushFiller(cr, brush, &client);
}

bool SetWindowShape(HWND hwnd, const cairo_region_t* shape, bool redraw) {
    HWND top;
    cairo_region_t* topShape = nullptr;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) return false;
        if (w->shape) cairo_region_destroy(w->shape);
        // The window keeps a copy and the caller its own region; null goes back to the full
        // rectangle.
        w->shape = shape ? cairo_region_copy(shape) : nullptr;
        top = w->parent ? nullptr : hwnd;
        // A second copy, because the back end is called after the lock is released, when w->shape
        // may already have been replaced.
        if (top && shape) topShape = cairo_region_copy(shape);
        // What the old shape hid shows now, and what the new one hides is the parent's again.
        if (redraw) {
            if (Window* p = w->parent ? tree().find(w->parent) : nullptr) {
                Painter::invalidateRect(p, &w->rect, true);
            } else {
                Painter::invalidateRect(w, nullptr, true);
            }
        }
    }
    // Reached for top-level windows only. A null topShape tells the back end that the shape is
    // gone.
    if (top) WithBackend([&](WindowBackend& b) { b.setShape(top, topShape); });
    if (topShape) cairo_region_destroy(topShape);
    return true;
}

// The caller owns the copy. Null stands for an unknown window as well as for one without a shape.
cairo_region_t* WindowShape(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w && w->shape ? cairo_region_copy(w->shape) : nullptr;
}

// The context still belongs to the DC and is gone after releaseDc. Null means the HDC is not in
// the table.
cairo_t* WindowDcCairo(HDC hdc) {
    std::lock_guard<std::mutex> lock(g_dcMutex);
    auto it = g_dcs.find(hdc);
    return it == g_dcs.end() ? nullptr : it->second->cr;
}

HWND WindowDcWindow(HDC hdc) {
    std::lock_guard<std::mutex> lock(g_dcMutex);
    auto it = g_dcs.find(hdc);
    return it == g_dcs.end() ? nullptr : it->second->hwnd;
}

cairo_surface_t* WindowSurface(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    Window* t = w ? tree().top(w) : nullptr;
    // A new reference, not a copy: the caller must destroy it, and later drawing shows through it.
    // For a child this is the top-level window's surface.
    return t && t->surface ? cairo_surface_reference(t->surface) : nullptr;
}

void SetBrushFiller(BrushFiller filler) { g_brushFiller = filler; }

}  // namespace platform::window

using platform::window::Painter;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) { return Painter::beginPaint(hwnd, paint); }

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    Painter::endPaint(hwnd, paint);
    return TRUE;
}

HDC GetDC(HWND hwnd) { return Painter::getDc(hwnd, false); }

HDC platform::window::GetDCInside(HWND hwnd, const RECT& rect) {
    // An inverted rectangle becomes an empty clip, so nothing can be drawn, whereas a null clip
    // would leave the whole client area open.
    cairo_rectangle_int_t box{rect.left, rect.top, std::max<int>(0, rect.right - rect.left),
                              std::max<int>(0, rect.bottom - rect.top)};
    cairo_region_t* clip = cairo_region_create_rectangle(&box);
    HDC dc = Painter::getDc(hwnd, false, clip);
    cairo_region_destroy(clip);
    return dc;
}

HDC GetWindowDC(HWND hwnd) { return Painter::getDc(hwnd, true); }

int ReleaseDC(HWND, HDC hdc) { return Painter::releaseDc(hdc) ? 1 : 0; }

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    auto& tree = platform::window::WindowTree::instance();
    std::lock_guard<std::recursive_mutex> lock(tree.mutex());
    if (!hwnd) {
        // With a null handle the rectangle is ignored and all top-level windows are invalidated
        // whole.
        for (auto* t : tree.topLevels()) Painter::invalidateRect(t, nullptr, erase);
        return TRUE;
    }
    auto* w = tree.find(hwnd);
    if (!w) return FALSE;
    Painter::invalidateRect(w, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    auto& tree = platform::window::WindowTree::instance();
    std::lock_guard<std::recursive_mutex> lock(tree.mutex());
    auto* w = tree.find(hwnd);
    if (!w) return FALSE;
    Painter::validate(w, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    auto& tree = platform::window::WindowTree::instance();
    std::lock_guard<std::recursive_mutex> lock(tree.mutex());
    auto* w = tree.find(hwnd);
    // A null region means the window is valid; an unknown handle gives the same answer, an empty
    // rectangle and FALSE.
    if (!w || !w->update) {
        if (rect) *rect = RECT{};
        return FALSE;
    }
    cairo_rectangle_int_t e;
    cairo_region_get_extents(w->update, &e);
    if (rect) *rect = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
    return TRUE;
}

// Sends WM_PAINT directly instead of leaving it to the queue. A window with nothing invalid is
// skipped, but its children are still visited.
BOOL UpdateWindow(HWND hwnd) {
    // The window first, then its children: they draw over it.
    if (GetUpdateRect(hwnd, nullptr, FALSE)) SendMessageW(hwnd, WM_PAINT, 0, 0);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) UpdateWindow(child);
    return IsWindow(hwnd);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
    // Invalidation comes first, so that an immediate update in the same call already paints the
    // new region.
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
    return TRUE;
}
