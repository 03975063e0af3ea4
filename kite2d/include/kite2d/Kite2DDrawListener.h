// Hears what a device draws into its back buffer, as it draws it: the clear, every fill, every
// picture and every text, each with the clipping in force. For benchmarks and tests only (it is not
// part of Kite2D.h): benchmarks record one paint of a window tree and replay the same drawing with
// plain cairo to see what the tree itself costs; tests watch every device of their process (or of
// a program they start, through a library preloaded into it) to judge what it draws as it draws
// it. Programs never set a listener.
//
// The clipping given is the device's clipping within the extents of the places the frame repaints,
// which is exact for a paint of the whole window.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <cairo.h>

#include <string>

class Kite2DWindows;

struct Kite2DDrawnPicture {
    cairo_surface_t* surface = nullptr;  // borrowed for the call; a listener that keeps it references it
    cairo_matrix_t matrix{};             // user space to the back buffer
    double sourceX = 0, sourceY = 0;     // where the picture's top-left corner lies in user space
    cairo_extend_t extend = CAIRO_EXTEND_NONE;
    double x = 0, y = 0, width = 0, height = 0;  // the filled rectangle, in user space
    double alpha = 1;                            // below 1: painted faded through the rectangle
    std::string name;                            // the name it was loaded by; empty when made in code
};

// A text as pango lays it out: the font, the layout's settings (lines wrap at words, else at
// characters) and the point it is shown at.
struct Kite2DDrawnText {
    std::string utf8;
    std::string family;
    int size = 12;  // pixels
    bool bold = false;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    cairo_hint_metrics_t hintMetrics = CAIRO_HINT_METRICS_DEFAULT;
    int layoutWidth = -1;  // pixels; -1: unbounded
    bool singleParagraph = false;
    bool ellipsizeEnd = false;
    int alignment = 0;  // 0 left, 1 centre, 2 right (within layoutWidth)
    double x = 0, y = 0;
    K2DCOLOR color = 0;
    Kite2DRect box;             // the rectangle the text was given
    int width = 0, height = 0;  // the laid-out text, in pixels
};

class Kite2DDrawListener {
public:
    virtual ~Kite2DDrawListener() = default;
    // The frame's black clear (skipped when an opaque fill covers the frame first).
    virtual void OnClear(const Kite2DRect& clip) = 0;
    virtual void OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR color) = 0;
    virtual void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) = 0;
    // A text about to be drawn: laid out and placed (`text` as OnText will have it), nothing inked
    // yet, so that a listener can read what lies behind it.
    virtual void OnTextStart(const Kite2DRect& /*clip*/, const Kite2DDrawnText& /*text*/) {}
    virtual void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) = 0;
    // What is heard next is drawn by `window` (its own paint, or its paint over its children),
    // until another window starts.
    virtual void OnWindow(const Kite2DWindows& /*window*/) {}
};
