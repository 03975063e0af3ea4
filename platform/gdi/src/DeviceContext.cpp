/*
 * Maps DC handles to their drawing state and keeps that state between calls. Memory DCs live in a
 * table guarded by a mutex, while a window DC's state is created on first use and attached to its
 * cairo context. FindDc hides the difference, and the selecting, saving and colour functions all
 * go through it. Most of them only record values in DcState; drawing code then opens a Drawing,
 * which puts the recorded clip on the context and undoes it afterwards.
 */
#include "DeviceContext.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "GdiObject.h"
#include "platform/Win32WindowCairo.h"

namespace platform::gdi {

namespace {

// Guards the table of memory DCs, not the Dc objects in it; those are used without a lock on their
// owning thread.
std::mutex g_mutex;
std::unordered_map<HDC, std::unique_ptr<Dc>>& memoryDcs() {
    // The map is never deleted, so it still exists when other static objects are destroyed at
    // exit.
    static auto* map = new std::unordered_map<HDC, std::unique_ptr<Dc>>();
    return *map;
}

// Cairo identifies user data by the key's address, so its content doesn't matter.
const cairo_user_data_key_t g_stateKey{};

// Cairo calls this when the window's context is destroyed. The Dc only borrows that context and
// must not destroy it here.
void freeWindowDc(void* data) { delete static_cast<Dc*>(data); }

Dc* windowDc(HDC hdc) {
    cairo_t* cr = window::WindowDcCairo(hdc);
    if (!cr) return nullptr;
    // A later call finds the same Dc again, which is how a colour or font set on a window DC lasts
    // until the next call.
    if (auto* dc = static_cast<Dc*>(cairo_get_user_data(cr, &g_stateKey))) return dc;
    auto* dc = new Dc();
    dc->cr = cr;
    cairo_set_user_data(cr, &g_stateKey, dc, freeWindowDc);
    return dc;
}

void selectBitmap(Dc* dc, Bitmap* bitmap, HBITMAP handle) {
    // The old mark is cleared before the new one is set. In the other order, selecting the bitmap
    // that is already selected would leave it marked as free.
    if (Bitmap* old = FindBitmap(dc->bitmap)) old->selectedInto = nullptr;
    bitmap->selectedInto = reinterpret_cast<HDC>(dc);
    dc->bitmap = handle;
    if (dc->cr) cairo_destroy(dc->cr);
    // A cairo context is bound to one surface for life, so a new bitmap needs a new context. Font,
    // colours and clip survive because they are kept in DcState.
    dc->cr = cairo_create(bitmap->surface);
}

}  // namespace

Dc* FindDc(HDC hdc) {
    if (!hdc) return nullptr;
    {
        // The lock covers only the lookup and is released before the window path runs.
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = memoryDcs().find(hdc);
        if (it != memoryDcs().end()) return it->second.get();
    }
    return windowDc(hdc);
}

std::shared_ptr<cairo_region_t> MakeRegion(cairo_region_t* region) {
    // Takes over the caller's reference; the region is destroyed with the last state that shares
    // it.
    return std::shared_ptr<cairo_region_t>(region, cairo_region_destroy);
}

Drawing::Drawing(HDC hdc) : m_dc(FindDc(hdc)) {
    if (!m_dc) return;
    cairo_save(m_dc->cr);
    if (const cairo_region_t* clip = m_dc->state.clip.get()) {
        // A path left over on the context would otherwise become part of the clip. A region
        // without rectangles leaves the path empty, and clipping to that blocks all drawing.
        cairo_new_path(m_dc->cr);
        for (int i = 0, n = cairo_region_num_rectangles(clip); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(clip, i, &r);
            cairo_rectangle(m_dc->cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(m_dc->cr);
    }
}

Drawing::~Drawing() {
    if (!m_dc) return;
    cairo_restore(m_dc->cr);
    // Flushing completes pending drawing, so code that reads the bitmap's bits directly sees the
    // result.
    cairo_surface_flush(cairo_get_target(m_dc->cr));
}

cairo_t* DcCairo(HDC hdc) {
    Dc* dc = FindDc(hdc);
    // This is the bare context: the clip in DcState is not applied to it, as it would be through
    // Drawing.
    return dc ? dc->cr : nullptr;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<Dc>();
    dc->memory = true;
    // The handle is the Dc's own address. It stays valid when the pointer moves into the table,
    // since the object itself doesn't move.
    HDC hdc = reinterpret_cast<HDC>(dc.get());
    // Selecting a 1 x 1 bitmap right away gives the DC a context from the start, and gives
    // SelectObject a previous bitmap to return.
    dc->defaultBitmap = CreateCompatibleBitmap(nullptr, 1, 1);
    selectBitmap(dc.get(), FindBitmap(dc->defaultBitmap), dc->defaultBitmap);
    std::lock_guard<std::mutex> lock(g_mutex);
    memoryDcs()[hdc] = std::move(dc);
    return hdc;
}

BOOL DeleteDC(HDC hdc) {
    std::unique_ptr<Dc> dc;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = memoryDcs().find(hdc);
        // Window DCs are not in the table, so they get FALSE.
        if (it == memoryDcs().end()) return FALSE;
        dc = std::move(it->second);
        memoryDcs().erase(it);
    }
    // A bitmap still selected is released, not deleted, since it belongs to the caller; only the
    // default bitmap goes with the DC.
    if (Bitmap* b = FindBitmap(dc->bitmap)) b->selectedInto = nullptr;
    cairo_destroy(dc->cr);
    DeleteObject(dc->defaultBitmap);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    Dc* dc = FindDc(hdc);
    GdiObject* o = Find(object);
    if (!dc || !o) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
    case ObjectKind::Brush:
        previous = dc->state.brush ? dc->state.brush : GetStockObject(WHITE_BRUSH);
        dc->state.brush = object;
        return previous;
    case ObjectKind::Pen:
        previous = dc->state.pen ? dc->state.pen : GetStockObject(BLACK_PEN);
        dc->state.pen = object;
        return previous;
    case ObjectKind::Font:
        previous = dc->state.font ? dc->state.font : GetStockObject(DEFAULT_GUI_FONT);
        dc->state.font = object;
        return previous;
    case ObjectKind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        // Bitmaps go into memory DCs only, and into one at a time; selecting one again into the DC
        // that already holds it is allowed.
        if (!dc->memory || (b->selectedInto && b->selectedInto != reinterpret_cast<HDC>(dc))) return nullptr;
        previous = dc->bitmap;
        selectBitmap(dc, b, static_cast<HBITMAP>(object));
        return previous;
    }
    case ObjectKind::Region:
        // For a region the result is the region kind cast to a handle, not a previous object that
        // could be selected back.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    Dc* dc = FindDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->state.pen ? dc->state.pen : GetStockObject(BLACK_PEN);
    case OBJ_BRUSH: return dc->state.brush ? dc->state.brush : GetStockObject(WHITE_BRUSH);
    case OBJ_FONT: return dc->state.font ? dc->state.font : GetStockObject(DEFAULT_GUI_FONT);
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
    }
}

int SaveDC(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc) return 0;
    // The selected bitmap is not part of DcState, so saving and restoring leave it alone. The
    // returned level counts from 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    int target = level < 0 ? count + level + 1 : level;  // -1: the last one saved
    if (target < 1 || target > count) return FALSE;
    // Every level above the target is dropped as well. With three saved, level -2 gives 3 - 2 + 1
    // = 2: states 3 and 2 are popped, state 2 stays in force and one remains saved.
    while (static_cast<int>(dc->saved.size()) >= target) {
        dc->state = dc->saved.back();
        dc->saved.pop_back();
    }
    return TRUE;
}

namespace {

template <typename T>
T swapField(HDC hdc, T DcState::*field, T value, T failed) {
    Dc* dc = FindDc(hdc);
    if (!dc) return failed;
    T previous = dc->state.*field;
    dc->state.*field = value;
    return previous;
}

template <typename T>
T readField(HDC hdc, T DcState::*field, T failed) {
    Dc* dc = FindDc(hdc);
    return dc ? dc->state.*field : failed;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    // Only the low 24 bits are stored, so a stored colour can't be mistaken for CLR_INVALID, the
    // answer for an unknown DC.
    return swapField(hdc, &DcState::textColor, color & 0xFFFFFF, static_cast<COLORREF>(CLR_INVALID));
}

COLORREF GetTextColor(HDC hdc) { return readField(hdc, &DcState::textColor, static_cast<COLORREF>(CLR_INVALID)); }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return swapField(hdc, &DcState::bkColor, color & 0xFFFFFF, static_cast<COLORREF>(CLR_INVALID));
}

COLORREF GetBkColor(HDC hdc) { return readField(hdc, &DcState::bkColor, static_cast<COLORREF>(CLR_INVALID)); }

int SetBkMode(HDC hdc, int mode) {
    // An unknown mode returns 0, the same as an unknown DC, and keeps the current mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return swapField(hdc, &DcState::bkMode, mode, 0);
}

int GetBkMode(HDC hdc) { return readField(hdc, &DcState::bkMode, 0); }

int SetStretchBltMode(HDC hdc, int mode) { return swapField(hdc, &DcState::stretchMode, mode, 0); }

BOOL SetBrushOrgEx(HDC hdc, int, int, LPPOINT previous) {
    // Brushes are solid colours here, so the origin changes nothing.
    if (previous) *previous = POINT{};
    return FindDc(hdc) ? TRUE : FALSE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}
