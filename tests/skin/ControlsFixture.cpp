/*
 * Gives each control test a live skinned 400 x 300 parent. Caption height and colour are set
 * before the attach, and the log is emptied last, so that a test sees only its own messages.
 * Pixels are read from the parent's surface after a forced paint.
 */
#include "ControlsFixture.h"

namespace skintest {

void ControlsTest::SetUp() {
    SkinTest::SetUp();
    testwin::Options o;
    o.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    o.rect = RECT{0, 0, 400, 300};
    m_dialog = testwin::Make(o);
    m_skin.SetCaptionHeight(20);
    m_skin.SetBkColor(kDialogColour);
    ASSERT_TRUE(m_skin.SubclassWindow(m_dialog));
    testwin::Log().clear();
}

void ControlsTest::TearDown() {
    // A test may have destroyed the dialog already.
    if (IsWindow(m_dialog)) DestroyWindow(m_dialog);
    SkinTest::TearDown();
}

void ControlsTest::Mouse(HWND hwnd, UINT msg, int x, int y) {
    SendMessageW(hwnd, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

uint32_t ControlsTest::pixel(HWND child, int x, int y) {
    UpdateWindow(m_dialog);
    POINT p{x, y};
    MapWindowPoints(child, m_dialog, &p, 1);
    return SurfacePixel(m_dialog, p.x, p.y);
}

}  // namespace skintest
