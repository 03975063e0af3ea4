// The packaged installer's quick path on screen, held mid-extraction; the finish page's start-now
// button running the installed updater against an update list with one file changed; the installed
// hall and room client running from the install folder, also against the development platform,
// where the member's notice page leaves neither the password digest nor a file of others' reach in
// the user's folders; and the uninstaller, started through its link, removing it all again, so
// that the user's folders list as before the installation. Shots are kept in the build tree.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "Adopted.h"
#include "ChildProcess.h"
#include "HoldGate.h"
#include "InstallerOnScreen.h"
#include "PayloadFiles.h"
#include "ProcessFacts.h"
#include "SetupShots.h"
#include "WrittenFile.h"
#include "common/Utilities.h"
#include "install/package/InstallerPackage.h"
#include "install/payload/Payload.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace fs = std::filesystem;
using kqtest::Screenshot;

namespace {

const char* const kHallTitle = "^澜果游戏平台$";
const char* const kRoomTitle = "^ViRlo_ALICE$";

const char* const kNoticeTitle = "^通知$";
// The user's folders; the scratch root beside them holds the test's own files. The runtime folder
// (sockets and locks of running programs, emptied at log-out) is searched but not listed.
const char* const kUserFolders[] = {"home", "data", "config", "cache"};
const char* const kSearchedFolders[] = {"home", "data", "config", "cache", "runtime"};
// Caches of the system's libraries that any graphical program fills: not the product's.
const std::set<std::string> kSystemCaches = {"cache/fontconfig", "cache/mesa_shader_cache",
                                             "cache/mesa_shader_cache_db"};

// Each entry of the user's folders by its path below `root`, folders ending in '/'.
std::set<std::string> HomeListing(const fs::path& root) {
    std::set<std::string> listing;
    for (const char* folder : kUserFolders) {
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string name = it->path().lexically_relative(root).generic_string();
            if (kSystemCaches.count(name)) {
                it.disable_recursion_pending();
                continue;
            }
            listing.insert(name + (it->symlink_status().type() == fs::file_type::directory ? "/" : ""));
        }
    }
    return listing;
}

// The files of the user's folders that hold `text`.
std::vector<std::string> FilesHolding(const fs::path& root, const std::string& text) {
    std::vector<std::string> holding;
    for (const char* folder : kSearchedFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.symlink_status().type() == fs::file_type::regular &&
                ReadBytes(entry.path()).find(text) != std::string::npos) {
                holding.push_back(entry.path().lexically_relative(root).generic_string());
            }
        }
    }
    return holding;
}

// The entries below `folder` that others could reach: each folder must be 0700, each file 0600.
std::vector<std::string> NotTheUsersAlone(const fs::path& folder) {
    std::vector<std::string> open;
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(folder, missing)) {
        const bool isFolder = entry.symlink_status().type() == fs::file_type::directory;
        if (ModeOf(entry.path()) != (isFolder ? 0700u : 0600u)) open.push_back(entry.path().string());
    }
    return open;
}

// The room window is laid out and its user's corner of the title bar (blank while loading) drawn.
bool RoomDrawn(const Screenshot& shot) {
    std::set<uint32_t> colours;
    for (int y = 0; y < 36; y += 2) {
        for (int x = 680; x < 920; x += 2) colours.insert(shot.Pixel(x, y));
    }
    return shot.Width() == 1024 && colours.size() > 8;
}

class InstalledProduct : public InstallerOnScreen {
protected:
    // The quick path, held before the middle entry of the archive (which lists the product files
    // in order) with half the bar filled, then let go to the finish page and its report.
    void InstallHeldMidway(Ending* installer) {
        Screenshot shot({});
        const std::vector<std::string> packed = ProductFiles(KQ_PRODUCT_FOLDER);
        const std::string middle = packed[packed.size() / 2];
        HoldGate gate(m_home.Root() / "install-gate", middle);
        *installer = StartPastQuestion([this] { return StartInstaller(); }, "install-licence.png", &shot);
        ASSERT_TRUE(*installer);

        ASSERT_EQ(Click(137 + 122, 225 + 22), 0) << "the install button";
        ASSERT_TRUE(gate.AwaitArrival()) << "the extraction reaches " << middle;
        EXPECT_FALSE(fs::exists(Product() / middle)) << "held before that entry";
        EXPECT_TRUE(fs::exists(Product() / packed.front()));
        ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-progress.png", &shot,
                               [](const Screenshot& s) { return BarFill(s, kBarColour) > 0.4; }));
        EXPECT_NEAR(BarFill(shot, kBarColour), 0.5, 0.05) << "half of the entries written";
        gate.Release();

        const auto report =
            m_statistics.WaitForRequest("/pc/clientstat!installstat.action", 1, std::chrono::seconds(60));
        ASSERT_TRUE(report) << "the report follows the finish page";
        EXPECT_EQ(report->body, "downtype=1111&guid=" + platform::ToUtf8(platform::shell::MachineUuid()));
        ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "install-finish.png", &shot,
                               [](const Screenshot& s) { return BarFill(s, kBarColour) == 0; }));
    }

    // The packaged files byte for byte and mode for mode, WebNeed.xml for 1111, links and key.
    void ExpectInstalledTree() {
        for (const std::string& name : ProductFiles(KQ_PRODUCT_FOLDER)) {
            const fs::path source = fs::path(KQ_PRODUCT_FOLDER) / name;
            m_packaged[name] = {ReadBytes(source), ModeOf(source) & 0755};  // a new entry gets at most 0755
        }
        m_packaged["Bin/Resources/WebNeed.xml"] = {WebNeedXmlText(1111), 0644};
        EXPECT_TRUE(TreeOf(Product()) == m_packaged) << "the installed tree is the packaged one";
        EXPECT_TRUE(fs::exists(m_home.Desktop() / "澜果视频秀.desktop"));
        EXPECT_TRUE(fs::exists(m_home.Programs() / "Virlo_Entertainment/卸载澜果.desktop"));
        EXPECT_TRUE(fs::exists(m_home.EntryValues()));
    }

    // Start now: the installer ends, the installed updater and its copy take the changed file and
    // end with 0, and the installed hall runs with "start" in the product folder. Its pid.
    pid_t StartNow(const Ending& installer) {
        const std::string fonts = ReadBytes(Product() / "Bin/fonts.conf") + "<!-- the next release -->\n";
        PublishUpdate("Bin/fonts.conf", fonts);
        EXPECT_EQ(Click(25 + 112, 260 + 22), 0) << "the start-now button";
        EXPECT_EQ(installer(), 0);
        const pid_t hall = AwaitChildRunning(Product() / "Bin/KQClientHall.exe", {m_x.Pid()});
        EXPECT_GT(hall, 0) << "the updater and its copy end with 0 and leave the hall running";
        if (hall <= 0) return hall;
        const std::vector<std::string> arguments = CommandLineOf(hall);
        EXPECT_EQ(std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()),
                  std::vector<std::string>{"start"});
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(hall) + "/cwd"), Product());
        EXPECT_EQ(ReadBytes(Product() / "Bin/fonts.conf"), fonts);
        EXPECT_EQ(ModeOf(Product() / "Bin/fonts.conf"), m_packaged["Bin/fonts.conf"].mode);
        EXPECT_FALSE(fs::exists(Product() / "_update.exe"));
        EXPECT_EQ(m_updates.Requests().size(), 2u) << "the list and the one changed file";
        return hall;
    }

    // The room client started from there loads the installed libraries, not the build's. Its
    // developer switch finds no accounts in the installed product and says so in a box.
    void ExpectRoomClientUsesInstalledLibraries() {
        kqtest::ChildProcess room({(Product() / "Bin/KQAVClient.exe").string(), "pqlanteromx"}, {}, false);
        ASSERT_FALSE(kqtest::FindWindow(m_x.Name(), "^错误$").empty());
        for (const char* library : {"libVidlink.so", "libKite2D.so"}) {
            EXPECT_EQ(MappedFiles(room.pid(), library), std::set<fs::path>{Product() / "Bin" / library}) << library;
        }
    }

    // The development platform starts the installed hall: its register link carries the installed
    // CompanyID, a member logs in, and the video button opens the room in the installed room client.
    // Closing the hall ends the room client and the platform.
    void MeetThePlatform() {
        const fs::path platformProgram = m_home.Root() / "platform/kq_platform";
        fs::create_directories(platformProgram.parent_path());
        fs::copy_file(KQ_PLATFORM_PROGRAM, platformProgram);  // its log stays beside it
        const fs::path opened = m_home.Root() / "opened.txt";
        const fs::path browser = m_home.Root() / "bin/xdg-open";
        fs::create_directories(browser.parent_path());
        WriteBytes(browser,
                   "#!/bin/sh\nprintf '%s\\n' \"$*\" > '" + opened.string() + ".new' && mv '" + opened.string() +
                       ".new' '" + opened.string() + "'\n",
                   0755);
        kqtest::ChildProcess platform({platformProgram.string(), "--run-hall", "--no-stream", "--base-port", "0",
                                       "--product", (Product() / "Bin").string()},
                                      {"PATH=" + browser.parent_path().string() + ":" + std::getenv("PATH")});
        ASSERT_NE("", platform.awaitPart("kq_platform: hall started"));
        const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
        ASSERT_NE("", login);

        ASSERT_EQ(ClickOn(kHallTitle, 190 + 52, 360 + 22), 0) << "the register button";
        const std::string address = kqtest::ReadWhenWritten(opened);
        EXPECT_NE(address.find("/regedit1111"), std::string::npos) << address;

        ASSERT_EQ(ClickOn(kHallTitle, 55 + 120, 175 + 13), 0) << "the account field";
        ASSERT_EQ(kqtest::RunOn({"xdotool", "type", "--delay", "30", "alice"}, m_x.Name()), 0);
        ASSERT_EQ(ClickOn(kHallTitle, 55 + 120, 212 + 13), 0) << "the password field";
        ASSERT_EQ(kqtest::RunOn({"xdotool", "type", "--delay", "30", "alice123"}, m_x.Name()), 0);
        ASSERT_EQ(ClickOn(kHallTitle, 173, 305), 0) << "log in";
        const std::string request = platform.awaitPart("KQPUserLoginReq {");
        EXPECT_NE(request.find("\"ALICE\""), std::string::npos) << request;
        ASSERT_NE("", platform.awaitPart("out 0x0805100E"));  // the last reply of the login sequence
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), login, false));
        const std::string hall = kqtest::FindWindow(m_x.Name(), kHallTitle);
        ASSERT_NE("", hall);
        ASSERT_NO_FATAL_FAILURE(OpenAndCloseTheNoticePage(&platform));
        ASSERT_EQ(ClickOn(kHallTitle, 450, 20), 0) << "the video button";
        ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kRoomTitle));
        ASSERT_NE("", platform.awaitPart("KQAVRoomEnterReq"));
        Screenshot room({});
        EXPECT_TRUE(ShootUntil(m_x.Name(), kRoomTitle, "installed-room.png", &room,
                               [](const Screenshot& s) { return RoomDrawn(s); }));

        ASSERT_EQ(kqtest::RunOn({"xdotool", "windowraise", hall}, m_x.Name()), 0);
        ASSERT_EQ(ClickOn(kHallTitle, 1004, 20), 0) << "the hall's close button";
        ASSERT_EQ(ClickOn("^关闭提示$", 92, 278), 0) << "quit";
        ASSERT_NE("", platform.awaitPart("kq_platform: the hall ended"));
        EXPECT_EQ(platform.wait(), 0);
    }

    // The personal info's notice button: the notice page, whose address carries the password digest,
    // shows and is closed again.
    void OpenAndCloseTheNoticePage(kqtest::ChildProcess* platform) {
        ASSERT_EQ(ClickOn(kHallTitle, 1 + 355 + 23, 40 + 105 + 12), 0) << "the notice button";
        ASSERT_NE("", platform->awaitPart("GET /notice?s1=ALICE&s2=" + m_digest));
        const std::string notice = kqtest::FindWindow(m_x.Name(), kNoticeTitle);
        ASSERT_NE("", notice);
        Screenshot shot({});
        EXPECT_TRUE(ShootUntil(m_x.Name(), kNoticeTitle, "installed-notice.png", &shot, [](const Screenshot& s) {
            return s.Count(0xFFFFFF, 0, 0, 810, 100) > 810 * 50;  // the page's white, with its query in black
        }));
        const HWND window = FindWindowW(nullptr, L"通知");
        ASSERT_NE(window, nullptr);
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), notice, false));
    }

    // What the hall's web pages kept: in the product's own folders, the user's alone, and nowhere
    // the digest.
    void ExpectWebDataPrivate() {
        for (const char* folder : {"config/Virlo_Entertainment", "cache/Virlo_Entertainment"}) {
            const fs::path kept = m_home.Root() / folder;
            EXPECT_TRUE(fs::is_directory(kept)) << kept;
            EXPECT_EQ(ModeOf(kept), 0700u) << kept;
            EXPECT_EQ(NotTheUsersAlone(kept), std::vector<std::string>{});
        }
        EXPECT_EQ(FilesHolding(m_home.Root(), m_digest), std::vector<std::string>{});
    }

    // "卸载澜果" through its link: confirm, progress held before the links go, finish; afterwards
    // folder, links and key are gone.
    void UninstallThroughLink() {
        Screenshot shot({});
        HoldGate gate(m_home.Root() / "uninstall-gate", "links");
        const Ending uninstaller =
            StartPastQuestion([this] { return StartThroughLink(UninstallLink()); }, "uninstall-confirm.png", &shot);
        ASSERT_TRUE(uninstaller);
        ASSERT_EQ(Click(22 + 97, 280 + 22), 0) << "the uninstall button";
        ASSERT_TRUE(gate.AwaitArrival()) << "the uninstaller reaches the links";
        EXPECT_FALSE(fs::exists(Product() / "Bin"));
        EXPECT_TRUE(fs::exists(m_home.EntryValues())) << "the links and the key go after the files";
        EXPECT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "uninstall-progress.png", &shot,
                               [](const Screenshot& s) { return BarFill(s, kBarColour) > 0.9; }));
        gate.Release();
        ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "uninstall-finish.png", &shot, [&](const Screenshot& s) {
            return BarFill(s, kBarColour) == 0 && !fs::exists(m_home.EntryValues());
        }));
        EXPECT_FALSE(fs::exists(m_home.Desktop() / "澜果视频秀.desktop"));
        EXPECT_FALSE(fs::exists(m_home.Programs() / "Virlo_Entertainment"));
        ASSERT_EQ(Click(196 + 63, 280 + 22), 0) << "the finish button";
        EXPECT_EQ(uninstaller(), 0);
        EXPECT_FALSE(fs::exists(Product())) << "the program file and then its folder are gone";
    }

    // The update servers' list: the installed product with one file changed, as the update-list
    // tool writes it; only the changed file is served.
    void PublishUpdate(const std::string& changed, const std::string& bytes) {
        const fs::path release = m_home.Root() / "release";
        for (const auto& entry : fs::recursive_directory_iterator(Product())) {
            const fs::path to = release / fs::relative(entry.path(), Product());
            if (entry.is_directory())
                fs::create_directories(to);
            else
                fs::create_hard_link(entry.path(), to);
        }
        fs::remove(release / changed);
        WriteBytes(release / changed, bytes);
        const std::string command = std::string(KQ_UPDATE_LIST_TOOL) + " --version v1/ '" + release.string() + "'";
        FILE* tool = popen(command.c_str(), "r");
        ASSERT_NE(tool, nullptr);
        std::string list;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, tool)) > 0;) list.append(buffer, got);
        ASSERT_EQ(pclose(tool), 0);
        m_updates.Page("/ddz/update.xml", kqpeer::HttpResponse::Page(list, "text/xml"));
        m_updates.Page("/ddz/v1/" + changed, kqpeer::HttpResponse::Page(bytes, "application/octet-stream"));
    }

    // The quick path to its finish page, closed there with the finish button.
    void InstallAndFinish() {
        Screenshot shot({});
        const Ending installer = StartPastQuestion([this] { return StartInstaller(); }, "platform-licence.png", &shot);
        ASSERT_TRUE(installer);
        ASSERT_EQ(Click(137 + 122, 225 + 22), 0) << "the install button";
        ASSERT_TRUE(ShootUntil(m_x.Name(), kPageTitle, "platform-finish.png", &shot, [this](const Screenshot& s) {
            return BarFill(s, kBarColour) == 0 && fs::exists(Product() / "KQUpdate.exe");
        }));
        ASSERT_EQ(Click(365 + 63, 260 + 22), 0) << "the finish button";
        ASSERT_EQ(installer(), 0);
    }

    std::map<std::string, TreeFile> m_packaged;
    std::string m_digest = [] {
        std::string digest;
        Md5HexUpperNarrow("alice123", &digest);
        return digest;
    }();
};

}  // namespace

TEST_F(InstalledProduct, QuickPathStartNowThePlatformAndTheUninstallLink) {
    // A user's desktop and menu folders are there before any installation.
    fs::create_directories(m_home.Desktop());
    fs::create_directories(m_home.Programs());
    const std::set<std::string> before = HomeListing(m_home.Root());
    Ending installer;
    ASSERT_NO_FATAL_FAILURE(InstallHeldMidway(&installer));
    ExpectInstalledTree();
    const pid_t hall = StartNow(installer);
    ASSERT_GT(hall, 0);
    ExpectRoomClientUsesInstalledLibraries();
    kill(hall, SIGKILL);
    waitpid(hall, nullptr, 0);
    ASSERT_NO_FATAL_FAILURE(MeetThePlatform());
    ExpectWebDataPrivate();
    UninstallThroughLink();
    EXPECT_EQ(HomeListing(m_home.Root()), before) << "nothing of the product stays in the user's folders";
}

// The installed updater, started through the desktop link and pointed at the running development
// platform for one run (the platform
// takes a free port, not the build's default), fetches the platform's update base, which lists the
// installed folder itself, and leaves the installed hall at its login window.
TEST_F(InstalledProduct, TheInstalledUpdaterMeetsThePlatformAndStartsTheHall) {
    ASSERT_NO_FATAL_FAILURE(InstallAndFinish());
    const fs::path platformProgram = m_home.Root() / "platform/kq_platform";
    fs::create_directories(platformProgram.parent_path());
    fs::copy_file(KQ_PLATFORM_PROGRAM, platformProgram);  // its log stays beside it
    kqtest::ChildProcess platform({platformProgram.string(), "--quiet", "--no-stream", "--base-port", "0", "--product",
                                   (Product() / "Bin").string()});
    ASSERT_NE("", platform.awaitPart("kq_platform: update base "));
    const std::string started = platform.awaitPart("kq_platform: hall 127.0.0.1:");
    const size_t web = started.find("web http://127.0.0.1:");
    ASSERT_NE(web, std::string::npos) << started;
    const std::string base = "http://127.0.0.1:" + std::to_string(std::stoi(started.substr(web + 21)));
    for (const char* server : {"KQ_UPDATE_SERVER_1", "KQ_UPDATE_SERVER_2", "KQ_PRODUCT_SITE"}) {
        setenv(server, base.c_str(), 1);
    }

    // Started as the user starts the product: the desktop link, which runs the updater in its folder.
    const Ending updater = StartThroughLink(m_home.Desktop() / "澜果视频秀.lnk");
    // The platform writes lines of its own meanwhile: the list's request is awaited for a while.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (std::string line = platform.line(); !line.empty() && std::chrono::steady_clock::now() < deadline;
         line = platform.line()) {
        seen += line + "\n";
        if (line.find("GET /ddz/update.xml") != std::string::npos) break;
    }
    ASSERT_NE(seen.find("GET /ddz/update.xml"), std::string::npos) << seen;
    EXPECT_EQ(updater(), 0) << "the updater and its copy end with 0";
    // The login window first: by then the hall, a child of the updater's copy, runs its program.
    const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", login) << "the hall's login window shows";
    const pid_t hall = AwaitChildRunning(Product() / "Bin/KQClientHall.exe", {m_x.Pid(), platform.pid()});
    ASSERT_GT(hall, 0) << "the installed hall runs";
    Screenshot shot({});
    EXPECT_TRUE(ShootUntil(m_x.Name(), kHallTitle, "platform-login.png", &shot,
                           [](const Screenshot& s) { return s.Width() > 0; }));
    EXPECT_TRUE(m_updates.Requests().empty()) << "the build's servers were not asked";
    kill(hall, SIGKILL);
    waitpid(hall, nullptr, 0);
    kill(platform.pid(), SIGTERM);
    EXPECT_EQ(platform.wait(), 0);
}
