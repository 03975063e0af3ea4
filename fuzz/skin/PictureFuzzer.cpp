// Picture bytes through CImageEx::LoadFromMemory and CAnimatedImage::LoadFromMemory: every frame
// selected, its delay read, and each picture drawn onto a small memory DC.
#include <cstdint>

#include "skin/AnimatedImage.h"
#include "skin/ImageEx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 16, 16);
    HGDIOBJ previous = SelectObject(dc, bitmap);

    CImageEx image;
    if (image.LoadFromMemory(data, size)) {
        RECT margins{1, 1, 1, 1};
        image.SetNineGrid(&margins);
        image.Draw(dc, 0, 0, 16, 16);
        image.TileDraw(dc, 0, 0, 16, 16);
    }
    CAnimatedImage animated;
    int total = 0;
    if (animated.LoadFromMemory(data, size) || animated.GetFrameCount() > 0) {
        for (UINT i = 0; i < animated.GetFrameCount(); ++i) {
            animated.SelectFrame(static_cast<int>(i));
            total += animated.GetFrameDelay(static_cast<int>(i));
            animated.DrawIn(dc, RECT{0, 0, 16, 16});
        }
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return total < 0;
}
