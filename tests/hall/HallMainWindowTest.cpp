// The headless main window and login dialog against the scripted hall service.
#include "HallRig.h"

#include "KQPHall2Client.pb.h"

#include "common/HallRecords.h"
#include "common/Utilities.h"

#include "KQLoginDlg.h"
#include "ProgramStarts.h"
#include "TempFolder.h"
#include "WrittenFile.h"

#include "platform/Win32Controls.h"
#include "platform/Win32Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace KQPHall2Client;
using kqpeer::OutFrame;

// Gives the digest form in which the hall sends a password. The tests compare it with the login
// request, with the start information of a room client and, put through HexArgument, with the card
// game's command line. The password is digested in the case it was typed.
std::string Md5(const std::string& text) {
    std::string digest;
    Md5HexUpperNarrow(text, &digest);
    return digest;
}

// Each test gets a rig of its own. The test body runs on the test thread while the hall lives on
// its UI thread, so state is read and windows are driven through OnUi, and results are awaited
// with WaitUntil instead of being expected at once.
class HallMainWindowTest : public ::testing::Test {
protected:
    // The rig is already running when a test body begins, with nobody logged in. A test that must
    // change the configuration file before the start cannot use this fixture; the configuration
    // test below builds its own rig for that reason.
    void SetUp() override { m_rig.Start(); }

    // The hall's state, read on the UI thread.
    template <typename T>
    T Read(T HallGlobalState::*field) {
        // The lambda fills this local through a reference, so Read relies on OnUi returning after
        // the lambda has run. The caller gets a copy and can go on using it while the hall changes
        // the field.
        T value{};
        m_rig.OnUi([&] { value = g_hallState.*field; });
        return value;
    }
    // Takes the status line from the main window and not from the global state. It does not check
    // the window pointer, so it may be called only once a main window exists.
    std::wstring Status() {
        std::wstring status;
        m_rig.OnUi([&] { status = g_hallMainWindow->ReadShared().status; });
        return status;
    }

    HallRig m_rig;
};

TEST_F(HallMainWindowTest, AMemberLogsInWithTheWholeSequence) {
    m_rig.LogInCompletely(L"alice", L"alice123");
    const auto login = m_rig.Sent(kLoginReq);
    ASSERT_EQ(1u, login.size());
    KQPUserLoginReq request;
    ASSERT_TRUE(request.ParseFromString(login[0].body));
    EXPECT_EQ(0, request.type());
    // The account goes out in upper case although it was typed as alice. The same upper-case form
    // comes back in the room client's caption, in the start information and in the saved user
    // file, so later tests look for ALICE.
    EXPECT_EQ("ALICE", request.username());
    EXPECT_EQ(Md5("alice123"), request.password());
    // Login, then prop bag and family list at once, then recommended, then preview.
    const std::vector<uint32_t> order = {kLoginReq, kPropBagReq, kFamilyReq, kRecommendReq, kPreviewReq};
    const auto frames = m_rig.Peer().Frames();
    // The count must match exactly, so an additional request fails the test as well. It also has
    // to stop the test here on a mismatch, because the loop and the parsing below index into the
    // frames.
    ASSERT_EQ(order.size(), frames.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], frames[i].frame.id);
        // The first sequence number is left open; what is fixed is that each frame takes the next
        // one. If the login went out with 5, the prop bag must carry 6, the family list 7,
        // recommended 8 and preview 9.
        EXPECT_EQ(frames[0].frame.seq + i, frames[i].frame.seq);
    }
    KQPNewUserPropBagReq bag;
    ASSERT_TRUE(bag.ParseFromString(frames[1].frame.body));
    EXPECT_EQ(1, bag.type());
    KQPFamilyInfoListReq family;
    ASSERT_TRUE(family.ParseFromString(frames[2].frame.body));
    // The field has to be absent, not present with a value of zero.
    EXPECT_FALSE(family.has_family_id());

    // Step 6 is where a completed login rests. A failed login goes back to step 0, which the
    // failure tests below wait for.
    EXPECT_EQ(6, Read(&HallGlobalState::loginStep));
    EXPECT_EQ(1, Read(&HallGlobalState::loggedIn));
    EXPECT_EQ(5000, Read(&HallGlobalState::gameCoins));
    EXPECT_EQ(800, Read(&HallGlobalState::gameBeans));
    // The expected text is built with an explicit length, so all bytes are compared even if one of
    // them is zero; a construction from the pointer alone would stop there.
    EXPECT_EQ(std::string(HallRig::kCertificate, HallRig::kCertificateSize), Read(&HallGlobalState::certificate));
    EXPECT_EQ(L"爱丽丝", Read(&HallGlobalState::nickname));
    EXPECT_EQ(L"ViRlo_ALICE", Read(&HallGlobalState::roomClientCaption));
    EXPECT_EQ(20, Read(&HallGlobalState::advancedBaseBet));
    EXPECT_EQ(1000, Read(&HallGlobalState::noviceMinimum));
    std::map<int32_t, HallFamilyInfo> families = Read(&HallGlobalState::families);
    ASSERT_EQ(2u, families.size());
    EXPECT_EQ("first", families.at(3).name);
    EXPECT_EQ("family", families.at(7).name);  // the repeated id kept its first record
    const std::vector<std::wstring> calls = m_rig.Panels().Calls();
    // The list is compared as a whole, so a missing, additional or reordered panel call fails.
    // Both anchors and the special entry must arrive between the two refreshes, and the sync comes
    // last.
    const std::vector<std::wstring> expected = {
        L"Refresh", L"Anchor 0 ANCHOR0 a0 1", L"Anchor 1 ANCHOR1 a1 2", L"Special 0 STAR s", L"Refresh", L"Sync"};
    EXPECT_EQ(expected, calls);
    HWND main = m_rig.MainWindow();
    EXPECT_TRUE(IsWindowVisible(main));
}

// The main window stands in the middle of its monitor's work area before the login opens over it,
// so the login, which centres itself on the still hidden main window, stands there too.
TEST_F(HallMainWindowTest, TheMainWindowAndItsLoginStandInTheMiddleOfTheWorkArea) {
    RECT work{};
    RECT login{};
    RECT main{};
    // The predicate also takes the measurements: the three rectangles are filled in the same pass
    // that finds the dialog. Waiting for the dialog first and measuring later would leave room for
    // a change in between.
    ASSERT_TRUE(m_rig.WaitUntil([&] {
        // The test starts looking right after the rig's start, when neither the main window nor
        // its login dialog need exist yet, so both pointers and the window handle are checked
        // before use.
        const KQLoginDlg* dialog = g_hallMainWindow != nullptr ? g_hallMainWindow->LoginDialog() : nullptr;
        if (dialog == nullptr || !IsWindow(dialog->m_hWnd)) {
            return false;
        }
        MONITORINFO monitor{};
        // GetMonitorInfoW wants the structure's size filled in beforehand and fails without it,
        // which would leave the work area empty.
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(g_hallMainWindow->m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
        work = monitor.rcWork;
        GetWindowRect(dialog->m_hWnd, &login);
        GetWindowRect(g_hallMainWindow->m_hWnd, &main);
        return true;
    }));
    const auto centreOf = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    for (const RECT& window : {main, login}) {
        // One pixel of tolerance allows for whole-number halves. In a work area from 0 to 1023 the
        // centre is 511; a window 738 high with its top at 142 also has 511, and with its top at
        // 143 it has (143 + 881) / 2 = 512, which still passes.
        EXPECT_NEAR(centreOf(work).x, centreOf(window).x, 1);
        EXPECT_NEAR(centreOf(work).y, centreOf(window).y, 1);
    }
    EXPECT_EQ(1024, main.right - main.left);
    EXPECT_EQ(738, main.bottom - main.top);
}

TEST_F(HallMainWindowTest, AGuestLogsInThroughVisitorFamilyRecommendedAndPreview) {
    m_rig.ClickGuest();
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow != nullptr && g_hallMainWindow->LoginCompleted(); }));
    // A guest's sequence has a visitor request in place of the login and no prop bag request. Four
    // frames are expected where a member sends five.
    const std::vector<uint32_t> order = {kVisitorReq, kFamilyReq, kRecommendReq, kPreviewReq};
    const auto frames = m_rig.Peer().Frames();
    ASSERT_EQ(order.size(), frames.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], frames[i].frame.id);
    }
    KQPGetVisitorInfoReq visitor;
    ASSERT_TRUE(visitor.ParseFromString(frames[0].frame.body));
    EXPECT_EQ(0, visitor.channel());
    EXPECT_EQ("GUEST0001", Read(&HallGlobalState::account));
    EXPECT_EQ(1, Read(&HallGlobalState::guest));
    // A guest who has come all the way through still has loggedIn at 0, while LoginCompleted is
    // true. Code that asks whether the hall is ready must not use loggedIn for it.
    EXPECT_EQ(0, Read(&HallGlobalState::loggedIn));
    EXPECT_EQ(L"ViRlo_GUEST0001", Read(&HallGlobalState::roomClientCaption));
}

// A configuration that names no hall service: the status line says so at the start and at every
// login or guest click, in place of a connection error code, and no connection is attempted.
TEST(HallConfigStatusTest, ADamagedOrMissingConfigurationIsNamedInTheStatusLine) {
    // An empty file, XML cut off in the middle and well-formed XML without a host element all
    // count as damaged. Only the absent file gets the other text.
    const struct {
        const char* text;  // null: no file
        std::wstring status;
    } cases[] = {
        {"", L"配置文件hallconfig.xml已损坏"},
        {"<config><host ip=\"127.0.0.1\" po", L"配置文件hallconfig.xml已损坏"},
        {"<config><kardohost ip=\"127.0.0.1\" port=\"1\"/></config>", L"配置文件hallconfig.xml已损坏"},
        {nullptr, L"配置文件hallconfig.xml不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        HallRig rig;
        // The file is removed before each case and written again only if the case has a text. This
        // must come before Start, because the first check expects the status to be there without
        // any click.
        std::remove(rig.ConfigPath().c_str());
        if (c.text != nullptr) {
            std::ofstream(rig.ConfigPath()) << c.text;
        }
        rig.Start();
        const auto says = [&] {
            // The pointer is checked because the first wait begins directly after Start, when the
            // main window may not have been created yet.
            return g_hallMainWindow != nullptr && g_hallMainWindow->ReadShared().status == c.status;
        };
        EXPECT_TRUE(rig.WaitUntil(says));
        rig.TypeAndLogIn(L"alice", L"alice123");
        EXPECT_TRUE(rig.WaitUntil(says));
        rig.ClickGuest();
        EXPECT_TRUE(rig.WaitUntil(says));
        // The log is searched after the start, the login and the guest click, so this one check
        // covers all three. Finding nothing is the success here.
        EXPECT_EQ(std::wstring::npos, rig.Log().find(L"连接服务器:")) << "a connection was attempted";
    }
}

TEST_F(HallMainWindowTest, EmptyFieldsAndForeignCharactersAreRefusedInTheStatusLine) {
    // One empty field is enough for the first message. The second is for characters that are not
    // accepted: a space in the account, a hyphen in the password, Chinese characters in the
    // account.
    const struct {
        std::wstring account, password, status;
    } cases[] = {
        {L"", L"", L"用户名和密码不能为空!"},  {L"alice", L"", L"用户名和密码不能为空!"},
        {L"ali ce", L"x", L"账号密码不正确!"}, {L"alice", L"pass-word", L"账号密码不正确!"},
        {L"爱丽丝", L"x", L"账号密码不正确!"},
    };
    for (const auto& c : cases) {
        m_rig.TypeAndLogIn(c.account, c.password);
        EXPECT_TRUE(m_rig.WaitUntil([&] { return g_hallMainWindow->ReadShared().status == c.status; }))
            << Status().size();
        // A refusal in the dialog must not leave the login marked as sent. The next case types
        // again into the same dialog and expects its own answer.
        EXPECT_EQ(0, Read(&HallGlobalState::loginSent));
    }
    // Checked once after all the cases: none of the refused entries may have reached the service.
    EXPECT_TRUE(m_rig.Sent(kLoginReq).empty());
}

// Every reply of the login, with a body that does not parse and with a refusal.
TEST_F(HallMainWindowTest, EachFailedReplyGivesItsStatusFlagsAndConnectionEnd) {
    struct Case {
        uint32_t request;
        bool garbage;
        std::wstring status;  // empty: not checked (the sequence goes on and writes its own)
        // True if the hall itself ends the connection after this reply. It is separate from the
        // failure flag, which is set in all the cases, also where the connection stays up.
        bool closes;
        std::wstring log;
    };
    // A body that does not parse ends the connection at each step listed here. A refusal does so
    // too, except for the prop bag and the visitor request, where the hall notes the failure and
    // stays connected.
    const Case cases[] = {
        {kLoginReq, true, L"", true, L"ParseFromString failed."},
        {kLoginReq, false, L"用户名密码错误...", true, L"进入大厅失败. Err:1"},
        {kPropBagReq, true, L"", true, L"ParseFromString failed."},
        {kPropBagReq, false, L"", false, L"获取物品背包失败. Err:5"},
        {kFamilyReq, true, L"", true, L"ParseFromString failed."},
        {kFamilyReq, false, L"获取家族列表信息...", true, L"获取家族列表信息. Err:5"},
        {kRecommendReq, true, L"", true, L"ParseFromString failed."},
        {kRecommendReq, false, L"获取大厅推荐主播失败...", true, L"推荐主播列表失败. Err:5"},
        {kPreviewReq, true, L"", true, L"ParseFromString failed."},
        {kPreviewReq, false, L"获取大厅预览主播失败...", true, L"预览主播列表失败. Err:5"},
        {kVisitorReq, false, L"游客登录失败...", false, L"游客登录失败. Err:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + (c.garbage ? " garbage" : " refused"));
        const uint32_t reply = c.request + kReplyOffset;
        // The login is refused with result 1 through its own reply builder, the other requests
        // with result 5. These numbers come back in the expected log lines as Err:1 and Err:5.
        const std::string body = c.garbage                ? kqpeer::Garbage(8)
                                 : c.request == kLoginReq ? LoginAck(1)
                                                          : ResultOnly(reply, 5);
        // The answer has to be scripted before the click, since the service replies as soon as the
        // request comes in.
        m_rig.Peer().Answer(c.request, {OutFrame::ReplyTo(c.request, body)});
        // The rig keeps the frames of all cases, so the wait has to ask for one more than before.
        // In the second case one login has already been sent, and the test waits for the second.
        const size_t sent = m_rig.Sent(c.request).size();
        if (c.request == kVisitorReq) {
            m_rig.ClickGuest();
        } else {
            m_rig.TypeAndLogIn(L"alice", L"alice123");
        }
        ASSERT_TRUE(m_rig.Peer().WaitFor(c.request, sent + 1));
        // Both flags are awaited together in each case, also where the connection stays up.
        // connectionFailed therefore stands for a failed login attempt and does not say that the
        // socket is closed; connected says that.
        ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.connectionFailed == 1 && g_hallState.loginStep == 0; }));
        if (!c.status.empty()) {
            EXPECT_TRUE(m_rig.WaitUntil([&] { return g_hallMainWindow->ReadShared().status == c.status; }));
        }
        EXPECT_NE(std::wstring::npos, m_rig.Log().find(c.log));
        // The result of the wait is itself the value compared. A case that closes returns true as
        // soon as connected falls to 0; a case that keeps the connection must use up the full 300
        // ms and return false.
        EXPECT_EQ(c.closes, m_rig.WaitUntil([] { return g_hallState.connected == 0; }, std::chrono::milliseconds(300)));
        EXPECT_EQ(0, Read(&HallGlobalState::loginSent));
        // The script answers rightly again; the next attempt connects anew.
        m_rig.Peer().Answer(
            c.request, {OutFrame::ReplyTo(c.request, c.request == kLoginReq ? LoginAck(0) : ResultOnly(reply, 0))});
        if (!c.closes) {
            // Failure B keeps the connection: close it the way the hall would before the next case.
            m_rig.OnUi([] { g_hallMainWindow->DisconnectHallServer(); });
        }
    }
}

// A click that reconnects after a failure starts afresh even when the login dialog's tick has not
// yet seen the failure: here the login is asked for, the connection fails and the guest button is
// pressed in one go on the UI thread.
TEST_F(HallMainWindowTest, AGuestClickRightAfterAFailedLoginSendsNoLogin) {
    // The connection must stand before the test goes on, because the disconnect below is meant to
    // break a live one.
    ASSERT_NE(nullptr, m_rig.Peer().WaitForConnection());
    ASSERT_TRUE(m_rig.WaitUntil([] {
        return g_hallMainWindow != nullptr && g_hallMainWindow->LoginDialog() != nullptr &&
               IsWindow(g_hallMainWindow->LoginDialog()->m_hWnd);
    }));
    const HWND login = m_rig.LoginWindow();
    // All five steps run inside one call on the UI thread. Messages sent to a window of the same
    // thread are handled directly, so the dialog's timer tick cannot come between the disconnect
    // and the guest click. Split into several calls, the tick could see the failure first and the
    // case would be lost.
    m_rig.OnUi([&] {
        SetWindowTextW(GetDlgItem(login, 242), L"alice");
        SetWindowTextW(GetDlgItem(login, 245), L"alice123");
        SendMessageW(GetDlgItem(login, 246), BM_CLICK, 0, 0);
        g_hallMainWindow->DisconnectHallServer();
        SendMessageW(GetDlgItem(login, 265), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow->LoginCompleted(); }));
    EXPECT_EQ(1u, m_rig.Sent(kVisitorReq).size());
    // The login asked for before the disconnect must be forgotten, not sent over the new
    // connection that the guest click opens.
    EXPECT_TRUE(m_rig.Sent(kLoginReq).empty());
}

// A refused address reaches the log without its query or fragment, where a token may ride.
TEST_F(HallMainWindowTest, ARefusedAddressIsLoggedWithoutItsQuery) {
    const struct {
        const wchar_t* address;
        const wchar_t* logged;
    } cases[] = {
        {L"file:///etc/passwd?token=secret", L"不是网页地址,不打开:file:///etc/passwd\r\n"},
        {L"javascript:alert(1)#secret", L"不是网页地址,不打开:javascript:alert(1)\r\n"},
        {L"ftp://host/a?b#secret", L"不是网页地址,不打开:ftp://host/a\r\n"},
    };
    for (const auto& c : cases) {
        KQHallMainDlg::OpenInBrowser(c.address);
        EXPECT_NE(std::wstring::npos, m_rig.Log().find(c.logged)) << c.logged;
    }
    // A last search over the whole log, so the word may not appear in some other line either.
    EXPECT_EQ(std::wstring::npos, m_rig.Log().find(L"secret"));
}

// The replies and notifications that come after the login: a failure is logged, sets its status
// and flags, and never ends the connection. (The refused exchanges' tips have their own test.)
TEST_F(HallMainWindowTest, FailedRepliesAfterTheLoginKeepTheConnection) {
    struct Case {
        uint32_t id;
        std::string body;
        std::wstring status;  // empty: left as it was
        int connectionFailed;
        std::wstring log;
    };
    // Only the two exchange replies that do not parse set the failure flag, and only the refused
    // room request writes a status. The remaining cases leave a log line and nothing else.
    const Case cases[] = {
        {kRoomInfoReq + kReplyOffset, kqpeer::Garbage(8), L"", 0, L"doHallGetRoomInfoAck"},
        {kRoomInfoReq + kReplyOffset, RoomInfoAck(7, "", 0), L"获取可用房间信息失败...", 0,
         L"获取可用房间信息失败. Err:7"},
        {kCoinToBeanReq + kReplyOffset, kqpeer::Garbage(8), L"", 1, L"doCoin2BeanAck"},
        {kBeanToCoinReq + kReplyOffset, kqpeer::Garbage(8), L"", 1, L"doBean2CoinAck"},
        {kVisitorReq + kReplyOffset, kqpeer::Garbage(8), L"", 0, L"DoHallVisitorAck"},
        {kFieldNtf, kqpeer::Garbage(8), L"", 0, L"doHallLordStateNtf"},
        {kBroadcastNtf, kqpeer::Garbage(8), L"", 0, L"doHallBroadCastNtf"},
        {kOfflineNtf, kqpeer::Garbage(8), L"", 0, L"doHallForceOffLineNtf"},
    };
    m_rig.LogInCompletely();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Puts a known state in place before each case. An exchange failure sets the flag and
        // takes the step back to 0, so without this the next case would start from what the last
        // one left.
        m_rig.OnUi([] {
            g_hallMainWindow->SetStatus(L"before");
            g_hallMainWindow->SetConnectionFailed(0);
            g_hallState.loginStep = 6;
        });
        m_rig.Peer().Push(OutFrame::Make(c.id, c.body));
        ASSERT_TRUE(m_rig.WaitUntil([&] { return m_rig.Log().find(c.log) != std::wstring::npos; }));
        // Status and flags are read in a single call on the UI thread, so they belong to the same
        // moment. The lambda is called on the spot, which lets the result be const.
        const KQHallMainDlg::SharedFlags flags = [&] {
            KQHallMainDlg::SharedFlags read{};
            m_rig.OnUi([&] { read = g_hallMainWindow->ReadShared(); });
            return read;
        }();
        EXPECT_EQ(c.status.empty() ? L"before" : c.status, flags.status);
        EXPECT_EQ(c.connectionFailed, flags.connectionFailed);
        // Where the failure flag is expected, the step must have gone back to 0; otherwise the 6
        // set above must be untouched.
        EXPECT_EQ(c.connectionFailed ? 0 : 6, Read(&HallGlobalState::loginStep));
        EXPECT_EQ(1, flags.connected);
        // The end code stays at -1 as long as the hall has not ended itself abruptly.
        EXPECT_EQ(-1, m_rig.EndCode());
    }
}

TEST_F(HallMainWindowTest, SeveralRepliesInOneDrainAreHandledInOrderAndUnknownIdsAreLogged) {
    m_rig.LogInCompletely();
    // The two exchange replies carry different amounts so that the order shows: 11 and 22 come
    // first, and 33 and 44 must be what remains. Of the three frames after them, two ids are
    // passed over silently and the last one is logged as unknown.
    m_rig.Peer().Push(OutFrame::Make(kCoinToBeanReq + kReplyOffset, ExchangeAck(true, 0, 11, 22)));
    m_rig.Peer().Push(OutFrame::Make(kBeanToCoinReq + kReplyOffset, ExchangeAck(false, 0, 33, 44)));
    m_rig.Peer().Push(OutFrame::Make(0x08051007, "ignored"));
    m_rig.Peer().Push(OutFrame::Make(0x0805100A, "ignored"));
    m_rig.Peer().Push(OutFrame::Make(0x08059999, "unknown"));
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.gameCoins == 33; }));
    EXPECT_EQ(44, Read(&HallGlobalState::gameBeans));
    EXPECT_EQ(L"获取游戏豆兑换游戏币", Status());
    const std::wstring log = m_rig.Log();
    EXPECT_NE(std::wstring::npos, log.find(L"登录过程不能识别消息ID:08059999"));
    EXPECT_EQ(std::wstring::npos, log.find(L"登录过程不能识别消息ID:08051007"));
    EXPECT_EQ(std::wstring::npos, log.find(L"登录过程不能识别消息ID:0805100A"));
}

TEST_F(HallMainWindowTest, RefusedExchangesShowTheirTips) {
    m_rig.LogInCompletely();
    // Result -13 has a text of its own, while -1 gets the general one. The status line is the same
    // for both.
    for (const auto& [result, tip] : {std::pair{-13, L"亲：视频或游戏中不能兑换哦"}, std::pair{-1, L"亲：兑换失败"}}) {
        m_rig.Peer().Push(OutFrame::Make(kCoinToBeanReq + kReplyOffset, ExchangeAck(true, result, 0, 0)));
        ASSERT_TRUE(m_rig.WaitUntil([&] { return g_hallMainWindow->LastTip() == tip; }));
        EXPECT_EQ(L"获取游戏币兑换游戏豆应答失败...", Status());
        const HWND popUp = m_rig.PopUp();
        ASSERT_NE(nullptr, popUp);
        // The close is posted, not sent: OnUi can return at once and the tip's own message loop
        // picks the message up.
        m_rig.OnUi([&] { PostMessageW(popUp, WM_CLOSE, 0, 0); });
        // An open pop-up stands on the boss key's list, so an empty list tells that the tip is
        // gone. The next case must not find the old one when it asks for the pop-up.
        ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));
    }
}

// An exchange reply nobody asked for shows a modal tip; what the service sends while it is up is
// still handled, in order, a second refusal's tip included, and the first tip stays up.
TEST_F(HallMainWindowTest, TheServiceIsHeardWhileATipIsUp) {
    m_rig.LogInCompletely();
    m_rig.Peer().Push(OutFrame::Make(kCoinToBeanReq + kReplyOffset, ExchangeAck(true, -1, 0, 0)));
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow->LastTip() == L"亲：兑换失败"; }));
    const HWND first = m_rig.PopUp();
    ASSERT_NE(nullptr, first);
    m_rig.Peer().Push(OutFrame::Make(kBeanToCoinReq + kReplyOffset, ExchangeAck(false, 0, 33, 44)));
    m_rig.Peer().Push(OutFrame::Make(kBroadcastNtf, BroadcastBody(0, "\xE5\x85\xAC\xE5\x91\x8A")));  // 公告
    EXPECT_TRUE(m_rig.WaitUntil([this] {
        // The list is checked for being empty first, because back() on an empty vector is
        // undefined.
        return g_hallState.gameCoins == 33 && !m_rig.Panels().Calls().empty() &&
               m_rig.Panels().Calls().back() == L"Notice 公告";
    })) << "the drain stopped under the tip";
    EXPECT_EQ(44, Read(&HallGlobalState::gameBeans));
    m_rig.Peer().Push(OutFrame::Make(kCoinToBeanReq + kReplyOffset, ExchangeAck(true, -13, 0, 0)));
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow->LastTip() == L"亲：视频或游戏中不能兑换哦"; }));
    const HWND second = m_rig.PopUp();
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsWindowVisible(first));
    // The second tip was opened while the first was still up, so it is closed first. Each must be
    // gone before the next is touched.
    for (const HWND tip : {second, first}) {
        m_rig.OnUi([&] { PostMessageW(tip, WM_CLOSE, 0, 0); });
        ASSERT_TRUE(m_rig.WaitUntil([&] { return !IsWindow(tip); }));
    }
    EXPECT_TRUE(m_rig.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));
    EXPECT_EQ(-1, m_rig.EndCode());
}

TEST_F(HallMainWindowTest, TheRoomAddressReplyStartsWhatItsTypeAsksFor) {
    TempFolder folder;
    const std::string record = folder.Narrow() + "started.txt";
    // A started program takes over the environment as it is at that moment, so the record's path
    // must be set before any reply can start one.
    setenv("KQ_STUB_RECORD", record.c_str(), 1);
    // The replies handled so far, by their log line.
    const auto replies = [this] {
        const std::wstring log = m_rig.Log();
        size_t count = 0;
        for (size_t at = log.find(L"[应答]可用房间信息"); at != std::wstring::npos;
             at = log.find(L"[应答]可用房间信息", at + 1)) {
            ++count;
        }
        return count;
    };
    m_rig.LogInCompletely();
    // Type 1: nothing is started; the address is kept.
    m_rig.OnUi([] { g_hallMainWindow->doHallGetRoomInfoReq(g_hallState.account, 1, 0); });
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.roomServerPort == 20701; }));
    KQPUserGetRoomInfoReq request;
    // The wait above has seen the reply's port, so a request has been sent and back() has an
    // element.
    ASSERT_TRUE(request.ParseFromString(m_rig.Sent(kRoomInfoReq).back().body));
    EXPECT_EQ("ALICE", request.username());
    EXPECT_EQ(1, request.type());

    // An outside game's kind 1 sets the game-request flag: the type 4 reply then starts nothing,
    // and the room client's kind 2 clears it again.
    StandInRoomClient game(L"ViRlo_ALICE");
    // Eight bytes with a 4 in the first; the hall reads room type 4 from them, as the wait on
    // outsideGameRoomType shows. The size matters: a later test sends 12 bytes of the same kind
    // and the hall ignores them.
    std::string typeAndLevel(8, '\0');
    typeAndLevel[0] = 4;
    game.Request(1, typeAndLevel);
    // The second request is awaited because the type 1 request above was the first.
    ASSERT_TRUE(m_rig.Peer().WaitFor(kRoomInfoReq, 2));
    EXPECT_TRUE(m_rig.WaitUntil([] { return g_hallState.outsideGameRoomType == 4; }));
    // The absence of the record file says something only after the second reply has been handled.
    // Before that there was nothing that could have started a program.
    ASSERT_TRUE(m_rig.WaitUntil([&] { return replies() == 2; }));
    EXPECT_FALSE(std::filesystem::exists(record)) << "a room client was started for the outside game";
    game.Request(2);
    ASSERT_TRUE(game.WaitRecords(1));
    const auto records = game.Records();
    EXPECT_EQ(static_cast<WPARAM>(kHallKindInitInfoAck), records[0].kind);
    HallStartupInfo info;
    ASSERT_TRUE(DecodeHallStartupBlock(records[0].record.data(), records[0].record.size(), &info));
    EXPECT_EQ("ALICE", info.account);
    EXPECT_EQ(std::string(HallRig::kCertificate, HallRig::kCertificateSize), info.certificate);
    EXPECT_EQ("127.0.0.1", info.roomAddress);
    EXPECT_EQ(20701, info.roomPort);
    EXPECT_EQ(4, info.roomType);
    EXPECT_EQ(Md5("alice123"), info.passwordDigest);
    int32_t familyRoom = 0;
    // The family room lies 68 bytes into the room block, which begins at 2440 here, so at byte
    // 2508. It is copied out because a position in a byte buffer need not be aligned for a 32-bit
    // read.
    std::memcpy(&familyRoom, records[0].record.data() + 2440 + 68, 4);
    EXPECT_EQ(103, familyRoom);  // the lowest family id

    // With the flag cleared, a type 4 reply starts the room client again.
    m_rig.OnUi([] { g_hallMainWindow->doHallGetRoomInfoReq(g_hallState.account, 4, 0); });
    EXPECT_NE(std::string::npos, kqtest::ReadWhenWritten(record).find("arg=KQAVClient.exe\n"));
    // The variable belongs to the whole process. Left set, it would point the programs started by
    // later tests at a folder that goes away with this test.
    unsetenv("KQ_STUB_RECORD");
}

TEST_F(HallMainWindowTest, AGuestsRoomClientGetsTheGuestBlock) {
    m_rig.ClickGuest();
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow != nullptr && g_hallMainWindow->LoginCompleted(); }));
    StandInRoomClient client(L"ViRlo_GUEST0001");
    // Kind 3 is the guest's request for start information, where a member's room client sends kind
    // 2. The answer has its own kind and a shorter layout: the room block begins at 256, so the
    // family room is at byte 324.
    client.Request(3);
    ASSERT_TRUE(client.WaitRecords(1));
    const auto records = client.Records();
    EXPECT_EQ(static_cast<WPARAM>(kHallKindGuestInitInfoAck), records[0].kind);
    GuestStartupInfo info;
    ASSERT_TRUE(DecodeGuestStartupBlock(records[0].record.data(), records[0].record.size(), &info));
    EXPECT_EQ("GUEST0001", info.account);
    EXPECT_EQ("\xE6\xB8\xB8\xE5\xAE\xA2", info.nicknameUtf8);  // 游客
    int32_t familyRoom = 0;  // the room client reads no family part: at its offset in the room block
    std::memcpy(&familyRoom, records[0].record.data() + 256 + 68, 4);
    EXPECT_EQ(103, familyRoom);
}

// The stub beside the test program stands for both programs and notes how it was started.
TEST_F(HallMainWindowTest, TheRoomAddressReplyStartsTheCardGameForTypeTwoAndTheRoomClientForTypeFour) {
    TempFolder folder;
    const std::string record = folder.Narrow() + "started.txt";
    setenv("KQ_STUB_RECORD", record.c_str(), 1);
    m_rig.LogInCompletely();
    // Waits for the stub's notes and then removes the file, so that the second call waits for the
    // next start and does not read the first one again. The text is cut before cwd= because the
    // working directory is not compared.
    const auto started = [&record] {
        const std::string text = kqtest::ReadWhenWritten(record);
        std::remove(record.c_str());
        return text.substr(0, text.find("cwd="));
    };
    m_rig.OnUi([] { g_hallMainWindow->doHallGetRoomInfoReq(g_hallState.account, 2, 1); });
    // The card game gets its values in hexadecimal, two digits for each byte: the account ALICE
    // becomes 414C494345, the port 20701 becomes 3230373031, type 2 becomes 32 and level 1 becomes
    // 31. A zero byte, such as the 00 in the fourth argument, survives this way, while a plain
    // argument would end there.
    EXPECT_EQ("arg=Fenmo.exe\narg=414C494345\narg=" + HexArgument(Md5("alice123")) +
                  "\narg=434552540042494E\n"
                  "arg=3132372E302E302E31\narg=3230373031\narg=32\narg=31\n",
              started());
    m_rig.OnUi([] { g_hallMainWindow->doHallGetRoomInfoReq(g_hallState.account, 4, 0); });
    EXPECT_EQ("arg=KQAVClient.exe\narg=澜果游戏平台\narg=ViRlo_ALICE\narg=0\n", started());
    unsetenv("KQ_STUB_RECORD");
}

// A broadcast's notice reaches a room client started after it once, 5 s after the start, when
// the broadcast asked for a display time.
TEST_F(HallMainWindowTest, ARoomClientStartedLaterGetsTheNoticeOnlyWhenItsSecondsAreAboveZero) {
    TempFolder folder;
    const std::string record = folder.Narrow() + "started.txt";
    setenv("KQ_STUB_RECORD", record.c_str(), 1);
    m_rig.LogInCompletely();
    // The same broadcast is sent with 30 seconds and then with 0. The second round also shows that
    // the first notice is not kept for a later room client.
    for (const int seconds : {30, 0}) {
        SCOPED_TRACE(seconds);
        m_rig.Peer().Push(OutFrame::Make(kBroadcastNtf, BroadcastBody(seconds, "\xE5\x85\xAC\xE5\x91\x8A")));
        ASSERT_TRUE(
            m_rig.WaitUntil([&] { return g_hallState.noticeSeconds == seconds && !g_hallState.noticeText.empty(); }));
        const HWND main = m_rig.MainWindow();
        m_rig.OnUi([&] { SendMessageW(main, WM_COMMAND, 1, 0); });  // the video button
        // Awaited for its timing alone: once the stub has written its notes, the program has
        // really been started. The file is then removed so the next round waits for a new one.
        kqtest::ReadWhenWritten(record);
        std::remove(record.c_str());
        StandInRoomClient client(L"ViRlo_ALICE");  // the room client's window, once it runs
        if (seconds > 0) {
            ASSERT_TRUE(client.WaitRecords(1));
            BroadcastNoticeInfo notice;
            const auto records = client.Records();
            EXPECT_EQ(static_cast<WPARAM>(kHallKindBroadcastNotice), records[0].kind);
            ASSERT_TRUE(DecodeBroadcastNotice(records[0].record.data(), records[0].record.size(), &notice));
            EXPECT_EQ(30, notice.seconds);
            EXPECT_EQ("\xE5\x85\xAC\xE5\x91\x8A", notice.text);
        } else {
            // The predicate never holds, so this is a plain pause of 6000 ms. It must be longer
            // than the 5 s after which a notice would be delivered, or the empty list would prove
            // nothing.
            m_rig.WaitUntil([] { return false; }, std::chrono::milliseconds(6000));
            EXPECT_TRUE(client.Records().empty());
        }
    }
    unsetenv("KQ_STUB_RECORD");
}

TEST_F(HallMainWindowTest, TheVideoButtonAsksForARoomOnlyWhileNoRoomClientRuns) {
    m_rig.LogInCompletely();
    const HWND main = m_rig.MainWindow();
    m_rig.OnUi([&] { SendMessageW(main, WM_COMMAND, 1, 0); });
    ASSERT_TRUE(m_rig.Peer().WaitFor(kRoomInfoReq));
    KQPUserGetRoomInfoReq request;
    ASSERT_TRUE(request.ParseFromString(m_rig.Sent(kRoomInfoReq)[0].body));
    EXPECT_EQ(4, request.type());
    EXPECT_EQ(0, request.level());
    // From here on a window with the room client's caption exists, which the hall takes as a
    // running client. The second click must therefore leave the number of requests at one.
    StandInRoomClient running(L"ViRlo_ALICE");
    m_rig.OnUi([&] { SendMessageW(main, WM_COMMAND, 1, 0); });
    m_rig.OnUi([] {});  // the click has been handled
    EXPECT_EQ(1u, m_rig.Sent(kRoomInfoReq).size());
}

TEST_F(HallMainWindowTest, GameRecordsOfTheWrongSizeAndUnknownKindsChangeNothing) {
    m_rig.LogInCompletely();
    StandInRoomClient client(L"ViRlo_ALICE");
    // The record is a 64-bit number with its lowest byte first: 0x40 in byte 0 and 1 in byte 4
    // make 4294967296 + 64 = 4294967360. A hall that kept only 32 bits would show 64.
    std::string coins(8, '\0');
    coins[0] = 0x40;
    coins[4] = 0x01;  // 0x100000040
    client.Request(263, coins);
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.gameCoins == 0x100000040LL; }));
    client.Request(264, std::string(8, '\x01'));
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.gameBeans == 0x0101010101010101LL; }));
    // The wrong sizes are 4 and 7 bytes where 8 are due for coins and beans, and 12 where kind 1
    // wants 8. Their filling differs from the accepted values, so a record taken by mistake would
    // show.
    client.Request(263, std::string(4, '\x09'));
    client.Request(1, std::string(12, '\x09'));
    for (const WPARAM kind : {257, 258, 259, 260, 261, 262, 999}) {
        client.Request(kind);
    }
    client.Request(264, std::string(7, '\x02'));
    // There is no event to wait for when nothing should happen, so the hall gets 200 ms in which a
    // wrong reaction could appear.
    m_rig.WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(0x100000040LL, Read(&HallGlobalState::gameCoins));
    EXPECT_EQ(0x0101010101010101LL, Read(&HallGlobalState::gameBeans));
    EXPECT_EQ(0u, m_rig.Sent(kRoomInfoReq).size());
}

TEST_F(HallMainWindowTest, ABroadcastReachesARunningRoomClientAtOnce) {
    m_rig.LogInCompletely();
    StandInRoomClient client(L"ViRlo_ALICE");
    m_rig.Peer().Push(OutFrame::Make(kBroadcastNtf, BroadcastBody(0, "\xE5\x85\xAC\xE5\x91\x8A")));  // 公告
    ASSERT_TRUE(client.WaitRecords(1));
    const auto records = client.Records();
    EXPECT_EQ(static_cast<WPARAM>(kHallKindBroadcastNotice), records[0].kind);
    BroadcastNoticeInfo notice;
    ASSERT_TRUE(DecodeBroadcastNotice(records[0].record.data(), records[0].record.size(), &notice));
    // A display time of 0 does not hold the notice back from a client that is already running. It
    // matters only for one started later, as the test above shows.
    EXPECT_EQ(0, notice.seconds);
    EXPECT_EQ("\xE5\x85\xAC\xE5\x91\x8A", notice.text);
    EXPECT_EQ(L"Notice 公告", m_rig.Panels().Calls().back());
}

TEST_F(HallMainWindowTest, TheBossKeyHidesAndShowsAndTellsTheRoomClient) {
    m_rig.LogInCompletely();
    StandInRoomClient client(L"ViRlo_ALICE");
    const HWND main = m_rig.MainWindow();
    // Two windows on the boss key's list: one shown, one the user had put away before the press.
    HWND shown = nullptr;
    HWND putAway = nullptr;
    // Windows must be created on the UI thread, because Windows delivers their messages to the
    // creating thread and lets only that thread destroy them. Only the first has WS_VISIBLE; the
    // second stands for one the user had hidden.
    m_rig.OnUi([&] {
        shown = CreateWindowExW(0, WC_STATICW, L"shown", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
        putAway =
            CreateWindowExW(0, WC_STATICW, L"put away", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        g_hallMainWindow->RegisterBossKeyWindow(shown);
        g_hallMainWindow->RegisterBossKeyWindow(putAway);
    });
    // The first press comes while the boss key is still switched off. The message is sent, so it
    // has been handled when the next line looks for records.
    m_rig.OnUi([&] { SendMessageW(main, WM_HOTKEY, KQHallMainDlg::kBossKeyId, 0); });
    EXPECT_TRUE(client.Records().empty());  // the boss key is off
    m_rig.OnUi([&] {
        g_hallState.bossKey = 1;
        SendMessageW(main, WM_HOTKEY, KQHallMainDlg::kBossKeyId, 0);
    });
    ASSERT_TRUE(client.WaitRecords(1));
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(shown));
    m_rig.OnUi([&] { SendMessageW(main, WM_HOTKEY, KQHallMainDlg::kBossKeyId, 0); });
    ASSERT_TRUE(client.WaitRecords(2));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowVisible(putAway)) << "the next press shows exactly what the first hid";
    // The windows leave the boss key's list before they are destroyed, so the list does not keep
    // handles of windows that are gone.
    m_rig.OnUi([&] {
        g_hallMainWindow->UnregisterBossKeyWindow(shown);
        g_hallMainWindow->UnregisterBossKeyWindow(putAway);
        DestroyWindow(shown);
        DestroyWindow(putAway);
    });
    const auto records = client.Records();
    for (int i = 0; i < 2; ++i) {
        int32_t show = -1;
        ASSERT_TRUE(DecodeShowWindowRecord(records[i].record.data(), records[i].record.size(), &show));
        EXPECT_EQ(static_cast<WPARAM>(kHallKindShowWindow), records[i].kind);
        // The first press must tell the room client 0, hide, and the second 1, show, so the
        // expected value equals the record's index.
        EXPECT_EQ(i, show);
    }
}

TEST_F(HallMainWindowTest, AnOrderlyCloseEndsTheRoomClientSavesAndEndsTheRun) {
    m_rig.LogInCompletely();
    m_rig.OnUi([] { g_hallState.noQuitDialog = 1; });  // as the system settings set it: no quit dialog
    StandInRoomClient client(L"ViRlo_ALICE");
    // These three captions belong to other programs the hall may have started. They are closed as
    // windows, while the room client gets an end record.
    StandInRoomClient market(L"澜果交易市场");
    StandInRoomClient poker(L"澜果德州扑克");
    StandInRoomClient cardGame(L"澜果斗地主");
    m_rig.OnUi([] { PostMessageW(g_hallMainWindow->m_hWnd, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(client.WaitRecords(1));
    EXPECT_EQ(static_cast<WPARAM>(kHallKindEnd), client.Records()[0].kind);
    EXPECT_EQ(std::string(16, '\0'), client.Records()[0].record);
    for (StandInRoomClient* started : {&market, &poker, &cardGame}) {
        EXPECT_TRUE(started->WaitClosed());
    }
    ASSERT_TRUE(m_rig.WaitEnded());
    EXPECT_EQ(-1, m_rig.EndCode());  // an ordinary end of the run, not the abrupt one
    // The file is read after the run has ended, so the saving on the way out is complete.
    std::ifstream saved(m_rig.UserInfoPath());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("<user id=\"ALICE\""));
}

TEST_F(HallMainWindowTest, TheQuitDialogCancelsOrSwitchesAccount) {
    m_rig.LogInCompletely();
    m_rig.OnUi([] { PostMessageW(g_hallMainWindow->m_hWnd, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(m_rig.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
    HWND quit = m_rig.PopUp();
    // Command 1 cancels the quit dialog and command 0 confirms it. With box 258 checked,
    // confirming switches the account and does not end the program.
    m_rig.OnUi([&] { SendMessageW(quit, WM_COMMAND, 1, 0); });  // cancel
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));
    EXPECT_TRUE(IsWindow(m_rig.MainWindow()));

    m_rig.OnUi([] { PostMessageW(g_hallMainWindow->m_hWnd, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(m_rig.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
    quit = m_rig.PopUp();
    m_rig.OnUi([&] {
        SendMessageW(GetDlgItem(quit, 258), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(quit, WM_COMMAND, 0, 0);  // confirm with the switch
    });
    // A new main window with a new connection and a login that does not fire by itself.
    ASSERT_TRUE(m_rig.WaitUntil([this] {
        // The second run has its own main window. The pointer may be null between the two runs, so
        // it is checked before the login dialog is asked for.
        return m_rig.Runs() == 2 && g_hallMainWindow != nullptr && g_hallMainWindow->LoginDialog() != nullptr;
    }));
    // Connections are counted from 0, so 1 is the one made by the new main window.
    ASSERT_NE(nullptr, m_rig.Peer().WaitForConnection(1));
    // Automatic login is turned on, yet the count must still be one after 300 ms: after a switch
    // the hall waits for the user. The login as bob then makes it two and clears the switch flag.
    m_rig.OnUi([] { g_hallState.autoLogin = 1; });
    m_rig.WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(1u, m_rig.Sent(kLoginReq).size());
    m_rig.LogInCompletely(L"bob", L"bob123");
    EXPECT_EQ(2u, m_rig.Sent(kLoginReq).size());
    EXPECT_EQ(0, Read(&HallGlobalState::accountSwitch));
}

// Run under ThreadSanitizer by the sanitizer build as well: each switch ends a main window while
// the service still sends to its connection, and the next window hears only its own.
TEST_F(HallMainWindowTest, ManyAccountSwitchesWhileTheServiceSends) {
    constexpr int kSwitches = 20;
    for (int run = 1; run <= kSwitches; ++run) {
        SCOPED_TRACE(run);
        m_rig.LogInCompletely();
        for (int i = 0; i < 3; ++i) {
            // Run 1 sends on connection 0, run 2 on connection 1, and so on. The test does not
            // wait for the broadcasts to be handled, so they may still be arriving while the
            // window is closed.
            m_rig.Peer().Push(OutFrame::Make(kBroadcastNtf, BroadcastBody(0, "x")), run - 1);
        }
        m_rig.OnUi([] { PostMessageW(g_hallMainWindow->m_hWnd, WM_CLOSE, 0, 0); });
        ASSERT_TRUE(m_rig.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
        const HWND quit = m_rig.PopUp();
        m_rig.OnUi([&] {
            SendMessageW(GetDlgItem(quit, 258), BM_SETCHECK, BST_CHECKED, 0);
            SendMessageW(quit, WM_COMMAND, 0, 0);
        });
        ASSERT_TRUE(m_rig.WaitUntil([&] {
            return m_rig.Runs() == run + 1 && g_hallMainWindow != nullptr && g_hallMainWindow->LoginDialog() != nullptr;
        }));
        ASSERT_NE(nullptr, m_rig.Peer().WaitForConnection(run));
    }
    m_rig.LogInCompletely();
    // Each of the 20 runs logs in once and the login after the loop adds one, so 21 are expected.
    // More would mean that a switch had logged in by itself.
    EXPECT_EQ(static_cast<size_t>(kSwitches + 1), m_rig.Sent(kLoginReq).size());
    EXPECT_EQ(-1, m_rig.EndCode());
    EXPECT_EQ(L"", m_rig.TipText()) << "no switch was taken for a lost connection";
}

TEST_F(HallMainWindowTest, ALostConnectionAfterLoginTipsEndsTheRoomClientSavesAndExits) {
    m_rig.LogInCompletely();
    StandInRoomClient client(L"ViRlo_ALICE");
    // The service ends the connection from its side without sending a frame's content. The hall
    // did not ask for this, so it must be treated as a loss.
    m_rig.Peer().Push(OutFrame::Raw("").CloseAfter(0));
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow->LastTip() == L"当前网络连接断开,请检查"; }));
    EXPECT_TRUE(client.Records().empty());  // the room client is ended once the tip is closed
    m_rig.OnUi([this] { PostMessageW(m_rig.PopUp(), WM_CLOSE, 0, 0); });
    ASSERT_TRUE(client.WaitRecords(1));
    EXPECT_EQ(static_cast<WPARAM>(kHallKindEnd), client.Records()[0].kind);
    ASSERT_TRUE(m_rig.WaitEnded());
    // Here the run ends with code 0, unlike an orderly close, which leaves -1. The user file must
    // have been saved on this path as well.
    EXPECT_EQ(0, m_rig.EndCode());
    std::ifstream saved(m_rig.UserInfoPath());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("<user id=\"ALICE\"")) << text.str();
}

// The parameter is the reason number in the service's notification, which decides the tip's text.
class ForcedOfflineTest : public HallMainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ForcedOfflineTest, EndsTheRoomClientBeforeItsTip) {
    const int reason = GetParam();
    const std::wstring text = reason == 1   ? L"账号异地登录,当前客户端退出!"
                              : reason == 2 ? L"您的账号被封,客户端将关闭!"
                                            : L"服务器即将维护!";
    m_rig.LogInCompletely();
    StandInRoomClient client(L"ViRlo_ALICE");
    m_rig.Peer().Push(OutFrame::Make(kOfflineNtf, OfflineBody(reason)));
    // The end record must come while the tip has not been closed yet. After a lost connection the
    // order is the other way round, and the room client is ended when the tip is gone.
    ASSERT_TRUE(client.WaitRecords(1));
    EXPECT_EQ(static_cast<WPARAM>(kHallKindEnd), client.Records()[0].kind);
    ASSERT_TRUE(m_rig.WaitUntil([&] { return g_hallMainWindow->LastTip() == text; }));
    m_rig.OnUi([this] { PostMessageW(m_rig.PopUp(), WM_CLOSE, 0, 0); });
    ASSERT_TRUE(m_rig.WaitEnded());
    EXPECT_EQ(0, m_rig.EndCode());
}

INSTANTIATE_TEST_SUITE_P(Reasons, ForcedOfflineTest, ::testing::Values(1, 2, 3));

// The server's frame ids are all its own, 0xFFFFFFFF too: during the login and after it such a
// frame is logged as unknown, the connection stands, and a forced log-off sent after it still runs.
class AllOnesFrameTest : public HallMainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AllOnesFrameTest, IsLoggedAsUnknownAndTheConnectionStands) {
    const bool loggedIn = GetParam();
    // Without a login the connection itself must be awaited, since otherwise there would be
    // nothing to send the frame on.
    if (loggedIn) {
        m_rig.LogInCompletely();
    } else {
        ASSERT_NE(nullptr, m_rig.Peer().WaitForConnection());
    }
    m_rig.Peer().Push(OutFrame::Make(0xFFFFFFFFu, ""));
    ASSERT_TRUE(
        m_rig.WaitUntil([this] { return m_rig.Log().find(L"登录过程不能识别消息ID:FFFFFFFF") != std::wstring::npos; }));
    EXPECT_EQ(L"", m_rig.TipText());
    EXPECT_EQ(1, Read(&HallGlobalState::connected));
    // A real log-off follows the unknown frame to show that the hall still listens. It must work
    // before the login too, with the same tip and the same end code of 0.
    m_rig.Peer().Push(OutFrame::Make(kOfflineNtf, OfflineBody(1)));
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallMainWindow->LastTip() == L"账号异地登录,当前客户端退出!"; }))
        << "tip: " << m_rig.TipText().size();
    m_rig.OnUi([this] { PostMessageW(m_rig.PopUp(), WM_CLOSE, 0, 0); });
    ASSERT_TRUE(m_rig.WaitEnded());
    EXPECT_EQ(0, m_rig.EndCode());
}

INSTANTIATE_TEST_SUITE_P(DuringAndAfterTheLogin, AllOnesFrameTest, ::testing::Bool());

TEST_F(HallMainWindowTest, ALossAfterTheHallClosedTheConnectionItselfChangesNothing) {
    m_rig.LogInCompletely();
    m_rig.OnUi([] { g_hallMainWindow->DisconnectHallServer(); });
    // Gives a late report of the lost connection 300 ms to arrive. The hall closed the connection
    // itself, so such a report must bring neither a tip nor an end of the run.
    m_rig.WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(L"", m_rig.TipText());
    EXPECT_EQ(-1, m_rig.EndCode());
    EXPECT_TRUE(IsWindow(m_rig.MainWindow()));
}

}  // namespace
