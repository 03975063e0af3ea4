// The room window's 2D device hands a frame to the window only when it differs from the one the
// window already shows: a quiet room repaints at every tick without copying into the window.
#include "kite2d/Kite2DDevice.h"

#include <gtest/gtest.h>

namespace {

struct PresentCount {
    explicit PresentCount(Kite2DDevice& device) {
        device.System_SetPresenter([this](const unsigned char*, int width, int, int) {
            ++count;
            lastWidth = width;
        });
    }
    int count = 0;
    int lastWidth = 0;
};

void PaintFrame(Kite2DDevice& device, K2DCOLOR color) {
    device.System_BeginScene();
    device.Render_Fill(Kite2DRect(10, 10, 20, 20), color);
    device.System_EndScene();
}

TEST(FramePresentTest, OnlyAChangedFrameReachesTheWindow) {
    Kite2DDevice device;
    ASSERT_EQ(1, device.System_Initialize(nullptr, 64, 48));
    PresentCount presents(device);

    PaintFrame(device, 0xFF00FF00);
    EXPECT_EQ(1, presents.count);
    PaintFrame(device, 0xFF00FF00);
    PaintFrame(device, 0xFF00FF00);
    EXPECT_EQ(1, presents.count);

    PaintFrame(device, 0xFF0000FF);
    EXPECT_EQ(2, presents.count);

    // A new size is a new window surface: the same picture is presented again.
    ASSERT_EQ(1, device.System_Resize(48, 64));
    PaintFrame(device, 0xFF0000FF);
    EXPECT_EQ(3, presents.count);
    EXPECT_EQ(48, presents.lastWidth);

    // So is a new presenter.
    PresentCount fresh(device);
    PaintFrame(device, 0xFF0000FF);
    EXPECT_EQ(1, fresh.count);
}

}  // namespace
