// Under Xvfb: the folder browser is a GTK folder chooser over its owner, accepted by typing a
// folder and Enter, cancelled with Escape; the owner's timers run while it is up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "Xvfb.h"

using kqtest::ChildProcess;
using kqtest::FindWindow;
using kqtest::RunOn;

namespace {

// Finds the visible dialog and gives it the keyboard; a window that vanishes under the focus
// request is looked for again.
std::string FocusWindow(const std::string& display, const std::string& title) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string window = FindWindow(display, title);
        if (!window.empty() && RunOn({"xdotool", "windowfocus", "--sync", window}, display) == 0) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

TEST(FolderDialogGui, ChooserIsAcceptedWithTypedFolderAndCancelledWithEscape) {
    TempFolder home;
    std::filesystem::path target = home.Path() / "install-here";
    std::filesystem::create_directories(target);

    kqtest::XvfbDisplay xvfb("1600x1200x24");
    const std::string& display = xvfb.Name();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ChildProcess demo(
        {FOLDER_DEMO_PATH},
        {"DISPLAY=" + display, "HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + (home.Path() / ".config").string(),
         "XDG_DATA_HOME=" + (home.Path() / ".local/share").string(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1",
         "FONTCONFIG_FILE=" KQ_FONTS_CONF,
         // A dialog used after GTK destroyed it warns first: that ends the demo.
         "G_DEBUG=fatal-warnings"});
    ASSERT_TRUE(demo.await("ready"));
    const std::string title = "^请选择安装目录:$";
    std::string dialog = FindWindow(display, title);
    ASSERT_FALSE(dialog.empty()) << "the folder dialog did not appear";
    EXPECT_TRUE(demo.await("tick, owner disabled")) << "the owner's timer runs and the owner is disabled";

    std::string shot = ::testing::TempDir() + "folder-dialog.png";
    ASSERT_EQ(kqtest::ShootWindow(display, title, shot), 0);
    kqtest::Screenshot png(shot);
    EXPECT_TRUE(png.Valid());
    EXPECT_GT(png.Width(), 200);

    dialog = FocusWindow(display, title);
    ASSERT_FALSE(dialog.empty()) << "the folder dialog took no focus";
    // Keys go to the focus, not to the window by name: the dialog goes away on the key's press,
    // before its release, which would then be sent to a window that is no more.
    ASSERT_EQ(RunOn({"xdotool", "key", "ctrl+l"}, display), 0);
    ASSERT_EQ(RunOn({"xdotool", "type", target.string() + "/"}, display), 0);
    ASSERT_EQ(RunOn({"xdotool", "key", "Return"}, display), 0);
    EXPECT_TRUE(demo.await("chosen " + target.string()));
    // The first dialog goes before the second is looked for, so the keys never reach a window
    // that is being destroyed.
    ASSERT_TRUE(kqtest::AwaitViewable(display, dialog, false));

    dialog = FocusWindow(display, title);
    ASSERT_FALSE(dialog.empty()) << "the second folder dialog did not appear";
    ASSERT_EQ(RunOn({"xdotool", "key", "Escape"}, display), 0);
    EXPECT_TRUE(demo.await("cancelled"));
    EXPECT_EQ(demo.wait(), 0);
}

}  // namespace
