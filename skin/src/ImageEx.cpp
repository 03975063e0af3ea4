/*
 * Loads pictures into a CImage-based class and paints them plain, stretched, tiled or as a grid
 * with fixed margins. A resource load goes through a memory copy and a stream, so it ends in the
 * same decoding step as a direct stream load; a file is decoded straight from its path. After
 * decoding, the pixels are made ready for alpha blending, and the drawing methods rely on that.
 * The margins set for the grid are the state that Draw consults to choose between a plain stretch
 * and the grid.
 */
#include "skin/ImageEx.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "MemoryStream.h"
#include "platform/GdiDrawListener.h"
#include "platform/Win32Text.h"
#include "platform/Win32Path.h"
#include "platform/Win32Resource.h"

namespace {

// Right and bottom are exclusive, so equal edges already mean empty, and so does an inverted
// rectangle.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// "<type>/<name>", a number standing for an integer resource: what a draw listener knows it by.
std::string ResourceName(LPCWSTR name, LPCWSTR type) {
    const auto part = [](LPCWSTR p) {
        return IS_INTRESOURCE(p) ? std::to_string(reinterpret_cast<ULONG_PTR>(p)) : platform::ToUtf8(p);
    };
    return part(type) + "/" + part(name);
}

}  // namespace

BOOL CImageEx::LoadFromFile(LPCWSTR path) {
    if (!path || FAILED(Load(path))) {
        Destroy();
        return FALSE;
    }
    // Only PNG files come premultiplied-ready with their alpha; other formats are drawn opaque.
    if (GetImageType(path) == kPng) {
        premultiply();
    } else {
        SetHasAlphaChannel(false);
    }
    return TRUE;
}

// The caller keeps its own reference to the stream. A failed load also destroys the object's
// picture.
BOOL CImageEx::LoadFromStream(IStream* stream) {
    if (!stream || FAILED(Load(stream))) {
        Destroy();
        return FALSE;
    }
    premultiply();
    return TRUE;
}

// The stream reads from its own copy, so the caller's bytes are needed only during this call.
BOOL CImageEx::LoadFromMemory(const void* bytes, size_t length) {
    IStream* stream = skin::StreamOverCopy(bytes, length);
    if (!stream) return FALSE;
    BOOL ok = LoadFromStream(stream);
    stream->Release();
    return ok;
}

BOOL CImageEx::LoadFromResource(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
    HRSRC resource = FindResourceW(module, name, type);
    DWORD size = resource ? SizeofResource(module, resource) : 0;
    if (!resource || size == 0) return FALSE;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    BOOL ok = bytes ? LoadFromMemory(bytes, size) : FALSE;
    if (loaded) FreeResource(loaded);
    // Naming comes last because it needs the bitmap that a successful load has created.
    if (ok) platform::gdi::NameBitmap(*this, ResourceName(name, type));
    return ok;
}

BOOL CImageEx::LoadFromResource(HINSTANCE module, UINT id, LPCWSTR type) {
    return LoadFromResource(module, MAKEINTRESOURCEW(id), type);
}

// Scales the three colour bytes of each pixel by its alpha, the form GDI alpha blending expects. A
// colour byte of 200 with alpha 128 becomes 200 * 128 / 255 = 100. It must run once per load,
// since a second pass would darken translucent pixels again. Bitmaps without 32 bits per pixel
// have no alpha byte and are left alone.
void CImageEx::premultiply() {
    if (GetBPP() != 32) return;
    auto* bits = static_cast<unsigned char*>(GetBits());
    if (!bits) return;
    int width = GetWidth(), height = GetHeight(), pitch = GetPitch();
    for (int y = 0; y < height; ++y) {
        unsigned char* p = bits + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4) {
            unsigned a = p[3];
            p[0] = static_cast<unsigned char>(p[0] * a / 255);
            p[1] = static_cast<unsigned char>(p[1] * a / 255);
            p[2] = static_cast<unsigned char>(p[2] * a / 255);
        }
    }
    // The pixels were written behind cairo's back, so it has to be told that anything it cached
    // from this surface is stale.
    if (cairo_surface_t* s = platform::gdi::BitmapSurface(*this)) cairo_surface_mark_dirty(s);
}

// Null or four zero margins switch the grid off; one non-zero margin is enough to switch it on.
void CImageEx::SetNineGrid(const RECT* margins) {
    if (!margins || (margins->left == 0 && margins->top == 0 && margins->right == 0 && margins->bottom == 0)) {
        m_nineGrid = false;
        m_margins = RECT{};
        return;
    }
    m_nineGrid = true;
    m_margins = *margins;
}

BOOL CImageEx::Draw(HDC dc, int x, int y, int width, int height) {
    // At the picture's own size there is nothing to stretch, so the grid is skipped.
    if (!m_nineGrid || (width == GetWidth() && height == GetHeight())) return CImage::Draw(dc, x, y, width, height);
    return NineGridDraw(dc, x, y, width, height, m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
}

BOOL CImageEx::NineGridDraw(HDC dc, int x, int y, int cx, int cy, int l, int t, int r, int b) {
    int w = GetWidth(), h = GetHeight();
    // Each pair holds the destination first, then the source. For the centre piece of a picture 30
    // wide with side margins of 10, drawn 100 wide at x = 0, source columns 10 to 20 are stretched
    // over 10 to 90.
    const RECT pieces[7][2] = {
        {{x, y, x + l, y + t}, {0, 0, l, t}},
        {{x, y + t, x + l, y + cy - b}, {0, t, l, h - b}},
        {{x + cx - r, y, x + cx, y + t}, {w - r, 0, w, t}},
        {{x + cx - r, y + t, x + cx, y + cy - b}, {w - r, t, w, h - b}},
        {{x + cx - r, y + cy - b, x + cx, y + cy}, {w - r, h - b, w, h}},
        {{x, y + cy - b, x + l, y + cy}, {0, h - b, l, h}},
        {{x + l, y + t, x + cx - r, y + cy - b}, {l, t, w - r, h - b}},
    };
    for (const auto& piece : pieces) {
        // A zero margin, or a target smaller than its margins, yields empty or inverted pieces,
        // which are skipped.
        if (!IsEmpty(piece[0]) && !IsEmpty(piece[1])) CImage::Draw(dc, piece[0], piece[1]);
    }
    return TRUE;
}

BOOL CImageEx::DrawHalftone(HDC dc, const RECT& rect) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    HDC source = GetDC();
    if (source) {
        StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0, GetWidth(),
                   GetHeight(), SRCCOPY);
        ReleaseDC();
    }
    return CImage::Draw(dc, rect);
}

BOOL CImageEx::StretchDraw(HDC dc, const RECT& rect) {
    return StretchDraw(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

BOOL CImageEx::StretchDraw(HDC dc, int x, int y, int width, int height) {
    SetStretchBltMode(dc, HALFTONE);
    // GDI requires the brush origin to be set again after choosing HALFTONE, or brushes may be
    // misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return CImage::Draw(dc, x, y, width, height);
}

BOOL CImageEx::TileDraw(HDC dc, const RECT& rect) {
    return TileDraw(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Tiles are drawn at full size and not clipped here: a picture 30 wide over a width of 100 starts
// at 0, 30, 60 and 90, so the last one reaches 120.
BOOL CImageEx::TileDraw(HDC dc, int x, int y, int width, int height) {
    int w = GetWidth(), h = GetHeight();
    // An empty picture would never advance the loops below.
    if (w <= 0 || h <= 0) return TRUE;
    for (int top = 0; top < height; top += h) {
        for (int left = 0; left < width; left += w) CImage::Draw(dc, x + left, y + top, w, h);
    }
    return TRUE;
}

// Judges by the leading bytes, not the file extension. A file that cannot be opened counts as
// kOther.
int CImageEx::GetImageType(LPCWSTR path) {
    if (!path) return kOther;
    std::string file = platform::ResolvePath(std::wstring_view(path));
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return kOther;
    unsigned char head[16] = {};
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    (void)got;  // a short file leaves zeros
    static const unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(head, kPngSignature, 8) == 0) return kPng;
    if (std::memcmp(head, "GIF89a", 6) == 0 || std::memcmp(head, "GIF87a", 6) == 0) return kGif;
    if (head[0] == 0xFF && head[1] == 0xD8) return kJpeg;
    if (head[0] == 'B' && head[1] == 'M') return kBmp;
    return kOther;
}
