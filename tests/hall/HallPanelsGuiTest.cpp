// The real hall against the development platform under Xvfb: entered as a guest, its panels
// filled from the platform, its dialogs opened by clicks, each shot into the build's
// "hall-panel-shots" folder.
#include "Lineup.h"
#include "WebSite.h"

#include "common/Utilities.h"

#include "ChildProcess.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using kqtest::ChildProcess;
using kqtest::RunOn;
using kqtest::Screenshot;

namespace {

constexpr char kMainTitle[] = "^澜果游戏平台$";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch product: the hall's program copied (it finds its folder by its own path), the rest
// linked, but for the files the platform and the hall write.
void MakeProduct(const fs::path& bin) {
    const fs::path source = KQ_PRODUCT_BIN;
    fs::create_directories(bin / "Resources");
    for (const auto& entry : fs::directory_iterator(source)) {
        const fs::path name = entry.path().filename();
        if (name == "Resources") {
            for (const auto& resource : fs::directory_iterator(entry.path())) {
                const fs::path file = resource.path().filename();
                if (file != "hallconfig.xml" && file != "userinfo.xml" && file != "maintain.xml" &&
                    file != "TmpFileHall") {
                    fs::create_symlink(resource.path(), bin / "Resources" / file);
                }
            }
        } else if (name == "KQClientHall.exe" || name == "KQAVClient.exe") {
            fs::copy_file(entry.path(), bin / name);
        } else if (name != "config.xml") {
            fs::create_symlink(entry.path(), bin / name);
        }
    }
}

class HallPanelsGui : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_xvfb.Name().empty()) << "Xvfb did not start";
        fs::create_directories(kShots);
        m_bin = m_folder.Path() / "Bin";
        MakeProduct(m_bin);
        const fs::path path = m_folder.Path() / "path";
        fs::create_directories(path);
        // The default browser: notes what it is asked to open.
        std::ofstream(path / "xdg-open") << "#!/bin/sh\necho \"$@\" >> '" << (m_folder.Path() / "opened.txt").string()
                                         << "'\n";
        fs::permissions(path / "xdg-open", fs::perms::owner_all);
        fs::create_directories(m_folder.Path() / "run");
        fs::permissions(m_folder.Path() / "run", fs::perms::owner_all);
        m_environment = {"DISPLAY=" + m_xvfb.Name(),
                         "GDK_BACKEND=x11",
                         "PATH=" + path.string() + ":" + std::getenv("PATH"),
                         "KQ_RUNTIME_DIR=" + (m_folder.Path() / "run").string(),
                         "KQ_LOG_FOLDER=" + m_folder.Narrow(),
                         "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1",
                         "GTK_IM_MODULE=gtk-im-context-simple"};
    }

    void TearDown() override {
        m_hall.reset();
        if (m_console >= 0) {
            close(m_console);
        }
        m_platform.reset();
    }

    // The platform with its console on a pipe of the test; the hall started by the test once the
    // platform has written its files (so that a test may change them first).
    void StartPlatform() {
        const fs::path fifo = m_folder.Path() / "console";
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        m_platform = std::make_unique<ChildProcess>(
            std::vector<std::string>{"sh", "-c",
                                     "exec '" KQ_PLATFORM "' --base-port 0 --no-stream --product '" + m_bin.string() +
                                         "' < '" + fifo.string() + "'"},
            m_environment);
        m_console = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(m_console, 0);
        for (std::string line = m_platform->line(); !line.empty(); line = m_platform->line()) {
            const size_t web = line.find("web http://127.0.0.1:");
            if (web != std::string::npos) {
                m_web = line.substr(web + 4, line.find(',', web) - web - 4);
            }
            if (line.find("kq_platform: ready") != std::string::npos) {
                break;
            }
        }
        ASSERT_FALSE(m_web.empty());
    }

    void StartHall() {
        m_hall = std::make_unique<ChildProcess>(std::vector<std::string>{(m_bin / "KQClientHall.exe").string()},
                                                m_environment, false);
    }

    // Enters as a guest once connected.
    void EnterAsGuest() {
        StartHall();
        const std::string login = Window(kMainTitle);
        ASSERT_FALSE(login.empty());
        // Connected, and the pages made with the main window before the dialog.
        ASSERT_TRUE(AwaitAll({"hall#0 connected", "GET /item ", "GET /ranklist "}));
        Click(login, 50 + 66, 360 + 22);
        // The login dialog bears the main window's title: only once it is gone is a search sure to
        // find the main window.
        ASSERT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), login, false));
    }

    // Logs in with the password and, unless it stands remembered (empty), the account typed in;
    // returns once the login dialog has gone.
    void EnterAsMember(const std::string& account, const std::string& password) {
        StartHall();
        const std::string login = Window(kMainTitle);
        ASSERT_FALSE(login.empty());
        ASSERT_TRUE(AwaitAll({"hall#0 connected"}));
        if (!account.empty()) {
            Click(login, 150, 188);
            ASSERT_EQ(0, RunOn({"xdotool", "type", "--delay", "30", account}, m_xvfb.Name()));
        }
        Click(login, 150, 225);
        ASSERT_EQ(0, RunOn({"xdotool", "type", "--delay", "30", password}, m_xvfb.Name()));
        Click(login, 173, 305);
        ASSERT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), login, false));
    }

    // Closes the hall as a user would, which ends a room client it started.
    void CloseHall() {
        const std::string main = Window(kMainTitle);
        ASSERT_FALSE(main.empty());
        ASSERT_EQ(0, RunOn({"xdotool", "windowraise", main}, m_xvfb.Name()));
        Click(main, 1004, 20);
        const std::string question = Window("^关闭提示$");
        ASSERT_FALSE(question.empty());
        Click(question, 92, 278);
        EXPECT_EQ(0, m_hall->wait());
    }

    void Console(const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(static_cast<ssize_t>(line.size()), write(m_console, line.data(), line.size()));
    }

    // Reads the platform's lines until each text was in one; every line read is kept.
    bool AwaitAll(std::set<std::string> texts) {
        std::erase_if(texts, [&](const std::string& text) { return Seen(text); });
        while (!texts.empty()) {
            const std::string line = m_platform->line();
            if (line.empty()) {
                std::string lines;
                for (const std::string& line : m_seen) {
                    lines += line.substr(0, 160) + "\n";
                }
                for (const std::string& missing : texts) {
                    ADD_FAILURE() << "the platform never showed " << missing;
                }
                ADD_FAILURE() << "platform:\n" << lines << "hall.log:\n" << HallLog();
                return false;
            }
            m_seen.push_back(line);
            std::erase_if(texts, [&](const std::string& text) { return line.find(text) != std::string::npos; });
        }
        return true;
    }
    bool Seen(const std::string& text) const {
        return std::any_of(m_seen.begin(), m_seen.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::string Window(const std::string& title) { return kqtest::FindWindow(m_xvfb.Name(), title); }
    bool Visible(const std::string& title) {
        return RunOn({"xdotool", "search", "--onlyvisible", "--name", title}, m_xvfb.Name()) == 0;
    }
    void Click(const std::string& window, int x, int y) {
        ASSERT_EQ(
            0, RunOn({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
                     m_xvfb.Name()));
    }
    void Key(const std::string& keys) { ASSERT_EQ(0, RunOn({"xdotool", "key", keys}, m_xvfb.Name())); }
    Screenshot Shoot(
        const std::string& title, const std::string& name,
        const std::function<bool(const Screenshot&)>& done = [](const Screenshot&) { return true; }) {
        return kqtest::ShootWindowUntil(m_xvfb.Name(), title, (fs::path(kShots) / (name + ".png")).string(), done);
    }
    std::string HallLog() const {
        const std::string raw = ReadFile(m_folder.Path() / "hall.log");
        std::wstring text;
        for (size_t i = 2; i + 1 < raw.size(); i += 2) {
            text +=
                static_cast<wchar_t>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
        }
        std::string utf8;
        WideToUtf8(text, &utf8);
        return utf8;
    }
    // Waits (bounded) until the file holds a line.
    std::string AwaitOpened() {
        for (int i = 0; i < 100; ++i) {
            const std::string opened = ReadFile(m_folder.Path() / "opened.txt");
            if (!opened.empty()) {
                return opened;
            }
            std::this_thread::sleep_for(
                std::chrono::milliseconds(100));  // the browser stand-in is a process of its own
        }
        return {};
    }

    static constexpr char kShots[] = KQ_HALL_SHOTS;
    kqtest::XvfbDisplay m_xvfb{"1280x1024x24"};
    TempFolder m_folder;
    fs::path m_bin;
    std::vector<std::string> m_environment;
    std::unique_ptr<ChildProcess> m_platform;
    std::unique_ptr<ChildProcess> m_hall;
    int m_console = -1;
    std::string m_web;
    std::vector<std::string> m_seen;
};

// Main window places: tile 0, the featured strip, the avatar, the buttons.
struct Point {
    int x, y;
};
constexpr Point kTile0{428, 344};
constexpr Point kStrip{428, 46};

TEST_F(HallPanelsGui, AGuestsHallShowsItsPanelsAndOpensItsDialogs) {
    StartPlatform();
    EnterAsGuest();
    ASSERT_TRUE(AwaitAll({"GET /ie ", "GET " + RecommendedPicturePath(7), "GET " + PreviewPicturePath(4)}));
    const std::string main = Window(kMainTitle);
    ASSERT_FALSE(main.empty());
    Screenshot shot = Shoot(kMainTitle, "main", [](const Screenshot& s) {
        return kqtest::Near(s.Pixel(kTile0.x + 100, kTile0.y + 30), 0x305080, 8) &&
               kqtest::Near(s.Pixel(kStrip.x + 200, kStrip.y + 30), 0x804030, 8);
    });
    EXPECT_TRUE(kqtest::Near(shot.Pixel(kTile0.x + 100, kTile0.y + 30), 0x305080, 8)) << "tile 0's picture";
    EXPECT_TRUE(kqtest::Near(shot.Pixel(kTile0.x + 198 * 2 + 100, kTile0.y + 149 + 30), 0x305080 + 0x101000 * 5, 8))
        << "tile 5's picture";
    EXPECT_TRUE(kqtest::Near(shot.Pixel(kStrip.x + 200, kStrip.y + 30), 0x804030, 8)) << "the featured picture";

    // A broadcast with an address: the strip with its side part.
    const uint32_t beforeNotice = shot.Pixel(240, 90);
    Console("broadcast 60 HELLO PLAYERS " + m_web + "/help");
    shot = Shoot(kMainTitle, "broadcast", [&](const Screenshot& s) { return s.Pixel(240, 90) != beforeNotice; });
    EXPECT_NE(beforeNotice, shot.Pixel(240, 90)) << "the notice strip shows";

    // The hover frame of a tile.
    const uint32_t normalFrame = shot.Pixel(kTile0.x + 4, kTile0.y + 72);
    ASSERT_EQ(0, RunOn({"xdotool", "mousemove", "--window", main, std::to_string(kTile0.x + 96),
                        std::to_string(kTile0.y + 72)},
                       m_xvfb.Name()));
    shot = Shoot(kMainTitle, "tile-hover",
                 [&](const Screenshot& s) { return s.Pixel(kTile0.x + 4, kTile0.y + 72) != normalFrame; });
    EXPECT_NE(normalFrame, shot.Pixel(kTile0.x + 4, kTile0.y + 72));

    // The settings drop-down, then the system settings from it.
    Click(main, 1024 - 70 + 14, 11);
    const std::string menu = Window("^设置$");
    ASSERT_FALSE(menu.empty());
    Shoot("^设置$", "settings-menu");
    Click(menu, 41, 41 + 20);
    const std::string system = Window("^系统设置$");
    ASSERT_FALSE(system.empty());
    Click(system, 35 + 75, 286 + 12);  // the boss key on
    Shoot("^系统设置$", "system-settings");
    Click(system, 338 - 11, 12);  // its close button, the close picture's 21 x 24 at the right end
    EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), system, false));

    // The exchange dialog from the personal info; cancelled.
    Click(main, 1 + 200 + 48, 40 + 105 + 12);
    const std::string exchange = Window("^兑换游戏豆$");
    ASSERT_FALSE(exchange.empty());
    Shoot("^兑换游戏豆$", "exchange");
    Click(exchange, 224 + 62, 244 + 18);
    EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), exchange, false));

    // A guest's notice button opens nothing.
    Click(main, 1 + 355 + 23, 40 + 105 + 12);
    Console("help");  // its answer comes after any request the click could have made
    ASSERT_TRUE(AwaitAll({"commands: broadcast"}));
    EXPECT_FALSE(Seen("GET /notice"));
    EXPECT_FALSE(Visible("^通知$"));

    // The game box, then the card-game dialog from it; the boss key hides and shows it.
    Click(main, 556, 20);
    const std::string box = Window("^游戏盒$");
    ASSERT_FALSE(box.empty());
    Shoot("^游戏盒$", "game-box");
    Click(box, 210, 90);
    const std::string cardGame = Window("^澜果斗地主$");
    ASSERT_FALSE(cardGame.empty());
    EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), box, false)) << "the box closes";
    Shoot("^澜果斗地主$", "card-game");
    for (const bool shown : {false, true}) {
        Key("alt+q");
        EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), cardGame, shown)) << shown;
        EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), main, shown)) << shown;
    }
    // Shown again under the main window (no window manager raises it): raised to be clicked.
    ASSERT_EQ(0, RunOn({"xdotool", "windowraise", cardGame}, m_xvfb.Name()));
    Click(cardGame, 600 - 32, 25);  // its close button
    EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), cardGame, false));
}

TEST_F(HallPanelsGui, ALinksNewWindowGoesToTheBrowserAndAScriptsOrAFilesOpensNothing) {
    StartPlatform();
    // The notice page shows the platform's new-window page instead.
    const fs::path config = m_bin / "Resources" / "hallconfig.xml";
    std::string xml = ReadFile(config);
    const size_t ie = xml.find("/ie\"");
    ASSERT_NE(std::string::npos, ie);
    xml.replace(ie, 3, kNewWindowPagePath);
    std::ofstream(config) << xml;
    EnterAsGuest();
    ASSERT_TRUE(AwaitAll({std::string("GET ") + kNewWindowPagePath, "GET " + PreviewPicturePath(4)}));
    const std::string main = Window(kMainTitle);
    ASSERT_FALSE(main.empty());
    // The page shows its three rows at the bottom of the window.
    Shoot(kMainTitle, "new-window-page",
          [](const Screenshot& s) { return kqtest::Near(s.Pixel(424 + 300, 643 + 15), 0x00FF00, 8); });

    Click(main, 424 + 300, 643 + 15);
    EXPECT_EQ(m_web + "/item?from=link\n", AwaitOpened());
    Click(main, 424 + 300, 643 + 45);
    Click(main, 424 + 300, 643 + 75);
    Console("help");  // its answer comes after every request the clicks could have made
    ASSERT_TRUE(AwaitAll({"commands: broadcast"}));
    EXPECT_EQ(m_web + "/item?from=link\n", ReadFile(m_folder.Path() / "opened.txt")) << "nothing else was opened";
    EXPECT_FALSE(Seen("from=link")) << "the page stayed where it was";
    EXPECT_FALSE(Seen("from=script"));
}

// The notice window carries the account and the digest; the boss key hides and shows it with the
// hall.
TEST_F(HallPanelsGui, AMembersNoticeWindow) {
    StartPlatform();
    // Remembered as typed, with the boss key on.
    std::ofstream(m_bin / "Resources" / "userinfo.xml")
        << "<config><user id=\"bob\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"1\" nodlg=\"0\" "
           "isnew=\"1\"/></config>";
    EnterAsMember("", "bob123");
    ASSERT_TRUE(AwaitAll({"GET " + AvatarPath("BOB"), "GET " + PreviewPicturePath(4)}));
    const std::string main = Window(kMainTitle);
    ASSERT_FALSE(main.empty());
    Shoot(kMainTitle, "member-main");

    Click(main, 1 + 355 + 23, 40 + 105 + 12);  // the personal info's notice button
    std::string digest;
    Md5HexUpperNarrow("bob123", &digest);
    ASSERT_TRUE(AwaitAll({"GET /notice?s1=BOB&s2=" + digest}));
    const std::string notice = Window("^通知$");
    ASSERT_FALSE(notice.empty());
    // Once the page, which echoes its query, has drawn its text.
    const auto drawn = [](const Screenshot& s) { return s.Count(0xFFFFFF, 0, 0, 810, 100) < 810 * 100 - 100; };
    const Screenshot shot = Shoot("^通知$", "notice-window", drawn);
    EXPECT_TRUE(drawn(shot));
    EXPECT_EQ(810, shot.Width());
    EXPECT_EQ(710, shot.Height());
    for (const bool shown : {false, true}) {
        Key("alt+q");
        EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), notice, shown));
        EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), main, shown));
    }
}

// A tile and the featured strip each start the real room client on their anchor, whose table it
// then enters at the platform.
class AnchorClickGui : public HallPanelsGui, public ::testing::WithParamInterface<bool> {};

TEST_P(AnchorClickGui, StartsTheRoomClientAtTheAnchorsTable) {
    const bool strip = GetParam();
    StartPlatform();
    EnterAsMember("alice", "alice123");
    ASSERT_TRUE(
        AwaitAll({"GET " + AvatarPath("ALICE"), "GET " + RecommendedPicturePath(7), "GET " + PreviewPicturePath(4)}));
    const std::string main = Window(kMainTitle);
    ASSERT_FALSE(main.empty());
    if (!strip) {
        Shoot(kMainTitle, "member-main",
              [](const Screenshot& s) { return kqtest::Near(s.Pixel(kTile0.x + 100, kTile0.y + 30), 0x305080, 8); });
        Click(main, kTile0.x + 198 + 96, kTile0.y + 72);  // tile 1: the second anchor
    } else {
        Click(main, kStrip.x + 200, kStrip.y + 60);
    }
    const std::string room = Window("^ViRlo_ALICE$");
    ASSERT_FALSE(room.empty());
    // The anchor as the command line's fifth token, and its table entered.
    const std::string log = HallLog();
    const size_t start = log.find("CreateProcess:KQAVClient.exe 澜果游戏平台 ViRlo_ALICE 0 ANCHOR");
    ASSERT_NE(std::string::npos, start) << log;
    const std::string anchor = log.substr(start + log.substr(start).find("ANCHOR"), 9);
    if (!strip) {
        EXPECT_EQ("ANCHOR002", anchor);
    }
    ASSERT_TRUE(AwaitAll({"KQAVRoomJoinTableExReq {"}));
    const auto join = std::find_if(m_seen.begin(), m_seen.end(), [](const std::string& line) {
        return line.find("KQAVRoomJoinTableExReq {") != std::string::npos;
    });
    EXPECT_NE(std::string::npos, join->find("\"T" + std::to_string(std::stoi(anchor.substr(6))) + "\""))
        << *join << " for " << anchor;
    CloseHall();
    EXPECT_TRUE(kqtest::AwaitViewable(m_xvfb.Name(), room, false));
}

INSTANTIATE_TEST_SUITE_P(TileAndStrip, AnchorClickGui, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Strip" : "Tile"; });

}  // namespace
