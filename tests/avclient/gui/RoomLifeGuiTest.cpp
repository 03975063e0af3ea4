// The room window put through a desktop's life, with and without a window manager: minimised with
// its own button or by the window manager and restored from the taskbar, covered by another window
// and uncovered, taken off the screen and put back. Each time it must show again what it showed.
#include "RoomGuiRig.h"

#include "DesktopLife.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kqtest::DesktopLife;
using kqtest::LifeStep;

// The title bar's minimise button (24 x 20, 70 from the right edge).
constexpr int kMinimiseX = RoomGuiRig::kWidth - 70 + 12, kMinimiseY = 10;

class RoomLife : public ::testing::TestWithParam<bool> {
protected:
    RoomGuiRig rig;
};

TEST_P(RoomLife, ShowsTheRoomAgainAfterEachStep) {
    const bool managed = GetParam();
    if (managed) rig.ManageWindows();
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    // Out of the way of the panels it would light.
    ASSERT_TRUE(rig.PointOutside());
    const std::string window = rig.Window();
    ASSERT_NE("", window);
    DesktopLife life(rig.Display(), window);
    ASSERT_TRUE(life.Valid());
    const std::filesystem::path shots =
        std::filesystem::path(KQ_ROOMGUI_SHOTS) / (std::string("life-") + (managed ? "managed" : "bare"));
    ASSERT_TRUE(life.TakeBefore(shots / "before.png"));

    std::vector<LifeStep> steps = kqtest::DesktopSteps(managed);
    if (managed) {
        // The room's own button, then the taskbar.
        steps.insert(steps.begin(), LifeStep{"own-minimise",
                                             [this](DesktopLife& l) {
                                                 return rig.Click(kMinimiseX, kMinimiseY) && l.AwaitViewable(false);
                                             },
                                             [this](DesktopLife& l) { return l.Restore() && rig.PointOutside(); }});
    }
    kqtest::LiveThrough(life, steps, shots);
}

INSTANTIATE_TEST_SUITE_P(RoomGui, RoomLife, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Managed" : "Bare");
});

}  // namespace
