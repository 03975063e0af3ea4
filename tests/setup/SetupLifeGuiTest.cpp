// The setup tools' windows put through a desktop's life, with and without a window manager: the
// installer's and the uninstaller's first pages and the updater mid-download, minimised and
// restored from the taskbar, covered and uncovered, taken off the screen and put back. Each time
// the window must show again what it showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "DesktopLife.h"
#include "InstallerOnScreen.h"
#include "UpdaterRig.h"
#include "Xvfb.h"

namespace fs = std::filesystem;

namespace {

using kqtest::DesktopLife;

// The window through each step; its shots go to `shots`.
void ShowThroughLife(const std::string& display, const std::string& window, bool managed, const std::string& shots) {
    // The pointer away from everything it would light.
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "1", "1"}, display));
    DesktopLife life(display, window);
    ASSERT_TRUE(life.Valid());
    ASSERT_TRUE(life.TakeBefore(shots + "/before.png"));
    kqtest::LiveThrough(life, kqtest::DesktopSteps(managed), shots);
}

std::string ShotsOf(const std::string& name, bool managed) {
    return std::string(KQ_SETUP_LIFE_SHOTS) + "/" + name + (managed ? "-managed" : "-bare");
}

// A window manager for the test, unless every test has one already (KQ_TEST_WINDOW_MANAGER).
std::unique_ptr<kqtest::WindowManager> Manage(const std::string& display) {
    const char* running = std::getenv("KQ_TEST_WINDOW_MANAGER");
    if (running != nullptr && *running != '\0') return nullptr;
    return std::make_unique<kqtest::WindowManager>(display);
}

std::string ManagedName(bool managed) { return managed ? "Managed" : "Bare"; }

class SetupPageLife : public InstallerOnScreen, public ::testing::WithParamInterface<std::tuple<std::string, bool>> {};

TEST_P(SetupPageLife, ShowsTheFirstPageAgainAfterEachStep) {
    const auto& [program, managed] = GetParam();
    std::unique_ptr<kqtest::WindowManager> manager;
    if (managed) {
        manager = Manage(m_x.Name());
        ASSERT_TRUE(!manager || manager->Running());
    }
    kqtest::Screenshot shot({});
    Ending ending;
    if (program == "installer") {
        ending = StartPastQuestion([this] { return StartInstaller(); }, "life-installer.png", &shot);
    } else {
        // Outside the product's folder: it removes nothing of the test's.
        const fs::path copy = m_home.Root() / "copies/Life/KQUnInstall.exe";
        fs::create_directories(copy.parent_path());
        fs::copy_file(fs::path(KQ_PRODUCT_FOLDER) / "KQUnInstall.exe", copy);
        ending = StartPastQuestion([this, copy] { return StartProgram(copy); }, "life-uninstaller.png", &shot);
    }
    ASSERT_TRUE(ending);
    const std::string page = kqtest::FindWindow(m_x.Name(), kPageTitle);
    ASSERT_NE("", page);
    ShowThroughLife(m_x.Name(), page, managed, ShotsOf(program, managed));
}

INSTANTIATE_TEST_SUITE_P(SetupGui, SetupPageLife,
                         ::testing::Values(std::tuple(std::string("installer"), false),
                                           std::tuple(std::string("installer"), true),
                                           std::tuple(std::string("uninstaller"), false),
                                           std::tuple(std::string("uninstaller"), true)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
                             return std::get<0>(info.param) + ManagedName(std::get<1>(info.param));
                         });

class UpdaterLife : public ::testing::TestWithParam<bool> {};

// The dialog held mid-download: the second of two files is held back, so that its caption and bar
// stand still.
TEST_P(UpdaterLife, ShowsTheDialogAgainAfterEachStep) {
    const bool managed = GetParam();
    kqtest::XvfbDisplay x;
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    std::unique_ptr<kqtest::WindowManager> manager;
    if (managed) {
        manager = Manage(x.Name());
        ASSERT_TRUE(!manager || manager->Running());
    }
    UpdaterRig rig;
    const std::string first(100, 'a'), second(100, 'b');
    rig.Publish("/ddz/", {{"Bin/", "first.dat", first}, {"Bin/", "second.dat", second}});
    rig.Hold("/ddz/v1/Bin/second.dat");
    rig.Start("KQUpdate.exe", x.Name());
    ASSERT_TRUE(rig.Peer().WaitForRequest("/ddz/v1/Bin/second.dat", 1, UpdaterRig::kProgramWait));
    const std::string dialog = kqtest::FindWindow(x.Name(), "^Bin/second\\.dat:" + CrcOf(second) + "$");
    ASSERT_NE("", dialog);
    ShowThroughLife(x.Name(), dialog, managed, ShotsOf("updater", managed));
}

INSTANTIATE_TEST_SUITE_P(SetupGui, UpdaterLife, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return ManagedName(info.param); });

}  // namespace
