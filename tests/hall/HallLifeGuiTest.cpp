// The hall's windows put through a desktop's life, with and without a window manager: the login
// dialog and the main window minimised and restored from the taskbar, covered and uncovered, taken
// off the screen and put back. Each time the window must show again what it showed.
#include "HallOnDisplay.h"

#include "DesktopLife.h"
#include "OwnLoopback.h"

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using kqtest::DesktopLife;

// The hall takes a fixed port for the life of its process; on a loopback of this program's own, no
// hall another test run on the machine starts can hold it. Set up before any test starts a thread.
class OwnLoopback : public ::testing::Environment {
public:
    void SetUp() override {
        if (!kqtest::EnterOwnLoopback()) {
            std::cerr << "no network namespace of its own: the hall's port is shared with the machine\n";
        }
    }
};
::testing::Environment* const kOwnLoopback = ::testing::AddGlobalTestEnvironment(new OwnLoopback);

struct HallWindow {
    const char* name;
    bool loggedIn;  // the main window, after a login; else the login dialog
};
// Named in the test list by its name alone.
void PrintTo(const HallWindow& shown, std::ostream* out) { *out << shown.name; }

class HallLife : public HallOnDisplay, public ::testing::WithParamInterface<std::tuple<HallWindow, bool>> {
protected:
    HallLife() : HallOnDisplay(KQ_HALL_SHOTS) {}
};

TEST_P(HallLife, ShowsTheWindowAgainAfterEachStep) {
    const auto& [shown, managed] = GetParam();
    if (managed) {
        ASSERT_TRUE(ManageDisplay());
    }
    auto hall = StartHall();
    std::string window = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", window);
    if (shown.loggedIn) {
        window = LogIn("alice", "alice123");
        ASSERT_NE("", window);
        // Loaded: the banner's picture came (white until then) and the notice page replaced the
        // web view's grey.
        const kqtest::Screenshot loaded = Shoot(kHallTitle, "life-main-loaded", [](const kqtest::Screenshot& s) {
            return s.Pixel(620, 120) != 0xFFFFFF && s.Pixel(200, 300) == 0xFFFFFF;
        });
        ASSERT_TRUE(loaded.Pixel(620, 120) != 0xFFFFFF && loaded.Pixel(200, 300) == 0xFFFFFF);
    }
    // The pointer away from everything it would light.
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "1279", "1023"}, m_x.Name()));
    DesktopLife life(m_x.Name(), window);
    ASSERT_TRUE(life.Valid());
    const std::string shots = m_shots + "/life-" + shown.name + (managed ? "-managed" : "-bare");
    ASSERT_TRUE(life.TakeBefore(shots + "/before.png"));
    kqtest::LiveThrough(life, kqtest::DesktopSteps(managed), shots);
}

INSTANTIATE_TEST_SUITE_P(HallGui, HallLife,
                         ::testing::Combine(::testing::Values(HallWindow{"login", false}, HallWindow{"main", true}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<HallWindow, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Managed" : "Bare");
                         });

}  // namespace
