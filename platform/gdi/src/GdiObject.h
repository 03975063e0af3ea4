#pragma once
// The GDI objects behind the handles: one registry owns them all; a handle is the object's address
// and is checked against the registry before use.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "platform/Win32Gdi.h"

namespace platform::gdi {

enum class ObjectKind { Brush, Pen, Font, Bitmap, Region };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const ObjectKind kind;
    bool stock = false;  // never deleted
};

struct Brush : GdiObject {
    Brush() : GdiObject(ObjectKind::Brush) {}
    bool null = false;
    COLORREF color = 0;
};

struct Pen : GdiObject {
    Pen() : GdiObject(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Font : GdiObject {
    Font() : GdiObject(ObjectKind::Font) {}
    ~Font() override;
    LOGFONTW log{};
    PangoFontDescription* description = nullptr;  // absolute size already fitted to the height
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(ObjectKind::Bitmap) {}
    ~Bitmap() override;
    cairo_surface_t* surface = nullptr;  // ARGB32
    HDC selectedInto = nullptr;
    std::string name;  // the file it was loaded from, for a draw listener; empty when made in code
};

struct Region : GdiObject {
    Region() : GdiObject(ObjectKind::Region) {}
    ~Region() override;
    cairo_region_t* region = nullptr;
};

// Registers an object and returns its handle.
HGDIOBJ Register(GdiObject* object);
// Deletes a registered object that is not a stock object nor a selected bitmap.
bool Unregister(HGDIOBJ handle);
// The live object of that kind, or null.
GdiObject* Find(HGDIOBJ handle);
template <typename T>
T* FindAs(HGDIOBJ handle, ObjectKind kind) {
    GdiObject* o = Find(handle);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Brush* FindBrush(HGDIOBJ h) { return FindAs<Brush>(h, ObjectKind::Brush); }
inline Pen* FindPen(HGDIOBJ h) { return FindAs<Pen>(h, ObjectKind::Pen); }
inline Font* FindFont(HGDIOBJ h) { return FindAs<Font>(h, ObjectKind::Font); }
inline Bitmap* FindBitmap(HGDIOBJ h) { return FindAs<Bitmap>(h, ObjectKind::Bitmap); }
inline Region* FindRegion(HGDIOBJ h) { return FindAs<Region>(h, ObjectKind::Region); }

void SetSourceColor(cairo_t* cr, COLORREF color);
// A system colour brush value (COLOR_x + 1) or a brush handle: its colour; false for a null
// brush or an unknown handle.
bool BrushColor(HBRUSH brush, COLORREF* color);
Bitmap* NewBitmap(int width, int height);

}  // namespace platform::gdi
