#pragma once
// A DC's drawing state. A memory DC owns its context on the selected bitmap; a window DC's state
// rides on the window layer's context as user data and ends with it.

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/Win32Gdi.h"

namespace platform::gdi {

struct DcState {
    HGDIOBJ font = nullptr;   // null: the default GUI font
    HGDIOBJ brush = nullptr;  // null: the white stock brush
    HGDIOBJ pen = nullptr;    // null: the black stock pen
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    POINT position{};
    // Clip of SelectClipRgn / IntersectClipRect, in the DC's coordinates; null: none. Never
    // changed in place, so saved states share it.
    std::shared_ptr<cairo_region_t> clip;
};

struct Dc {
    cairo_t* cr = nullptr;
    bool memory = false;
    HBITMAP bitmap = nullptr;         // memory DC: the selected bitmap
    HBITMAP defaultBitmap = nullptr;  // memory DC: its own 1 x 1 bitmap
    DcState state;
    std::vector<DcState> saved;
};

// The DC behind a handle, memory or window; null for anything else. Callers use it on the
// thread that owns the DC, as with Windows.
Dc* FindDc(HDC hdc);

// One drawing operation on a DC: saves the context, applies the DC's clip, restores on the way out.
class Drawing {
public:
    explicit Drawing(HDC hdc);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    explicit operator bool() const { return m_dc != nullptr; }
    Dc* dc() const { return m_dc; }
    cairo_t* cr() const { return m_dc->cr; }

private:
    Dc* m_dc;
};

std::shared_ptr<cairo_region_t> MakeRegion(cairo_region_t* region);

}  // namespace platform::gdi
