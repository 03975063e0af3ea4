// The packaged installer tried as a new user would, on an X server: the licence page, the quick
// path to the finish page with the installation report, the installed tree byte for byte and mode
// for mode, and the installed uninstaller removing it all again. Shots are kept in the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "PayloadFiles.h"
#include "SetupHome.h"
#include "XShots.h"
#include "install/package/InstallerPackage.h"
#include "install/payload/Payload.h"
#include "peer/HttpPeer.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace fs = std::filesystem;

namespace {

const char* const kPageTitle = "^澜果娱乐平台$";

// Clicks the visible page at a point of its client area.
int Click(int left, int top)
{
    return Wait(Spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name", kPageTitle, "mousemove", "--window",
                       "%1", std::to_string(left), std::to_string(top), "click", "1"}));
}

// Starts a setup program until its first page shows. Room clients of other tests may run meanwhile:
// their question is answered no, which ends the program without touching them, and it starts again.
pid_t StartPastQuestion(const Xvfb& x, const std::string& program, const std::string& shotName, Shot* shot)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const pid_t pid = Spawn({program});
        if (!ShootUntil(x, kPageTitle, shotName, shot, [](const Shot& s) { return s.Width() == 520 || s.Width() == 369; })) {
            return -1;
        }
        if (shot->Width() == 520) return pid;
        Click(185 + 60, 145 + 20);  // "no"
        Wait(pid);
    }
    return -1;
}

class InstallShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(x_.Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", x_.Display().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("FONTCONFIG_FILE", KQ_FONTS_CONF, 1);
        setenv("KQ_STATISTICS_HOST", statistics_.Url("").c_str(), 1);
        installer_ = home_.Root() / "download/KQInstall.exe";
        fs::create_directories(installer_.parent_path());
        ASSERT_EQ(Wait(Spawn({KQ_MAKE_INSTALLER, KQ_BARE_INSTALLER, KQ_PRODUCT_FOLDER, "1111", installer_.string()})), 0);
    }

    fs::path Product() const { return home_.Data() / "Virlo_Entertainment"; }

    Xvfb x_;
    SetupHome home_;
    kqpeer::HttpPeer statistics_;
    fs::path installer_;
};

}  // namespace

TEST_F(InstallShots, QuickPathInstallsTheProductAndTheUninstallerRemovesIt)
{
    Shot shot;
    const pid_t installer = StartPastQuestion(x_, installer_.string(), "install-licence.png", &shot);
    ASSERT_GT(installer, 0);
    EXPECT_EQ(shot.Height(), 360);

    ASSERT_EQ(Click(137 + 122, 225 + 22), 0) << "the install button";
    const auto report = statistics_.WaitForRequest("/pc/clientstat!installstat.action", 1, std::chrono::seconds(60));
    ASSERT_TRUE(report) << "the report follows the finish page";
    EXPECT_EQ(report->body, "downtype=1111&guid=" + platform::ToUtf8(platform::shell::MachineUuid()));
    ASSERT_TRUE(ShootUntil(x_, kPageTitle, "install-finish.png", &shot, [](const Shot&) { return true; }));

    std::map<std::string, TreeFile> expected;
    for (const std::string& name : ProductFiles(KQ_PRODUCT_FOLDER)) {
        const fs::path packed = fs::path(KQ_PRODUCT_FOLDER) / name;
        expected[name] = {ReadBytes(packed), ModeOf(packed) & 0755};  // a new entry gets at most 0755
    }
    expected["Bin/Resources/WebNeed.xml"] = {WebNeedXmlText(1111), 0644};
    EXPECT_TRUE(TreeOf(Product()) == expected) << "the installed tree is the packaged one";
    EXPECT_TRUE(fs::exists(home_.Desktop() / "澜果视频秀.desktop"));
    EXPECT_TRUE(fs::exists(home_.Programs() / "Virlo_Entertainment/卸载澜果.desktop"));
    EXPECT_TRUE(fs::exists(home_.EntryValues()));

    ASSERT_EQ(Click(365 + 63, 260 + 22), 0) << "the finish button";
    EXPECT_EQ(Wait(installer), 0);

    const pid_t uninstaller = StartPastQuestion(x_, (Product() / "KQUnInstall.exe").string(), "uninstall-confirm.png", &shot);
    ASSERT_GT(uninstaller, 0);
    ASSERT_EQ(Click(22 + 97, 280 + 22), 0) << "the uninstall button";
    ASSERT_TRUE(ShootUntil(x_, kPageTitle, "uninstall-finish.png", &shot, [&](const Shot&) {
        return !fs::exists(home_.EntryValues()) && !fs::exists(Product() / "Bin");
    }));
    EXPECT_FALSE(fs::exists(home_.Desktop() / "澜果视频秀.desktop"));
    EXPECT_FALSE(fs::exists(home_.Programs() / "Virlo_Entertainment"));
    ASSERT_EQ(Click(196 + 63, 280 + 22), 0) << "the finish button";
    EXPECT_EQ(Wait(uninstaller), 0);
    EXPECT_FALSE(fs::exists(Product())) << "the program file and then its folder are gone";
}
