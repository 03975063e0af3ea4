// End to end under Xvfb: text copied from our edit is read by another of our processes through the
// X clipboard, text that process puts there pastes into our edit, and a pop-up menu shows over the
// window, is worked with the keyboard and reports its choice. Every key, and control characters
// from the input method, typed into each kind of edit: none of them becomes text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClipboardOwner.h"
#include "EditKeys.h"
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

// Each row of the keys (EditKeys.h) typed into each kind of edit: none of the keys, nor a control
// character from the input method, types; text the input method types by its code does. A
// digits-only edit types 1, 2, 3, 4 and 9 in place of the letters; the test puts each row's text
// on the clipboard.
TEST(ControlsGui, NoKeyTypesAControlCharacterIntoAnyKindOfEdit) {
    kqtest::XvfbDisplay xvfb;
    const std::string& display = xvfb.Name();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ChildProcess demo({CONTROLS_DEMO_PATH, "keys"},
                      {"DISPLAY=" + display, "FONTCONFIG_FILE=" KQ_FONTS_CONF, "GTK_IM_MODULE=gtk-im-context-simple"});
    ASSERT_TRUE(demo.await("ready"));
    const std::string window = kqtest::FindWindow(display, "^Edit Keys$");
    ASSERT_FALSE(window.empty());

    kqtest::ClipboardOwner clipboard(display);
    std::vector<EditKeyRow> rows = EditKeyRows();
    rows.push_back({"ctrl+shift+u 4 e 2 d space", "ab中Xcd", false});
    const struct {
        const char* kind;
        int y;                // of the edit in the window
        std::string letters;  // what it types for a, b, c, d and X
    } kinds[] = {{"plain", 22, "abcdX"}, {"password", 52, "abcdX"}, {"digits", 82, "12349"}, {"combo", 112, "abcdX"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        ASSERT_EQ(
            RunOn({"xdotool", "mousemove", "--window", window, "60", std::to_string(kind.y), "click", "1"}, display),
            0);
        for (const EditKeyRow& row : rows) {
            ASSERT_TRUE(clipboard.Hold(InLetters(row.clipboard, kind.letters)));
            std::vector<std::string> command{"xdotool", "key"};
            const std::vector<std::string> keys = EditKeyStrokes(row, kind.letters);
            command.insert(command.end(), keys.begin(), keys.end());
            ASSERT_EQ(RunOn(command, display), 0);
            std::string expected = InLetters(row.text, kind.letters);
            if (std::string(kind.kind) == "digits") {  // where only digits type
                expected.erase(
                    std::remove_if(expected.begin(), expected.end(), [](char c) { return c < '0' || c > '9'; }),
                    expected.end());
            }
            EXPECT_TRUE(demo.await(std::string(kind.kind) + " " + expected)) << row.keys;
        }
    }
}
