// End to end under Xvfb: a program on the GTK back end gets clicks, a double click, the wheel,
// keys, typed Chinese text and a hot key from xdotool, answers a message box, and the screenshot
// helper's PNG shows what it drew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyBinding.h"
#include "Xvfb.h"

using kqtest::ChildProcess;
using kqtest::RunOn;
using kqtest::Screenshot;

TEST(Gui, MouseKeysChineseTextHotKeyAndMessageBoxUnderXvfb) {
    kqtest::XvfbDisplay xvfb;
    const std::string& display = xvfb.Name();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    // G_DEBUG: a box used after GTK destroyed it warns first, and that ends the demo.
    ChildProcess demo({GUI_DEMO_PATH},
                      {"DISPLAY=" + display, "GTK_IM_MODULE=gtk-im-context-simple", "G_DEBUG=fatal-warnings"});
    ASSERT_TRUE(demo.await("ready"));
    std::string window = kqtest::FindWindow(display, "^Window Layer Demo$");
    ASSERT_FALSE(window.empty());

    ASSERT_EQ(RunOn({"xdotool", "mousemove", "--window", window, "60", "70", "click", "1"}, display), 0);
    EXPECT_TRUE(demo.await("click 40 50")) << "the pad's own client coordinates";

    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window}, display), 0);
    ASSERT_TRUE(BindMissingCharacters(display, L"a中文"));
    ASSERT_EQ(RunOn({"xdotool", "type", "a中文"}, display), 0);
    EXPECT_TRUE(demo.await("key 65"));
    EXPECT_TRUE(demo.await("char a"));
    EXPECT_TRUE(demo.await("char 中"));
    EXPECT_TRUE(demo.await("char 文"));

    ASSERT_EQ(RunOn({"xdotool", "mousemove", "--window", window, "200", "100", "click", "--repeat", "2", "--delay",
                     "80", "1"},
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
    std::string boxWindow = kqtest::FindWindow(display, "^Demo Box$");
    ASSERT_FALSE(boxWindow.empty());
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", boxWindow, "key", "Return"}, display), 0);
    EXPECT_TRUE(demo.await("box 6"));

    // Asked for from another thread; closing it with Escape answers Cancel.
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window, "key", "F3"}, display), 0);
    std::string threadBoxWindow = kqtest::FindWindow(display, "^Thread Box$");
    ASSERT_FALSE(threadBoxWindow.empty());
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", threadBoxWindow, "key", "Escape"}, display), 0);
    EXPECT_TRUE(demo.await("thread box 2"));

    // The last paint reaches the X server a moment after the program drew it: take shots until
    // the band shows it, a bounded number of times.
    std::string shot = ::testing::TempDir() + "window-layer-demo.png";
    Screenshot png = kqtest::ShootWindowUntil(display, "^Window Layer Demo$", shot,
                                              [](const Screenshot& s) { return s.Pixel(160, 220) == 0xFFFF00; });
    ASSERT_TRUE(png.Valid());
    EXPECT_EQ(png.Width(), 320);
    EXPECT_EQ(png.Height(), 240);
    EXPECT_EQ(png.Pixel(5, 5), 0xFF0000u) << "frame";
    EXPECT_EQ(png.Pixel(60, 60), 0x00FF00u) << "clicked pad";
    EXPECT_EQ(png.Pixel(150, 150), 0xFF0000u) << "frame beside the pad";
    EXPECT_EQ(png.Pixel(160, 220), 0xFFFF00u) << "band after the Chinese text";
}
