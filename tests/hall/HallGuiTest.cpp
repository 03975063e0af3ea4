// The hall program on a private X display, as a user meets it, against the scripted hall service:
// refused as a second hall and under maintenance, the login dialog with its prompts, an input
// error, its keys and a remembered account, the main window after a login, the lost-connection tip,
// the quit dialog, a click under a modal tip, every key in the exchange amount, each dialog and
// pop-up taking the keyboard as it opens, with and without a window manager, and a new hall while
// the previous hall's room client still runs. The shots stay in the build tree.
#include "HallOnDisplay.h"

#include "KQPHall2Client.pb.h"

#include "common/Utilities.h"

#include "platform/Win32Kernel.h"

#include "ClipboardOwner.h"
#include "EditKeys.h"
#include "LogFile.h"
#include "WrittenFile.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kqtest::Screenshot;

constexpr char kUserInfo[] = "product/Bin/Resources/userinfo.xml";

// The login dialog's status line, above the account field.
constexpr int kStatusLeft = 50, kStatusTop = 155, kStatusRight = 303, kStatusBottom = 175;

// Pixels unlike the rectangle's top-left one: drawn text or pictures over a flat fill.
int Drawn(const Screenshot& shot, int left, int top, int right, int bottom) {
    const uint32_t fill = shot.Pixel(left, top);
    return (right - left) * (bottom - top) - shot.Count(fill, left, top, right, bottom);
}

class HallGui : public HallOnDisplay {
protected:
    HallGui() : HallOnDisplay(KQ_HALL_SHOTS) {}

    Rect Geometry(const std::string& window) { return ::Geometry(m_x.Name(), window); }
};

TEST_F(HallGui, ASecondHallAndAMaintenanceNoticeAreRefusedWithTheirBoxes) {
    auto first = StartHall();
    const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", login);
    auto second = StartHall();  // finds the guard port taken
    const std::string refused = kqtest::FindWindow(m_x.Name(), "^Error$");
    ASSERT_NE("", refused);
    EXPECT_GT(Drawn(Shoot("^Error$", "second-hall"), 0, 0, 200, 60), 0);
    ASSERT_EQ(0, Answer(refused));
    EXPECT_EQ(0, second->wait());
    // The first hall's login dialog closed by the user ends it with 0.
    ASSERT_EQ(0, Click(kHallTitle, 326, 20));
    EXPECT_EQ(0, first->wait());

    m_product.Write("product/Bin/Resources/maintain.xml",
                    "<config><maintain start=\"true\" tips=\"服务器维护中,请稍后再来\"/></config>");
    auto maintained = StartHall();
    const std::string notice = kqtest::FindWindow(m_x.Name(), "^维护公告$");
    ASSERT_NE("", notice);
    EXPECT_GT(Drawn(Shoot("^维护公告$", "maintenance"), 0, 0, 200, 60), 0);
    ASSERT_EQ(0, Answer(notice));
    EXPECT_EQ(0, maintained->wait());
}

// The guard port is free, but another hall's mutex is held (here by the test): the second check
// refuses the start with its box.
TEST_F(HallGui, AHeldMutexRefusesTheHallWithItsBox) {
    setenv("KQ_RUNTIME_DIR", m_product.Runtime().c_str(), 1);
    const HANDLE held = CreateMutexW(nullptr, FALSE, L"KQGAME");
    ASSERT_NE(nullptr, held);
    auto hall = StartHall();
    const std::string refused = kqtest::FindWindow(m_x.Name(), "^Error$");
    ASSERT_NE("", refused);
    EXPECT_GT(Drawn(Shoot("^Error$", "mutex-held"), 0, 0, 200, 60), 0);
    ASSERT_EQ(0, Answer(refused));
    EXPECT_EQ(0, hall->wait());
    CloseHandle(held);
}

TEST_F(HallGui, TheLoginPromptsAnInputErrorTheMainWindowAndTheLostConnectionTip) {
    auto hall = StartHall();
    const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", login);
    EXPECT_EQ("16 x 16;32 x 32;", kqtest::IconSizes(m_x.Name(), login)) << "the program's icon at both sizes";
    const Screenshot prompts = Shoot(kHallTitle, "login-prompts");
    EXPECT_EQ(346, prompts.Width());
    const int bare = Drawn(prompts, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom);

    ASSERT_EQ(0, Click(kHallTitle, 173, 305));  // log in with both fields empty
    const auto said = [bare](const Screenshot& shot) {
        return Drawn(shot, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom) > bare + 20;
    };
    EXPECT_TRUE(said(Shoot(kHallTitle, "login-empty-fields", said))) << "用户名和密码不能为空!";
    EXPECT_FALSE(m_peer.WaitFor(kLoginReq, 1, std::chrono::milliseconds(0)));

    const std::string mainWindow = LogIn("alice", "alice123");
    ASSERT_NE("", mainWindow);
    EXPECT_EQ("16 x 16;32 x 32;", kqtest::IconSizes(m_x.Name(), mainWindow));
    const Screenshot main = Shoot(kHallTitle, "main-window");
    EXPECT_EQ(1024, main.Width());
    EXPECT_EQ(738, main.Height());

    // The service drops the connection: the tip; closing it ends the hall with 0, the login saved.
    m_peer.WaitForConnection()->Close();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), "^提示$"));
    EXPECT_GT(Drawn(Shoot("^提示$", "lost-connection-tip"), 20, 100, 390, 190), 0);
    ASSERT_EQ(0, Click("^提示$", 390, 20));
    EXPECT_EQ(0, hall->wait());
    const std::string saved = m_product.Read(kUserInfo);
    EXPECT_NE(std::string::npos, saved.find("<user id=\"ALICE\"")) << saved;
}

// The login dialog's keys: Tab and Shift+Tab move between the fields in the order they were made,
// Enter logs in (from the password field, and from the account field through the default button),
// Escape closes the dialog as its close button does.
TEST_F(HallGui, TheLoginDialogsKeysMoveBetweenItsFieldsLogInAndClose) {
    using Steps = std::vector<std::vector<std::string>>;  // each an xdotool command after "xdotool"
    const std::vector<std::string> tab{"key", "Tab"}, back{"key", "shift+Tab"}, enter{"key", "Return"};
    const auto type = [](const char* text) { return std::vector<std::string>{"type", "--delay", "30", text}; };
    // Each starts in the account field (the password field empties while the account is typed).
    const struct {
        Steps steps;
        const char* account;
        const char* password;
    } cases[] = {
        // Enter in the password field.
        {{type("alice"), tab, type("alice123"), enter}, "ALICE", "alice123"},
        // Back to the account field, where Enter presses the default button.
        {{type("bob"), tab, type("bob123"), back, enter}, "BOB", "bob123"},
        // Around the ring both ways (account, password, login button, forgotten-password link);
        // Enter on the focused button.
        {{tab, tab, tab, tab, type("carol"), back, back, back, type("carol1"), tab, enter}, "CAROL", "carol1"},
    };
    size_t logins = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        auto hall = StartHall();
        ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
        ASSERT_NE(nullptr, m_peer.WaitForConnection(logins));
        ASSERT_EQ(0, Click(kHallTitle, 150, 188));
        for (const auto& step : c.steps) {
            std::vector<std::string> command{"xdotool"};
            command.insert(command.end(), step.begin(), step.end());
            ASSERT_EQ(0, kqtest::RunOn(command, m_x.Name()));
        }
        const auto login = m_peer.WaitFor(kLoginReq, ++logins);
        ASSERT_TRUE(login) << "no login was sent";
        KQPHall2Client::KQPUserLoginReq request;
        ASSERT_TRUE(request.ParseFromString(login->body));
        EXPECT_EQ(c.account, request.username());
        std::string digest;
        Md5HexUpperNarrow(c.password, &digest);
        EXPECT_EQ(digest, request.password());
        kill(hall->pid(), SIGKILL);
        hall->wait();
    }

    auto hall = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    ASSERT_EQ(0, Click(kHallTitle, 150, 188));
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "key", "Escape"}, m_x.Name()));
    EXPECT_EQ(0, hall->wait());
}

// A modal tip shuts out its owner as a modal message box does: under the exchange dialog's refusal
// tip, a click on the dialog's cancel button, where the tip leaves it uncovered, is not taken.
TEST_F(HallGui, AClickUnderTheExchangeDialogsTipIsNotTaken) {
    auto hall = StartHall();
    ASSERT_NE("", LogIn("alice", "alice123"));
    ASSERT_EQ(0, Click(kHallTitle, 1 + 200 + 48, 40 + 105 + 12));  // the personal info's exchange button
    const std::string exchange = kqtest::FindWindow(m_x.Name(), "^兑换游戏豆$");
    ASSERT_NE("", exchange);
    ASSERT_EQ(0, Click("^兑换游戏豆$", 69 + 62, 244 + 18));  // confirm with no amount: the refusal tip
    const std::string tip = kqtest::FindWindow(m_x.Name(), "^提示$");
    ASSERT_NE("", tip);
    const Rect tipPlace = Geometry(tip);
    const Rect exchangePlace = Geometry(exchange);
    // A point of the cancel button (224, 244, 125 x 36) that the tip leaves uncovered.
    int x = -1, y = -1;
    for (int cy = 244; cy < 280 && x < 0; ++cy) {
        for (int cx = 224; cx < 349 && x < 0; ++cx) {
            if (!tipPlace.Holds(exchangePlace.x + cx, exchangePlace.y + cy)) {
                x = cx;
                y = cy;
            }
        }
    }
    ASSERT_GE(x, 0) << "the tip covers the whole cancel button";
    const Screenshot before = Shoot("^提示$", "exchange-tip");
    ASSERT_EQ(0, Click("^兑换游戏豆$", x, y));
    // The pointer then over the tip's close button: once its hover picture shows, the hall has
    // handled the click before it.
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "--window", tip, "390", "20"}, m_x.Name()));
    const auto hovered = [&before](const Screenshot& shot) { return shot.Pixel(395, 10) != before.Pixel(395, 10); };
    ASSERT_TRUE(hovered(Shoot("^提示$", "exchange-tip-hover", hovered)));
    EXPECT_EQ(0, kqtest::RunOn({"xdotool", "search", "--onlyvisible", "--name", "^兑换游戏豆$"}, m_x.Name()))
        << "the click under the tip was taken: the exchange dialog was cancelled";
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

TEST_F(HallGui, ARememberedAccountAndTheQuitDialog) {
    m_product.Write(kUserInfo, "<config><user id=\"ALICE\" key=\"" + std::string(32, 'A') +
                                   "\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"0\" isnew=\"1\"/></config>");
    auto hall = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    // The remembered password stands as its placeholder, drawn as password characters.
    EXPECT_EQ(346, Shoot(kHallTitle, "login-remembered").Width());
    const std::string main = LogIn("", "");
    ASSERT_NE("", main);
    // The stored digest goes out in place of a typed password.
    EXPECT_NE(std::string::npos, m_peer.WaitFor(kLoginReq)->body.find(std::string(32, 'A')));

    ASSERT_EQ(0, Click(kHallTitle, 1004, 20));  // the main window's close button
    const std::string question = kqtest::FindWindow(m_x.Name(), "^关闭提示$");
    ASSERT_NE("", question);
    EXPECT_EQ(332, Shoot("^关闭提示$", "quit-dialog").Width());
    ASSERT_EQ(0, Click("^关闭提示$", 247, 278));  // cancel: the hall stays
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), question, false));
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), main, true));
    ASSERT_EQ(0, Click(kHallTitle, 1004, 20));
    ASSERT_EQ(0, Click("^关闭提示$", 92, 278));  // confirm, with quitting preselected
    EXPECT_EQ(0, hall->wait());
}

// Two remembered accounts picked from the account field's drop list with the pointer: the login
// sends the account picked last with its own remembered digest.
TEST_F(HallGui, APickedRememberedAccountLogsInWithItsOwnPassword) {
    const std::string alice(32, 'A'), anchor(32, 'B');
    m_product.Write(kUserInfo, "<config><user id=\"ALICE\" key=\"" + alice +
                                   "\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"0\" isnew=\"1\"/>"
                                   "<user id=\"ANCHOR001\" key=\"" +
                                   anchor +
                                   "\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"0\" isnew=\"1\"/></config>");
    const struct {
        std::vector<int> rows;  // picked in turn
        const char* account;
        const std::string& digest;
    } cases[] = {{{1}, "ANCHOR001", anchor}, {{1, 0}, "ALICE", alice}};
    size_t logins = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        auto hall = StartHall();
        const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
        ASSERT_NE("", login);
        ASSERT_NE(nullptr, m_peer.WaitForConnection(logins));
        const Rect dialog = Geometry(login);
        // The keyboard stays with the dialog, as under a window manager, while the pointer is
        // over the drop list.
        ASSERT_EQ(0, kqtest::RunOn({"xdotool", "windowfocus", "--sync", login}, m_x.Name()));
        for (const int row : c.rows) {
            ASSERT_EQ(0, Click(kHallTitle, 55 + 245 - 8, 175 + 13));  // the field's arrow
            // The drop list: the hall's other visible window, two rows high.
            const std::string list = AwaitDropList(m_x.Name(), hall->pid(), login);
            ASSERT_NE("", list) << "no drop list";
            const Rect place = Geometry(list);
            EXPECT_EQ(dialog.y + 175 + 27, place.y);
            const int rowHeight = (place.height - 2) / 2;
            ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "--window", list, "20",
                                        std::to_string(1 + row * rowHeight + rowHeight / 2), "click", "1"},
                                       m_x.Name()));
            EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), list, false));
        }
        ASSERT_EQ(0, Click(kHallTitle, 173, 305));  // log in
        const auto sent = m_peer.WaitFor(kLoginReq, ++logins);
        ASSERT_TRUE(sent) << "no login was sent";
        KQPHall2Client::KQPUserLoginReq request;
        ASSERT_TRUE(request.ParseFromString(sent->body));
        EXPECT_EQ(c.account, request.username());
        EXPECT_EQ(c.digest, request.password());
        kill(hall->pid(), SIGKILL);
        hall->wait();
    }
}

// The dialogs' keys as a user presses them: Escape closes the system settings; the exchange
// dialog opens with the keyboard in its amount field and Enter confirms it; Enter confirms the
// quit dialog, which then ends the hall.
TEST_F(HallGui, EscapeAndEnterCloseAndConfirmTheHallsDialogs) {
    const auto key = [this](const char* name) { return kqtest::RunOn({"xdotool", "key", name}, m_x.Name()); };
    // There is no window manager to give a new window the keyboard: the test does it.
    const auto focus = [this](const std::string& window) {
        return kqtest::RunOn({"xdotool", "windowfocus", "--sync", window}, m_x.Name());
    };
    auto hall = StartHall();
    const std::string main = LogIn("alice", "alice123");
    ASSERT_NE("", main);

    ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11));  // the settings button, then system settings
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), "^设置$"));
    ASSERT_EQ(0, Click("^设置$", 41, 41 + 20));
    const std::string settings = kqtest::FindWindow(m_x.Name(), "^系统设置$");
    ASSERT_NE("", settings);
    ASSERT_EQ(0, focus(settings));
    ASSERT_EQ(0, key("Escape"));
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), settings, false)) << "Escape left the system settings open";

    ASSERT_EQ(0, Click(kHallTitle, 1 + 200 + 48, 40 + 105 + 12));  // the personal info's exchange button
    const std::string exchange = kqtest::FindWindow(m_x.Name(), "^兑换游戏豆$");
    ASSERT_NE("", exchange);
    ASSERT_EQ(0, focus(exchange));
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "type", "--delay", "30", "120"}, m_x.Name()));
    ASSERT_EQ(0, key("Return"));
    const auto request = m_peer.WaitFor(kCoinToBeanReq);
    ASSERT_TRUE(request) << "Enter did not confirm the exchange";
    KQPHall2Client::KQPYXB2YXDReq exchanged;
    ASSERT_TRUE(exchanged.ParseFromString(request->body));
    EXPECT_EQ(120, exchanged.exchange_count()) << "the amount was not typed into the amount field";
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), exchange, false));

    ASSERT_EQ(0, Click(kHallTitle, 1004, 20));  // the main window's close button
    const std::string question = kqtest::FindWindow(m_x.Name(), "^关闭提示$");
    ASSERT_NE("", question);
    ASSERT_EQ(0, focus(question));
    ASSERT_EQ(0, key("Return"));  // quitting is preselected
    if (!kqtest::AwaitViewable(m_x.Name(), main, false)) {
        ADD_FAILURE() << "Enter did not confirm the quit dialog";
        kill(hall->pid(), SIGKILL);
    }
    EXPECT_EQ(0, hall->wait());
}

// The lost-connection tip asks the window manager to keep it above every window, the room
// client's too, and Enter closes it; the hall then ends as it does by the tip's close button.
TEST_F(HallGui, TheLostConnectionTipStaysOnTopAndClosesOnEnter) {
    auto hall = StartHall();
    ASSERT_NE("", LogIn("alice", "alice123"));
    m_peer.WaitForConnection()->Close();
    const std::string tip = kqtest::FindWindow(m_x.Name(), "^提示$");
    ASSERT_NE("", tip);
    kqtest::ChildProcess state({"xprop", "-id", tip, "_NET_WM_STATE"}, {"DISPLAY=" + m_x.Name()});
    EXPECT_NE(std::string::npos, state.line().find("_NET_WM_STATE_ABOVE"));
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "windowfocus", "--sync", tip, "key", "Return"}, m_x.Name()));
    if (!kqtest::AwaitViewable(m_x.Name(), tip, false)) {
        ADD_FAILURE() << "Enter did not close the tip";
        kill(hall->pid(), SIGKILL);
    }
    EXPECT_EQ(0, hall->wait());
}

// Under a window manager the tips after which the hall ends (a lost connection, a forced log-off)
// must take the keyboard themselves, from whatever window holds it: here another program's, as the
// room client's window does while the user is in a room. Enter then closes them with no click before.
TEST_F(HallGui, TheTipsBeforeTheHallEndsTakeTheKeyboardUnderAWindowManager) {
    ASSERT_TRUE(ManageDisplay()) << "openbox did not start";
    kqtest::ChildProcess other({"xmessage", "-title", "another program", "-center", "a window with the keyboard"},
                               {"DISPLAY=" + m_x.Name()}, false);
    const std::string window = kqtest::FindWindow(m_x.Name(), "^another program$");
    ASSERT_NE("", window);
    const struct {
        const char* tip;
        std::function<void(kqpeer::FramePeer&, size_t)> cue;
    } cases[] = {
        {"lost-connection", [](kqpeer::FramePeer& peer, size_t run) { peer.WaitForConnection(run)->Close(); }},
        {"forced-log-off", [](kqpeer::FramePeer& peer,
                              size_t run) { peer.Push(kqpeer::OutFrame::Make(kOfflineNtf, OfflineBody(1)), run); }},
    };
    size_t run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        auto hall = StartHall();
        ASSERT_NE("", LogIn("alice", "alice123"));
        ASSERT_EQ(0, kqtest::RunOn({"xdotool", "windowactivate", "--sync", window}, m_x.Name()));
        ASSERT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), window));
        c.cue(m_peer, run++);
        const std::string tip = kqtest::FindWindow(m_x.Name(), "^提示$");
        ASSERT_NE("", tip);
        EXPECT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), tip)) << "the tip did not take the keyboard";
        Shoot("^提示$", std::string(c.tip) + "-tip-managed");
        ASSERT_EQ(0, kqtest::RunOn({"xdotool", "key", "Return"}, m_x.Name()));
        if (!kqtest::AwaitViewable(m_x.Name(), tip, false)) {
            ADD_FAILURE() << "Enter did not close the tip";
            kill(hall->pid(), SIGKILL);
        }
        EXPECT_EQ(0, hall->wait());
    }
    kill(other.pid(), SIGKILL);
    other.wait();
}

// Under a window manager, as a user meets them: Escape closes the open settings menu; 系统设置
// chosen from it closes the menu and takes the keyboard, so Escape closes it in turn.
TEST_F(HallGui, SystemSettingsFromTheMenuCloseTheMenuAndTakeTheKeys) {
    ASSERT_TRUE(ManageDisplay()) << "openbox did not start";
    auto hall = StartHall();
    ASSERT_NE("", LogIn("alice", "alice123"));
    const auto key = [this](const char* name) { return kqtest::RunOn({"xdotool", "key", name}, m_x.Name()); };

    ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11));  // the settings button
    const std::string menu = kqtest::FindWindow(m_x.Name(), "^设置$");
    ASSERT_NE("", menu);
    EXPECT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), menu)) << "the open menu does not have the keys";
    ASSERT_EQ(0, key("Escape"));
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), menu, false)) << "Escape left the menu open";

    ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11));
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), menu, true));
    ASSERT_EQ(0, Click("^设置$", 41, 41 + 20));  // 系统设置
    const std::string settings = kqtest::FindWindow(m_x.Name(), "^系统设置$");
    ASSERT_NE("", settings);
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), menu, false)) << "the menu stayed open";
    EXPECT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), settings)) << "the system settings did not take the keys";
    Shoot("^系统设置$", "system-settings-from-the-menu");
    ASSERT_EQ(0, key("Escape"));
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), settings, false)) << "Escape left the system settings open";
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// Each pop-up of the hall, opened as the user opens it, asks for no taskbar button.
TEST_F(HallGui, ThePopUpsAskForNoTaskbarButton) {
    ASSERT_TRUE(ManageDisplay()) << "openbox did not start";
    auto hall = StartHall();
    ASSERT_NE("", LogIn("alice", "alice123"));
    const auto skipsTaskbar = [this](const std::string& window) {
        kqtest::ChildProcess state({"xprop", "-id", window, "_NET_WM_STATE"}, {"DISPLAY=" + m_x.Name()});
        const std::string line = state.line();
        return line.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos ? std::string() : line;
    };
    const auto escape = [this](const std::string& window) {
        return kqtest::RunOn({"xdotool", "windowactivate", "--sync", window, "key", "Escape"}, m_x.Name());
    };
    const struct {
        const char* title;
        std::function<void()> open;
        std::function<void(const std::string&)> close;
    } popUps[] = {
        {"^设置$", [&] { ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11)); },
         [&](const std::string& w) { ASSERT_EQ(0, escape(w)); }},
        {"^系统设置$",
         [&] {
             ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11));
             ASSERT_EQ(0, Click("^设置$", 41, 41 + 20));
         },
         [&](const std::string& w) { ASSERT_EQ(0, escape(w)); }},
        {"^游戏盒$", [&] { ASSERT_EQ(0, Click(kHallTitle, 506 + 50, 20)); },
         [&](const std::string& w) {  // it closes once another window is active
             EXPECT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), w)) << "the box is not active";
             const std::string main = kqtest::FindWindow(m_x.Name(), kHallTitle);
             ASSERT_EQ(0, kqtest::RunOn({"xdotool", "windowactivate", "--sync", main}, m_x.Name()));
         }},
        {"^澜果斗地主$",
         [&] {
             ASSERT_EQ(0, Click(kHallTitle, 506 + 50, 20));
             ASSERT_EQ(0, Click("^游戏盒$", 160 + 51, 30 + 60));  // the card-game button
         },
         [&](const std::string& w) { ASSERT_EQ(0, escape(w)); }},
        {"^提示$",
         [&] {
             ASSERT_EQ(0, Click(kHallTitle, 1 + 200 + 48, 40 + 105 + 12));  // exchange, confirmed empty
             ASSERT_EQ(0, Click("^兑换游戏豆$", 69 + 62, 244 + 18));
         },
         [&](const std::string& w) { ASSERT_EQ(0, escape(w)); }},  // the exchange dialog ends with it
        {"^关闭提示$", [&] { ASSERT_EQ(0, Click(kHallTitle, 1004, 20)); },
         [&](const std::string& w) { ASSERT_EQ(0, escape(w)); }},
    };
    for (const auto& popUp : popUps) {
        SCOPED_TRACE(popUp.title);
        popUp.open();
        const std::string window = kqtest::FindWindow(m_x.Name(), popUp.title);
        ASSERT_NE("", window);
        EXPECT_EQ("", skipsTaskbar(window)) << "a taskbar button";
        popUp.close(window);
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), window, false));
    }
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// Every dialog and pop-up of the hall takes the keyboard as it opens, under a window manager and
// without one: with no click before, its keys go to it, and Escape and Enter do there what they
// do. Opened as the user opens them, one after another in one hall, the login first and last.
class HallDialogKeys : public HallGui, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        HallGui::SetUp();
        if (GetParam()) {
            ASSERT_TRUE(ManageDisplay()) << "openbox did not start";
        }
    }
    int Key(const char* name) { return kqtest::RunOn({"xdotool", "key", name}, m_x.Name()); }
    bool Gone(const std::string& window) { return kqtest::AwaitViewable(m_x.Name(), window, false); }
};

TEST_P(HallDialogKeys, EachDialogTakesTheKeyboardAndItsKeysWhenItOpens) {
    m_product.Write(kUserInfo, "<config><user id=\"ALICE\" key=\"" + std::string(32, 'A') +
                                   "\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"0\" isnew=\"1\"/></config>");
    auto hall = StartHall();
    const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", login);
    ASSERT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), login)) << "the login dialog";
    ASSERT_EQ(0, Key("Return"));  // the remembered account logs in
    ASSERT_TRUE(m_peer.WaitFor(kPreviewReq)) << "Enter did not log in";
    ASSERT_TRUE(Gone(login));
    const std::string main = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", main);

    const auto settingsMenu = [&] { ASSERT_EQ(0, Click(kHallTitle, 1024 - 70 + 14, 11)); };
    const auto gameBox = [&] { ASSERT_EQ(0, Click(kHallTitle, 506 + 50, 20)); };
    const auto exchange = [&] { ASSERT_EQ(0, Click(kHallTitle, 1 + 200 + 48, 40 + 105 + 12)); };
    const auto quitQuestion = [&] { ASSERT_EQ(0, Click(kHallTitle, 1004, 20)); };
    const auto refusalTip = [&] {  // the exchange confirmed with no amount
        exchange();
        ASSERT_EQ(0, Click("^兑换游戏豆$", 69 + 62, 244 + 18));
    };
    const auto gone = [&](const std::string& window) { EXPECT_TRUE(Gone(window)); };
    const auto stays = [&](const std::string& window) { EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), window, true)); };
    const struct {
        const char* title;
        std::function<void()> open;
        std::vector<std::string> keys;                 // pressed once it has the keyboard, typed for a text
        std::function<void(const std::string&)> then;  // what they did, the dialog's window given
    } dialogs[] = {
        {"^设置$", settingsMenu, {"Escape"}, gone},
        {"^系统设置$",
         [&] {
             settingsMenu();
             ASSERT_EQ(0, Click("^设置$", 41, 41 + 20));
         },
         {"Escape"},
         gone},
        // The game box closes once another window is active: here the main window, clicked.
        {"^游戏盒$",
         gameBox,
         {},
         [&](const std::string& w) {
             ASSERT_EQ(0, Click(kHallTitle, 200, 80));  // beside the personal info's labels
             EXPECT_TRUE(Gone(w));
         }},
        // Enter presses none of its start buttons; Escape closes it.
        {"^澜果斗地主$",
         [&] {
             gameBox();
             ASSERT_EQ(0, Click("^游戏盒$", 160 + 51, 30 + 60));
         },
         {"Return", "Escape"},
         [&](const std::string& w) {
             EXPECT_TRUE(Gone(w));
             EXPECT_FALSE(m_peer.WaitFor(kRoomInfoReq, 1, std::chrono::milliseconds(0)));
         }},
        // The keys go to its amount field; Enter confirms.
        {"^兑换游戏豆$",
         exchange,
         {"text 120", "Return"},
         [&](const std::string& w) {
             const auto request = m_peer.WaitFor(kCoinToBeanReq);
             ASSERT_TRUE(request) << "Enter did not confirm the exchange";
             KQPHall2Client::KQPYXB2YXDReq exchanged;
             ASSERT_TRUE(exchanged.ParseFromString(request->body));
             EXPECT_EQ(120, exchanged.exchange_count());
             EXPECT_TRUE(Gone(w));
         }},
        {"^兑换游戏豆$", exchange, {"Escape"}, gone},
        // The exchange dialog's refusal tip; the dialog ends with it.
        {"^提示$", refusalTip, {"Return"}, gone},
        {"^提示$", refusalTip, {"Escape"}, gone},
        // The personal info's notice page.
        {"^通知$", [&] { ASSERT_EQ(0, Click(kHallTitle, 1 + 355 + 23, 40 + 105 + 12)); }, {"Escape"}, gone},
        // Escape cancels the quit question, Enter quits (quitting is preselected).
        {"^关闭提示$",
         quitQuestion,
         {"Escape"},
         [&](const std::string& w) {
             EXPECT_TRUE(Gone(w));
             stays(main);
         }},
        {"^关闭提示$", quitQuestion, {"Return"}, [&](const std::string&) { EXPECT_TRUE(Gone(main)); }},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(std::string(dialog.title) + " " + (dialog.keys.empty() ? "" : dialog.keys.back()));
        dialog.open();
        const std::string window = kqtest::FindWindow(m_x.Name(), dialog.title);
        ASSERT_NE("", window);
        ASSERT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), window)) << "it did not take the keyboard";
        for (const std::string& key : dialog.keys) {
            if (key.rfind("text ", 0) == 0) {
                ASSERT_EQ(0, kqtest::RunOn({"xdotool", "type", "--delay", "30", key.substr(5)}, m_x.Name()));
            } else {
                ASSERT_EQ(0, Key(key.c_str()));
            }
        }
        dialog.then(window);
    }
    EXPECT_EQ(0, hall->wait());

    // A new hall's login dialog: Escape closes it, and the hall ends.
    auto again = StartHall();
    const std::string secondLogin = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", secondLogin);
    ASSERT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), secondLogin)) << "the second login dialog";
    ASSERT_EQ(0, Key("Escape"));
    EXPECT_EQ(0, again->wait());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, HallDialogKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutAWindowManager";
                         });

// Each row of the keys (EditKeys.h) but the dialog's own, typed into the exchange dialog's amount
// field as it opens: Enter then asks for the row's amount, typed in digits (1, 2, 3, 4 and 9 for
// the row's letters, and so the row's text the test puts on the clipboard). The user has coins
// enough for any amount the field takes (nine digits).
TEST_F(HallGui, NoKeyTypesAControlCharacterIntoTheExchangeAmount) {
    KQPHall2Client::KQPNewUserPropBagAck bag;
    bag.set_result(0);
    KQPHall2Client::KQPUserPropInfo* coins = bag.add_user_props();
    coins->set_goods_id(1);
    coins->set_goods_count(1000000000);
    m_peer.Answer(kPropBagReq, {kqpeer::OutFrame::ReplyTo(kPropBagReq, bag.SerializeAsString())});
    auto hall = StartHall();
    ASSERT_NE("", LogIn("alice", "alice123"));
    kqtest::ClipboardOwner clipboard(m_x.Name());
    size_t requests = 0;
    for (const EditKeyRow& row : EditKeyRows()) {
        if (row.dialogKey) {
            continue;
        }
        SCOPED_TRACE(row.keys + " " + row.text);
        ASSERT_TRUE(clipboard.Hold(InLetters(row.clipboard, "12349")));
        ASSERT_EQ(0, Click(kHallTitle, 1 + 200 + 48, 40 + 105 + 12));  // the personal info's exchange button
        const std::string exchange = kqtest::FindWindow(m_x.Name(), "^兑换游戏豆$");
        ASSERT_NE("", exchange);
        ASSERT_TRUE(kqtest::AwaitKeyboard(m_x.Name(), exchange));
        std::vector<std::string> keys{"xdotool", "key"};
        const std::vector<std::string> strokes = EditKeyStrokes(row, "12349");
        keys.insert(keys.end(), strokes.begin(), strokes.end());
        keys.push_back("Return");
        ASSERT_EQ(0, kqtest::RunOn(keys, m_x.Name()));
        const std::string amount = InLetters(row.text, "12349");
        const auto request = m_peer.WaitFor(kCoinToBeanReq, ++requests);
        ASSERT_TRUE(request) << "no exchange was asked for";
        KQPHall2Client::KQPYXB2YXDReq exchanged;
        ASSERT_TRUE(exchanged.ParseFromString(request->body));
        EXPECT_EQ(std::stoll(amount), exchanged.exchange_count());
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), exchange, false));
    }
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// A skin list nested 10,000 deep and a remembered-accounts file past the size bound: the login
// window still shows its pictures and logs in, and the log names each file once with why.
TEST_F(HallGui, DamagedAndOversizedFilesLeaveAUsableLoginAndAreLogged) {
    std::string nested;
    for (int i = 0; i < 10000; ++i) {
        nested += "<SkinList>";
    }
    m_product.Write("product/Bin/Resources/SkinConfig.xml", nested);
    m_product.Write(kUserInfo, "<config><user id=\"" + std::string(2 << 20, 'A') + "\" remember=\"1\"/></config>");
    auto hall = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    const Screenshot login = Shoot(kHallTitle, "login-damaged-files");
    EXPECT_GT(Drawn(login, 50, 285, 296, 325), 0) << "the login button has no picture";
    ASSERT_NE("", LogIn("alice", "alice123"));
    const std::string log = kqtest::ReadLogFile(m_product.Bin() / "hall.log");
    for (const char* file : {"SkinConfig.xml", "userinfo.xml"}) {
        size_t lines = 0;
        for (size_t at = log.find(file); at != std::string::npos; at = log.find(file, at + 1)) {
            ++lines;
        }
        EXPECT_EQ(1u, lines) << file << "\n" << log.substr(0, 2000);
    }
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

TEST_F(HallGui, ANewHallStartsWhileThePreviousHallsRoomClientRuns) {
    auto first = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    ASSERT_NE("", LogIn("alice", "alice123"));
    ASSERT_EQ(0, Click(kHallTitle, 450, 20));  // the video button starts the room client (the stub)
    ASSERT_TRUE(m_peer.WaitFor(kRoomInfoReq));
    // Its record is written once it runs; then the hall dies without a word.
    const std::string record = kqtest::ReadWhenWritten(m_product.Root() / kRoomClientRecord);
    ASSERT_NE(std::string::npos, record.find("pid=")) << record;
    const pid_t roomClient = std::stoi(record.substr(record.find("pid=") + 4));
    kill(first->pid(), SIGKILL);
    first->wait();

    auto second = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle)) << "the room client kept the hall from starting";
    Shoot(kHallTitle, "new-hall-beside-room-client");
    ASSERT_EQ(0, Click(kHallTitle, 326, 20));
    EXPECT_EQ(0, second->wait());
    kill(roomClient, SIGKILL);
}

}  // namespace
