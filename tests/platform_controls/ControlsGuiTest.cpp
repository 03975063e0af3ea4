// End to end under Xvfb: text copied from our edit is read by another of our processes through the
// X clipboard, text that process puts there pastes into our edit, and a pop-up menu shows over the
// window, is worked with the keyboard and reports its choice.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "ChildProcess.h"
#include "XvfbTools.h"

using testwin::ChildProcess;
using testwin::PixelAt;
using testwin::RunOn;

TEST(ControlsGui, ClipboardBetweenProcessesAndAMenuUnderXvfb)
{
    ChildProcess xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    std::string number = xvfb.line();
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    std::string display = ":" + number;
    std::vector<std::string> env{"DISPLAY=" + display, "FONTCONFIG_FILE=" KQ_FONTS_CONF};

    ChildProcess demo({CONTROLS_DEMO_PATH, "main"}, env);
    ASSERT_TRUE(demo.await("ready"));
    ChildProcess search({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Controls Demo$"},
                        {"DISPLAY=" + display});
    std::string window = search.line();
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
    cairo_surface_t* png = nullptr;
    const int hotX = 40 + 100, hotY = 40 + 4;  // in the first item, right of its text
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (png) cairo_surface_destroy(png);
        ASSERT_EQ(RunOn({SHOT_SCRIPT, "--display", display, "--title", "^Controls Demo$", "--out", shot}, display), 0);
        png = cairo_image_surface_create_from_png(shot.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        if (PixelAt(png, hotX, hotY) == 0x0078D7) break;
    }
    EXPECT_EQ(PixelAt(png, hotX, hotY), 0x0078D7u) << "the marked item";
    EXPECT_EQ(PixelAt(png, 40, 40), 0xA0A0A0u) << "the menu's frame";
    EXPECT_EQ(PixelAt(png, 20, 20), 0x99B4D1u) << "the window beside the menu";
    EXPECT_EQ(PixelAt(png, hotX, 40 + 40), 0xFFFFFFu) << "the menu below its marked item";
    cairo_surface_destroy(png);
    ASSERT_EQ(RunOn({"xdotool", "key", "Return"}, display), 0);
    EXPECT_TRUE(demo.await("menu 101"));
}
