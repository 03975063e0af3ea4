#pragma once
// Hears the texts and the loaded pictures the GDI draws, as it draws them, on any DC of the
// process: every DrawTextW with its box and the size its text was laid out at, and every blit or
// GDI+ draw of a picture loaded from a file, with the file's name, the part of the picture taken
// and the rectangle it was drawn into. For tests that check a window's looks (texts out of their
// boxes, pictures drawn off their size); programs never set a listener.

#include <string>

#include "platform/Win32Gdi.h"

namespace platform::gdi {

struct DrawnText {
    std::string utf8;  // as laid out: mnemonics resolved, line breaks as the format leaves them
    RECT box{};        // the rectangle given to DrawTextW
    UINT format = 0;
    int fontPixels = 0;         // the font's em size
    int width = 0, height = 0;  // the laid-out text
    bool ellipsized = false;    // cut to the box with an ellipsis: the whole text did not fit
};

struct DrawnPicture {
    std::string name;           // the file it was loaded from, as the program named it
    int width = 0, height = 0;  // the whole picture
    RECT source{};              // the part taken
    RECT target{};              // where it went, in the DC's coordinates
};

class DrawListener {
public:
    virtual ~DrawListener() = default;
    virtual void OnText(HDC dc, const DrawnText& text) = 0;
    virtual void OnPicture(HDC dc, const DrawnPicture& picture) = 0;
};

// One listener for the process, or null; it is called on the thread that draws.
void SetDrawListener(DrawListener* listener);
DrawListener* CurrentDrawListener();

// Names a bitmap or GDI+ picture by the file it came from, for the listener.
void NameBitmap(HBITMAP bitmap, const std::string& name);

}  // namespace platform::gdi
