// Plain types shared by every part of Kite2D. The library stands alone: callers with their own
// RECT/POINT types convert through the template members below (any type with the same fields).
#pragma once

#include <cstdint>

typedef uint32_t K2DCOLOR;  // 0xAARRGGBB

namespace kite2d {
// Sets a field; true when its value changed (the setters repaint only then).
template <class T>
bool Assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace kite2d

struct Kite2DPoint {
    int x = 0;
    int y = 0;

    Kite2DPoint() = default;
    Kite2DPoint(int px, int py) : x(px), y(py) {}
    template <class P>
    Kite2DPoint(const P& p) : x(p.x), y(p.y) {}
};

struct Kite2DRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    Kite2DRect() = default;
    Kite2DRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    template <class R>
    Kite2DRect(const R& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    template <class R>
    void CopyTo(R* out) const {
        out->left = left;
        out->top = top;
        out->right = right;
        out->bottom = bottom;
    }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Kite2DRect&) const = default;
    // Right and bottom edges are outside, as with Windows rectangles.
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Kite2DRect Intersect(const Kite2DRect& o) const;
};

inline Kite2DRect Kite2DRect::Intersect(const Kite2DRect& o) const {
    Kite2DRect r(left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                 bottom < o.bottom ? bottom : o.bottom);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Text format bits of Kite2DDevice::Render_Text and the text alignment of the controls; the
// values are those of the Windows DrawText flags, which the callers were written against.
enum : unsigned {
    K2D_DT_LEFT = 0x0,
    K2D_DT_CENTER = 0x1,
    K2D_DT_RIGHT = 0x2,
    K2D_DT_VCENTER = 0x4,
    K2D_DT_BOTTOM = 0x8,
    K2D_DT_WORDBREAK = 0x10,
    K2D_DT_SINGLELINE = 0x20,
    K2D_DT_CALCRECT = 0x400,
    K2D_DT_END_ELLIPSIS = 0x8000,
};

// Virtual key codes the controls react to (Windows values, as the room window passes them on).
enum : unsigned {
    K2D_VK_BACK = 0x08,
    K2D_VK_TAB = 0x09,
    K2D_VK_RETURN = 0x0D,
    K2D_VK_SHIFT = 0x10,
    K2D_VK_CONTROL = 0x11,
    K2D_VK_ESCAPE = 0x1B,
    K2D_VK_PRIOR = 0x21,
    K2D_VK_NEXT = 0x22,
    K2D_VK_END = 0x23,
    K2D_VK_HOME = 0x24,
    K2D_VK_LEFT = 0x25,
    K2D_VK_UP = 0x26,
    K2D_VK_RIGHT = 0x27,
    K2D_VK_DOWN = 0x28,
    K2D_VK_DELETE = 0x2E,
};

// Sprite alignment: the point given to Draw/DrawEx is this spot of the sprite
// (0 top-left, 1 top-centre, 2 top-right, 3 left-middle, 4 centre, 5 right-middle,
//  6 bottom-left, 7 bottom-centre, 8 bottom-right).
enum : int {
    K2D_ALIGN_TOPLEFT = 0,
    K2D_ALIGN_CENTER = 4,
    K2D_ALIGN_BOTTOMRIGHT = 8,
};
