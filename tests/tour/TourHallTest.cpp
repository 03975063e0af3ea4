// The tour of the hall: the login dialog, the main window after a login, its settings drop-down
// and system settings, and the quit dialog, on a private X display against the scripted hall
// service; the shots go to "hall-shots/" of the tour and onto its index page.
#include "HallOnDisplay.h"
#include "TourIndex.h"

namespace {

class TourHall : public HallOnDisplay {
protected:
    TourHall() : HallOnDisplay(KQ_TOUR_HALL_SHOTS) {}
};

TEST_F(TourHall, LoginMainWindowSettingsAndQuit) {
    auto hall = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    EXPECT_EQ(346, Shoot(kHallTitle, "login").Width());
    const std::string main = LogIn("alice", "alice123");
    ASSERT_NE("", main);
    EXPECT_EQ(1024, Shoot(kHallTitle, "main-window").Width());

    // The settings drop-down under its button, then the system settings from it.
    ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11));
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), "^设置$"));
    EXPECT_EQ(82, Shoot("^设置$", "settings-menu").Width());
    ASSERT_EQ(0, Click("^设置$", 41, 41 + 20));
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), "^系统设置$"));
    EXPECT_EQ(338, Shoot("^系统设置$", "system-settings").Width());
    ASSERT_EQ(0, Click("^系统设置$", 338 - 11, 12));

    // The quit dialog from the main window's close button; confirmed with quitting preselected.
    ASSERT_EQ(0, Click(kHallTitle, 1004, 20));
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), "^关闭提示$"));
    EXPECT_EQ(332, Shoot("^关闭提示$", "quit-dialog").Width());
    ASSERT_EQ(0, Click("^关闭提示$", 92, 278));
    EXPECT_EQ(0, hall->wait());
    EXPECT_GE(kqtour::WriteIndex(), 5);
}

}  // namespace
