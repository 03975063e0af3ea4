/*
 * Holds one bitmap handle with a flag telling whether its alpha counts, and loads, hands over,
 * measures and draws it. The file and stream loaders both read their source whole and pass it to
 * the Load that takes bytes, which replaces the old bitmap only once the new one is complete, so a
 * failed load leaves the image as it was. Drawing borrows a memory DC through GetDC and ReleaseDC,
 * which create it for the first user and delete it after the last.
 */
#include "platform/Win32Image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <vector>

#include "GdiObject.h"
#include "PictureBytes.h"
#include "Pixbuf.h"
#include "platform/GdiDrawListener.h"
#include "platform/Win32Text.h"

using namespace platform::gdi;

namespace {

// The pixbuf's pixels as a bitmap, straight alpha kept; opaque when it has none.
HBITMAP bitmapFromPixbuf(GdkPixbuf* pixbuf) {
    // Must come before the copy: CopyPixbufPixels assumes 8-bit samples and at least three
    // channels without testing for them.
    if (!PixbufFits(pixbuf)) return nullptr;
    Bitmap* b = NewBitmap(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    if (!b) return nullptr;
    CopyPixbufPixels(pixbuf, b->surface, false);
    return static_cast<HBITMAP>(Register(b));
}

}  // namespace

CImage::~CImage() { Destroy(); }

HRESULT CImage::Load(LPCWSTR path) {
    std::vector<unsigned char> bytes;
    if (!ReadPictureFile(path, &bytes)) return E_FAIL;
    HRESULT result = Load(bytes.data(), bytes.size());
    // After a failed load m_bitmap is still the previous picture, which must not take the new
    // file's name.
    if (SUCCEEDED(result)) NameBitmap(m_bitmap, platform::ToUtf8(path));
    return result;
}

HRESULT CImage::Load(const void* bytes, size_t length) {
    if (!bytes || length == 0) return E_FAIL;
    GdkPixbufLoader* loader = DecodeCheckedPicture(static_cast<const unsigned char*>(bytes), length, "CImage");
    if (!loader) return E_FAIL;
    // The loader owns this pixbuf, so its pixels and alpha flag are read before the loader is
    // released.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);  // the first frame of a GIF
    HBITMAP bitmap = pixbuf ? bitmapFromPixbuf(pixbuf) : nullptr;
    bool alpha = pixbuf && gdk_pixbuf_get_has_alpha(pixbuf);
    g_object_unref(loader);
    if (!bitmap) return E_FAIL;
    // Destroy also clears m_alpha, so both members are set after it.
    Destroy();
    m_bitmap = bitmap;
    m_alpha = alpha;
    return S_OK;
}

HRESULT CImage::Load(IStream* stream) {
    std::vector<unsigned char> bytes;
    if (!ReadPictureStream(stream, &bytes)) return E_FAIL;
    return Load(bytes.data(), bytes.size());
}

BOOL CImage::Create(int width, int height, int bitsPerPixel, DWORD flags) {
    if (bitsPerPixel != 32) return FALSE;
    // The sign of the height is dropped: -40 gives the same 40 rows as 40.
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height < 0 ? -height : height);
    if (!bitmap) return FALSE;
    Destroy();
    m_bitmap = bitmap;
    m_alpha = (flags & createAlphaChannel) != 0;
    return TRUE;
}

void CImage::Destroy() {
    // The DC goes before the bitmap because the bitmap is selected into it. Clearing the user
    // count makes a late ReleaseDC do nothing.
    if (m_dc) {
        DeleteDC(m_dc);
        m_dc = nullptr;
        m_dcUsers = 0;
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_alpha = false;
}

// Takes ownership: a later Destroy deletes the handle. With the alpha flag off, Draw copies the
// pixels instead of blending them.
void CImage::Attach(HBITMAP bitmap) {
    Destroy();
    m_bitmap = bitmap;
    m_alpha = false;
}

// Drops the DC but keeps the bitmap alive; from here on the caller has to delete it.
HBITMAP CImage::Detach() {
    if (m_dc) {
        DeleteDC(m_dc);
        m_dc = nullptr;
        m_dcUsers = 0;
    }
    HBITMAP bitmap = m_bitmap;
    m_bitmap = nullptr;
    m_alpha = false;
    return bitmap;
}

int CImage::GetWidth() const {
    cairo_surface_t* s = BitmapSurface(m_bitmap);
    return s ? cairo_image_surface_get_width(s) : 0;
}

int CImage::GetHeight() const {
    cairo_surface_t* s = BitmapSurface(m_bitmap);
    return s ? cairo_image_surface_get_height(s) : 0;
}

// Derived from the alpha flag, not from the storage: a loaded opaque picture reports 24 though its
// pixels take four bytes each.
int CImage::GetBPP() const { return m_bitmap ? (m_alpha ? 32 : 24) : 0; }

int CImage::GetPitch() const {
    cairo_surface_t* s = BitmapSurface(m_bitmap);
    return s ? cairo_image_surface_get_stride(s) : 0;
}

void* CImage::GetBits() {
    cairo_surface_t* s = BitmapSurface(m_bitmap);
    if (!s) return nullptr;
    // Finishes pending cairo drawing so that the raw bytes are current.
    cairo_surface_flush(s);
    return cairo_image_surface_get_data(s);
}

// Nested callers share one DC, and each successful call needs its own ReleaseDC.
HDC CImage::GetDC() const {
    if (!m_bitmap) return nullptr;
    if (!m_dc) {
        m_dc = CreateCompatibleDC(nullptr);
        SelectObject(m_dc, m_bitmap);
    }
    ++m_dcUsers;
    return m_dc;
}

void CImage::ReleaseDC() const {
    // With two users the first call lowers the count to 1 and returns, the second reaches 0 and
    // deletes the DC. A surplus call stops at the zero test.
    if (m_dcUsers == 0 || --m_dcUsers > 0) return;
    DeleteDC(m_dc);
    m_dc = nullptr;
}

BOOL CImage::Draw(HDC dst, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight) const {
    HDC src = GetDC();
    if (!src) return FALSE;
    BOOL ok;
    if (m_alpha) {
        ok = AlphaBlend(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight,
                        BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    } else {
        ok = StretchBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY);
    }
    ReleaseDC();
    return ok;
}

BOOL CImage::Draw(HDC dst, const RECT& d, const RECT& s) const {
    return Draw(dst, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                s.bottom - s.top);
}

BOOL CImage::Draw(HDC dst, int x, int y, int width, int height) const {
    return Draw(dst, x, y, width, height, 0, 0, GetWidth(), GetHeight());
}

BOOL CImage::Draw(HDC dst, const RECT& d) const { return Draw(dst, d.left, d.top, d.right - d.left, d.bottom - d.top); }

BOOL CImage::Draw(HDC dst, int x, int y) const { return Draw(dst, x, y, GetWidth(), GetHeight()); }
