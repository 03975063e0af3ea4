#include "core/session/ClientState.h"
#include "core/app/DeveloperSignIn.h"
#include "core/window/DeveloperSignInDlg.h"
#include "core/net/WndNetClient.h"

#include "RoomService.h"
#include "TempFolder.h"

#include "common/LogWriter.h"

#include "kqprotocol/MessageIds.h"
#include "KQPHall2Client.pb.h"

#include "platform/Win32Window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using kqpeer::FramePeer;
using kqpeer::OutFrame;
using namespace KQPHall2Client;

TEST(DeveloperConfigTest, TheShippedFileHoldsTheTwentyFourAccounts) {
    DeveloperConfig config;
    ASSERT_TRUE(ReadDeveloperConfig(KQ_DEVELOPER_ACCOUNTS, &config));
    ASSERT_EQ(24u, config.accounts.size());
    EXPECT_EQ(1098, config.accounts.front().buttonId);
    EXPECT_EQ("guest001", config.accounts.front().account);
    EXPECT_EQ("9E07B3D25A18C6F40B7E29D3A61C85F0", config.accounts.front().digest);
    EXPECT_EQ(1122, config.accounts.back().buttonId);
    EXPECT_EQ(L"Anchor008", config.accounts.back().caption);
    EXPECT_EQ("C35F08A7E2B91D46F0A3C78E15B2D964", config.accounts.back().digest);
    EXPECT_EQ(20001, config.testHallPort);
    EXPECT_EQ(20701, config.testRoomPort);
    EXPECT_EQ(20004, config.productionHallPort);
}

class DeveloperSignInTest : public testing::Test {
protected:
    DeveloperSignInTest() {
        config_.testHall = L"127.0.0.1";
        config_.testHallPort = hall_.Port();
        config_.testRoom = L"127.0.0.1";
        config_.testRoomPort = 20701;
        config_.productionHall = L"127.0.0.1";
        config_.productionHallPort = production_.Port();
        config_.accounts = {{1098, L"Guest01", "guest001", "9E07B3D25A18C6F40B7E29D3A61C85F0"}};
    }

    void AnswerHall(FramePeer& hall, int32_t loginResult, int32_t roomResult) {
        KQPUserLoginAck login;
        login.set_result(loginResult);
        login.set_cert(std::string("CE\0RT", 5));
        login.set_nickname("开发者");
        hall.Answer(kqid::KQPUserLoginReq, {OutFrame::ReplyTo(kqid::KQPUserLoginReq, login.SerializeAsString())});
        KQPUserGetRoomInfoAck room;
        room.set_result(roomResult);
        room.set_ipaddr("10.1.2.3");
        room.set_port(20799);
        hall.Answer(kqid::KQPUserGetRoomInfoReq, {OutFrame::ReplyTo(kqid::KQPUserGetRoomInfoReq, room.SerializeAsString())});
    }

    DeveloperSignIn& SignIn() {
        signIn_ = std::make_unique<DeveloperSignIn>(state_, config_, [this](const std::wstring& text, const std::wstring& caption) {
            failures_.push_back(text + L"|" + caption);
        });
        signIn_->SetReplyTimeout(5000);
        signIn_->Open();
        return *signIn_;
    }

    FramePeer hall_;
    FramePeer production_;
    DeveloperConfig config_;
    ClientState state_;
    std::vector<std::wstring> failures_;
    std::unique_ptr<DeveloperSignIn> signIn_;
};

TEST_F(DeveloperSignInTest, AnAccountButtonLogsInAndFindsTheRoomServer) {
    AnswerHall(hall_, 0, 0);
    DeveloperSignIn& signIn = SignIn();
    EXPECT_EQ(1, state_.developer);
    EXPECT_EQ(L"澜果视频娱乐平台", state_.caption);
    EXPECT_EQ(20701, state_.roomServerPort);
    signIn.SetGuest(true);
    ASSERT_EQ(1, signIn.ChooseAccount(1098));
    EXPECT_TRUE(failures_.empty());

    KQPUserLoginReq login;
    ASSERT_TRUE(login.ParseFromString(hall_.WaitFor(kqid::KQPUserLoginReq)->body));
    EXPECT_EQ(0, login.type());
    EXPECT_EQ("guest001", login.username());
    EXPECT_EQ("9E07B3D25A18C6F40B7E29D3A61C85F0", login.password());
    KQPUserGetRoomInfoReq room;
    ASSERT_TRUE(room.ParseFromString(hall_.WaitFor(kqid::KQPUserGetRoomInfoReq)->body));
    EXPECT_EQ(4, room.type());
    EXPECT_EQ(0, room.level());

    EXPECT_EQ(1, state_.guest);
    EXPECT_EQ("guest001", state_.account);
    EXPECT_EQ(std::string("CE\0RT", 5), state_.certificate);
    EXPECT_EQ(L"开发者", state_.nickname);
    EXPECT_EQ(L"10.1.2.3", state_.roomServerAddress);
    EXPECT_EQ(20799, state_.roomServerPort);
    // The hall connection is not kept.
    EXPECT_TRUE(hall_.WaitForConnection(0)->WaitClientGone(std::chrono::seconds(10)));
}

TEST_F(DeveloperSignInTest, TheEnvironmentBoxSwitchesHallsBackAndForth) {
    AnswerHall(production_, 0, 0);
    DeveloperSignIn& signIn = SignIn();
    signIn.SetProduction(true);
    signIn.SetProduction(false);
    signIn.SetProduction(true);
    ASSERT_EQ(1, signIn.ChooseAccount(1098));
    EXPECT_EQ(1u, production_.ConnectionCount());
    EXPECT_EQ(0u, hall_.ConnectionCount());
}

struct Failure {
    int32_t loginResult;
    int32_t roomResult;
    const wchar_t* shown;
};

class DeveloperSignInFailures : public DeveloperSignInTest, public testing::WithParamInterface<Failure> {};

TEST_P(DeveloperSignInFailures, EachFailureShowsItsBox) {
    AnswerHall(hall_, GetParam().loginResult, GetParam().roomResult);
    EXPECT_EQ(0, SignIn().ChooseAccount(1098));
    EXPECT_EQ((std::vector<std::wstring>{GetParam().shown}), failures_);
}

INSTANTIATE_TEST_SUITE_P(Replies, DeveloperSignInFailures,
                         testing::Values(Failure{3, 0, L"Result Failed.|登陆失败"},
                                         Failure{0, 9, L"Result Failed.|登陆失败"}));

TEST_F(DeveloperSignInTest, AMissingOrUnreachableHallShowsItsBox) {
    config_.testHallPort = 0;
    EXPECT_EQ(0, SignIn().ChooseAccount(1098));
    uint16_t gone = 0;
    {
        FramePeer closed;
        gone = closed.Port();
    }
    config_.testHallPort = gone;
    EXPECT_EQ(0, SignIn().ChooseAccount(1098));
    EXPECT_EQ((std::vector<std::wstring>{L"大厅服务IP或者端口错误|错误", L"连接服务器失败|错误"}), failures_);
}

// The dialog over the same scripted hall, driven through its controls' messages.
class DeveloperSignInDlgTest : public DeveloperSignInTest {
protected:
    HWND CreateDialog() {
        dialog_ = std::make_unique<KQAVClientUserSelectDlg>(
            state_, config_,
            [this](HWND owner, const std::wstring& text, const std::wstring& caption) {
                owners_.push_back(owner);
                failures_.push_back(text + L"|" + caption);
                DispatchPending();  // as the message box's own loop does while it is shown
            },
            [this](int code) { exits_.push_back(code); });
        dialog_->SetReplyTimeout(5000);
        return dialog_->Create();
    }

    static void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    static void DispatchPending() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }

    // Whether the log file holds the text; it is written as UTF-16LE.
    static bool LogHolds(const std::string& path, const std::wstring& text) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string wanted;
        for (const wchar_t ch : text) {
            wanted += static_cast<char>(ch & 0xFF);
            wanted += static_cast<char>((ch >> 8) & 0xFF);
        }
        return bytes.find(wanted) != std::string::npos;
    }

    // Runs the dialog's loop as the program does; true once the dialog has ended it.
    static bool LoopEnds() {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        return message.message == WM_QUIT && message.wParam == 0;
    }

    std::unique_ptr<KQAVClientUserSelectDlg> dialog_;
    std::vector<HWND> owners_;
    std::vector<int> exits_;
};

TEST_F(DeveloperSignInDlgTest, AnAccountButtonSignsInWithTheChosenBoxesAndEndsTheDialog) {
    AnswerHall(hall_, 0, 0);
    config_.accounts.push_back({1106, L"Anchor001", "anchor001", "C35F08A7E2B91D46F0A3C78E15B2D964"});
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, state_.developer);
    wchar_t caption[32] = {};
    GetDlgItemTextW(dialog, 1106, caption, 32);
    EXPECT_STREQ(L"Anchor001", caption);
    GetDlgItemTextW(dialog, KQAVClientUserSelectDlg::kGuestBox, caption, 32);
    EXPECT_STREQ(L"游客模式", caption);
    EXPECT_EQ(nullptr, GetDlgItem(dialog, 1099)) << "no button without an account";

    Click(dialog, KQAVClientUserSelectDlg::kGuestBox);
    // Production on and off again: back at the test hall.
    Click(dialog, KQAVClientUserSelectDlg::kProductionBox);
    Click(dialog, KQAVClientUserSelectDlg::kProductionBox);
    Click(dialog, 1106);

    KQPUserLoginReq login;
    ASSERT_TRUE(login.ParseFromString(hall_.WaitFor(kqid::KQPUserLoginReq)->body));
    EXPECT_EQ("anchor001", login.username());
    EXPECT_EQ("C35F08A7E2B91D46F0A3C78E15B2D964", login.password());
    EXPECT_EQ(0u, production_.ConnectionCount());
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(1, state_.guest);
    EXPECT_EQ("anchor001", state_.account);
    EXPECT_EQ(L"10.1.2.3", state_.roomServerAddress);
    EXPECT_EQ(20799, state_.roomServerPort);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(LoopEnds());
    EXPECT_TRUE(exits_.empty());
}

TEST_F(DeveloperSignInDlgTest, ARefusedLoginShowsItsBoxOverTheDialog) {
    AnswerHall(hall_, 3, 0);
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    Click(dialog, 1098);
    EXPECT_EQ((std::vector<std::wstring>{L"Result Failed.|登陆失败"}), failures_);
    EXPECT_EQ((std::vector<HWND>{dialog}), owners_);
    EXPECT_TRUE(LoopEnds());
}

TEST_F(DeveloperSignInDlgTest, AHallThatHangsUpIsLoggedWithItsErrorCode) {
    TempFolder logs;
    const std::string log = (logs.Path() / "developer.log").string();
    OpenLogFile(log.c_str());
    hall_.On(kqid::KQPUserLoginReq, [](kqpeer::PeerConnection& connection, const kqpeer::Frame&) { connection.Close(); });
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    Click(dialog, 1098);
    EXPECT_EQ((std::vector<std::wstring>{L"Hall Login Failed.|错误"}), failures_);
    EXPECT_TRUE(LogHolds(log, L"KQAVClientUserSelectDlg::OnNetEventDisConnect"));
    EXPECT_TRUE(LogHolds(log, L"网络连接出错:" + std::to_wstring(WndNetClient::kErrClosedInHeader)));
    EXPECT_TRUE(LoopEnds());
}

TEST_F(DeveloperSignInDlgTest, TheCloseBoxEndsTheProgramWithoutSigningIn) {
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ((std::vector<int>{0}), exits_);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(LoopEnds());
    EXPECT_EQ(0u, hall_.ConnectionCount());
    EXPECT_TRUE(state_.account.empty());
}

}  // namespace
