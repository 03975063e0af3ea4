#include "ControlsFixture.h"

namespace skintest {

void ControlsTest::SetUp()
{
    SkinTest::SetUp();
    testwin::Options o;
    o.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    o.rect = RECT{0, 0, 400, 300};
    dialog_ = testwin::Make(o);
    skin_.SetCaptionHeight(20);
    skin_.SetBkColor(kDialogColour);
    ASSERT_TRUE(skin_.SubclassWindow(dialog_));
    testwin::Log().clear();
}

void ControlsTest::TearDown()
{
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    SkinTest::TearDown();
}

void ControlsTest::Mouse(HWND hwnd, UINT msg, int x, int y)
{
    SendMessageW(hwnd, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

uint32_t ControlsTest::pixel(HWND child, int x, int y)
{
    UpdateWindow(dialog_);
    POINT p{x, y};
    MapWindowPoints(child, dialog_, &p, 1);
    return SurfacePixel(dialog_, p.x, p.y);
}

}  // namespace skintest
