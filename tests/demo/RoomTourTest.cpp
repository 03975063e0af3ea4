// The development platform's room as a person tries it, on a private X display: the platform
// starts the hall, ALICE logs in with the keyboard and opens the room with the pointer, looks at
// the anchor list, writes a public line, meets BOB in a second room client (his line and gift
// reach her window, hers reach his), sends a gift and sees her balance fall, grabs a red packet
// that the console drops, takes a seat and bets on rounds of odd/even dice and nine points and
// plays a finger-guessing match with the game panels' own controls. A screenshot of each step is
// kept in the shots folder.
#include "ChildProcess.h"
#include "DemoInput.h"
#include "PlatformClients.h"
#include "ScratchProduct.h"
#include "Screenshot.h"
#include "MediaRig.h"
#include "ScreenText.h"
#include "Xvfb.h"
#include "../avclient/gui/Screenshot.h"

#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using kqtest::Screenshot;
using namespace KQAVRProtocol;

constexpr char kHallTitle[] = "^澜果游戏平台$";

// Places in the room window (1024 x 738).
constexpr int kAnchorListX = 430, kAnchorListY = 20;     // the title bar's anchor button
constexpr int kFirstAnchorX = 130, kFirstAnchorY = 165;  // the first tile of the anchor list
constexpr int kAnchorTileStep = 244;                     // to the next tile of a row
constexpr int kChatInputX = 800, kChatInputY = 712;      // the public input at the chat panel's foot
constexpr int kRoseX = 272, kRoseY = 499;                // the second cell of the gift grid: the rose
constexpr int kAvatarX = 710, kAvatarY = 18;             // the title bar's avatar: the user card
// The user card (327 x 180 at (696, 40)) and its car button at (200, 140), 90 x 26.
constexpr int kCarButtonX = 696 + 200 + 45, kCarButtonY = 40 + 140 + 13;
// The whack-a-mole panel (0, 40) to (621, 738) and its sign-up button, 180 x 50 at ((L + R - 180) / 2, B - 180).
constexpr int kSignUpX = 220 + 90, kSignUpY = 558 + 25;
// The garage, 860 x 506 centred in the window, with its close button at (R - 30, T), 30 x 30.
constexpr int kGarageCloseX = 82 + 860 - 15, kGarageCloseY = 116 + 15;
// Seat 1 of the big seat table at the foot of the video (84 x 79 at (272, 625)); its bid dialog
// opens above it, 228 x 119 from its left edge, with the take button at (R - 68, B - 28), 59 x 25.
constexpr int kSeatX = 272 + 42, kSeatY = 625 + 40;
constexpr int kSeatTakeX = 272 + 228 - 68 + 29, kSeatTakeY = 625 - 28 + 12;
// The gift dialog opens above the cell (236 x 112, left on the cell's left edge, bottom on its top
// edge); its send button sits at (172, 83), 59 x 25.
constexpr int kGiftSendX = 255 + 172 + 29, kGiftSendY = 482 - 112 + 83 + 12;
// The title bar's balance, right of the coin beside the avatar.
constexpr int kBalanceLeft = 760, kBalanceTop = 17, kBalanceRight = 830, kBalanceBottom = 33;
// The game panels cover (0, 40) to (621, 738). Their chips (80 x 82) sit in a row 100 above the
// foot, the first (1,000 coins) 255 left of the middle: ((621 - 80) / 2 - 255, 638).
constexpr int kChipX = 15 + 40, kChipY = 638 + 41;
constexpr int kChipsLeft = 15, kChipsTop = 638, kChipsRight = 15 + 80, kChipsBottom = 638 + 82;
// Odd/even dice: the odd side, 224 x 316 at (34, 75).
constexpr int kOddX = 34 + 112, kOddY = 75 + 158;
// Nine points: the first of three stacks, 164 x 236 at (35, 145).
constexpr int kFirstStackX = 35 + 82, kFirstStackY = 145 + 118;
// Finger guessing: the rock of the three finger buttons (80 x 80 from ((621 - 358) / 2 + 35, 605)).
constexpr int kRockLeft = 131 + 35, kRockTop = 738 - 133;
constexpr int kRockX = kRockLeft + 40, kRockY = kRockTop + 40;
// The chat panel of a room without a game, from its left edge to the window's right.
constexpr int kChatLeft = 668;
// The jackpot's top-three pop-up (439 x 321, centred, 150 from the top): its three place lines,
// 180 x 25 from its right edge less 180, 168 from its top and 47 apart.
constexpr int kResultLinesLeft = (1024 - 439) / 2 + 439 - 180, kResultLinesTop = 150 + 168, kResultLineStep = 47;
// The viewer list's count text of a room without a game.
constexpr int kCountLeft = 30, kCountTop = 255;
// The video display of a room without a game.
constexpr int kDisplayLeft = 184, kDisplayTop = 82, kDisplayRight = 664, kDisplayBottom = 440;
// The developer sign-in's first account button: 50 x 14 dialog units at (7, 8), 6 x 13 pixels to
// 4 x 8 units.
constexpr int kDeveloperButtonX = (7 + 25) * 6 / 4, kDeveloperButtonY = (8 + 7) * 13 / 8;
// The room client the developer sign-in opens is titled with the sign-in's caption.
constexpr char kDeveloperRoomTitle[] = "^澜果视频娱乐平台$";

// The fill of one of the product's pictures: the colour most of its pixels have.
uint32_t PictureColour(const wchar_t* name) {
    static ProductPictures pictures;
    return pictures.Colour(name);
}

// Where a patch of `colour` shows in the rectangle, searched in steps of `step` from the corner
// (`fromX`, `fromY`) towards the other: a pixel of it with another `reach` pixels along the
// diagonal, so that a click there lands on the picture and not on its rim. False when none shows.
bool FindPatch(const Screenshot& s, uint32_t colour, int fromX, int fromY, int toX, int toY, int step, int reach,
               int* x, int* y) {
    const int dx = fromX <= toX ? step : -step, dy = fromY <= toY ? step : -step;
    const int rx = dx > 0 ? reach : -reach, ry = dy > 0 ? reach : -reach;
    for (int py = fromY; dy > 0 ? py < toY : py > toY; py += dy) {
        for (int px = fromX; dx > 0 ? px < toX : px > toX; px += dx) {
            if (s.Pixel(px, py) == colour && s.Pixel(px + rx, py + ry) == colour) {
                *x = px + rx / 2;
                *y = py + ry / 2;
                return true;
            }
        }
    }
    return false;
}

// Pixels that differ between two shots in the rectangle.
int Changed(const Screenshot& a, const Screenshot& b, int left, int top, int right, int bottom) {
    int changed = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2) changed += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    }
    return changed;
}

class RoomTour : public testing::Test {
protected:
    // `account` (lower case, as the hall remembers it) logs in with `password`.
    // `flags`: the platform's own beyond its ports and product (no scripted viewers, no stream).
    explicit RoomTour(const char* account = "alice", const char* password = "alice123",
                      const char* flags = "--quiet --no-stream")
        : m_account(account), m_password(password), m_flags(flags) {
        std::string upper = account;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_roomTitle = "^ViRlo_" + upper + "$";
    }

    void SetUp() override {
        ASSERT_FALSE(m_x.Name().empty()) << "Xvfb did not start";
        fs::create_directories(Shots());
        m_product.Place(KQ_PLATFORM_PROGRAM, "demo/kq_platform");
        m_product.Write("product/Bin/Resources/userinfo.xml",
                        "<config><user id=\"" + std::string(m_account) +
                            "\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"0\" nodlg=\"0\" "
                            "isnew=\"1\"/></config>");
        const fs::path fifo = m_product.Root() / "console";
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        m_platform = std::make_unique<kqtest::ChildProcess>(
            std::vector<std::string>{"sh", "-c",
                                     "exec '" + (m_product.Root() / "demo/kq_platform").string() + "' --run-hall " +
                                         m_flags + " --base-port 0 --product '" + m_product.Bin().string() + "' < '" +
                                         fifo.string() + "'"},
            std::vector<std::string>{"DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11",
                                     "KQ_RUNTIME_DIR=" + m_product.Runtime().string()});
        m_console = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(m_console, 0);
        const std::string ports = m_platform->awaitPart("kq_platform: hall 127.0.0.1:");
        const size_t hall = ports.find("127.0.0.1:") + 10, room = ports.find("room ") + 5;
        m_hallPort = static_cast<uint16_t>(std::stoi(ports.substr(hall)));
        m_roomPort = static_cast<uint16_t>(std::stoi(ports.substr(room)));
        ASSERT_NE("", m_platform->awaitPart("kq_platform: hall started"));
        // The platform's word comes as the hall starts: its login window is awaited, so that it
        // does not map over a window a tour opens and clicks before it.
        ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    }
    void TearDown() override {
        // A failed tour keeps the whole screen and its windows, top first, for what lay over the
        // room, then the programs' own logs beside its shots (the scratch folder goes).
        if (HasFailure()) {
            kqtest::RunOn({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1280x1024", "-i",
                           m_x.Name() + "+0,0", "-frames:v", "1", Shots() + "/screen.png"},
                          m_x.Name());
            kqtest::RunOn({"sh", "-c", "xwininfo -root -tree > '" + Shots() + "/windows.txt'"}, m_x.Name());
        }
        if (m_console >= 0) {
            Console("quit");
            close(m_console);
        }
        if (m_platform) {
            // Its output read to its end: a platform blocked writing its log to a full pipe would
            // never see the quit, and the scripted viewers fill one in a minute.
            while (!m_platform->line().empty()) {
            }
            m_platform->wait();
        }
        if (HasFailure()) {
            std::error_code ignored;
            for (const fs::directory_entry& file : fs::directory_iterator(m_product.Bin(), ignored)) {
                if (file.path().extension() == ".log")
                    fs::copy_file(file.path(), fs::path(Shots()) / file.path().filename(),
                                  fs::copy_options::overwrite_existing, ignored);
            }
        }
    }

    // The platform's next log line holding `part`; empty when none came within the time (the
    // platform writes a line at least every few seconds, its canned chat). An answer has 5 s; a
    // program starting up more.
    std::string Await(const std::string& part, int seconds = 5) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (std::string line = m_platform->line(); !line.empty(); line = m_platform->line()) {
            if (line.find(part) != std::string::npos) return line;
            if (std::chrono::steady_clock::now() > deadline) break;
        }
        return {};
    }
    void Console(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(m_console, text.data(), text.size()));
    }
    int Click(const std::string& title, int x, int y) { return demo::Click(m_x.Name(), title, x, y); }
    int Keys(const std::vector<std::string>& what) { return demo::Keys(m_x.Name(), what); }
    // The room window's shot of step `name`, once `done` holds of it.
    Screenshot Step(const std::string& name, const std::function<bool(const Screenshot&)>& done = {}) {
        return StepOf(m_roomTitle, name, done);
    }
    // The same of the window titled `title`.
    Screenshot StepOf(const std::string& title, const std::string& name,
                      const std::function<bool(const Screenshot&)>& done = {}) {
        const std::string png = Shots() + "/" + std::to_string(++m_step) + "-" + name + ".png";
        return kqtest::ShootWindowUntil(
            m_x.Name(), title, png, done ? done : [](const Screenshot&) { return true; });
    }
    // Whether the title bar's balance differs between two shots.
    static bool BalanceMoved(const Screenshot& a, const Screenshot& b) {
        return Changed(a, b, kBalanceLeft, kBalanceTop, kBalanceRight, kBalanceBottom) > 0;
    }
    // A chip of 1,000 coins on the side or stack at (x, y) of the open game panel (`before` shows
    // it): the bet goes out as `request`, its reply (`reply`) takes it and the title bar's balance
    // falls. The shot `name` of that.
    Screenshot PutChip(const Screenshot& before, int x, int y, const std::string& request, const std::string& reply,
                       const std::string& name) {
        EXPECT_EQ(0, Click(m_roomTitle, x, y));
        EXPECT_EQ(0, Click(m_roomTitle, kChipX, kChipY));
        const std::string bet = Await(request + " {");
        EXPECT_NE(std::string::npos, bet.find("coins: 1000")) << request << ": " << bet;
        const std::string taken = Await("out " + reply);
        EXPECT_NE(std::string::npos, taken.find("result: 0")) << taken;
        Screenshot staked = Step(name, [&](const Screenshot& s) { return BalanceMoved(before, s); });
        EXPECT_TRUE(BalanceMoved(before, staked)) << "the balance falls by the stake";
        return staked;
    }
    // Brings the window to the top with the keyboard's focus: two room windows overlap, and the
    // pointer and a shot reach only the one on top.
    int Raise(const std::string& title) {
        return kqtest::OnWindow(m_x.Name(), title, {"windowraise", "%1", "windowfocus", "--sync", "%1"});
    }
    // A second room client signed in the developer's way as `account` (the hall allows one room
    // client per machine): its accounts file names the account and the platform's ports.
    std::unique_ptr<kqtest::ChildProcess> StartDeveloperClient(const std::string& account,
                                                               const std::string& password) {
        const fs::path accounts = m_product.Bin() / "DeveloperAccounts.xml";
        fs::remove(accounts);  // a link to the built one
        m_product.Write(fs::relative(accounts, m_product.Root()),
                        "<developer><test hall=\"127.0.0.1\" hallport=\"" + std::to_string(m_hallPort) +
                            "\" room=\"127.0.0.1\" roomport=\"" + std::to_string(m_roomPort) +
                            "\"/><production hall=\"127.0.0.1\" hallport=\"" + std::to_string(m_hallPort) +
                            "\"/><account button=\"1098\" caption=\"" + account + "\" name=\"" + account +
                            "\" digest=\"" + PasswordDigest(password) + "\"/></developer>");
        auto client = std::make_unique<kqtest::ChildProcess>(
            std::vector<std::string>{(m_product.Bin() / "KQAVClient.exe").string(), "pqlanteromx"},
            std::vector<std::string>{"DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11",
                                     "KQ_RUNTIME_DIR=" + m_product.Runtime().string()},
            false);
        EXPECT_EQ(0, Click("^Dialog$", kDeveloperButtonX, kDeveloperButtonY));
        return client;
    }

    // A whack-a-mole round from the console with a sign-up of `seconds` (`still`: its moles stay up
    // until hit): she signs up with the panel's button and her board reaches the game server.
    void SignUpForMoles(int seconds, bool still) {
        Console("game mole " + std::to_string(seconds) + (still ? " still" : ""));
        ASSERT_NE("", Await("out 0x01240101"));  // the rules with the sign-up
        const uint32_t signUp = PictureColour(L"Btn\\userregist_btn.png");
        const auto offered = [&](const Screenshot& s) { return s.Count(signUp, 220, 558, 400, 608) > 100; };
        ASSERT_TRUE(offered(Step("mole-sign-up", offered))) << "the sign-up button shows";
        ASSERT_EQ(0, Click(m_roomTitle, kSignUpX, kSignUpY));
        ASSERT_NE("", Await("KQDishuSignupReq {"));
        const std::string signed_ = Await("out 0x08240002");
        EXPECT_NE(std::string::npos, signed_.find("result: 0")) << signed_;
        ASSERT_NE("", Await("out 0x01240103", seconds + 5));  // the game server's address, at the sign-up's end
        ASSERT_NE("", Await("mole#"));                        // her board connects
    }

    // Logs in with the keyboard and the pointer and opens the room; the line of the room's first
    // table-state answer.
    void LogInAndOpenRoom() {
        const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
        ASSERT_NE("", login);
        ASSERT_EQ(0, Click(kHallTitle, 150, 225));
        ASSERT_EQ(0, demo::TypeInto(m_x.Name(), kHallTitle, m_password));
        ASSERT_EQ(0, kqtest::ShootWindow(m_x.Name(), kHallTitle, Shots() + "/0-login.png"));
        ASSERT_EQ(0, Click(kHallTitle, 173, 305));
        ASSERT_NE("", Await("out 0x0805100E"));
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), login, false));
        ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
        ASSERT_EQ(0, Click(kHallTitle, 450, 20));
        ASSERT_NE("", kqtest::FindWindow(m_x.Name(), m_roomTitle));
    }
    // Closes the hall, which ends the platform's run.
    void CloseHall() {
        ASSERT_EQ(0, kqtest::OnWindow(m_x.Name(), kHallTitle, {"windowraise", "%1"}));
        ASSERT_EQ(0, Click(kHallTitle, 1004, 20));
        ASSERT_EQ(0, Click("^关闭提示$", 92, 278));
        ASSERT_NE("", m_platform->awaitPart("kq_platform: the hall ended"));
        close(m_console);
        m_console = -1;
    }
    // A folder of shots for each case.
    static std::string Shots() {
        return std::string(kShots) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    static constexpr const char* kShots = KQ_DEMO_SHOTS "/tour";
    const char* m_account;
    const char* m_password;
    std::string m_flags;
    std::string m_roomTitle;
    kqtest::XvfbDisplay m_x{"1280x1024x24"};
    kqtest::ScratchProduct m_product{KQ_PRODUCT_BIN};
    std::unique_ptr<kqtest::ChildProcess> m_platform;
    int m_console = -1;
    uint16_t m_hallPort = 0;
    uint16_t m_roomPort = 0;
    int m_step = 0;
};

TEST_F(RoomTour, AViewerTriesTheRoomWithPointerAndKeyboard) {
    // Log in (the account stands remembered; the password typed) and open the room: its anchors are
    // on duty, its gift shelf filled.
    LogInAndOpenRoom();
    const std::string anchors = Await("out 0x080E0004", 20);  // the room client starts first
    EXPECT_NE(std::string::npos, anchors.find("bCurrent: true")) << anchors;
    // Seated at a table the first table-state notice offers.
    const std::string seated = Await("KQAVRoomJoinTableExReq {");
    ASSERT_NE("", Await("out 0x080E0052"));
    const bool atFirst = seated.find("\"T1\"") != std::string::npos;
    const auto drawn = [](const Screenshot& s) {
        // The user's corner of the title bar is drawn (blank while loading).
        std::set<uint32_t> colours;
        for (int y = 0; y < 36; y += 2) {
            for (int x = 680; x < 920; x += 2) colours.insert(s.Pixel(x, y));
        }
        return colours.size() > 8;
    };
    const Screenshot room = Step("room", drawn);
    ASSERT_TRUE(room.Valid());

    // The anchor list drops down from the title bar.
    ASSERT_EQ(0, Click(m_roomTitle, kAnchorListX, kAnchorListY));
    const Screenshot list =
        Step("anchor-list", [&](const Screenshot& s) { return Changed(room, s, 184, 40, 664, 440) > 500; });
    EXPECT_GT(Changed(room, list, 184, 40, 664, 440), 500) << "the anchor list shows";
    // Choosing another anchor (the first, or the second when she sits at the first's table) takes
    // her to that table, and the room shows again. The list shows the VIP room (T3) first.
    ASSERT_EQ(0, Click(m_roomTitle, kFirstAnchorX + (atFirst ? 2 : 1) * kAnchorTileStep, kFirstAnchorY));
    const std::string chosen = Await("KQAVRoomJoinTableExReq {");
    EXPECT_NE(std::string::npos, chosen.find(atFirst ? "\"T2\"" : "\"T1\"")) << chosen;
    ASSERT_NE("", Await("out 0x080E0052"));
    const auto video = [&](const Screenshot& s) {
        return s.Pixel(kFirstAnchorX, kFirstAnchorY + 100) == room.Pixel(kFirstAnchorX, kFirstAnchorY + 100);
    };
    EXPECT_TRUE(video(Step("first-anchor", video))) << "the room's video shows again where the list was";

    // A second viewer: BOB opens a room client of his own and is seated.
    const std::unique_ptr<kqtest::ChildProcess> bob = StartDeveloperClient("bob", "bob123");
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));  // a program starting up
    ASSERT_NE("", Await("out 0x080E0052"));
    ASSERT_EQ(0, Raise(kDeveloperRoomTitle));
    ASSERT_TRUE(drawn(StepOf(kDeveloperRoomTitle, "bob-room", drawn))) << "BOB's room shows";

    // His line, typed in his window, and his rose reach both windows.
    ASSERT_EQ(0, Click(kDeveloperRoomTitle, kChatInputX, kChatInputY));
    ASSERT_EQ(0, Keys({"type", "--delay", "30", "hi alice"}));
    ASSERT_EQ(0, Keys({"key", "Return"}));
    ASSERT_NE("", Await("KQAVRoomPubChatReq {"));
    for (int told = 0; told < 2; ++told) ASSERT_NE("", Await("KQAVRoomPubChatNtf {from_username: \"BOB\"")) << told;
    ASSERT_EQ(0, Click(kDeveloperRoomTitle, kRoseX, kRoseY));
    StepOf(kDeveloperRoomTitle, "bob-gift-dialog");
    ASSERT_EQ(0, Click(kDeveloperRoomTitle, kGiftSendX, kGiftSendY));
    const std::string bobSent = Await("KQAVRoomGiftReq {");
    EXPECT_NE(std::string::npos, bobSent.find("giftid: 3001")) << bobSent;
    const std::string bobPaid = Await("out 0x080E000A");
    EXPECT_NE(std::string::npos, bobPaid.find("leftcoins: 1234557")) << bobPaid;
    for (int told = 0; told < 2; ++told) ASSERT_NE("", Await("out 0x010E0105")) << told;  // to both viewers
    StepOf(kDeveloperRoomTitle, "bob-gift-sent");
    ASSERT_EQ(0, Raise(m_roomTitle));
    Step("bob-reaches-alice");

    // Her public line, typed and sent with Enter, comes back from the room to both windows.
    ASSERT_EQ(0, Click(m_roomTitle, kChatInputX, kChatInputY));
    ASSERT_EQ(0, Keys({"type", "--delay", "30", "hello bob"}));
    ASSERT_EQ(0, Keys({"key", "Return"}));
    ASSERT_NE("", Await("KQAVRoomPubChatReq {"));
    for (int told = 0; told < 2; ++told) ASSERT_NE("", Await("KQAVRoomPubChatNtf {from_username: \"ALICE\"")) << told;
    Step("public-line");

    // Her own gift: the rose's dialog, then its send button; the balance falls by its price, and
    // his window shows it too.
    ASSERT_EQ(0, Click(m_roomTitle, kRoseX, kRoseY));
    Step("gift-dialog");
    ASSERT_EQ(0, Click(m_roomTitle, kGiftSendX, kGiftSendY));
    const std::string sent = Await("KQAVRoomGiftReq {");
    EXPECT_NE(std::string::npos, sent.find("giftid: 3001")) << sent;
    const std::string paid = Await("out 0x080E000A");
    EXPECT_NE(std::string::npos, paid.find("leftcoins: 4990")) << paid;
    for (int told = 0; told < 2; ++told) ASSERT_NE("", Await("out 0x010E0105")) << told;
    Step("gift-sent");
    ASSERT_EQ(0, Raise(kDeveloperRoomTitle));
    StepOf(kDeveloperRoomTitle, "alice-reaches-bob");
    ASSERT_EQ(0, Raise(m_roomTitle));

    // A red packet from the console: she grabs one.
    Console("redpacket BOB 500");
    ASSERT_NE("", Await("out 0x010E0124"));
    const uint32_t packet = PictureColour(L"RedPacket\\a_gift.png");
    // A button left of the chat panel, whose rows show the same picture.
    int grabX = -1, grabY = -1;
    const auto grabbable = [&](const Screenshot& s) {
        return FindPatch(s, packet, 0, 0, 660, 738, 4, 8, &grabX, &grabY);
    };
    ASSERT_TRUE(grabbable(Step("red-packets", grabbable))) << "no grab button shows";
    ASSERT_EQ(0, Click(m_roomTitle, grabX, grabY));
    ASSERT_NE("", Await("KQAVRoomRedEnvelopsGrabReq {"));
    const std::string grabbed = Await("out 0x080E003C");
    EXPECT_NE(std::string::npos, grabbed.find("result: 0")) << grabbed;
    Step("red-packet-grabbed");

    // Her own card from the title bar's avatar, and from it the car garage.
    const Screenshot before = Step("before-card");
    ASSERT_EQ(0, Click(m_roomTitle, kAvatarX, kAvatarY));
    const Screenshot card =
        Step("user-card", [&](const Screenshot& s) { return Changed(before, s, 696, 40, 1023, 220) > 500; });
    EXPECT_GT(Changed(before, card, 696, 40, 1023, 220), 500) << "the user card shows";
    ASSERT_EQ(0, Click(m_roomTitle, kCarButtonX, kCarButtonY));
    const Screenshot garage =
        Step("garage", [&](const Screenshot& s) { return Changed(card, s, 0, 40, 1024, 738) > 2000; });
    EXPECT_GT(Changed(card, garage, 0, 40, 1024, 738), 2000) << "the garage shows";
    ASSERT_EQ(0, Click(m_roomTitle, kGarageCloseX, kGarageCloseY));
    const auto shut = [&](const Screenshot& s) { return s.Pixel(500, 300) == before.Pixel(500, 300); };
    EXPECT_TRUE(shut(Step("garage-closed", shut))) << "the garage closes";

    // The table's anchor goes live (from a frame client), so the big seat table takes bids: she
    // bids the minimum for seat 1 and takes it.
    const bool atTwo = atFirst;  // she chose the second anchor's table
    RoomMember anchor(m_hallPort, m_roomPort, atTwo ? "ANCHOR002" : "ANCHOR001", "anchor123", atTwo ? "T2" : "T1");
    ASSERT_EQ(0, Ask<KQAVRoomStartAVAck>(anchor.room, kqid::KQAVRoomStartAVReq, KQAVRoomStartAVReq()).result());
    ASSERT_NE("", Await("KQAVRoomStartRtmpNtf {rtmp_url: \"rtmp://127.0.0.1:1935/live/ANCHOR00" +
                        std::string(atTwo ? "2" : "1") + "\" is_anchor: false}"));
    // The seats take clicks from their next second's tick after the anchor went live: a click
    // before it does nothing, so one that opens nothing within a few seconds is made again.
    const Screenshot live = Step("anchor-live");
    const auto bidding = [&](const Screenshot& s) { return Changed(live, s, 280, 510, 490, 600) > 300; };
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        ASSERT_EQ(0, Click(m_roomTitle, kSeatX, kSeatY));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        opened = bidding(Step(
            "seat-bid", [&](const Screenshot& s) { return bidding(s) || std::chrono::steady_clock::now() > giveUp; }));
    }
    ASSERT_TRUE(opened) << "the bid dialog opens over the seat";
    ASSERT_EQ(0, Click(m_roomTitle, kSeatTakeX, kSeatTakeY));
    const std::string bid = Await("KQAVRoomSofaKickoffExReq {");
    EXPECT_NE(std::string::npos, bid.find("index: 1")) << bid;
    const std::string taken = Await("out 0x080E004B");
    EXPECT_NE(std::string::npos, taken.find("result: 0")) << taken;
    ASSERT_NE("", Await("out 0x010E013E"));
    Step("seat-taken");

    // A round of odd/even dice from the console: she picks the odd side and puts a chip on it; the
    // balance falls by it, and the dice show the winner (a won bet pays twice the stake).
    const uint32_t chip = PictureColour(L"Btn\\1000_btn.png"), chipHover = PictureColour(L"Btn\\1000_btn_hover.png");
    const auto chips = [&](const Screenshot& s) {
        return s.Count(chip, kChipsLeft, kChipsTop, kChipsRight, kChipsBottom) +
                   s.Count(chipHover, kChipsLeft, kChipsTop, kChipsRight, kChipsBottom) >
               100;
    };
    Console("game dice 15");  // the bet and its shot in the round, also on a loaded machine
    ASSERT_NE("", Await("out 0x01220101"));
    const Screenshot dice = Step("dice-open", chips);
    ASSERT_TRUE(chips(dice)) << "the chips show";
    const Screenshot diceStaked = PutChip(dice, kOddX, kOddY, "KQDSBetReq", "0x08220002", "dice-bet");
    const std::string rolled = Await("out 0x01220103", 20);  // the round's clock, not an answer
    ASSERT_NE("", rolled);
    int points = 0;
    for (size_t at = rolled.find("dice_point: "); at != std::string::npos; at = rolled.find("dice_point: ", at + 1))
        points += std::stoi(rolled.substr(at + 12));
    const bool won = points % 2 == 1;
    const uint32_t winPicture = PictureColour(won ? L"Pic\\dan_fron_win.png" : L"Pic\\shuang_fron_win.png");
    const auto shown = [&](const Screenshot& s) {
        return s.Count(winPicture, 0, 40, 621, 738) > 500 && BalanceMoved(diceStaked, s) == won;
    };
    const Screenshot diceResult = Step("dice-result", shown);
    EXPECT_GT(diceResult.Count(winPicture, 0, 40, 621, 738), 500) << rolled;
    EXPECT_EQ(won, BalanceMoved(diceStaked, diceResult)) << "a won stake is paid back twice: " << rolled;

    // A round of nine points: a chip on the first stack; her own result tells what it paid back.
    Console("game ninepoint 15");
    ASSERT_NE("", Await("out 0x01230101"));
    // Its stacks take the dice's place (the chips open once a stack is chosen).
    const auto stacks = [&](const Screenshot& s) { return Changed(diceResult, s, 0, 40, 621, 600) > 2000; };
    const Screenshot nine = Step("nine-points-open", stacks);
    ASSERT_TRUE(stacks(nine)) << "the stacks show";
    PutChip(nine, kFirstStackX, kFirstStackY, "KQ9PointBetReq", "0x08230002", "nine-points-bet");
    // Hers tells her balance after the payout; the others' none.
    std::string own;
    for (int result = 0; result < 2 && own.empty(); ++result) {
        const std::string line = Await("out 0x01230103", 20);  // the round's clock, not an answer
        ASSERT_NE("", line);
        if (std::regex_search(line, std::regex("left_coins: [1-9]"))) own = line;
    }
    EXPECT_NE("", own) << "her own result";
    const uint32_t account = PictureColour(L"Pic\\9d_account_bg.png");
    const auto settled = [&](const Screenshot& s) { return s.Count(account, 0, 40, 621, 738) > 500; };
    EXPECT_TRUE(settled(Step("nine-points-result", settled))) << "her account of the round shows";

    // A finger-guessing match of hers against a scripted player: each game she shows rock with the
    // panel's button, until the match is over and its winner's board shows.
    const uint32_t rock = PictureColour(L"GameCQ\\shitou_btn.png"),
                   rockHover = PictureColour(L"GameCQ\\shitou_btn_hover.png");
    const auto hands = [&](const Screenshot& s) {
        const int right = kRockLeft + 80, bottom = kRockTop + 80;
        return s.Count(rock, kRockLeft, kRockTop, right, bottom) +
                   s.Count(rockHover, kRockLeft, kRockTop, right, bottom) >
               100;
    };
    Console("game finger ALICE");
    ASSERT_NE("", Await("out 0x01260101"));
    bool over = false;
    for (int game = 1; game <= 5 && !over; ++game) {
        ASSERT_NE("", Await("out 0x01260102")) << game;
        EXPECT_TRUE(hands(Step("finger-game-" + std::to_string(game), hands))) << "her finger buttons show";
        ASSERT_EQ(0, Click(m_roomTitle, kRockX, kRockY));
        const std::string shown = Await("KQFingerGuessActionReq {");
        EXPECT_NE(std::string::npos, shown.find("action: 1")) << shown;
        const std::string result = Await("out 0x01260103");
        ASSERT_NE("", result) << game;
        over = result.find("is_over: true") != std::string::npos;
    }
    EXPECT_TRUE(over);
    const uint32_t board = PictureColour(L"GameCQ\\final_win_bg.png");
    const auto finalBoard = [&](const Screenshot& s) { return s.Count(board, 0, 40, 621, 738) > 500; };
    EXPECT_TRUE(finalBoard(Step("finger-guessing-result", finalBoard))) << "the match winner's board shows";

    // Whack-a-mole: she signs up in the room, the platform's game server takes her board, moles
    // come up, and a hit on one scores. The moles stay up until hit, so the click lands on a
    // loaded machine too.
    SignUpForMoles(15, true);
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t mole = PictureColour(L"Molekins\\Pic\\dishu_ico.png");
    int hitX = -1, hitY = -1;
    const auto up = [&](const Screenshot& s) { return FindPatch(s, mole, 610, 730, 0, 40, 3, 6, &hitX, &hitY); };
    ASSERT_TRUE(up(Step("mole-board", up))) << "no mole shows";
    ASSERT_EQ(0, Click(m_roomTitle, hitX, hitY));
    EXPECT_NE("", Await("mole: 爱丽丝 hit hole")) << "a hit on a mole scores";
    Step("mole-hit");
    // The round runs to its podium: no other game opens before it.
    const std::string podium = Await("out 0x01240104", 45);
    EXPECT_NE(std::string::npos, podium.find(R"(nickname: "\347\210\261\344\270\275\344\270\235")"))
        << podium;  // 爱丽丝

    // Gift accumulation counts her gifts towards its target.
    Console("game giftaccu");
    ASSERT_NE("", Await("out 0x01250101"));
    Console("gift ALICE ANCHOR001 3001 5");
    ASSERT_NE("", Await("KQGiftAccuStatusNtf {status: 1 curr_accu_count: 5 "));
    Step("gift-accumulation");

    // The receptionist's coin-giving tool pays her.
    Console("game coins");
    const std::string given = Await("KQAVRoomDoDispatchNtf {");
    EXPECT_NE(std::string::npos, given.find("coins: 88")) << given;
    Step("coins-given");

    CloseHall();
}

// Places in the anchor's room window: the video panel (184, 50) to (664, 440) holds the live-start
// dialog (340 x 258, centred, 20 below the middle) with its start button (120 x 39, 53 above its
// foot), the app button at the title's right end (40 x 32), and the app box under it (260 x 150 at
// (404, 82)) whose first entry, 40 x 60 at (10, 10), is PK. The PK chooser covers the video
// (184, 82) to (664, 470): anchors in a grid of 80 x 80 cells from (205, 133), 105 apart, its
// confirm button (103 x 36) at (547, 410).
constexpr int kLiveStartX = 424, kLiveStartY = 136 + 258 - 53 + 19;
constexpr int kAppButtonX = 644, kAppButtonY = 66;
constexpr int kPkAppX = 404 + 10 + 20, kPkAppY = 82 + 10 + 30;
constexpr int kPkCellX = 205 + 40, kPkCellY = 133 + 40, kPkCellStep = 105;
constexpr int kPkConfirmX = 547 + 51, kPkConfirmY = 410 + 18;

// The README's second viewer under a moved platform (the tour's free ports): the developer
// sign-in, with the accounts file as the product ships it, finds the platform's hall and room and
// opens the room; the file is as shipped again once the platform ends.
TEST_F(RoomTour, ASecondViewerSignsInTheDevelopersWayOnThePlatformsPorts) {
    const fs::path accounts = m_product.Bin() / "DeveloperAccounts.xml";
    kqtest::ChildProcess viewer(
        {(m_product.Bin() / "KQAVClient.exe").string(), "pqlanteromx"},
        {"DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11", "KQ_RUNTIME_DIR=" + m_product.Runtime().string()}, false);
    ASSERT_EQ(0, Click("^Dialog$", kDeveloperButtonX, kDeveloperButtonY));  // Guest01
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));
    ASSERT_NE("", Await("out 0x080E0052"));
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kDeveloperRoomTitle)) << "the second viewer's room opens";
    ASSERT_EQ(0, Raise(kDeveloperRoomTitle));
    StepOf(kDeveloperRoomTitle, "second-viewer-room");

    Console("quit");
    close(m_console);
    m_console = -1;
    EXPECT_EQ(0, m_platform->wait());
    m_platform.reset();  // waited for
    std::ifstream now(accounts), shipped(fs::path(KQ_PRODUCT_BIN) / "DeveloperAccounts.xml");
    std::stringstream nowText, shippedText;
    nowText << now.rdbuf();
    shippedText << shipped.rdbuf();
    EXPECT_EQ(nowText.str(), shippedText.str());
    EXPECT_NE(std::string::npos, nowText.str().find("hallport=\"20001\""));
}

class AnchorTour : public RoomTour {
protected:
    AnchorTour() : RoomTour("anchor001", "anchor123") {}
};

TEST_F(AnchorTour, TheAnchorGoesLiveAndStartsPk) {
    LogInAndOpenRoom();
    // At her own table the live-start dialog waits over the video.
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));
    const Screenshot offered = Step("live-start-dialog", [](const Screenshot& s) { return s.Valid(); });
    ASSERT_TRUE(offered.Valid());
    ASSERT_EQ(0, Click(m_roomTitle, kLiveStartX, kLiveStartY));
    ASSERT_NE("", Await("KQAVRoomStartAVReq {"));
    ASSERT_NE("", Await("is_anchor: true"));
    const Screenshot live =
        Step("live", [&](const Screenshot& s) { return Changed(offered, s, 254, 136, 594, 394) > 500; });
    EXPECT_GT(Changed(offered, live, 254, 136, 594, 394), 500) << "the live-start dialog gives way to her video";

    // PK from the app box: two anchors chosen in the chooser, then confirmed.
    ASSERT_EQ(0, Click(m_roomTitle, kAppButtonX, kAppButtonY));
    Step("app-box");
    ASSERT_EQ(0, Click(m_roomTitle, kPkAppX, kPkAppY));
    const Screenshot chooser =
        Step("pk-chooser", [&](const Screenshot& s) { return Changed(live, s, 184, 442, 664, 470) > 1000; });
    // Seen below the video, which moves by itself: the chooser reaches over the gift bar's tabs.
    EXPECT_GT(Changed(live, chooser, 184, 442, 664, 470), 1000) << "the PK chooser shows";
    ASSERT_EQ(0, Click(m_roomTitle, kPkCellX, kPkCellY));
    ASSERT_EQ(0, Click(m_roomTitle, kPkCellX + kPkCellStep, kPkCellY));
    Step("pk-chosen");
    ASSERT_EQ(0, Click(m_roomTitle, kPkConfirmX, kPkConfirmY));
    const std::string started = Await("KQAVRoomPKStartReq {");
    EXPECT_NE(std::string::npos, started.find("\"ANCHOR001\"")) << started;
    ASSERT_NE("", Await("out 0x010E011F"));  // the contest's state to the room
    Step("pk-started");
    CloseHall();
}

// The coin-giving tool (536 x 420 at (156, 70)), opened from the app box's second entry of its
// second row (40 x 60 at (60, 80)): its game button (63 x 30) at (20, 40), the start button
// (101 x 31) at (20, 95), the receivers' list from (20, 160) in rows 20 high, and the give button
// (52 x 31) at (R - 150, 95).
constexpr int kCoinAppX = 404 + 60 + 20, kCoinAppY = 82 + 80 + 30;
constexpr int kCoinGameX = 156 + 20 + 31, kCoinGameY = 70 + 40 + 15;
constexpr int kCoinStartX = 156 + 20 + 50, kCoinStartY = 70 + 95 + 15;
constexpr int kCoinFirstRowX = 156 + 20 + 120, kCoinFirstRowY = 70 + 160 + 9;
constexpr int kCoinGiveX = 692 - 150 + 26, kCoinGiveY = 70 + 95 + 15;

class ReceptionistTour : public RoomTour {
protected:
    ReceptionistTour() : RoomTour("recept01", "recept123") {}
};

TEST_F(ReceptionistTour, TheReceptionistGivesCoinsWithTheTool) {
    LogInAndOpenRoom();
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));
    // A viewer at her table to pay.
    RoomMember bob(m_hallPort, m_roomPort, "BOB", "bob123", "T99");
    ASSERT_EQ(0, bob.entered.result());
    const Screenshot room = Step("room");

    ASSERT_EQ(0, Click(m_roomTitle, kAppButtonX, kAppButtonY));
    Step("app-box");
    ASSERT_EQ(0, Click(m_roomTitle, kCoinAppX, kCoinAppY));
    const Screenshot tool =
        Step("coin-tool", [&](const Screenshot& s) { return Changed(room, s, 156, 70, 692, 490) > 2000; });
    EXPECT_GT(Changed(room, tool, 156, 70, 692, 490), 2000) << "the coin-giving tool shows";
    ASSERT_EQ(0, Click(m_roomTitle, kCoinGameX, kCoinGameY));
    ASSERT_EQ(0, Click(m_roomTitle, kCoinStartX, kCoinStartY));
    ASSERT_NE("", Await("KQAVRoomGetDispatchListReq {"));
    const std::string listed = Await("out 0x080E");
    EXPECT_NE(std::string::npos, listed.find("\"BOB\"")) << listed;
    const Screenshot receivers =
        Step("receivers", [&](const Screenshot& s) { return Changed(tool, s, 176, 230, 656, 250) > 50; });
    EXPECT_GT(Changed(tool, receivers, 176, 230, 656, 250), 50) << "the receivers are listed";
    ASSERT_EQ(0, Click(m_roomTitle, kCoinFirstRowX, kCoinFirstRowY));
    Step("receiver-chosen");
    ASSERT_EQ(0, Click(m_roomTitle, kCoinGiveX, kCoinGiveY));
    ASSERT_NE("", Await("KQAVRoomDoDispatchReq {"));
    const std::string given = Await("KQAVRoomDoDispatchNtf {");
    EXPECT_NE(std::string::npos, given.find("coins: 88")) << given;
    Step("coins-given");
    CloseHall();
}

// The chat panel's private tab, left at its foot above the input.
constexpr int kPrivateTabX = 735, kPrivateTabY = 671;

TEST_F(RoomTour, AViewerWritesToTheAnchorInPrivate) {
    LogInAndOpenRoom();
    // Seated at a table the first table-state notice offers: its anchor listens there.
    const std::string seated = Await("KQAVRoomJoinTableExReq {", 20);
    const size_t table = seated.find("\"T");
    ASSERT_NE(std::string::npos, table) << seated;
    const int number = std::stoi(seated.substr(table + 2));
    char anchorName[16];
    std::snprintf(anchorName, sizeof anchorName, "ANCHOR%03d", number);
    ASSERT_NE("", Await("out 0x080E0052"));
    RoomMember anchor(m_hallPort, m_roomPort, anchorName, "anchor123", "T" + std::to_string(number));
    ASSERT_EQ(0, anchor.entered.result());
    Step("room");

    // A viewer's private line goes to the table's anchor: the private tab, then the keyboard.
    ASSERT_EQ(0, Click(m_roomTitle, kPrivateTabX, kPrivateTabY));
    Step("private-tab");
    ASSERT_EQ(0, Click(m_roomTitle, kChatInputX, kChatInputY));
    ASSERT_EQ(0, Keys({"type", "--delay", "30", "hello anchor"}));
    ASSERT_EQ(0, Keys({"key", "Return"}));
    const std::string sent = Await("KQAVRoomPriChatReq {");
    EXPECT_NE(std::string::npos, sent.find("touser: \"" + std::string(anchorName) + "\"")) << sent;
    const auto line = anchor.Await<KQAVRoomPriChatNtf>(kqid::KQAVRoomPriChatNtf, [](const KQAVRoomPriChatNtf& n) {
        return n.content().find("hello anchor") != std::string::npos;
    });
    ASSERT_TRUE(line.has_value()) << "the anchor gets the line";
    EXPECT_EQ("ALICE", line->from_username());
    Step("private-line");
    CloseHall();
}

// The console's coin payout as the chat panel tells it, and the jackpot's top three in their
// places: the names read on the screen as the platform sent them.
TEST_F(RoomTour, TheCoinPayoutAndTheJackpotsTopThreeReadWithTheirNames) {
    LogInAndOpenRoom();
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));
    ASSERT_NE("", Await("out 0x080E0052"));
    // BOB comes in and sits at another table: her viewer list holds both, and so does its count.
    RoomMember bob(m_hallPort, m_roomPort, "BOB", "bob123", "T2");
    ASSERT_TRUE(bob.joined);
    const auto counted = [&](const Screenshot& s) {
        return demo::ShowsText(s, L"观众2人", {12, 0xFFFFFF}, kCountLeft, kCountTop, kCountLeft + 140, kCountTop + 40);
    };
    EXPECT_TRUE(counted(Step("viewer-count", counted))) << "观众2人";

    // The payout's row in the chat (a system notice, white at 20 pixels) names her and the game
    // whose winners the tool pays.
    Console("game coins");
    ASSERT_NE("", Await("KQAVRoomDoDispatchNtf {"));
    const demo::TextLook row{20, 0xFFFFFF};
    const auto told = [&](const Screenshot& s) {
        return demo::ShowsText(s, L"爱丽丝在<猜拳>", row, kChatLeft, 40, 1024, 738);
    };
    const Screenshot payout = Step("coin-payout", told);
    EXPECT_TRUE(told(payout)) << "the row names her and finger guessing";
    EXPECT_FALSE(demo::ShowsText(payout, L"卡罗在<猜拳>", row, kChatLeft, 40, 1024, 738)) << "read as it stands";

    // The top three her log-in to the jackpot brought fills its places unseen; the one that
    // follows a draw that paid shows them. A ring makes BOB the draw's winner, which puts him in
    // first place of the same three. The console's jackpot notices: a draw, then its top three.
    Console("gift BOB ANCHOR001 3004 1");
    bool won = false, shown = false;
    for (int notice = 0; notice < 6 && !shown; ++notice) {
        Console("jackpot");
        bool winNow = false;
        std::string line;
        for (line = m_platform->line(); !line.empty() && line.find("jackpot connection(s)") == std::string::npos;
             line = m_platform->line()) {
            winNow |= line.find("out 0x01271012") != std::string::npos;
            shown |= (won || winNow) && line.find("out 0x01271010") != std::string::npos;
        }
        ASSERT_NE("", line);
        if (winNow) {
            EXPECT_NE(std::string::npos, line.find("sent to 1 ")) << "her client hears the win: " << line;
        }
        won |= winNow;
    }
    ASSERT_TRUE(shown) << "a draw paid BOB and its top three followed";
    const demo::TextLook place{12, 0xFFFFFF};
    const auto placed = [&](const Screenshot& s, const wchar_t* name, int index) {
        const int top = kResultLinesTop + kResultLineStep * index;
        return demo::ShowsText(s, name, place, kResultLinesLeft, top, kResultLinesLeft + 180, top + 25);
    };
    const auto podium = [&](const Screenshot& s) {
        return placed(s, L"鲍勃", 0) && placed(s, L"卡罗", 1) && placed(s, L"大卫", 2);
    };
    const Screenshot result = Step("jackpot-top-three", podium);
    EXPECT_TRUE(podium(result)) << "places 1 to 3 read 鲍勃, 卡罗, 大卫";
    EXPECT_FALSE(placed(result, L"又来", 1)) << "not the second place's placeholder";
}

// With the scripted viewers and the scripted anchor on, the whack-a-mole round she signed up for
// runs through its moles to its podium: nothing opens another game meanwhile.
class ScriptedRoomTour : public RoomTour {
protected:
    ScriptedRoomTour() : RoomTour("alice", "alice123", "--no-stream") {}
};

TEST_F(ScriptedRoomTour, AMoleRoundSignedUpForRunsToItsResult) {
    LogInAndOpenRoom();
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));
    ASSERT_NE("", Await("out 0x080E0052"));
    SignUpForMoles(15, false);
    ASSERT_FALSE(HasFatalFailure());
    Step("mole-board");
    // Every line up to the podium: no game opens before it.
    std::string podium;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::string line = m_platform->line(); !line.empty() && std::chrono::steady_clock::now() < deadline;
         line = m_platform->line()) {
        EXPECT_EQ(std::string::npos, line.find("out 0x010E010D")) << "a game opened during the round: " << line;
        if (line.find("out 0x01240104") != std::string::npos) {
            podium = line;
            break;
        }
    }
    EXPECT_NE(std::string::npos, podium.find(R"(nickname: "\347\210\261\344\270\275\344\270\235")"))
        << podium;  // 爱丽丝
    Step("mole-result");
    CloseHall();
}

// ANCHOR001 goes live with the generated picture the platform offers the hall's room clients as a
// camera; ALICE, a viewer in a room client of her own at his table, sees it move in her video.
class LiveTour : public RoomTour {
protected:
    LiveTour() : RoomTour("anchor001", "anchor123", "--quiet") {}
    void SetUp() override {
        // Her room client plays the sound the pictures are paced by; the platform has its own.
        const char* before = getenv("PULSE_SERVER");
        m_pulseBefore = before ? std::optional<std::string>(before) : std::nullopt;
        ASSERT_TRUE(m_sound.start());
        RoomTour::SetUp();
    }
    void TearDown() override {
        RoomTour::TearDown();
        if (m_pulseBefore)
            setenv("PULSE_SERVER", m_pulseBefore->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

    SoundServer m_sound;
    std::optional<std::string> m_pulseBefore;
};

// Whether the display shows the platform's own test pattern: its bars across the middle row.
bool ShowsTestPattern(const Screenshot& s) {
    constexpr uint32_t kBars[] = {0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00};
    const int row = (kDisplayTop + kDisplayBottom) / 2, width = kDisplayRight - kDisplayLeft;
    for (int bar = 0; bar < 5; ++bar) {
        if (!kqtest::Near(s.Pixel(kDisplayLeft + width / 8 * (bar + 1) + width / 16, row), kBars[bar], 48))
            return false;
    }
    return true;
}

TEST_F(LiveTour, TheAnchorGoesLiveWithTheStandInCameraAndAViewerSeesItMove) {
    LogInAndOpenRoom();
    ASSERT_NE("", Await("KQAVRoomJoinTableExReq {", 20));
    Step("live-start-dialog", [](const Screenshot& s) { return s.Valid(); });
    ASSERT_EQ(0, Click(m_roomTitle, kLiveStartX, kLiveStartY));
    ASSERT_NE("", Await("KQAVRoomStartAVReq {"));
    ASSERT_NE("", Await("live/ANCHOR001\" is_anchor: true"));
    Step("anchor-live");

    // ALICE opens a room client of her own and goes to his table, unless she was seated there.
    const std::unique_ptr<kqtest::ChildProcess> alice = StartDeveloperClient("alice", "alice123");
    const std::string seated = Await("KQAVRoomJoinTableExReq {", 20);
    ASSERT_NE("", seated);
    ASSERT_NE("", Await("out 0x080E0052"));
    ASSERT_EQ(0, Raise(kDeveloperRoomTitle));
    if (seated.find("\"T1\"") == std::string::npos) {
        ASSERT_EQ(0, Click(kDeveloperRoomTitle, kAnchorListX, kAnchorListY));
        StepOf(kDeveloperRoomTitle, "alice-anchor-list");
        ASSERT_EQ(0, Click(kDeveloperRoomTitle, kFirstAnchorX + kAnchorTileStep, kFirstAnchorY));
        const std::string chosen = Await("KQAVRoomJoinTableExReq {");
        EXPECT_NE(std::string::npos, chosen.find("\"T1\"")) << chosen;
    }
    ASSERT_NE("", Await("live/ANCHOR001\" is_anchor: false", 10));

    // His picture plays in her display: colourful, not the platform's pattern, and moving.
    const auto picture = [&](const Screenshot& s) {
        std::set<uint32_t> colours;
        for (int y = kDisplayTop; y < kDisplayBottom; y += 6) {
            for (int x = kDisplayLeft; x < kDisplayRight; x += 6) colours.insert(s.Pixel(x, y));
        }
        return colours.size() > 100 && !ShowsTestPattern(s);
    };
    Screenshot first = StepOf(kDeveloperRoomTitle, "alice-sees-anchor", picture);
    for (int attempt = 0; attempt < 3 && !picture(first); ++attempt)
        first = StepOf(kDeveloperRoomTitle, "alice-sees-anchor", picture);
    ASSERT_TRUE(picture(first)) << "his picture shows in her display";
    const auto moved = [&](const Screenshot& s) {
        return picture(s) && Changed(first, s, kDisplayLeft, kDisplayTop, kDisplayRight, kDisplayBottom) > 200;
    };
    EXPECT_TRUE(moved(StepOf(kDeveloperRoomTitle, "alice-sees-it-move", moved))) << "and it moves";
    CloseHall();
}

}  // namespace
