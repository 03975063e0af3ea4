// The login dialog as a new user and a returning one meet it on a private X display: where the
// keyboard is when it opens. The shots stay in the build tree.
#include "HallOnDisplay.h"

#include "KQPHall2Client.pb.h"

#include "common/Utilities.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kUserInfo[] = "product/Bin/Resources/userinfo.xml";

std::string User(const std::string& id, const std::string& key, int remember) {
    return "<user id=\"" + id + "\" key=\"" + key + "\" auto=\"0\" remember=\"" + std::to_string(remember) +
           "\" bosskey=\"0\" nodlg=\"0\" isnew=\"1\"/>";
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
};

// The keyboard is where a user types first: in the account field for a new user, in the password
// field under a remembered account. Only keys are pressed; the login sent says where they went.
TEST_F(LoginGui, TheKeyboardStartsWhereTheUserTypesFirst) {
    const std::vector<std::string> tab{"key", "Tab"}, enter{"key", "Return"};
    const auto type = [](const char* text) { return std::vector<std::string>{"type", "--delay", "30", text}; };
    const std::string stored(32, 'C');
    const auto digestOf = [](const char* password) {
        std::string digest;
        Md5HexUpperNarrow(password, &digest);
        return digest;
    };
    const struct {
        const char* trace;
        std::string userInfo;  // empty: no file
        std::vector<std::vector<std::string>> steps;
        const char* account;
        std::string digest;
    } cases[] = {
        {"new user", "", {type("alice"), tab, type("alice123"), enter}, "ALICE", digestOf("alice123")},
        {"remembered account",
         "<config>" + User("BOB", "", 0) + "</config>",
         {type("bob123"), enter},
         "BOB",
         digestOf("bob123")},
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

}  // namespace
