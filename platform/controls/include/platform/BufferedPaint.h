#pragma once
// Painting through a memory DC: BeginPaint, a memory DC of the client size to draw into, and at
// the end one copy of it to the window and EndPaint, so a window never shows half a paint.

#include "platform/Win32Gdi.h"

namespace platform::controls {

class BufferedPaint {
public:
    explicit BufferedPaint(HWND hwnd);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC dc() const { return m_memory; }
    const RECT& client() const { return m_client; }
    HDC windowDc() const { return m_window; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint{};
    HDC m_window;
    HDC m_memory;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    RECT m_client{};
};

}  // namespace platform::controls
