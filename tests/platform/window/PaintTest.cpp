// Invalidation, WM_PAINT and WM_ERASEBKGND, and what lands on the top-level surface.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "TestWindow.h"
#include "platform/Win32WindowCairo.h"

using namespace testwin;
using namespace platform::window;

namespace {

// Fills the client area in one colour on WM_PAINT.
Handler Filler(double r, double g, double b) {
    // The colour is captured by value because the handler is called long after Filler has
    // returned.
    return [=](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        // BeginPaint takes the update region away. A handler that answered WM_PAINT without it
        // would leave the window invalid, and PumpPending would be given the same paint again and
        // again.
        HDC dc = BeginPaint(h, &ps);
        cairo_t* cr = WindowDcCairo(dc);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        EndPaint(h, &ps);
        return 0;
    };
}

// The coordinates must lie inside the surface. The surface comes with a reference that has to be
// given back, so the pixel is read before the destroy.
uint32_t Pixel(HWND top, int x, int y) {
    cairo_surface_t* s = WindowSurface(top);
    cairo_surface_flush(s);
    // The stride counts bytes and may include padding, so the row is found on the byte pointer
    // first and only then read as 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    uint32_t value = row[x];
    cairo_surface_destroy(s);
    return value;
}

// Cairo keeps a 32-bit pixel as one native integer with alpha on top, then red, green and blue, so
// opaque red is FF, FF, 00, 00.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

std::vector<HWND> PaintOrder() {
    std::vector<HWND> order;
    for (const Logged& e : Log().of(WM_PAINT)) order.push_back(e.hwnd);
    return order;
}

}  // namespace

TEST(Paint, ParentsPaintBeforeChildrenAndChildrenDrawOnTop) {
    Options o;
    o.rect = RECT{0, 0, 100, 100};
    HWND top = Make(o, Filler(1, 0, 0));
    HWND child = MakeChild(top, RECT{20, 20, 60, 60}, Filler(0, 0, 1));
    // The log is shared by the whole program and the cleanup after a test does not empty it, so it
    // is cleared before paints are counted.
    Log().clear();
    PumpPending();
    EXPECT_EQ(PaintOrder(), (std::vector<HWND>{top, child}));
    EXPECT_EQ(Pixel(top, 5, 5), kRed);
    EXPECT_EQ(Pixel(top, 30, 30), kBlue);
    EXPECT_EQ(Pixel(top, 59, 59), kBlue);
    // Right and bottom edges are exclusive: the child covers 20 to 59, so 59 is blue and 60
    // belongs to the parent again.
    EXPECT_EQ(Pixel(top, 60, 60), kRed);

    // Invalidating the parent repaints the child it covers; invalidating the child does not
    // repaint the parent.
    Log().clear();
    // This lies wholly inside the child. Without WS_CLIPCHILDREN the parent fills it red, so the
    // child has to paint again after it.
    RECT part{25, 25, 30, 30};
    InvalidateRect(top, &part, FALSE);
    PumpPending();
    EXPECT_EQ(PaintOrder(), (std::vector<HWND>{top, child}));
    Log().clear();
    InvalidateRect(child, nullptr, FALSE);
    PumpPending();
    EXPECT_EQ(PaintOrder(), (std::vector<HWND>{child}));
}

TEST(Paint, ClipChildrenKeepsTheParentOffItsChildren) {
    Options o;
    o.rect = RECT{0, 0, 100, 100};
    o.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    HWND top = Make(o, Filler(1, 0, 0));
    HWND child = MakeChild(top, RECT{20, 20, 60, 60}, Filler(0, 0, 1));
    // This first round leaves the child's area blue, which the last check relies on.
    PumpPending();
    // The child now paints nothing; the parent repaints around it.
    SetWindowLongPtrW(child, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                          // The new procedure replaces the one that calls the handler, so the blue
                          // filler no longer runs. Validating without drawing still ends the paint
                          // request.
                          if (m == WM_PAINT) {
                              ValidateRect(h, nullptr);
                              return 0;
                          }
                          return DefWindowProcW(h, m, w, l);
                      }));
    InvalidateRect(top, nullptr, FALSE);
    PumpPending();
    // Nothing draws blue in the second round, so this pixel is left from the first. A parent
    // painting over its child would have turned it red.
    EXPECT_EQ(Pixel(top, 30, 30), kBlue);
    EXPECT_EQ(Pixel(top, 10, 10), kRed);
}

TEST(Paint, InvalidationsMergeAndEraseUsesTheClassBackground) {
    Options o;
    o.rect = RECT{0, 0, 100, 100};
    // Win32 accepts a system colour index plus one in place of a class brush.
    o.background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RECT seen{};
    // Starts as TRUE so that the later check for FALSE holds only if the handler ran and stored
    // fErase.
    BOOL erased = TRUE;
    HWND top = Make(o, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        seen = ps.rcPaint;
        erased = ps.fErase;
        EndPaint(h, &ps);
        return 0;
    });
    PumpPending();
    // The handler draws nothing between BeginPaint and EndPaint, so the white can only come from
    // erasing with the class background.
    EXPECT_EQ(Pixel(top, 50, 50), kWhite);
    Log().clear();
    RECT a{10, 10, 20, 20};
    RECT b{30, 5, 40, 15};
    InvalidateRect(top, &a, FALSE);
    InvalidateRect(top, &b, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
    PumpPending();
    EXPECT_EQ(Log().of(WM_PAINT, top).size(), 1u);
    // The paint rectangle is the box around both invalid ones: left min(10, 30) = 10, top min(10,
    // 5) = 5, right max(20, 40) = 40, bottom max(20, 15) = 20.
    EXPECT_EQ(seen.left, 10);
    EXPECT_EQ(seen.top, 5);
    EXPECT_EQ(seen.right, 40);
    EXPECT_EQ(seen.bottom, 20);
    EXPECT_TRUE(Log().of(WM_ERASEBKGND, top).empty()) << "no erase was asked for";
    EXPECT_FALSE(erased);
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));

    InvalidateRect(top, nullptr, TRUE);
    PumpPending();
    EXPECT_EQ(Log().of(WM_ERASEBKGND, top).size(), 1u);
    // fErase tells the program that erasing is still left to it. DefWindowProcW handled
    // WM_ERASEBKGND here, so nothing is left.
    EXPECT_FALSE(erased) << "the background was erased already";
}

TEST(Paint, UpdateWindowPaintsNowAndHiddenWindowsNever) {
    Options o;
    o.style = WS_POPUP;
    HWND hidden = Make(o, Filler(0, 1, 0));
    HWND child = MakeChild(hidden, RECT{0, 0, 10, 10}, Filler(0, 0, 1));
    InvalidateRect(hidden, nullptr, TRUE);
    InvalidateRect(child, nullptr, TRUE);
    PumpPending();
    EXPECT_TRUE(Log().of(WM_PAINT, hidden).empty());
    EXPECT_TRUE(Log().of(WM_PAINT, child).empty()) << "visible itself, but inside a hidden window";
    ShowWindow(hidden, SW_SHOWNA);
    // UpdateWindow sends WM_PAINT directly instead of leaving it to the queue, so the count is
    // checked before anything is pumped.
    UpdateWindow(hidden);
    EXPECT_EQ(Log().of(WM_PAINT, hidden).size(), 1u);
    PumpPending();
    EXPECT_EQ(Log().of(WM_PAINT, hidden).size(), 1u) << "valid after painting";
    EXPECT_EQ(Log().of(WM_PAINT, child).size(), 1u) << "shown with its parent";
}

TEST(Paint, ResizingKeepsTheSurfaceInStepWithTheClientArea) {
    Options o;
    o.rect = RECT{0, 0, 50, 40};
    HWND top = Make(o, Filler(1, 0, 0));
    PumpPending();
    MoveWindow(top, 0, 0, 120, 90, TRUE);
    // Read before the next pump, so the new size has to come from MoveWindow itself.
    cairo_surface_t* s = WindowSurface(top);
    EXPECT_EQ(cairo_image_surface_get_width(s), 120);
    EXPECT_EQ(cairo_image_surface_get_height(s), 90);
    cairo_surface_destroy(s);
    PumpPending();
    // This point lies outside the old 50 by 40 surface, so red here shows that the added area was
    // painted too.
    EXPECT_EQ(Pixel(top, 110, 80), kRed);
    HDC dc = GetDC(top);
    ASSERT_NE(WindowDcCairo(dc), nullptr);
    EXPECT_EQ(WindowDcWindow(dc), top);
    EXPECT_EQ(ReleaseDC(top, dc), 1);
    // A released DC no longer leads to a drawing context.
    EXPECT_EQ(WindowDcCairo(dc), nullptr);
}

// A window that redraws a part of itself often hands the display that part, not the whole window.
TEST(Paint, ADcForARectanglePresentsOnlyThatRectangle) {
    FakeBackend backend;
    SetWindowBackend(&backend);
    Options o;
    o.rect = RECT{0, 0, 200, 100};
    HWND top = Make(o, Filler(1, 0, 0));
    PumpPending();
    struct Case {
        RECT asked;
        RECT presented;  // none when empty
    };
    const Case cases[] = {
        {{20, 10, 60, 50}, {20, 10, 60, 50}},
        {{150, 80, 260, 140}, {150, 80, 200, 100}},  // held to the window
        {{30, 30, 30, 60}, {}},                      // nothing to draw: nothing presented
    };
    for (const Case& c : cases) {
        // Drops what the first paint or the previous case presented, so that the count below
        // belongs to this DC alone.
        backend.presented.clear();
        HDC dc = GetDCInside(top, c.asked);
        cairo_t* cr = WindowDcCairo(dc);
        ASSERT_NE(cr, nullptr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        // An unbounded paint: only the clip of the DC keeps it inside the rectangle asked for.
        cairo_paint(cr);
        EXPECT_EQ(ReleaseDC(top, dc), 1);
        // The empty case is told by its zero right edge; the other cases end at 60 and 200.
        const bool none = c.presented.right == 0;
        ASSERT_EQ(backend.presented.size(), none ? 0u : 1u);
        if (!none) {
            const RECT& r = backend.presented[0];
            EXPECT_EQ(r.left, c.presented.left);
            EXPECT_EQ(r.top, c.presented.top);
            EXPECT_EQ(r.right, c.presented.right);
            EXPECT_EQ(r.bottom, c.presented.bottom);
            EXPECT_EQ(Pixel(top, r.left, r.top), kBlue);
            EXPECT_EQ(Pixel(top, r.right - 1, r.bottom - 1), kBlue);
        }
    }
    // One pixel left of the first case, and below it the pixel just past its lower right corner.
    // The other cases do not reach either.
    EXPECT_EQ(Pixel(top, 19, 10), kRed) << "drawn only inside the rectangle";
    EXPECT_EQ(Pixel(top, 60, 50), kRed);
    // The window goes while its backend is still installed. The backend is a local, so the pointer
    // to it is taken back before the test returns.
    DestroyWindow(top);
    SetWindowBackend(nullptr);
}
