// The skin gallery under Xvfb, tried as a new user would with xdotool: hover, press, tick, type,
// open the drop-down menu, slide the drawer out, drag the list's thumb, follow the links, move,
// maximise, minimise and close the window. Screenshots of each step are kept in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "Xvfb.h"

#include <cairo.h>

using kqtest::ChildProcess;
using kqtest::RunOn;
using kqtest::Screenshot;

namespace {

// The caption buttons' pitch: the width of the close button's normal picture (Part of the skinned
// dialog's layout), read from the product's skin folder.
int CaptionButtonWidth() {
    cairo_surface_t* close = cairo_image_surface_create_from_png(RESOURCES_DIR "Skin0/SysBtn/close_0_1.png");
    const int width = cairo_image_surface_get_width(close);
    cairo_surface_destroy(close);
    return width;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(SHOTS_DIR);
        // It writes what it was given to its file, and says so on the gallery's output, which it
        // inherits.
        std::ofstream(m_opener) << "#!/bin/sh\necho \"$@\" >> " << m_opened << "\necho \"opened $@\"\n";
        std::filesystem::permissions(m_opener, std::filesystem::perms::owner_all);
        m_xvfb = std::make_unique<kqtest::XvfbDisplay>("1280x800x24");
        m_display = m_xvfb->Name();
        ASSERT_FALSE(m_display.empty()) << "Xvfb did not start";
        std::string path = m_folder.Narrow() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        m_gallery = std::make_unique<ChildProcess>(
            std::vector<std::string>{GALLERY_PATH, RESOURCES_DIR},
            std::vector<std::string>{"DISPLAY=" + m_display, "FONTCONFIG_FILE=" KQ_FONTS_CONF, "PATH=" + path});
        ASSERT_TRUE(m_gallery->await("ready"));
        m_hall = find("^Skin Gallery$");
        m_setup = find("^Setup Gallery$");
        ASSERT_FALSE(m_hall.empty());
        ASSERT_FALSE(m_setup.empty());
    }

    std::string find(const std::string& title) { return kqtest::FindWindow(m_display, title); }

    static std::string shotFile(const std::string& name) { return std::string(SHOTS_DIR) + "/" + name + ".png"; }

    // Saves the window's picture as SHOTS_DIR/<name>.png and gives it back.
    Screenshot shot(const std::string& name, const std::string& title = "^Skin Gallery$") {
        EXPECT_EQ(kqtest::ShootWindow(m_display, title, shotFile(name)), 0);
        Screenshot png(shotFile(name));
        EXPECT_TRUE(png.Valid()) << name;
        return png;
    }

    // Shots until a pixel of the row from x0 to x1 differs from `before` (the window repaints on
    // its own time).
    Screenshot shotUntilChanged(const std::string& name, int x0, int y, const Screenshot& before, int x1 = -1) {
        auto changed = [&](const Screenshot& png) {
            for (int x = x0; x <= std::max(x0, x1); ++x) {
                if (png.Pixel(x, y) != before.Pixel(x, y)) return true;
            }
            return false;
        };
        Screenshot png = kqtest::ShootWindowUntil(m_display, "^Skin Gallery$", shotFile(name), changed);
        EXPECT_TRUE(png.Valid()) << name;
        if (!changed(png)) ADD_FAILURE() << name << ": nothing changed at y " << y;
        return png;
    }

    int xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunOn(std::move(args), m_display);
    }
    void moveTo(int x, int y) {
        ASSERT_EQ(xdo({"mousemove", "--window", m_hall, std::to_string(x), std::to_string(y)}), 0);
    }
    void click(int x, int y) {
        moveTo(x, y);
        ASSERT_EQ(xdo({"click", "1"}), 0);
    }

    Geometry geometry() {
        ChildProcess p({"timeout", "20", "xdotool", "getwindowgeometry", "--shell", m_hall}, {"DISPLAY=" + m_display});
        Geometry g;
        for (std::string line = p.line(); !line.empty(); line = p.line()) {
            int value = std::atoi(line.substr(line.find('=') + 1).c_str());
            if (line.rfind("X=", 0) == 0) g.x = value;
            if (line.rfind("Y=", 0) == 0) g.y = value;
            if (line.rfind("WIDTH=", 0) == 0) g.width = value;
            if (line.rfind("HEIGHT=", 0) == 0) g.height = value;
        }
        return g;
    }

    // The window's geometry once `reached` holds of it (X applies a move or a resize a moment after
    // the program asked for it); the last one read when 20 s have passed.
    Geometry awaitGeometry(const std::function<bool(const Geometry&)>& reached) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        Geometry g = geometry();
        while (!reached(g) && std::chrono::steady_clock::now() < limit) g = geometry();
        return g;
    }

    std::string opened() {
        std::ifstream in(m_opened);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    TempFolder m_folder;
    std::string m_opener = m_folder.Narrow() + "xdg-open";
    std::string m_opened = m_folder.Narrow() + "opened";
    std::unique_ptr<kqtest::XvfbDisplay> m_xvfb;
    std::unique_ptr<ChildProcess> m_gallery;
    std::string m_display, m_hall, m_setup;
};

}  // namespace

TEST_F(Gallery, ANewUserTriesEveryControl) {
    Screenshot rest = shot("hall-at-rest");
    Screenshot setup = shot("setup-at-rest", "^Setup Gallery$");
    EXPECT_EQ(rest.Pixel(5, 250), 0x9F9F9Fu) << "the hall's background colour";
    EXPECT_EQ(setup.Pixel(5, 190), 0x373460u) << "the setup tools' background colour";

    // The login button: hovered, then pressed.
    moveTo(70, 72);
    Screenshot hovered = shotUntilChanged("button-hovered", 70, 62, rest);
    EXPECT_NE(hovered.Pixel(70, 62), rest.Pixel(70, 62));
    ASSERT_EQ(xdo({"mousedown", "1"}), 0);
    Screenshot pressed = shotUntilChanged("button-pressed", 70, 62, hovered);
    EXPECT_NE(pressed.Pixel(70, 62), hovered.Pixel(70, 62));
    ASSERT_EQ(xdo({"mouseup", "1"}), 0);

    // The check box ticks through the standard button.
    click(28, 110);
    EXPECT_TRUE(m_gallery->await("check 1"));
    shotUntilChanged("checkbox-ticked", 28, 110, rest);

    // The password field: its prompt at rest, masked text once typed.
    click(120, 170);
    ASSERT_EQ(xdo({"type", "--delay", "50", "abc"}), 0);
    shotUntilChanged("password-typed", 20, 170, rest, 200);

    // The drop-down button's menu, worked with the keyboard.
    click(185, 72);
    shotUntilChanged("drop-down-menu", 185, 100, rest);
    ASSERT_EQ(xdo({"key", "Down", "Return"}), 0);
    EXPECT_TRUE(m_gallery->await("menu 501"));

    // The drawer slides out while the pointer rests on its right strip.
    moveTo(570, 170);
    shotUntilChanged("drawer-out", 450, 170, rest);

    // The list scrolls when its thumb is dragged: the bar applies the drag at its timer's ticks,
    // so the button stays down until the list has moved.
    moveTo(574, 312);
    ASSERT_EQ(xdo({"mousedown", "1"}), 0);
    moveTo(574, 420);
    shotUntilChanged("list-scrolled", 20, 330, rest, 560);
    ASSERT_EQ(xdo({"mouseup", "1"}), 0);

    // The notice bar's text comes in from the right on its own.
    shotUntilChanged("notice-scrolling", 80, 266, rest, 520);

    // Links: the web address reaches the browser opener, the program path does not.
    click(30, 204);
    EXPECT_TRUE(m_gallery->await("opened http://example.test/skin"));
    EXPECT_EQ(opened(), "http://example.test/skin\n");
    click(130, 204);
    click(28, 110);
    EXPECT_TRUE(m_gallery->await("check 0"));
    EXPECT_EQ(opened(), "http://example.test/skin\n") << "the other link opened nothing";

    // A caption drag moves the window.
    Geometry before = geometry();
    moveTo(250, 20);
    ASSERT_EQ(xdo({"mousedown", "1"}), 0);
    ASSERT_EQ(xdo({"mousemove_relative", "--sync", "60", "40"}), 0);
    ASSERT_EQ(xdo({"mouseup", "1"}), 0);
    const Geometry after = awaitGeometry([&](const Geometry& g) { return g.x != before.x; });
    EXPECT_NE(after.x, before.x);
    EXPECT_NE(after.y, before.y);

    // Maximised it fills the screen (Xvfb's work area); the maximise button sits left of close.
    const int pitch = CaptionButtonWidth();
    ASSERT_GT(pitch, 0);
    click(600 - 2 * pitch + pitch / 2, 12);
    EXPECT_TRUE(m_gallery->await("maximized"));
    const Geometry full = awaitGeometry([](const Geometry& g) { return g.width == 1280; });
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 800);
    shot("maximized");

    // Minimise, then close: the gallery ends.
    click(1280 - 3 * pitch + pitch / 2, 12);
    EXPECT_TRUE(m_gallery->await("minimized"));
    click(1280 - pitch / 2, 12);
    EXPECT_EQ(m_gallery->wait(), 0);
}
