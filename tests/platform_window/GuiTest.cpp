// End to end under Xvfb: a program on the GTK back end gets clicks, a double click, the wheel,
// keys, typed Chinese text and a hot key from xdotool, answers a message box, and the screenshot
// helper's PNG shows what it drew.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "XvfbTools.h"

using testwin::ChildProcess;
using testwin::PixelAt;
using testwin::RunOn;

TEST(Gui, MouseKeysChineseTextHotKeyAndMessageBoxUnderXvfb)
{
    ChildProcess xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    std::string number = xvfb.line();
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    std::string display = ":" + number;

    ChildProcess demo({GUI_DEMO_PATH}, {"DISPLAY=" + display, "GTK_IM_MODULE=gtk-im-context-simple"});
    ASSERT_TRUE(demo.await("ready"));
    ChildProcess search({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Window Layer Demo$"},
                   {"DISPLAY=" + display});
    std::string window = search.line();
    ASSERT_FALSE(window.empty());

    ASSERT_EQ(RunOn({"xdotool", "mousemove", "--window", window, "60", "70", "click", "1"}, display), 0);
    EXPECT_TRUE(demo.await("click 40 50")) << "the pad's own client coordinates";

    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window}, display), 0);
    ASSERT_EQ(RunOn({"xdotool", "type", "a中文"}, display), 0);
    EXPECT_TRUE(demo.await("key 65"));
    EXPECT_TRUE(demo.await("char a"));
    EXPECT_TRUE(demo.await("char 中"));
    EXPECT_TRUE(demo.await("char 文"));

    ASSERT_EQ(RunOn({"xdotool", "mousemove", "--window", window, "200", "100", "click", "--repeat", "2", "--delay", "80", "1"},
                    display),
              0);
    EXPECT_TRUE(demo.await("dblclick 200 100"));
    ASSERT_EQ(RunOn({"xdotool", "click", "5"}, display), 0);
    EXPECT_TRUE(demo.await("wheel -120"));
    ASSERT_EQ(RunOn({"xdotool", "key", "alt+q"}, display), 0);
    EXPECT_TRUE(demo.await("hotkey 1")) << "the hot key is grabbed on the root window";

    // A message box runs modally; Return takes its default button (Yes).
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window, "key", "F2"}, display), 0);
    EXPECT_TRUE(demo.await("key 113"));
    ChildProcess box({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Demo Box$"}, {"DISPLAY=" + display});
    std::string boxWindow = box.line();
    ASSERT_FALSE(boxWindow.empty());
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", boxWindow, "key", "Return"}, display), 0);
    EXPECT_TRUE(demo.await("box 6"));

    // Asked for from another thread; closing it with Escape answers Cancel.
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window, "key", "F3"}, display), 0);
    ChildProcess threadBox({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Thread Box$"},
                           {"DISPLAY=" + display});
    std::string threadBoxWindow = threadBox.line();
    ASSERT_FALSE(threadBoxWindow.empty());
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", threadBoxWindow, "key", "Escape"}, display), 0);
    EXPECT_TRUE(demo.await("thread box 2"));

    // The last paint reaches the X server a moment after the program drew it: take shots until
    // the band shows it, a bounded number of times.
    std::string shot = ::testing::TempDir() + "window-layer-demo.png";
    cairo_surface_t* png = nullptr;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (png) cairo_surface_destroy(png);
        ASSERT_EQ(RunOn({SHOT_SCRIPT, "--display", display, "--title", "^Window Layer Demo$", "--out", shot}, display), 0);
        png = cairo_image_surface_create_from_png(shot.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        if (PixelAt(png, 160, 220) == 0xFFFF00) break;
    }
    EXPECT_EQ(cairo_image_surface_get_width(png), 320);
    EXPECT_EQ(cairo_image_surface_get_height(png), 240);
    EXPECT_EQ(PixelAt(png, 5, 5), 0xFF0000u) << "frame";
    EXPECT_EQ(PixelAt(png, 60, 60), 0x00FF00u) << "clicked pad";
    EXPECT_EQ(PixelAt(png, 150, 150), 0xFF0000u) << "frame beside the pad";
    EXPECT_EQ(PixelAt(png, 160, 220), 0xFFFF00u) << "band after the Chinese text";
    cairo_surface_destroy(png);
}
