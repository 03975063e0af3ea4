// The packaged installer's guards and refusals on screen, before anything is installed: the
// question while the user's hall runs, a second installer's box, the agree text turning red, and
// the folder page refusing a relative folder; and an uninstaller outside a product folder, which
// removes nothing. Shots are kept in the build tree.
#include <signal.h>

#include "Adopted.h"
#include "ChildProcess.h"
#include "InstallerOnScreen.h"
#include "PayloadFiles.h"
#include "SetupShots.h"

namespace fs = std::filesystem;
using kqtest::Screenshot;

namespace {

constexpr uint32_t kRed = 0xFF0000;

// Reddish pixels in the rectangle [left, right) x [top, bottom) of a shot.
int RedPixels(const Screenshot& shot, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) count += kqtest::Near(shot.Pixel(x, y), kRed, 60) ? 1 : 0;
    }
    return count;
}

fs::path SleepProgram() { return fs::exists("/usr/bin/sleep") ? fs::path("/usr/bin/sleep") : fs::path("/bin/sleep"); }

class InstallGuards : public InstallerOnScreen {};

}  // namespace

TEST_F(InstallGuards, TheQuestionASecondInstallerAndRefusalsInstallNothing) {
    Screenshot shot({});
    {
        // A hall of the user's runs in the install folder: the installer asks first, and "no" keeps
        // it and installs nothing.
        const fs::path hall = Product() / "Bin/KQClientHall.exe";
        fs::create_directories(hall.parent_path());
        fs::copy_file(SleepProgram(), hall);
        kqtest::ChildProcess running({hall.string(), "infinity"}, {}, false);
        const Ending installer = StartInstaller();
        ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-tip.png", &shot,
                               [](const Screenshot& s) { return s.Width() == kTipWidth; }));
        EXPECT_EQ(shot.Height(), 225);
        AnswerNo();
        EXPECT_EQ(installer(), 0);
        EXPECT_EQ(kill(running.pid(), 0), 0) << "the hall still runs";
    }
    fs::remove_all(Product());

    // A hall of the same name run from elsewhere is no part of the installation: no question, and
    // it runs on.
    const fs::path elsewhere = m_home.Root() / "elsewhere/KQClientHall.exe";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(SleepProgram(), elsewhere);
    kqtest::ChildProcess running({elsewhere.string(), "infinity"}, {}, false);
    const Ending installer = StartInstaller();
    ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-licence.png", &shot,
                           [](const Screenshot& s) { return s.Width() == kPageWidth || s.Width() == kTipWidth; }));
    ASSERT_EQ(shot.Width(), kPageWidth) << "the licence page, no question";
    EXPECT_EQ(shot.Height(), 360);
    EXPECT_EQ(kqtest::IconSizes(m_x.Name(), kqtest::FindWindow(m_x.Name(), kPageTitle)), "16 x 16;32 x 32;")
        << "the product's icon at both sizes";
    const int agreeBox[4] = {19, 322, 19 + 130, 322 + 20};
    EXPECT_EQ(RedPixels(shot, agreeBox[0], agreeBox[1], agreeBox[2], agreeBox[3]), 0);

    {
        // A second installer only says that one runs.
        const Ending second = StartInstaller();
        const std::string box = kqtest::FindWindow(m_x.Name(), "^Error$");
        ASSERT_FALSE(box.empty()) << "the second installer's box";
        Screenshot boxShot({});
        EXPECT_TRUE(ShootUntil(m_x.Name(), "^Error$", "install-second-box.png", &boxShot,
                               [](const Screenshot&) { return true; }));
        ASSERT_EQ(kqtest::RunOn({"xdotool", "windowfocus", "--sync", box, "key", "Return"}, m_x.Name()), 0);
        EXPECT_EQ(second(), 0);
    }

    ASSERT_EQ(Click(19 + 10, 322 + 10), 0) << "the agree box, unticked";
    ASSERT_EQ(Click(137 + 122, 225 + 22), 0) << "the install button";
    EXPECT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-licence-red.png", &shot, [&](const Screenshot& s) {
        return RedPixels(s, agreeBox[0], agreeBox[1], agreeBox[2], agreeBox[3]) > 20;
    })) << "the agree text turns red";

    ASSERT_EQ(Click(19 + 10, 322 + 10), 0) << "the agree box, ticked again";
    ASSERT_EQ(Click(394 + 54, 311 + 16), 0) << "the choose-folder button";
    const int message[4] = {150, 75, 150 + 130, 75 + 20};
    ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-folder.png", &shot, [&](const Screenshot& s) {
        return s.Pixel(5, 200) == 0x000000;  // the folder page's black background
    }));
    ASSERT_EQ(Click(20 + 300, 105 + 12), 0) << "into the folder edit";
    ASSERT_EQ(kqtest::RunOn({"xdotool", "key", "End"}, m_x.Name()), 0);
    ASSERT_EQ(kqtest::RunOn({"xdotool", "key", "--repeat", "300", "--delay", "5", "BackSpace"}, m_x.Name()), 0);
    ASSERT_EQ(kqtest::RunOn({"xdotool", "type", "--delay", "20", "games"}, m_x.Name()), 0);
    ASSERT_EQ(Click(413 + 44, 310 + 16), 0) << "the folder page's install button";
    EXPECT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-folder-refused.png", &shot, [&](const Screenshot& s) {
        return RedPixels(s, message[0], message[1], message[2], message[3]) > 20;
    })) << "a relative folder gives 请检查安装路径 in red";
    EXPECT_FALSE(fs::exists(Product()));
    EXPECT_FALSE(fs::exists(m_home.Root() / "home/games"));
    EXPECT_EQ(kill(running.pid(), 0), 0) << "the hall run from elsewhere still runs";
}

// An uninstaller copied into a folder of another name, or started through a link named as the
// product folder, deletes no file, but the links and the uninstall entry go and its last page is
// the usual one. A copy in an empty folder named like the product's leaves the web data of the
// installation the entry names. Only where nothing at all was there to remove does the last page
// say so.
TEST_F(InstallGuards, AnUninstallerOutsideTheEntrysFolderKeepsFilesAndWebData) {
    const kqtest::Screenshot removedPage(fs::path(KQ_UNINSTALL_PICTURES) / "214.png");
    const kqtest::Screenshot nothingRemovedPage(fs::path(KQ_UNINSTALL_PICTURES) / "218.png");
    ASSERT_TRUE(removedPage.Valid() && nothingRemovedPage.Valid());
    const uint32_t removedColour = removedPage.Pixel(510, 190);
    const uint32_t nothingRemovedColour = nothingRemovedPage.Pixel(510, 190);
    ASSERT_NE(removedColour, nothingRemovedColour);
    const fs::path desktopLink = m_home.Desktop() / "澜果视频秀.desktop";
    const fs::path webData = m_home.Root() / "config/Virlo_Entertainment/KQWebBrowser.exe/storage";
    const fs::path webCache = m_home.Root() / "cache/Virlo_Entertainment/KQWebBrowser.exe/cache";
    const fs::path copies = m_home.Root() / "copies";
    const struct {
        const char* how;
        fs::path folder;
        fs::path started;
        bool installed;     // the installation's link, entry and web data are there
        bool productNamed;  // the folder's own files go
    } cases[] = {
        {"a folder of another name", copies / "Uninstall", copies / "Uninstall/KQUnInstall.exe", true, false},
        {"a link named as the product folder", copies / "elsewhere",
         copies / "links/Virlo_Entertainment/KQUnInstall.exe", true, false},
        {"an empty folder named like the product's", copies / "Virlo_Entertainment",
         copies / "Virlo_Entertainment/KQUnInstall.exe", true, true},
        {"nothing installed, a folder of another name", copies / "Alone", copies / "Alone/KQUnInstall.exe", false,
         false},
    };
    fs::create_directories(copies / "links");
    fs::create_directory_symlink(copies / "elsewhere", copies / "links/Virlo_Entertainment");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (!c.installed) {
            fs::remove_all(m_home.Root() / "config/Virlo_Entertainment");
            fs::remove_all(m_home.Root() / "cache/Virlo_Entertainment");
        }
        if (c.installed) {
            WriteBytes(desktopLink, "the installation's link");
            WriteBytes(m_home.EntryValues(),
                       "[Values]\nUninstallString=" + (Product() / "KQUnInstall.exe").string() + "\n");
            WriteBytes(webData, "the installation's pages");
            WriteBytes(webCache, "the installation's cache");
        }
        const fs::path program = c.folder / "KQUnInstall.exe";
        fs::create_directories(c.folder);
        fs::copy_file(fs::path(KQ_PRODUCT_FOLDER) / "KQUnInstall.exe", program);
        WriteBytes(c.folder / "kept.txt", "kept");
        kqtest::Screenshot shot({});
        const Ending uninstaller =
            StartPastQuestion([&] { return StartProgram(c.started); }, "uninstall-foreign-confirm.png", &shot);
        ASSERT_TRUE(uninstaller);
        ASSERT_EQ(Click(22 + 97, 280 + 22), 0) << "the uninstall button";
        const uint32_t finishColour = c.installed || c.productNamed ? removedColour : nothingRemovedColour;
        EXPECT_TRUE(
            ShootUntil(m_x.Name(), kPageTitle, "uninstall-foreign-finish.png", &shot,
                       [&](const kqtest::Screenshot& s) { return kqtest::Near(s.Pixel(510, 190), finishColour, 2); }))
            << (finishColour == removedColour ? "the usual finish page" : "the page that says nothing was removed");
        ASSERT_EQ(Click(196 + 63, 280 + 22), 0) << "the finish button";
        EXPECT_EQ(uninstaller(), 0);
        EXPECT_TRUE(ChildrenEndWithZero({m_x.Pid()})) << "whatever it started has ended";
        EXPECT_EQ(fs::exists(program), !c.productNamed) << "its own file goes with a product folder only";
        EXPECT_EQ(fs::exists(c.folder / "kept.txt"), !c.productNamed);
        EXPECT_FALSE(fs::exists(desktopLink)) << "the links go wherever it was started";
        EXPECT_FALSE(fs::exists(m_home.EntryValues())) << "and so does the entry";
        EXPECT_EQ(fs::exists(webData), c.installed) << "the installation's web data stays";
        EXPECT_EQ(fs::exists(webCache), c.installed);
    }
}

// The uninstaller's keys: Escape on the first page is its cancel, which removes nothing; Enter on
// the last page is its 完成. A folder of another name keeps the test's files out of its reach.
TEST_F(InstallGuards, EscapeCancelsTheUninstallerAndEnterFinishesIt) {
    const kqtest::Screenshot removedPage(fs::path(KQ_UNINSTALL_PICTURES) / "214.png");
    ASSERT_TRUE(removedPage.Valid());
    const fs::path program = m_home.Root() / "copies/Keys/KQUnInstall.exe";
    fs::create_directories(program.parent_path());
    fs::copy_file(fs::path(KQ_PRODUCT_FOLDER) / "KQUnInstall.exe", program);
    WriteBytes(m_home.EntryValues(), "[Values]\nUninstallString=" + (Product() / "KQUnInstall.exe").string() + "\n");
    const auto press = [this](const std::string& window, const char* key) {
        return kqtest::RunOn({"xdotool", "windowfocus", "--sync", window, "key", key}, m_x.Name());
    };
    kqtest::Screenshot shot({});
    {
        const Ending uninstaller =
            StartPastQuestion([&] { return StartProgram(program); }, "uninstall-keys-confirm.png", &shot);
        ASSERT_TRUE(uninstaller);
        const std::string page = kqtest::FindWindow(m_x.Name(), kPageTitle);
        ASSERT_NE("", page);
        ASSERT_EQ(press(page, "Escape"), 0);
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), page, false)) << "Escape cancels";
        EXPECT_EQ(uninstaller(), 0);
        EXPECT_TRUE(fs::exists(m_home.EntryValues())) << "cancelled before anything went";
    }
    const Ending uninstaller =
        StartPastQuestion([&] { return StartProgram(program); }, "uninstall-keys-confirm.png", &shot);
    ASSERT_TRUE(uninstaller);
    ASSERT_EQ(Click(22 + 97, 280 + 22), 0) << "the uninstall button";
    ASSERT_TRUE(ShootUntil(
        m_x.Name(), kPageTitle, "uninstall-keys-finish.png", &shot,
        [&](const kqtest::Screenshot& s) { return kqtest::Near(s.Pixel(510, 190), removedPage.Pixel(510, 190), 2); }));
    const std::string finish = kqtest::FindWindow(m_x.Name(), kPageTitle);
    ASSERT_NE("", finish);
    ASSERT_EQ(press(finish, "Return"), 0);
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), finish, false)) << "Enter is 完成";
    EXPECT_EQ(uninstaller(), 0);
    EXPECT_FALSE(fs::exists(m_home.EntryValues()));
}

// The installer's keys: Enter is the going-on button of each page (立即安装 on the licence page, 安装
// on the folder page, 完成 on the last), Escape on the folder page its 返回. The pages' ids 1 and 2
// are no OK and cancel here (choose folder, back, the licence link, browse), so the keys must reach
// the buttons the pages name.
TEST_F(InstallGuards, EnterGoesOnAndEscapeGoesBackOnTheInstallersPages) {
    const auto press = [this](const std::string& window, const char* key) {
        return kqtest::RunOn({"xdotool", "windowfocus", "--sync", window, "key", key}, m_x.Name());
    };
    Screenshot shot({});
    const Ending installer = StartPastQuestion([this] { return StartInstaller(); }, "install-keys-licence.png", &shot);
    ASSERT_TRUE(installer);
    const std::string licence = kqtest::FindWindow(m_x.Name(), kPageTitle);
    ASSERT_NE("", licence);
    const int agreeBox[4] = {19, 322, 19 + 130, 322 + 20};
    ASSERT_EQ(Click(19 + 10, 322 + 10), 0) << "the agree box, unticked";
    ASSERT_EQ(press(licence, "Return"), 0);
    EXPECT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-keys-licence-red.png", &shot, [&](const Screenshot& s) {
        return RedPixels(s, agreeBox[0], agreeBox[1], agreeBox[2], agreeBox[3]) > 20;
    })) << "Enter is 立即安装, which asks for the agreement first";
    ASSERT_EQ(Click(19 + 10, 322 + 10), 0) << "the agree box, ticked again";

    ASSERT_EQ(Click(394 + 54, 311 + 16), 0) << "the choose-folder button";
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), licence, false));
    const std::string folder = kqtest::FindWindow(m_x.Name(), kPageTitle);
    ASSERT_NE("", folder);
    ASSERT_EQ(press(folder, "Escape"), 0);
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), folder, false)) << "Escape is 返回";
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), licence, true));
    EXPECT_FALSE(fs::exists(Product()));

    ASSERT_EQ(Click(394 + 54, 311 + 16), 0) << "the choose-folder button again";
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), folder, true));
    ASSERT_EQ(press(folder, "Return"), 0);
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), folder, false)) << "Enter is 安装";
    ASSERT_TRUE(m_statistics.WaitForRequest("/pc/clientstat!installstat.action", 1, std::chrono::seconds(120)))
        << "the report follows the finish page";
    // The progress page's bar stands full until it hides: an empty bar is the finish page.
    ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-keys-finish.png", &shot,
                           [](const Screenshot& s) { return BarFill(s, kBarColour) == 0; }));
    const std::string finish = kqtest::FindWindow(m_x.Name(), kPageTitle);
    ASSERT_NE("", finish);
    ASSERT_EQ(press(finish, "Return"), 0);
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), finish, false)) << "Enter is 完成";
    EXPECT_EQ(installer(), 0);
    EXPECT_TRUE(fs::exists(Product() / "KQUpdate.exe"));
    EXPECT_TRUE(fs::exists(m_home.EntryValues()));
}
