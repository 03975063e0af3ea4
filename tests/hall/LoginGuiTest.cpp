// The login dialog as a new user and a returning one meet it on a private X display: where the
// keyboard is when it opens, a remembered password typed over, the account field's and its list's
// font and place, the status line and the forgotten-password link against what lies under them, a
// refused file of remembered accounts said in the status line, a damaged skin picture named in
// the log, and every key in the two fields. The shots stay in the build tree.
#include "HallOnDisplay.h"

#include "KQPHall2Client.pb.h"

#include "common/Utilities.h"

#include "ClipboardOwner.h"
#include "EditKeys.h"
#include "LogFile.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kqtest::Screenshot;

constexpr char kUserInfo[] = "product/Bin/Resources/userinfo.xml";
// The account field, in client coordinates of the dialog.
constexpr int kFieldLeft = 55, kFieldTop = 175, kFieldWidth = 245, kFieldHeight = 27;
// The status line, in client coordinates of the dialog.
constexpr int kStatusLeft = 50, kStatusTop = 155, kStatusRight = 303, kStatusBottom = 175;

std::vector<std::string> Type(const char* text) { return {"type", "--delay", "30", text}; }

std::string DigestOf(const std::string& password) {
    std::string digest;
    Md5HexUpperNarrow(password, &digest);
    return digest;
}

// The scripted service admits the one password and refuses any other as a wrong password.
void AdmitOnly(kqpeer::FramePeer& peer, const std::string& password) {
    peer.On(kLoginReq, [digest = DigestOf(password)](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
        KQPHall2Client::KQPUserLoginReq request;
        const bool right = request.ParseFromString(frame.body) && request.password() == digest;
        connection.Send(kqpeer::OutFrame::ReplyTo(kLoginReq, LoginAck(right ? 0 : 1)));
    });
}

std::string User(const std::string& id, const std::string& key, int remember) {
    return "<user id=\"" + id + "\" key=\"" + key + "\" auto=\"0\" remember=\"" + std::to_string(remember) +
           "\" bosskey=\"0\" nodlg=\"0\" isnew=\"1\"/>";
}

// The commonest colour of the rectangle: the ground that text is drawn on.
uint32_t Ground(const Screenshot& shot, int left, int top, int right, int bottom) {
    std::map<uint32_t, int> counts;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            ++counts[shot.Pixel(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The tallest run of rows holding text in the rectangle: pixels well apart from the ground. Rows
// inked nearly all across (a frame) end a run.
int TallestTextRun(const Screenshot& shot, int left, int top, int right, int bottom) {
    const uint32_t ground = Ground(shot, left, top, right, bottom);
    const auto inked = [ground](uint32_t rgb) {
        int apart = 0;
        for (int shift : {0, 8, 16}) {
            apart += std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF));
        }
        return apart > 120;
    };
    int tallest = 0;
    int run = 0;
    for (int y = top; y < bottom; ++y) {
        int count = 0;
        for (int x = left; x < right; ++x) {
            count += inked(shot.Pixel(x, y)) ? 1 : 0;
        }
        run = count > 0 && count < (right - left) * 4 / 5 ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

// The rightmost column of the rectangle holding text (pixels well apart from the ground); `left`
// when none does.
int RightmostText(const Screenshot& shot, int left, int top, int right, int bottom) {
    const uint32_t ground = Ground(shot, left, top, right, bottom);
    for (int x = right - 1; x >= left; --x) {
        for (int y = top; y < bottom; ++y) {
            if (!kqtest::Near(shot.Pixel(x, y), ground, 40)) {
                return x;
            }
        }
    }
    return left;
}

double Luminance(uint32_t rgb) {
    const auto channel = [](uint32_t value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of drawn text with its ground in the rectangle: the text is the colour that stands
// out from the ground most.
double TextContrast(const Screenshot& shot, int left, int top, int right, int bottom) {
    const uint32_t ground = Ground(shot, left, top, right, bottom);
    double most = 1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            most = std::max(most, Contrast(shot.Pixel(x, y), ground));
        }
    }
    return most;
}

class LoginGui : public HallOnDisplay {
protected:
    LoginGui() : HallOnDisplay(KQ_HALL_SHOTS) {}

    int Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return kqtest::RunOn(args, m_x.Name());
    }
    // The login dialog of the run'th hall, once connected, with the keyboard given to it as a window
    // manager gives it to a new window; its id.
    std::string OpenLogin(size_t run) {
        const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
        EXPECT_NE(nullptr, m_peer.WaitForConnection(run));
        EXPECT_EQ(0, Xdotool({"windowfocus", "--sync", login}));
        return login;
    }
    // From the logged-in main window to a new login: the close button, then the quit dialog's
    // switch of account confirmed; returns once the main window has gone.
    void SwitchAccount(const std::string& main) {
        ASSERT_EQ(0, Click(kHallTitle, 1004, 20));
        ASSERT_NE("", kqtest::FindWindow(m_x.Name(), "^关闭提示$"));
        ASSERT_EQ(0, Click("^关闭提示$", 55, 152));  // switch account
        ASSERT_EQ(0, Click("^关闭提示$", 92, 278));  // confirm
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), main, false));
    }
};

// The keyboard is where a user types first: in the account field for a new user, in the password
// field under a remembered account. Only keys are pressed; the login sent says where they went.
TEST_F(LoginGui, TheKeyboardStartsWhereTheUserTypesFirst) {
    const std::vector<std::string> tab{"key", "Tab"}, enter{"key", "Return"};
    const std::string stored(32, 'C');
    const struct {
        const char* trace;
        std::string userInfo;  // empty: no file
        std::vector<std::vector<std::string>> steps;
        const char* account;
        std::string digest;
    } cases[] = {
        {"new user", "", {Type("alice"), tab, Type("alice123"), enter}, "ALICE", DigestOf("alice123")},
        {"remembered account",
         "<config>" + User("BOB", "", 0) + "</config>",
         {Type("bob123"), enter},
         "BOB",
         DigestOf("bob123")},
        {"remembered password", "<config>" + User("CAROL", stored, 1) + "</config>", {enter}, "CAROL", stored},
    };
    size_t runs = 0, logins = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        fs::remove(m_product.Root() / kUserInfo);
        if (!c.userInfo.empty()) {
            m_product.Write(kUserInfo, c.userInfo);
        }
        auto hall = StartHall();
        ASSERT_NE("", OpenLogin(runs++));
        for (const auto& step : c.steps) {
            ASSERT_EQ(0, Xdotool(step));
        }
        const auto sent = m_peer.WaitFor(kLoginReq, logins + 1);
        if (sent) {
            ++logins;
            KQPHall2Client::KQPUserLoginReq request;
            ASSERT_TRUE(request.ParseFromString(sent->body));
            EXPECT_EQ(c.account, request.username());
            EXPECT_EQ(c.digest, request.password());
        } else {
            ADD_FAILURE() << "no login was sent";
            Shoot(kHallTitle, std::string("login-keys-") + c.account);
        }
        kill(hall->pid(), SIGKILL);
        hall->wait();
    }
}

// A remembered password stands in its field as a placeholder, which the user types a new password
// over: straight away, after a click into the field or after Backspace. The service admits only the
// new password.
TEST_F(LoginGui, ARememberedPasswordTypedOverLogsIn) {
    AdmitOnly(m_peer, "carol456");
    const std::vector<std::string> enter{"key", "Return"};
    const std::vector<std::string> clickIn{"mousemove", "--window", "", "80", "225", "click", "1"};
    const struct {
        const char* trace;
        std::vector<std::vector<std::string>> steps;  // "" in a step names the login dialog
    } cases[] = {
        {"keys", {Type("carol456"), enter}},
        {"a click into the field, then keys", {clickIn, Type("carol456"), enter}},
        {"Backspace, then keys", {{"key", "BackSpace"}, Type("carol456"), enter}},
        {"Delete, then keys", {{"key", "Delete"}, Type("carol456"), enter}},
    };
    size_t runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        m_product.Write(kUserInfo, "<config>" + User("CAROL", DigestOf("carol123"), 1) + "</config>");
        auto hall = StartHall();
        const std::string login = OpenLogin(runs);
        ASSERT_NE("", login);
        for (std::vector<std::string> step : c.steps) {
            std::replace(step.begin(), step.end(), std::string(), login);
            ASSERT_EQ(0, Xdotool(step));
        }
        const auto sent = m_peer.WaitFor(kLoginReq, ++runs);
        ASSERT_TRUE(sent) << "no login was sent";
        KQPHall2Client::KQPUserLoginReq request;
        ASSERT_TRUE(request.ParseFromString(sent->body));
        EXPECT_EQ("CAROL", request.username());
        EXPECT_EQ(DigestOf("carol456"), request.password());
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), login, false)) << "the login did not complete";
        kill(hall->pid(), SIGKILL);
        hall->wait();
    }
}

// Each row of the keys (EditKeys.h) but the dialog's own, typed into the account field and into
// the password field: the login Enter then sends carries the row's text, the account in capitals.
// The service refuses every login, so the dialog stays for the next row; the test puts each row's
// text on the clipboard.
TEST_F(LoginGui, NoKeyTypesAControlCharacterIntoTheAccountOrThePassword) {
    AdmitOnly(m_peer, "none of these");
    auto hall = StartHall();
    ASSERT_NE("", OpenLogin(0));
    const std::vector<std::string> account{"mousemove", "--window", "%1", "150", "188", "click", "1"};
    const std::vector<std::string> password{"mousemove", "--window", "%1", "150", "225", "click", "1"};
    kqtest::ClipboardOwner clipboard(m_x.Name());
    const struct {
        const char* field;
        const std::vector<std::string>& click;
        std::function<void(const std::string& text, const KQPHall2Client::KQPUserLoginReq&)> check;
    } fields[] = {
        {"account", account,
         [](const std::string& text, const KQPHall2Client::KQPUserLoginReq& sent) {
             std::string upper = text;
             std::transform(upper.begin(), upper.end(), upper.begin(),
                            [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
             EXPECT_EQ(upper, sent.username());
         }},
        {"password", password,
         [](const std::string& text, const KQPHall2Client::KQPUserLoginReq& sent) {
             EXPECT_EQ(DigestOf(text), sent.password());
         }},
    };
    size_t logins = 0;
    for (const auto& field : fields) {
        for (const EditKeyRow& row : EditKeyRows()) {
            if (row.dialogKey) {
                continue;
            }
            SCOPED_TRACE(std::string(field.field) + ": " + row.keys + " " + row.text);
            ASSERT_TRUE(clipboard.Hold(row.clipboard));
            ASSERT_EQ(0, kqtest::OnWindow(m_x.Name(), kHallTitle, field.click));
            std::vector<std::string> keys{"key"};
            const std::vector<std::string> strokes = EditKeyStrokes(row, "abcdX");
            keys.insert(keys.end(), strokes.begin(), strokes.end());
            ASSERT_EQ(0, Xdotool(keys));
            if (&field.click == &account) {  // a new account empties the password field
                ASSERT_EQ(0, kqtest::OnWindow(m_x.Name(), kHallTitle, password));
                ASSERT_EQ(0, Xdotool({"key", "ctrl+a", "BackSpace", "p", "w", "1"}));
            }
            ASSERT_EQ(0, Xdotool({"key", "Return"}));
            const auto sent = m_peer.WaitFor(kLoginReq, ++logins);
            ASSERT_TRUE(sent) << "no login was sent";
            KQPHall2Client::KQPUserLoginReq request;
            ASSERT_TRUE(request.ParseFromString(sent->body));
            field.check(row.text, request);
        }
    }
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// The account field and its drop list in the dialog's 19-pixel face: the capitals of a
// remembered account stand about 13 pixels high in both.
TEST_F(LoginGui, TheAccountFieldAndItsListShowTheDialogsFont) {
    m_product.Write(kUserInfo, "<config>" + User("ALICE", "", 0) + User("BOB", "", 0) + "</config>");
    auto hall = StartHall();
    const std::string login = OpenLogin(0);
    ASSERT_NE("", login);
    const auto shown = [](const Screenshot& shot) {
        return TallestTextRun(shot, kFieldLeft + 3, kFieldTop + 1, kFieldLeft + kFieldWidth - kFieldHeight,
                              kFieldTop + kFieldHeight - 1) > 0;
    };
    const Screenshot field = Shoot(kHallTitle, "login-account-font", shown);
    EXPECT_GE(TallestTextRun(field, kFieldLeft + 3, kFieldTop + 1, kFieldLeft + kFieldWidth - kFieldHeight,
                             kFieldTop + kFieldHeight - 1),
              12)
        << "ALICE in the account field";

    ASSERT_EQ(0, Click(kHallTitle, kFieldLeft + kFieldWidth - 8, kFieldTop + 13));  // the arrow
    // The list lies over the dialog below the field, framed: its rows end at its bottom frame, the
    // first row below the field drawn all across after the top one.
    const int listTop = kFieldTop + kFieldHeight;
    const auto listBottom = [&](const Screenshot& shot) {
        const uint32_t frame = shot.Pixel(kFieldLeft + kFieldWidth / 2, listTop);
        for (int y = listTop + 2; y < listTop + 120; ++y) {
            if (shot.Count(frame, kFieldLeft + 2, y, kFieldLeft + kFieldWidth - 2, y + 1) > kFieldWidth * 9 / 10) {
                return y;
            }
        }
        return 0;
    };
    const auto listed = [&](const Screenshot& shot) { return listBottom(shot) > 0; };
    const Screenshot list = Shoot(kHallTitle, "login-account-list-font", listed);
    ASSERT_TRUE(listed(list)) << "no drop list";
    EXPECT_GE(TallestTextRun(list, kFieldLeft + 2, listTop + 1, kFieldLeft + kFieldWidth - 2, listBottom(list)), 12)
        << "the accounts in the drop list";
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// After each switch of account the drop list opens under the account field of the new login, under
// a window manager that first reports a new window in the screen's corner.
TEST_F(LoginGui, AfterASwitchOfAccountTheListOpensUnderItsField) {
    ASSERT_TRUE(ManageDisplay()) << "openbox did not start";
    auto hall = StartHall();
    ASSERT_NE("", OpenLogin(0));
    std::string main = LogIn("alice", "alice123");
    ASSERT_NE("", main);
    for (size_t round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        SwitchAccount(main);
        const std::string login = OpenLogin(round);
        ASSERT_NE("", login);
        const Rect dialog = Geometry(m_x.Name(), login);
        ASSERT_EQ(0, Click(kHallTitle, kFieldLeft + kFieldWidth - 8, kFieldTop + 13));  // the arrow
        const std::string list = AwaitDropList(m_x.Name(), hall->pid(), login);
        ASSERT_NE("", list) << "no drop list";
        const Rect place = Geometry(m_x.Name(), list);
        EXPECT_EQ(dialog.x + kFieldLeft, place.x);
        EXPECT_EQ(dialog.y + kFieldTop + kFieldHeight, place.y);
        if (round == 1) {
            Shoot(kHallTitle, "login-account-list-after-switch");
        }
        // The remembered account picked, its password typed: the next round's main window.
        ASSERT_EQ(0, Xdotool({"mousemove", "--window", list, "20", "12", "click", "1"}));
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), list, false));
        main = LogIn("", "alice123");
        ASSERT_NE("", main);
    }
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// The status line and the forgotten-password link keep the colours they are given; what lies
// under them lets them read, at 4.5:1 at least.
TEST_F(LoginGui, TheStatusLineAndTheForgottenPasswordLinkRead) {
    auto hall = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    constexpr int kStatusLeft = 50, kStatusTop = 155, kStatusRight = 303, kStatusBottom = 175;
    const Screenshot bare = Shoot(kHallTitle, "login-bare-status");
    ASSERT_EQ(0, Click(kHallTitle, 173, 305));  // log in with both fields empty: a status shows
    const auto said = [&](const Screenshot& shot) {
        return TallestTextRun(shot, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom) >
               TallestTextRun(bare, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom);
    };
    const Screenshot login = Shoot(kHallTitle, "login-status-and-link", said);
    ASSERT_TRUE(said(login)) << "no status";
    EXPECT_GE(TextContrast(login, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom), 4.5) << "the status line";
    EXPECT_GE(TextContrast(login, 250, 250, 296, 268), 4.5) << "the forgotten-password link";
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// A file of remembered accounts that is refused offers none and is set aside at once: the status
// line says so, and where the file went, while it says nothing else. Once a login has written a
// new file, the next login (after a switch of account) offers the account again and says nothing.
TEST_F(LoginGui, RefusedRememberedAccountsAreSaidOnceInTheStatusLine) {
    m_product.Write(kUserInfo, "<config>" + User("CAROL", DigestOf("carol123"), 1));  // cut short
    auto hall = StartHall();
    ASSERT_NE("", OpenLogin(0));
    // The notice is longer than any progress text the line shows while connecting.
    const auto noticed = [](const Screenshot& shot) {
        return RightmostText(shot, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom) > kStatusLeft + 160;
    };
    EXPECT_TRUE(noticed(Shoot(kHallTitle, "login-refused-accounts", noticed))) << "no notice";

    const std::string main = LogIn("alice", "alice123");
    ASSERT_NE("", main);
    SwitchAccount(main);
    ASSERT_NE("", OpenLogin(1));
    const auto quiet = [](const Screenshot& shot) {
        return RightmostText(shot, kStatusLeft, kStatusTop, kStatusRight, kStatusBottom) == kStatusLeft;
    };
    EXPECT_TRUE(quiet(Shoot(kHallTitle, "login-after-set-aside", quiet))) << "the notice came again";
    const fs::path kept = (m_product.Root() / kUserInfo).parent_path() / "refused";
    EXPECT_EQ(1, std::distance(fs::directory_iterator(kept), fs::directory_iterator()));
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

// A login button picture that does not decode leaves the button without its picture: the log
// names the picture once, and the button still logs in.
TEST_F(LoginGui, ADamagedSkinPictureIsNamedInTheLogOnce) {
    // The skin folder is the built one, linked: this test's own copy takes its place.
    const fs::path skin = m_product.Bin() / "Resources" / "Skin0";
    const fs::path built = fs::read_symlink(skin);
    fs::remove(skin);
    fs::copy(built, skin, fs::copy_options::recursive);
    const fs::path picture = skin / "Button" / "LoginBtn_01.png";
    ASSERT_TRUE(fs::exists(picture));
    fs::resize_file(picture, 60);  // its header and no pixels

    auto hall = StartHall();
    ASSERT_NE("", kqtest::FindWindow(m_x.Name(), kHallTitle));
    Shoot(kHallTitle, "login-damaged-picture");
    ASSERT_NE("", LogIn("alice", "alice123"));
    const std::string log = kqtest::ReadLogFile(m_product.Bin() / "hall.log");
    size_t lines = 0;
    for (size_t at = log.find("LoginBtn_01.png"); at != std::string::npos; at = log.find("LoginBtn_01.png", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(1u, lines) << log.substr(0, 2000);
    kill(hall->pid(), SIGKILL);
    hall->wait();
}

}  // namespace
