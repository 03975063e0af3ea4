#pragma once
// A skinned dialog (a top-level window of the test layer with KQSkinDialog attached) for the
// controls to live on: its back buffer is their parent background.

#include "SkinFixture.h"
#include "skin/SkinDialog.h"

namespace skintest {

constexpr COLORREF kDialogColour = RGB(0x37, 0x34, 0x60);

class ControlsTest : public SkinTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sends a mouse message in the control's client coordinates.
    static void Mouse(HWND hwnd, UINT msg, int x, int y);
    uint32_t pixel(HWND child, int x, int y);

    HWND m_dialog = nullptr;
    KQSkinDialog m_skin;
};

}  // namespace skintest
