#pragma once
// CAnimatedImage: a GDI+ picture with its frames and frame delays (an animated GIF), drawn frame
// by frame, and saved in the format a file name's extension names.

#include <vector>

#include "platform/Win32GdiPlus.h"

class CAnimatedImage {
public:
    CAnimatedImage() = default;
    ~CAnimatedImage() { Clear(); }
    CAnimatedImage(const CAnimatedImage&) = delete;
    CAnimatedImage& operator=(const CAnimatedImage&) = delete;

    BOOL Load(LPCWSTR path);
    BOOL LoadFromStream(IStream* stream);
    BOOL LoadFromMemory(const void* bytes, size_t length);
    void Clear();
    BOOL Save(LPCWSTR path);

    UINT GetFrameCount() const { return m_frameCount; }
    BOOL IsAnimated() const { return m_frameCount > 1; }
    // Milliseconds; -1 for the current frame. 0 when not animated or out of range.
    int GetFrameDelay(int frame = -1) const;
    void NextFrame();
    void SelectFrame(int frame);
    int GetCurrentFrame() const { return m_current; }
    BOOL DrawAt(HDC dc, int x, int y);
    BOOL DrawIn(HDC dc, const RECT& rect, int frame = -1);
    UINT GetWidth() const { return m_picture ? m_picture->GetWidth() : 0; }
    UINT GetHeight() const { return m_picture ? m_picture->GetHeight() : 0; }
    BOOL GetRawFormat(GUID* format) const;

    // Milliseconds per frame from a frame-delay property (hundredths of a second each): delays
    // under 100 ms, and frames past the property's end, get 100 ms.
    static std::vector<int> DelaysFromProperty(const Gdiplus::PropertyItem& item, UINT frameCount);

private:
    BOOL takePicture(Gdiplus::Image* picture);
    BOOL readFrames();

    Gdiplus::Image* m_picture = nullptr;
    UINT m_frameCount = 0;
    int m_current = 0;
    std::vector<int> m_delays;
};
