#pragma once
// CImage: a 32-bit bitmap with the picture loaders (PNG, JPEG, BMP, GIF first frame) and the
// draws the skin controls build on. Loaded pixels keep straight (not premultiplied) alpha, as
// the decoders give them; whoever blends them premultiplies first.

#include <cstddef>

#include "platform/Win32Com.h"
#include "platform/Win32Gdi.h"

class CImage {
public:
    static constexpr DWORD createAlphaChannel = 0x01;

    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Decodes a file (path with '\' or '/', looked up ignoring case where needed) or bytes in
    // memory. S_OK or E_FAIL; a loaded image is replaced only on success.
    HRESULT Load(LPCWSTR path);
    HRESULT Load(const void* bytes, size_t length);
    // Decodes the stream from its current position to its end.
    HRESULT Load(IStream* stream);
    // A blank image of 32 bits a pixel (other depths are refused).
    BOOL Create(int width, int height, int bitsPerPixel, DWORD flags = 0);
    void Destroy();
    // Takes ownership of a bitmap.
    void Attach(HBITMAP bitmap);
    HBITMAP Detach();

    bool IsNull() const { return m_bitmap == nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    // 32 when the picture has an alpha channel, 24 otherwise; the bits are 4 bytes a pixel
    // (B G R A) either way, rows top-down.
    int GetBPP() const;
    int GetPitch() const;
    void* GetBits();
    bool HasAlphaChannel() const { return m_alpha; }
    void SetHasAlphaChannel(bool alpha) { m_alpha = alpha; }
    operator HBITMAP() const { return m_bitmap; }

    // Draws the source rectangle into the destination rectangle: blended with per-pixel alpha
    // (premultiplied pixels expected) when the image has an alpha channel, copied otherwise;
    // stretched with the destination DC's stretch mode.
    BOOL Draw(HDC dst, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight) const;
    BOOL Draw(HDC dst, const RECT& dstRect, const RECT& srcRect) const;
    BOOL Draw(HDC dst, int x, int y, int width, int height) const;
    BOOL Draw(HDC dst, const RECT& dstRect) const;
    BOOL Draw(HDC dst, int x, int y) const;

    // A memory DC with the image selected; pair with ReleaseDC.
    HDC GetDC() const;
    void ReleaseDC() const;

private:
    HBITMAP m_bitmap = nullptr;
    bool m_alpha = false;
    mutable HDC m_dc = nullptr;
    mutable int m_dcUsers = 0;
};
