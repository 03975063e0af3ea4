// The hall's windows put through a desktop's life, with and without a window manager: the login
// dialog and the main window minimised and restored from the taskbar, covered and uncovered, taken
// off the screen and put back, and the system settings and the notice page hidden and shown by the
// boss key. Each time the window must show again what it showed.
#include "HallOnDisplay.h"

#include "DesktopLife.h"
#include "OwnLoopback.h"

#include <gtest/gtest.h>

#include <functional>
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

class BossKeyLife : public HallOnDisplay, public ::testing::WithParamInterface<bool> {
protected:
    BossKeyLife() : HallOnDisplay(KQ_HALL_SHOTS) {}

    // Moved to (x, y) of the screen, once the window stands there as `placed` wants it.
    bool Move(const std::string& window, int x, int y, const std::function<bool(const Rect&)>& placed) {
        if (kqtest::RunOn({"xdotool", "windowmove", window, std::to_string(x), std::to_string(y)}, m_x.Name()) != 0) {
            return false;
        }
        for (int tries = 0; tries < 200; ++tries) {
            if (placed(Geometry(m_x.Name(), window))) {
                return true;
            }
        }
        return false;
    }
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Alt+Q twice over the system settings and the notice page, each moved over a part of the main
// window and clear of the other: both come back whole above the main window, as they stood.
TEST_P(BossKeyLife, TheSettingsAndTheNoticeComeBackWholeAboveTheMainWindow) {
    const bool managed = GetParam();
    if (managed) {
        ASSERT_TRUE(ManageDisplay());
    }
    m_product.Write("product/Bin/Resources/userinfo.xml",
                    "<config><user id=\"alice\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"1\" nodlg=\"1\" "
                    "isnew=\"1\"/></config>");
    auto hall = StartHall();
    const std::string main = LogIn("", "alice123");  // the remembered account
    ASSERT_NE("", main);
    const Rect mainPlace = Geometry(m_x.Name(), main);

    ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11));  // the settings menu, and its 系统设置
    ASSERT_EQ(0, Click("^设置$", 41, 41 + 20));
    const std::string settings = kqtest::FindWindow(m_x.Name(), "^系统设置$");
    ASSERT_NE("", settings);
    ASSERT_EQ(0, Click(kHallTitle, 1 + 355 + 23, 40 + 105 + 12));  // the personal info's notice button
    const std::string notice = kqtest::FindWindow(m_x.Name(), "^通知$");
    ASSERT_NE("", notice);
    ASSERT_TRUE(Move(settings, 20, 300, [&](const Rect& r) { return r.x < 100 && Overlap(r, mainPlace); }));
    const Rect settingsPlace = Geometry(m_x.Name(), settings);
    ASSERT_TRUE(Move(notice, 420, 250, [&](const Rect& r) {
        return r.x > 300 && Overlap(r, mainPlace) && !Overlap(r, settingsPlace) && r.x + r.width <= 1280 &&
               r.y + r.height <= 1024;
    }));
    // The pointer away from everything it would light.
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "5", "5"}, m_x.Name()));

    DesktopLife settingsLife(m_x.Name(), settings);
    DesktopLife noticeLife(m_x.Name(), notice);
    ASSERT_TRUE(settingsLife.Valid() && noticeLife.Valid());
    const std::string shots = m_shots + "/boss-key-" + (managed ? "managed" : "bare");
    ASSERT_TRUE(settingsLife.TakeBefore(shots + "/settings-before.png"));
    ASSERT_TRUE(noticeLife.TakeBefore(shots + "/notice-before.png"));
    for (const bool shown : {false, true}) {
        ASSERT_EQ(0, kqtest::RunOn({"xdotool", "key", "alt+q"}, m_x.Name()));
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), main, shown));
        ASSERT_TRUE(settingsLife.AwaitViewable(shown));
        ASSERT_TRUE(noticeLife.AwaitViewable(shown));
    }
    const kqtest::Difference settingsDiffer = settingsLife.AwaitBefore(shots + "/settings-after.png");
    EXPECT_EQ(0, settingsDiffer.pixels) << "the system settings: " << settingsDiffer;
    const kqtest::Difference noticeDiffer = noticeLife.AwaitBefore(shots + "/notice-after.png");
    EXPECT_EQ(0, noticeDiffer.pixels) << "the notice page: " << noticeDiffer;
}

INSTANTIATE_TEST_SUITE_P(HallGui, BossKeyLife, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Managed" : "Bare"; });

}  // namespace
