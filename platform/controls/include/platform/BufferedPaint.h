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
    HDC dc() const { return memory_; }
    const RECT& client() const { return client_; }
    HDC windowDc() const { return window_; }

private:
    HWND hwnd_;
    PAINTSTRUCT paint_{};
    HDC window_;
    HDC memory_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    RECT client_{};
};

}  // namespace platform::controls
