/*
 * Keeps GDI objects in one mutex-guarded map that owns them, and answers the Win32 create, query
 * and delete calls from it. A create call builds an object with new, fills it in and passes it to
 * Register, whose result is the handle. Later calls look the handle up again through Find, so an
 * unknown handle gives null and is not dereferenced. Unregister is the way out of the map, and it
 * turns away stock objects and bitmaps still selected into a DC. Bitmaps are cairo ARGB32 image
 * surfaces, so pixel access from outside cairo has to be paired with flush and mark-dirty calls.
 */
#include "GdiObject.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

namespace platform::gdi {

namespace {

// Guards the map, not the objects in it. It is not recursive, so Register, Find and Unregister
// must not be called while it is held.
std::mutex g_mutex;
std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>>& objects() {
    // Allocated once and never freed, so handles can still be looked up and deleted by destructors
    // that run at process exit.
    static auto* map = new std::unordered_map<HGDIOBJ, std::unique_ptr<GdiObject>>();
    return *map;
}

}  // namespace

Font::~Font() {
    if (description) pango_font_description_free(description);
}

Bitmap::~Bitmap() {
    if (surface) cairo_surface_destroy(surface);
}

Region::~Region() {
    if (region) cairo_region_destroy(region);
}

// Takes ownership: the object must come from new and be registered once, because the map's
// unique_ptr will delete it.
HGDIOBJ Register(GdiObject* object) {
    std::lock_guard<std::mutex> lock(g_mutex);
    HGDIOBJ handle = object;
    objects()[handle] = std::unique_ptr<GdiObject>(object);
    return handle;
}

// The lock covers the lookup alone. The returned pointer stays good only until the object is
// deleted, so callers use it at once and do not store it.
GdiObject* Find(HGDIOBJ handle) {
    if (!handle) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = objects().find(handle);
    return it == objects().end() ? nullptr : it->second.get();
}

bool Unregister(HGDIOBJ handle) {
    // Declared outside the locked block so that the object's destructor, which may free a cairo or
    // pango resource, runs after the mutex is released.
    std::unique_ptr<GdiObject> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = objects().find(handle);
        if (it == objects().end() || it->second->stock) return false;
        if (it->second->kind == ObjectKind::Bitmap && static_cast<Bitmap*>(it->second.get())->selectedInto) {
            return false;  // Windows refuses to delete a bitmap selected into a DC
        }
        gone = std::move(it->second);
        objects().erase(it);
    }
    return true;
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

bool BrushColor(HBRUSH brush, COLORREF* color) {
    auto value = reinterpret_cast<ULONG_PTR>(brush);
    // Small values are system colours plus one, not addresses: 6 means GetSysColor(5). They are
    // tested first because they are not in the registry.
    if (value >= 1 && value <= 31) {
        *color = GetSysColor(static_cast<int>(value - 1));
        return true;
    }
    Brush* b = FindBrush(brush);
    if (!b || b->null) return false;
    *color = b->color;
    return true;
}

// Returns an object that is not registered yet, so the caller must pass it to Register. Sizes
// outside 1 to 32767 give null, and new pixels start as transparent black.
Bitmap* NewBitmap(int width, int height) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    auto* b = new Bitmap();
    b->surface = s;
    return b;
}

HBITMAP BitmapFromSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    // A surface that is not an image surface reports width 0 here, which NewBitmap then refuses.
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    Bitmap* b = NewBitmap(w, h);
    if (!b) return nullptr;
    cairo_t* cr = cairo_create(b->surface);
    // SOURCE replaces the target pixels, alpha included, so this is an exact copy. The caller
    // keeps its own surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(b->surface);
    return static_cast<HBITMAP>(Register(b));
}

cairo_surface_t* BitmapSurface(HBITMAP bitmap) {
    Bitmap* b = FindBitmap(bitmap);
    return b ? b->surface : nullptr;
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

HGDIOBJ stock(GdiObject* o) {
    // Set before Register, so there is no moment when the handle is known but could be deleted.
    o->stock = true;
    return Register(o);
}

HGDIOBJ stockBrush(bool null, COLORREF color) {
    auto* b = new Brush();
    b->null = null;
    b->color = color;
    return stock(b);
}

HGDIOBJ stockPen(int style, COLORREF color) {
    auto* p = new Pen();
    p->style = style;
    p->color = color;
    return stock(p);
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
    // The position is the Win32 index, so the order must not change: 0 is WHITE_BRUSH, 5 is
    // NULL_BRUSH and 7 is BLACK_PEN. The first call registers all nine objects, and later calls
    // return the same handles.
    static HGDIOBJ table[] = {
        stockBrush(false, RGB(255, 255, 255)),
        stockBrush(false, RGB(192, 192, 192)),
        stockBrush(false, RGB(128, 128, 128)),
        stockBrush(false, RGB(64, 64, 64)),
        stockBrush(false, RGB(0, 0, 0)),
        stockBrush(true, 0),
        stockPen(PS_SOLID, RGB(255, 255, 255)),
        stockPen(PS_SOLID, RGB(0, 0, 0)),
        stockPen(PS_NULL, 0),
    };
    if (index >= 0 && index < static_cast<int>(sizeof(table) / sizeof(table[0]))) return table[index];
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) {
        // Made on first request, apart from the table. CreateFontW returns an ordinary deletable
        // font, so it is marked as stock afterwards.
        static HGDIOBJ font = [] {
            HGDIOBJ f = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
            Find(f)->stock = true;
            return f;
        }();
        return font;
    }
    return nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    // Brushes made here may serve as class backgrounds: let the window layer fill with them.
    static std::once_flag filler;
    std::call_once(filler, [] {
        platform::window::SetBrushFiller([](cairo_t* cr, HBRUSH brush, const RECT* rect) -> BOOL {
            COLORREF c;
            // FALSE for a null brush or an unknown handle, with nothing painted.
            if (!BrushColor(brush, &c)) return FALSE;
            cairo_save(cr);
            SetSourceColor(cr, c);
            cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
            cairo_fill(cr);
            cairo_restore(cr);
            return TRUE;
        });
    });
    auto* b = new Brush();
    // Keeps the three colour bytes and drops the top one, which COLORREF does not use for red,
    // green or blue.
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

// No object is made: index 5 gives the value 6, which BrushColor turns back into colour 5.
// DeleteObject returns FALSE for such a value, since the registry does not know it.
HBRUSH GetSysColorBrush(int index) {
    // System colour brushes behave as their class-background values.
    return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(index + 1));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto* p = new Pen();
    p->style = style;
    // Width 0 is the Win32 way to ask for a one-pixel pen, so anything below 1 becomes 1.
    p->width = width < 1 ? 1 : width;
    p->color = color & 0xFFFFFF;
    return static_cast<HPEN>(Register(p));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    Bitmap* b = NewBitmap(width, height);
    return b ? static_cast<HBITMAP>(Register(b)) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
    Bitmap* b = NewBitmap(width, height);
    if (!b) return nullptr;
    // Only 32-bit input is copied; for other depths the bitmap is created but stays blank.
    if (bits && bitsPerPixel == 32) {
        cairo_surface_flush(b->surface);
        auto* to = cairo_image_surface_get_data(b->surface);
        int stride = cairo_image_surface_get_stride(b->surface);
        for (int y = 0; y < height; ++y) {
            // Source rows are taken as packed, width * 4 bytes each, while the target advances by
            // cairo's stride.
            memcpy(to + y * stride, static_cast<const BYTE*>(bits) + y * width * 4, width * 4);
        }
        // Tells cairo that the pixels changed behind its back; without it, cairo may go on using
        // cached contents.
        cairo_surface_mark_dirty(b->surface);
    }
    return static_cast<HBITMAP>(Register(b));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Cleared first, so each failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB) return nullptr;
    LONG h = info->bmiHeader.biHeight;
    // The sign of the height is dropped for the size: -20 and 20 both give 20 rows.
    Bitmap* b = NewBitmap(info->bmiHeader.biWidth, h < 0 ? -h : h);
    if (!b) return nullptr;
    cairo_surface_flush(b->surface);
    // The caller writes straight into the surface's memory, which lives until the bitmap is
    // deleted.
    if (bits) *bits = cairo_image_surface_get_data(b->surface);
    return static_cast<HBITMAP>(Register(b));
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
    if (Bitmap* b = FindBitmap(object)) {
        // A null buffer asks for the size needed; a buffer that is too small gets 0 and is left
        // untouched.
        if (!out) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        BITMAP bm{};
        bm.bmWidth = cairo_image_surface_get_width(b->surface);
        bm.bmHeight = cairo_image_surface_get_height(b->surface);
        bm.bmWidthBytes = cairo_image_surface_get_stride(b->surface);
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 32;
        // Points at the live pixels, not a copy, so it dies with the bitmap.
        bm.bmBits = cairo_image_surface_get_data(b->surface);
        memcpy(out, &bm, sizeof bm);
        return sizeof bm;
    }
    if (Font* f = FindFont(object)) {
        if (!out) return sizeof(LOGFONTW);
        if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
        memcpy(out, &f->log, sizeof f->log);
        return sizeof f->log;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ object) { return Unregister(object) ? TRUE : FALSE; }

DWORD GetGuiResources(HANDLE, DWORD flags) {
    if (flags != GR_GDIOBJECTS) return 0;
    std::lock_guard<std::mutex> lock(platform::gdi::g_mutex);
    // Counts registered objects, stock ones included. System colour brushes are not in the map and
    // do not count. The process handle is ignored.
    return static_cast<DWORD>(platform::gdi::objects().size());
}
