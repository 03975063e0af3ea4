/*
 * Checks the shipped developer accounts, then the sign-in logic, then the dialog on top of it,
 * with scripted peers on loopback in place of the halls. The fixture's config points at one peer
 * as the test hall and another as production. AnswerHall scripts the login and room replies, and
 * SignIn or CreateDialog builds the object under test from that config, so tests adjust m_config
 * first. Failure boxes come back through a callback and collect in m_failures as text, a bar and
 * the caption.
 */
#include "core/state/ClientState.h"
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
    // Asserted rather than expected, because front() and back() below are undefined on an empty
    // list.
    ASSERT_EQ(24u, config.accounts.size());
    EXPECT_EQ(1098, config.accounts.front().buttonId);
    EXPECT_EQ("guest001", config.accounts.front().account);
    EXPECT_EQ("9EFA6C893A5D5C6FF2817C9F0AEECB2E", config.accounts.front().digest);
    // Index 23 holds id 1122, not 1121, so an id can't be turned into an index by subtracting
    // 1098.
    EXPECT_EQ(1122, config.accounts.back().buttonId);
    EXPECT_EQ(L"Anchor008", config.accounts.back().caption);
    EXPECT_EQ("C3B3916BC69F6FCCBA59AD31C0C06BC4", config.accounts.back().digest);
    EXPECT_EQ(20001, config.testHallPort);
    EXPECT_EQ(20701, config.testRoomPort);
    EXPECT_EQ(20004, config.productionHallPort);
}

class DeveloperSignInTest : public testing::Test {
protected:
    DeveloperSignInTest() {
        m_config.testHall = L"127.0.0.1";
        // Each peer has a port of its own, so the connection counts tell which hall the client
        // chose.
        m_config.testHallPort = m_hall.Port();
        m_config.testRoom = L"127.0.0.1";
        // No peer serves this port. It shows in the state after Open, until a room reply replaces
        // it with 20799.
        m_config.testRoomPort = 20701;
        m_config.productionHall = L"127.0.0.1";
        m_config.productionHallPort = m_production.Port();
        m_config.accounts = {{1098, L"Guest01", "guest001", "9EFA6C893A5D5C6FF2817C9F0AEECB2E"}};
    }

    // A result of 0 lets the sign-in go on; the failure cases pass 3 or 9. Both replies are
    // scripted even when the login is to be refused, so a test sets only the two results.
    void AnswerHall(FramePeer& hall, int32_t loginResult, int32_t roomResult) {
        KQPUserLoginAck login;
        login.set_result(loginResult);
        // The explicit length keeps the bytes after the embedded zero; built from the bare
        // literal, the string would stop at "CE".
        login.set_cert(std::string("CE\0RT", 5));
        login.set_nickname("开发者");
        hall.Answer(kqid::KQPUserLoginReq, {OutFrame::ReplyTo(kqid::KQPUserLoginReq, login.SerializeAsString())});
        KQPUserGetRoomInfoAck room;
        room.set_result(roomResult);
        room.set_ipaddr("10.1.2.3");
        room.set_port(20799);
        hall.Answer(kqid::KQPUserGetRoomInfoReq,
                    {OutFrame::ReplyTo(kqid::KQPUserGetRoomInfoReq, room.SerializeAsString())});
    }

    // Builds and opens a new sign-in on each call and destroys the one before, so a reference from
    // an earlier call is no longer valid. No account is chosen yet.
    DeveloperSignIn& SignIn() {
        m_signIn = std::make_unique<DeveloperSignIn>(m_state, m_config,
                                                     [this](const std::wstring& text, const std::wstring& caption) {
                                                         m_failures.push_back(text + L"|" + caption);
                                                     });
        m_signIn->SetReplyTimeout(5000);
        m_signIn->Open();
        return *m_signIn;
    }

    FramePeer m_hall;
    FramePeer m_production;
    DeveloperConfig m_config;
    ClientState m_state;
    std::vector<std::wstring> m_failures;
    // Declared last, so it is destroyed first, while the state, the config and the failure list
    // its callback writes to still exist.
    std::unique_ptr<DeveloperSignIn> m_signIn;
};

TEST_F(DeveloperSignInTest, AnAccountButtonLogsInAndFindsTheRoomServer) {
    AnswerHall(m_hall, 0, 0);
    DeveloperSignIn& signIn = SignIn();
    // These three are set by opening alone, before any account is chosen.
    EXPECT_EQ(1, m_state.developer);
    EXPECT_EQ(L"澜果视频娱乐平台", m_state.caption);
    EXPECT_EQ(20701, m_state.roomServerPort);
    signIn.SetGuest(true);
    ASSERT_EQ(1, signIn.ChooseAccount(1098));
    EXPECT_TRUE(m_failures.empty());

    KQPUserLoginReq login;
    ASSERT_TRUE(login.ParseFromString(m_hall.WaitFor(kqid::KQPUserLoginReq)->body));
    EXPECT_EQ(0, login.type());
    EXPECT_EQ("guest001", login.username());
    // The digest from the config goes out unchanged as the password.
    EXPECT_EQ("9EFA6C893A5D5C6FF2817C9F0AEECB2E", login.password());
    KQPUserGetRoomInfoReq room;
    ASSERT_TRUE(room.ParseFromString(m_hall.WaitFor(kqid::KQPUserGetRoomInfoReq)->body));
    EXPECT_EQ(4, room.type());
    EXPECT_EQ(0, room.level());

    EXPECT_EQ(1, m_state.guest);
    EXPECT_EQ("guest001", m_state.account);
    // Compared at its full five bytes, so a certificate cut at the zero byte would fail here.
    EXPECT_EQ(std::string("CE\0RT", 5), m_state.certificate);
    EXPECT_EQ(L"开发者", m_state.nickname);
    EXPECT_EQ(L"10.1.2.3", m_state.roomServerAddress);
    EXPECT_EQ(20799, m_state.roomServerPort);
    // The hall connection is not kept.
    EXPECT_TRUE(m_hall.WaitForConnection(0)->WaitClientGone(std::chrono::seconds(10)));
}

TEST_F(DeveloperSignInTest, TheEnvironmentBoxSwitchesHallsBackAndForth) {
    AnswerHall(m_production, 0, 0);
    DeveloperSignIn& signIn = SignIn();
    // The last switch wins: on, off, on ends at production. The counts below also show that
    // switching by itself connects to nothing, since only the one connection from ChooseAccount is
    // there.
    signIn.SetProduction(true);
    signIn.SetProduction(false);
    signIn.SetProduction(true);
    ASSERT_EQ(1, signIn.ChooseAccount(1098));
    EXPECT_EQ(1u, m_production.ConnectionCount());
    EXPECT_EQ(0u, m_hall.ConnectionCount());
}

struct Failure {
    int32_t loginResult;
    int32_t roomResult;
    const wchar_t* shown;
};

class DeveloperSignInFailures : public DeveloperSignInTest, public testing::WithParamInterface<Failure> {};

TEST_P(DeveloperSignInFailures, EachFailureShowsItsBox) {
    AnswerHall(m_hall, GetParam().loginResult, GetParam().roomResult);
    EXPECT_EQ(0, SignIn().ChooseAccount(1098));
    // Compares the whole list, so a second box for the same failure would fail the test too.
    EXPECT_EQ((std::vector<std::wstring>{GetParam().shown}), m_failures);
}

// The first case is refused at the login; the second passes it and fails at the room request. Both
// show the same box.
INSTANTIATE_TEST_SUITE_P(Replies, DeveloperSignInFailures,
                         testing::Values(Failure{3, 0, L"Result Failed.|登陆失败"},
                                         Failure{0, 9, L"Result Failed.|登陆失败"}));

TEST_F(DeveloperSignInTest, AMissingOrUnreachableHallShowsItsBox) {
    // Port 0 has its own box text, apart from the one for a port that can't be reached.
    m_config.testHallPort = 0;
    EXPECT_EQ(0, SignIn().ChooseAccount(1098));
    uint16_t gone = 0;
    {
        // Borrows a port that was just free: the peer is gone at the end of the block, so nothing
        // should be listening when the client connects.
        FramePeer closed;
        gone = closed.Port();
    }
    m_config.testHallPort = gone;
    EXPECT_EQ(0, SignIn().ChooseAccount(1098));
    // The list runs on over both sign-ins, so the order of the boxes counts.
    EXPECT_EQ((std::vector<std::wstring>{L"大厅服务IP或者端口错误|错误", L"连接服务器失败|错误"}), m_failures);
}

// The dialog over the same scripted hall, driven through its controls' messages.
class DeveloperSignInDlgTest : public DeveloperSignInTest {
protected:
    // The callbacks take the place of the message box and the program's exit, and record owner,
    // text and exit code for the tests to compare.
    HWND CreateDialog() {
        m_dialog = std::make_unique<KQAVClientUserSelectDlg>(
            m_state, m_config,
            [this](HWND owner, const std::wstring& text, const std::wstring& caption) {
                m_owners.push_back(owner);
                m_failures.push_back(text + L"|" + caption);
                DispatchPending();  // as the message box's own loop does while it is shown
            },
            [this](int code) { m_exits.push_back(code); });
        m_dialog->SetReplyTimeout(5000);
        return m_dialog->Create();
    }

    // Sent, not posted, so the click has been handled when this returns and a test can check its
    // effects at once.
    static void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    static void DispatchPending() {
        MSG message;
        // Returns once the queue is empty. A WM_QUIT removed here would be lost to LoopEnds, so
        // the dialog has to post its quit after the box has returned.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }

    // Whether the log file holds the text; it is written as UTF-16LE.
    static bool LogHolds(const std::string& path, const std::wstring& text) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string wanted;
        // Low byte first: 网, U+7F51, becomes 51 7F. Taking two bytes by mask gives the same result
        // where wchar_t is four bytes wide, for characters up to U+FFFF.
        for (const wchar_t ch : text) {
            wanted += static_cast<char>(ch & 0xFF);
            wanted += static_cast<char>((ch >> 8) & 0xFF);
        }
        return bytes.find(wanted) != std::string::npos;
    }

    // Runs the dialog's loop as the program does; true once the dialog has ended it.
    static bool LoopEnds() {
        MSG message;
        // GetMessageW returns 0 on WM_QUIT, whose wParam is the exit code. It blocks on an empty
        // queue, so a dialog that never quits hangs the test instead of failing it.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        return message.message == WM_QUIT && message.wParam == 0;
    }

    std::unique_ptr<KQAVClientUserSelectDlg> m_dialog;
    std::vector<HWND> m_owners;
    std::vector<int> m_exits;
};

TEST_F(DeveloperSignInDlgTest, AnAccountButtonSignsInWithTheChosenBoxesAndEndsTheDialog) {
    AnswerHall(m_hall, 0, 0);
    // Added before the dialog is created, as the buttons are made from the accounts.
    m_config.accounts.push_back({1106, L"Anchor001", "anchor001", "C3B3916BC69F6FCCBA59AD31C0C06BC4"});
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, m_state.developer);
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
    ASSERT_TRUE(login.ParseFromString(m_hall.WaitFor(kqid::KQPUserLoginReq)->body));
    EXPECT_EQ("anchor001", login.username());
    EXPECT_EQ("C3B3916BC69F6FCCBA59AD31C0C06BC4", login.password());
    // Shows that the second click on the production box took effect: the sign-in went to the test
    // hall only.
    EXPECT_EQ(0u, m_production.ConnectionCount());
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(1, m_state.guest);
    EXPECT_EQ("anchor001", m_state.account);
    EXPECT_EQ(L"10.1.2.3", m_state.roomServerAddress);
    EXPECT_EQ(20799, m_state.roomServerPort);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(LoopEnds());
    // A finished sign-in ends the loop without the exit callback, unlike the close box.
    EXPECT_TRUE(m_exits.empty());
}

TEST_F(DeveloperSignInDlgTest, ARefusedLoginShowsItsBoxOverTheDialog) {
    AnswerHall(m_hall, 3, 0);
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    Click(dialog, 1098);
    EXPECT_EQ((std::vector<std::wstring>{L"Result Failed.|登陆失败"}), m_failures);
    // The box belongs to the dialog's own window, not to the desktop.
    EXPECT_EQ((std::vector<HWND>{dialog}), m_owners);
    // A refused login ends the dialog's loop as well; the user gets no second try in it.
    EXPECT_TRUE(LoopEnds());
}

TEST_F(DeveloperSignInDlgTest, AHallThatHangsUpIsLoggedWithItsErrorCode) {
    TempFolder logs;
    const std::string log = (logs.Path() / "developer.log").string();
    // Opened before the dialog exists, so that what it logs lands in this file.
    OpenLogFile(log.c_str());
    // Hangs up on the request instead of answering, so the client loses the connection while it
    // waits for a reply's header.
    m_hall.On(kqid::KQPUserLoginReq,
              [](kqpeer::PeerConnection& connection, const kqpeer::Frame&) { connection.Close(); });
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    Click(dialog, 1098);
    EXPECT_EQ((std::vector<std::wstring>{L"Hall Login Failed.|错误"}), m_failures);
    EXPECT_TRUE(LogHolds(log, L"KQAVClientUserSelectDlg::OnNetEventDisConnect"));
    EXPECT_TRUE(LogHolds(log, L"网络连接出错:" + std::to_wstring(WndNetClient::kErrClosedInHeader)));
    EXPECT_TRUE(LoopEnds());
}

TEST_F(DeveloperSignInDlgTest, TheCloseBoxEndsTheProgramWithoutSigningIn) {
    const HWND dialog = CreateDialog();
    ASSERT_NE(nullptr, dialog);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    // Closing goes through the exit callback with code 0, and no hall is contacted.
    EXPECT_EQ((std::vector<int>{0}), m_exits);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(LoopEnds());
    EXPECT_EQ(0u, m_hall.ConnectionCount());
    EXPECT_TRUE(m_state.account.empty());
}

}  // namespace
