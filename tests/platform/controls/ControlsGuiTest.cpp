// End to end under Xvfb: text copied from our edit is read by another of our processes through the
// X clipboard, text that process puts there pastes into our edit, and a pop-up menu shows over the
// window, is worked with the keyboard and reports its choice.
#include <gtest/gtest.h>

#include <string>

#include "Xvfb.h"

using kqtest::ChildProcess;
using kqtest::RunOn;
using kqtest::Screenshot;

TEST(ControlsGui, ClipboardBetweenProcessesAndAMenuUnderXvfb) {
    kqtest::XvfbDisplay xvfb;
    const std::string& display = xvfb.Name();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    std::vector<std::string> env{"DISPLAY=" + display, "FONTCONFIG_FILE=" KQ_FONTS_CONF};

    ChildProcess demo({CONTROLS_DEMO_PATH, "main"}, env);
    ASSERT_TRUE(demo.await("ready"));
    std::string window = kqtest::FindWindow(display, "^Controls Demo$");
    ASSERT_FALSE(window.empty());

    // The other process reads what the demo copied, with the edit's line break, then owns the clipboard.
    ChildProcess other({CONTROLS_DEMO_PATH, "exchange"}, env);
    EXPECT_TRUE(other.await("read from A\\r\\nline 2"));
    ASSERT_TRUE(other.await("set"));
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window, "key", "F3"}, display), 0);
    EXPECT_TRUE(demo.await("edit from B 中文"));

    // The menu: the keyboard marks its first item, the shot shows it lit over the window.
    ASSERT_EQ(RunOn({"xdotool", "key", "F2"}, display), 0);
    ASSERT_TRUE(demo.await("menu up"));
    ASSERT_EQ(RunOn({"xdotool", "key", "Down"}, display), 0);
    std::string shot = ::testing::TempDir() + "controls-demo.png";
    const int hotX = 40 + 100, hotY = 40 + 4;  // in the first item, right of its text
    Screenshot png = kqtest::ShootWindowUntil(display, "^Controls Demo$", shot,
                                              [&](const Screenshot& s) { return s.Pixel(hotX, hotY) == 0x0078D7; });
    ASSERT_TRUE(png.Valid());
    EXPECT_EQ(png.Pixel(hotX, hotY), 0x0078D7u) << "the marked item";
    EXPECT_EQ(png.Pixel(40, 40), 0xA0A0A0u) << "the menu's frame";
    EXPECT_EQ(png.Pixel(20, 20), 0x99B4D1u) << "the window beside the menu";
    EXPECT_EQ(png.Pixel(hotX, 40 + 40), 0xFFFFFFu) << "the menu below its marked item";
    ASSERT_EQ(RunOn({"xdotool", "key", "Return"}, display), 0);
    EXPECT_TRUE(demo.await("menu 101"));
}
