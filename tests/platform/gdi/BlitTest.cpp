// Blits, fills, clipping and saved DC states at known pixels; a window DC draws at its window.
#include <gtest/gtest.h>

#include "GdiFixture.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

using gditest::Canvas;

namespace {

// FillRect leaves out the right and bottom edges, so RECT{0, 0, 20, 20} covers pixels 0 to 19. The
// brush is not selected into the DC and can be deleted right after the fill.
void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// A 2 x 2 source: red, green / blue, black.
struct Quad : Canvas {
    // The base constructor has already selected the bitmap and cleared it to white. The four
    // SetPixel calls then cover the whole bitmap, so no white is left in it for a blit to carry
    // over.
    Quad() : Canvas(2, 2) {
        SetPixel(dc(), 0, 0, RGB(255, 0, 0));
        SetPixel(dc(), 1, 0, RGB(0, 255, 0));
        SetPixel(dc(), 0, 1, RGB(0, 0, 255));
        SetPixel(dc(), 1, 1, RGB(0, 0, 0));
    }
};

// A DIB section of premultiplied pixels, all the same.
struct Dib {
    explicit Dib(uint32_t pixel, int width = 4, int height = 4) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down: row 0 of the bits is the top row of the
        // picture.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Rows of 32-bit pixels need no padding, so the bits are one run of width * height words
        // and a flat index reaches each pixel.
        for (int i = 0; i < width * height; ++i) static_cast<uint32_t*>(bits)[i] = pixel;
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
    }
    ~Dib() {
        // The DC goes first, because a bitmap cannot be deleted while a DC still has it selected.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap;
    HDC dc;
};

// Takes one byte out of a 0xAARRGGBB pixel: shift 24 gives alpha, 16 red, 8 green and 0 blue.
// Channel(0x80800000, 16) is 128.
uint32_t Channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

}  // namespace

TEST(Blit, BitBltCopiesTheSourceRectangleToThePlace) {
    Quad src;
    Canvas dst(10, 10);
    // The 2 x 2 source lands on columns 3 and 4 and rows 4 and 5. Pixels (2, 4) and (5, 5) lie
    // just outside and must keep the canvas's white.
    ASSERT_TRUE(BitBlt(dst.dc(), 3, 4, 2, 2, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.at(3, 4), 0xFFFF0000u);
    EXPECT_EQ(dst.at(4, 4), 0xFF00FF00u);
    EXPECT_EQ(dst.at(3, 5), 0xFF0000FFu);
    EXPECT_EQ(dst.at(4, 5), 0xFF000000u);
    EXPECT_EQ(dst.at(2, 4), 0xFFFFFFFFu);
    EXPECT_EQ(dst.at(5, 5), 0xFFFFFFFFu);
    // An offset source rectangle, one pixel.
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 1, 1, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), 0xFF000000u);
}

TEST(Blit, BitBltWithinOneBitmapMovesPixels) {
    Quad canvas;
    // The same DC is source and target. Column 0, red over blue, replaces column 1, which held
    // green over black.
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 0, 1, 2, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.at(1, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(1, 1), 0xFF0000FFu);
}

TEST(Blit, StretchBltScalesEachSourcePixelToABlock) {
    Quad src;
    Canvas dst(8, 8);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 2, 2, SRCCOPY));
    // Each source pixel grows by 8 / 2 = 4, so source pixel (1, 0) fills x 4 to 7 and y 0 to 3.
    // The samples are the top-left and bottom-right corners of the four blocks, where a shifted
    // edge or smoothing between blocks would show first.
    const struct {
        int x, y;
        uint32_t colour;
    } cases[] = {{0, 0, 0xFFFF0000u}, {3, 3, 0xFFFF0000u}, {4, 0, 0xFF00FF00u}, {7, 3, 0xFF00FF00u},
                 {0, 4, 0xFF0000FFu}, {3, 7, 0xFF0000FFu}, {4, 4, 0xFF000000u}, {7, 7, 0xFF000000u}};
    for (const auto& c : cases) EXPECT_EQ(dst.at(c.x, c.y), c.colour) << c.x << "," << c.y;
    // Shrinking picks source pixels.
    Canvas small(1, 1);
    ASSERT_TRUE(StretchBlt(small.dc(), 0, 0, 1, 1, dst.dc(), 0, 0, 8, 8, SRCCOPY));
    // The test leaves open which source pixel survives the shrinking and asks just that the result
    // is opaque.
    EXPECT_EQ(Channel(small.at(0, 0), 24), 255u);
}

TEST(Blit, AlphaBlendMixesPerPixelAndConstantAlpha) {
    // Over white a channel becomes source * constant / 255 + 255 * (1 - alpha * constant / 255).
    // Half red has alpha 128, so red is 128 + 127 = 255 and green is 0 + 127. Opaque blue at
    // constant 128 gives 128 + 127 = 255 for blue and 127 for red. Without AC_SRC_ALPHA the
    // source's alpha byte does not count: the last pixel replaces the white and leaves blue at
    // 128.
    const struct {
        const char* name;
        uint32_t source;  // premultiplied
        BYTE constant;
        BYTE format;
        uint32_t red, green, blue;  // expected over white
    } cases[] = {
        {"half red per pixel", 0x80800000u, 255, AC_SRC_ALPHA, 255, 127, 127},
        {"opaque blue at half", 0xFF0000FFu, 128, AC_SRC_ALPHA, 127, 127, 255},
        {"clear pixel", 0x00000000u, 255, AC_SRC_ALPHA, 255, 255, 255},
        {"alpha ignored without the flag", 0x00000080u, 255, 0, 0, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dib src(c.source);
        Canvas dst(6, 6);
        ASSERT_TRUE(
            AlphaBlend(dst.dc(), 1, 1, 4, 4, src.dc, 0, 0, 4, 4, BLENDFUNCTION{AC_SRC_OVER, 0, c.constant, c.format}));
        // The target covers pixels 1 to 4 both ways, so (2, 2) is inside it while (0, 0) and (5,
        // 5) must stay white.
        uint32_t v = dst.at(2, 2);
        // The tolerance of 2 allows for rounding in the premultiplied arithmetic.
        EXPECT_NEAR(Channel(v, 16), c.red, 2);
        EXPECT_NEAR(Channel(v, 8), c.green, 2);
        EXPECT_NEAR(Channel(v, 0), c.blue, 2);
        EXPECT_EQ(dst.at(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(dst.at(5, 5), 0xFFFFFFFFu);
    }
}

TEST(Blit, TransparentBltLeavesTheKeyColourOut) {
    Quad src;
    Canvas dst(2, 2);
    // Green is the key, so target pixel (1, 0) is not written and keeps the canvas's white.
    ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, RGB(0, 255, 0)));
    EXPECT_EQ(dst.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.at(1, 0), 0xFFFFFFFFu);
}

TEST(Clip, ClipRectanglesAndRegionsLimitDrawing) {
    Canvas canvas(20, 20);
    // Right and bottom edges are exclusive: drawing is let through on 5 to 14, less the hole on 8
    // to 9. That is why (14, 14) turns black while (15, 15) and (9, 9) stay white.
    IntersectClipRect(canvas.dc(), 5, 5, 15, 15);
    ExcludeClipRect(canvas.dc(), 8, 8, 10, 10);
    Fill(canvas.dc(), RECT{0, 0, 20, 20}, RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(5, 5), 0xFF000000u);
    EXPECT_EQ(canvas.at(14, 14), 0xFF000000u);
    EXPECT_EQ(canvas.at(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(9, 9), 0xFFFFFFFFu);
    RECT box;
    // The clip box is the bounding rectangle. The hole lies inside it, so the sides are still 5
    // and 15.
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 15);

    HRGN region = CreateRectRgn(0, 0, 2, 2);
    // Selecting a region replaces the earlier clip and does not intersect with it: (1, 1) was
    // outside 5 to 14 and can now be painted.
    SelectClipRgn(canvas.dc(), region);
    DeleteObject(region);  // the DC keeps its own copy
    canvas.clear(RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(1, 1), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(2, 2), 0xFFFFFFFFu);
    // A null region takes the clip away, so the next clear reaches the far corner again.
    SelectClipRgn(canvas.dc(), nullptr);
    canvas.clear(RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(19, 19), 0xFF0000FFu);
}

TEST(Clip, RestoreDcBringsBackClipColoursAndObjects) {
    Canvas canvas(10, 10);
    HDC dc = canvas.dc();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetTextColor(dc, RGB(1, 2, 3));
    // This level holds text colour (1, 2, 3), no clip and the original brush. The changes that
    // follow must all be undone by going back to it.
    int first = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 2, 2);
    SetTextColor(dc, RGB(9, 9, 9));
    HGDIOBJ before = SelectObject(dc, red);
    // The second level is saved with the small clip and the red brush in force. Restoring the
    // first level has to skip these values and drop this level too.
    int second = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(RestoreDC(dc, first));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    // OPAQUE is the mode a new DC starts with. It was changed after both saves, so its return
    // shows that the state in force was replaced as well.
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), before);
    EXPECT_FALSE(RestoreDC(dc, second)) << "levels above the restored one are gone";
    // With the 2 x 2 clip still in place this clear could not reach (9, 9).
    canvas.clear(RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(9, 9), 0xFF000000u);
    // RestoreDC has put the earlier brush back, so the red one is no longer selected and can be
    // deleted.
    DeleteObject(red);
}

TEST(Shapes, RectangleUsesPenOutlineAndBrushInside) {
    Canvas canvas(10, 10);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), blue);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), red);
    // The right and bottom sides are exclusive, so the one-pixel outline runs along 1 and 8 and
    // pixel 9 stays white.
    Rectangle(canvas.dc(), 1, 1, 9, 9);
    EXPECT_EQ(canvas.at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(8, 8), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(5, 5), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(9, 9), 0xFFFFFFFFu);
    // The red pen is still selected. The line from (0, 0) to (0, 5) colours rows 0 to 4.
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 0, 5);
    EXPECT_EQ(canvas.at(0, 4), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(0, 5), 0xFFFFFFFFu) << "the end point is not drawn";
    // The old objects go back in first, because the deletions expected to succeed below need brush
    // and pen to be out of the DC.
    SelectObject(canvas.dc(), oldBrush);
    SelectObject(canvas.dc(), oldPen);
    // Stock objects belong to the system, so deleting one must be refused.
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteObject(red));
}

TEST(Objects, ABitmapGoesIntoOneDcAtATimeAndCannotBeDeletedThere) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 2);
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    // A memory DC starts out with a bitmap of its own, so a successful selection returns that one.
    // A null result, as for the second DC, means the selection was refused.
    EXPECT_NE(SelectObject(a, bitmap), nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    BITMAP info{};
    // GetObjectW returns the number of bytes it wrote. The bitmap is expected to have 32 bits per
    // pixel although no DC was given for it to match.
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // Deleting the DC lets go of the bitmap, so the same DeleteObject call that failed above now
    // succeeds. Swapping these two lines would break the test.
    DeleteDC(a);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(b);
}

namespace {

// Fills the client area between BeginPaint, which also validates the update region, and EndPaint.
// The text colour set on the paint DC is not put back: the test later expects a DC from GetDC on
// this window to start at black again.
LRESULT CALLBACK PaintBlue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &client, blue);
    DeleteObject(blue);
    SetTextColor(dc, RGB(1, 2, 3));
    EndPaint(hwnd, &ps);
    return 0;
}

// Reads a pixel in the coordinates of the top-level window, whose surface also receives what its
// children draw. The flush finishes pending drawing before the memory is read. The stride counts
// bytes, so the row offset is added before the cast to 32-bit pixels. The surface reference is
// given back before returning.
uint32_t SurfacePixel(HWND top, int x, int y) {
    cairo_surface_t* s = platform::window::WindowSurface(top);
    cairo_surface_flush(s);
    uint32_t v =
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    cairo_surface_destroy(s);
    return v;
}

}  // namespace

TEST(WindowDc, DrawsAtTheChildAndUsesClassBrushes) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"GdiTestTop";
    wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
    RegisterClassW(&wc);
    // The class structure is reused, since RegisterClassW has taken what it needs from the first
    // filling. The child gets no background brush, so its blue can come just from PaintBlue.
    wc.lpfnWndProc = PaintBlue;
    wc.lpszClassName = L"GdiTestChild";
    wc.hbrBackground = nullptr;
    RegisterClassW(&wc);
    HWND top =
        CreateWindowExW(0, L"GdiTestTop", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    HWND child =
        CreateWindowExW(0, L"GdiTestChild", L"", WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(child);
    // UpdateWindow sends WM_PAINT straight to the window procedure, so both windows are drawn here
    // without a message loop.
    UpdateWindow(top);
    UpdateWindow(child);
    // The child covers 10 to 19 both ways. The samples (10, 10) and (19, 19) are its corners, and
    // (20, 20) is the first pixel beyond it, where the parent's class brush shows.
    EXPECT_EQ(SurfacePixel(top, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(SurfacePixel(top, 10, 10), 0xFF0000FFu);
    EXPECT_EQ(SurfacePixel(top, 19, 19), 0xFF0000FFu);
    EXPECT_EQ(SurfacePixel(top, 20, 20), 0xFF00FF00u);

    // A DC from GetDC starts with the default state again.
    HDC dc = GetDC(child);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    // Pixel (0, 0) of the child's DC is pixel (10, 10) of the top-level surface. It is read back
    // there without another paint.
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    ReleaseDC(child, dc);
    EXPECT_EQ(SurfacePixel(top, 10, 10), 0xFFFF0000u);
    // Destroying the top-level window destroys the child with it.
    DestroyWindow(top);
}
