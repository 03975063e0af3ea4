#pragma once
// CImageEx: the picture of every skin control. It adds to CImage loading from files, memory,
// streams and resources with premultiplied alpha, the nine-grid draw (seven pieces: the strips
// between the top corners and between the bottom corners are left to what lies beneath), tiled
// and half-tone stretched draws, and the picture format of a file by its first bytes.

#include "platform/Win32Image.h"

class CImageEx : public CImage {
public:
    CImageEx() = default;
    virtual ~CImageEx() = default;

    // 1 on success, 0 on failure (nothing stays loaded then).
    BOOL LoadFromFile(LPCWSTR path);
    BOOL LoadFromStream(IStream* stream);
    BOOL LoadFromMemory(const void* bytes, size_t length);
    BOOL LoadFromResource(HINSTANCE module, LPCWSTR name, LPCWSTR type);
    BOOL LoadFromResource(HINSTANCE module, UINT id, LPCWSTR type);

    // Null or all margins 0 turns the nine-grid off.
    void SetNineGrid(const RECT* margins);
    bool IsNineGrid() const { return m_nineGrid; }

    BOOL Draw(HDC dc, int x, int y, int width, int height);
    BOOL Draw(HDC dc, const RECT& rect) {
        return Draw(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    BOOL NineGridDraw(HDC dc, int x, int y, int width, int height, int left, int top, int right, int bottom);
    BOOL DrawHalftone(HDC dc, const RECT& rect);
    BOOL StretchDraw(HDC dc, const RECT& rect);
    BOOL StretchDraw(HDC dc, int x, int y, int width, int height);
    BOOL TileDraw(HDC dc, const RECT& rect);
    BOOL TileDraw(HDC dc, int x, int y, int width, int height);

    enum ImageType { kPng = 0, kGif = 1, kJpeg = 2, kBmp = 3, kOther = -1 };
    // By the file's first bytes; -1 for other formats and for a file that cannot be read.
    static int GetImageType(LPCWSTR path);

private:
    void premultiply();

    bool m_nineGrid = false;
    RECT m_margins{};
};
