#include "core/state/ClientState.h"
#include "core/window/KQAVClientDlg.h"
#include "core/media/MediaLibrary.h"
#include "core/session/PictureQueue.h"

#include "Fakes.h"
#include "RecordingPanel.h"
#include "RoomService.h"
#include "StandInHall.h"
#include "WindowPump.h"
#include "TempFolder.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include "platform/Win32Kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using kqpeer::FramePeer;

class RoomWindowTest : public testing::Test {
protected:
    // The process id in both titles keeps test programs running side by side from finding each
    // other's windows. The member's room address is the local peer, so a client started from the
    // hall's block connects there.
    RoomWindowTest() {
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        m_state.hallTitle = L"大厅 " + tag;
        m_state.caption = L"视频房间 " + tag;
        m_member.account = "alice";
        m_member.certificate = "CERT";
        m_member.roomAddress = "127.0.0.1";
        m_member.roomPort = m_peer.Port();
        m_member.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
        ServeCannedRoom(m_peer, m_room);
    }
    // The window may already be gone, as after WM_CLOSE, or never opened. Otherwise it is
    // destroyed here, while the panel, state and library it was given still exist.
    ~RoomWindowTest() override {
        if (m_dialog != nullptr && IsWindow(m_dialog->Handle())) {
            DestroyWindow(m_dialog->Handle());
        }
    }

    // State that the window needs at startup must be set before this call. The one recording panel
    // fills two places of the environment, so the calls made through either end up in the same
    // record.
    void Open() {
        m_dialog = std::make_unique<KQAVClientDlg>(
            KQAVClientDlg::Environment{m_state, m_panel, m_panel, m_library, m_folder.Wide(), L"KQAVClient", nullptr,
                                       [this](int code) { m_ended.push_back(code); }});
        ASSERT_NE(nullptr, m_dialog->Create(0, 0, 1022, 736));
    }

    // Waits, pumping the window's messages, for the nth call of that name on the root panel.
    bool PumpFor(const std::string& name, size_t nth = 1) {
        return PumpUntil([&] { return m_panel.CountOf(name) >= nth; });
    }

    // Timer ids are recorded as text and compared whole, so 30 does not also count the ticks of
    // 300.
    size_t TicksOf(unsigned id) const {
        const std::vector<std::string> ticks = m_panel.ArgsOf("OnTimer");
        return static_cast<size_t>(std::count(ticks.begin(), ticks.end(), std::to_string(id)));
    }

    // SendMessageW returns only once the window procedure has handled the message, so lParam may
    // point to a local of the caller.
    void Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        SendMessageW(m_dialog->Handle(), message, wParam, lParam);
    }

    FramePeer m_peer;
    CannedRoom m_room;
    TempFolder m_folder;
    ClientState m_state;
    RecordingPanel m_panel;
    SilentMediaLibrary m_library;
    HallStartupInfo m_member;
    // One entry for each call of the end callback: {0} means that it ran exactly once, with code
    // 0.
    std::vector<int> m_ended;
    // Declared last, so it is destroyed first, before the members it was given and the list its
    // callback writes to.
    std::unique_ptr<KQAVClientDlg> m_dialog;
};

// The hall has to stand before the window opens, because its first record, the request for the
// startup block, is expected as soon as Open returns.
TEST_F(RoomWindowTest, AMemberStartsFromTheHallsBlockAndEntersTheRoomWithItsTimersRunning) {
    StandInHall hall(m_state.hallTitle, m_state.caption, m_member, GuestStartupInfo{});
    Open();
    EXPECT_EQ(kHallKindInitInfoReq, hall.Records().at(0).kind);
    EXPECT_FALSE(m_dialog->Worker().Stopped());
    EXPECT_EQ((std::vector<std::string>{"dispatch"}), m_panel.ArgsOf("SetMessageDispatch"));
    EXPECT_EQ((std::vector<std::string>{"0"}), m_panel.ArgsOf("SetDeveloperMode"));

    // Once a heart beat has arrived the entry is over, so the frame list is not empty and its
    // front can be read.
    ASSERT_TRUE(m_peer.WaitFor(kqid::KQAVRoomHeartBeatReq, 5));
    EXPECT_EQ(kqid::KQAVRoomEnterReq, ReceivedIds(m_peer).front());
    // The worker owns the state now: the hall's block shows in whom it entered the room as.
    KQAVRProtocol::KQAVRoomEnterReq enter;
    ASSERT_TRUE(enter.ParseFromString(m_peer.Frames().front().frame.body));
    EXPECT_EQ("alice", enter.username());
    // The timers tick and are armed again after each tick.
    for (const unsigned id : {30u, 50u, 100u, 200u, 300u, 500u}) {
        ASSERT_TRUE(PumpUntil([&] { return TicksOf(id) >= 2; })) << id;
    }
    // The balance reaches the hall.
    ASSERT_TRUE(PumpUntil([&] { return hall.Records().size() >= 2; }));
    // Record 0 is the request for the startup block, so the balance is the second one.
    EXPECT_EQ(kHallKindCoinBalance, hall.Records()[1].kind);
}

// The paint tick and the 10 and 20 ms periods wake the window thread only while a panel moves at
// them; the room otherwise sleeps from one longer period to the next.
TEST_F(RoomWindowTest, TheShortestPeriodsTickOnlyWhileAPanelAsksForThem) {
    Open();
    // Three ticks of a longer period leave time for the short ones to show up if they were
    // running.
    ASSERT_TRUE(PumpUntil([&] { return TicksOf(30) >= 3; }));
    EXPECT_EQ(0u, TicksOf(0) + TicksOf(10) + TicksOf(20));

    m_panel.SetShortTimers(true);
    for (const unsigned id : {0u, 10u, 20u}) {
        ASSERT_TRUE(PumpUntil([&] { return TicksOf(id) >= 3; })) << id;
    }
    // Each is delivered once per period, as before: the 10 ms one about twice as often as the 20.
    ASSERT_TRUE(PumpUntil([&] { return TicksOf(20) >= 10; }));
    // At 10 ticks of the 20 ms period the other should be near 20. Asking only for at least as
    // many leaves room for late delivery.
    EXPECT_GE(TicksOf(10), TicksOf(20));

    m_panel.SetShortTimers(false);
    // No message is pumped between switching off and this count, so even one short tick delivered
    // afterwards would break the equality below.
    const size_t shortTicks = TicksOf(0) + TicksOf(10) + TicksOf(20);
    const size_t longTicks = TicksOf(30);
    ASSERT_TRUE(PumpUntil([&] { return TicksOf(30) >= longTicks + 3; }));
    EXPECT_EQ(shortTicks, TicksOf(0) + TicksOf(10) + TicksOf(20));
}

TEST_F(RoomWindowTest, CtrlF1BreaksTheConnectionAndTheClientComesBackButF1AloneDoesNot) {
    StandInHall hall(m_state.hallTitle, m_state.caption, m_member, GuestStartupInfo{});
    Open();
    ASSERT_TRUE(m_peer.WaitFor(kqid::KQAVRoomHeartBeatReq, 5));
    // F1 comes first without Ctrl. Had it broken the connection as well, the count of 2 at the end
    // would not hold.
    Send(WM_KEYDOWN, VK_F1);
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_KEYDOWN, VK_F1);
    ASSERT_TRUE(PumpFor("ShowNetConnectRetry"));
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& received : m_peer.Frames()) {
            // The peer's list holds the frames of all connections, and they are numbered from 0:
            // an entry request on connection 1 is the client coming back.
            if (received.connection == 1 && received.frame.id == kqid::KQAVRoomEnterReq) {
                return true;
            }
        }
        return false;
    }));
    // Sent messages do not change the system's key state, so the window can learn that Ctrl is up
    // only from this message. If it missed it, the next F1 would count as Ctrl+F1.
    Send(WM_KEYUP, VK_CONTROL);
    Send(WM_KEYDOWN, VK_F1);
    EXPECT_EQ(2u, m_peer.ConnectionCount());
}

// A finished download arrives with the picture type in wParam and a pointer to its result in
// lParam. The setter gets the key and the file, and a taxi seat's key is first split at its
// dashes: "12-3-Seat" becomes 12, 3 and Seat.
TEST_F(RoomWindowTest, FinishedPicturesGoToTheirSetterAndBadCarSeatKeysAreIgnored) {
    m_state.developer = 1;  // no hall; nothing to connect to either
    Open();
    m_state.nickname = L"我";
    struct Case {
        int type;
        const wchar_t* key;
        const char* call;
        const char* args;
    };
    const Case cases[] = {
        {kPictureAnchor, L"anchor001", "SetAnchorPicture", "anchor001,/p"},
        {kPictureProp, L"3001", "SetPropPicture", "3001,/p"},
        {kPictureGameCQ, L"http://h/a.png", "SetGameCQAvatar", "http://h/a.png,/p"},
        {kPicturePaySeat, L"4", "SetPaySeatAvatar", "4,/p"},
        {kPictureFlyScreen, L"http://h/b.png", "SetFlyScreenAvatar", "http://h/b.png,/p"},
        {kPictureTaxiSeat, L"12-3-Seat", "SetTransportTaxiAvatar", "12,3,Seat,/p"},
    };
    for (const Case& c : cases) {
        DownloadResult result{c.key, L"/p"};
        Send(WM_DOWNLOAD_DONE, c.type, reinterpret_cast<LPARAM>(&result));
        EXPECT_EQ((std::vector<std::string>{c.args}), m_panel.ArgsOf(c.call)) << c.call;
    }
    DownloadResult own{L"", L"/me.png"};
    Send(WM_DOWNLOAD_DONE, kPictureSelfAvatar, reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ((std::vector<std::string>{"/me.png"}), m_panel.ArgsOf("SetSelfAvatar"));
    // The state and the fly-screen's own avatar are the worker's: the file reaches them as a queued
    // update, which this test applies in the worker's place.
    EXPECT_EQ(L"", m_state.selfAvatarFile);
    std::vector<QueuedMessage> queued;
    m_dialog->Queue().TakeAll(&queued);
    // Only the member's own picture queues an update; the six before it went straight to their
    // setters.
    ASSERT_EQ(1u, queued.size());
    ASSERT_TRUE(queued[0].update);
    queued[0].update(m_state);
    EXPECT_EQ(L"/me.png", m_state.selfAvatarFile);
    // The record covers the whole test: the first entry is from the loop above, the second from
    // the update, which took the nickname from the state.
    EXPECT_EQ((std::vector<std::string>{"http://h/b.png,/p", "我,/me.png"}), m_panel.ArgsOf("SetFlyScreenAvatar"));

    // In turn: a letter for a number, a missing third part, a space in the name, a name of 5000
    // characters, and a number too large for 32 bits.
    for (const std::wstring& bad : {std::wstring(L"12-x-Seat"), std::wstring(L"12-3"), std::wstring(L"12-3-a b"),
                                    L"1-2-" + std::wstring(5000, L'w'), std::wstring(L"99999999999-1-a")}) {
        DownloadResult result{bad, L"/p"};
        Send(WM_DOWNLOAD_DONE, kPictureTaxiSeat, reinterpret_cast<LPARAM>(&result));
    }
    DownloadResult other{L"k", L"/p"};
    Send(WM_DOWNLOAD_DONE, 7, reinterpret_cast<LPARAM>(&other));
    // The one call is the valid "12-3-Seat" from before; neither the bad keys nor type 7 added
    // another.
    EXPECT_EQ(1u, m_panel.CountOf("SetTransportTaxiAvatar"));
}

TEST_F(RoomWindowTest, ClosingSavesTheSettingsAndEndsTheProgram) {
    m_state.developer = 1;
    m_state.account = "alice";
    Open();
    // Nothing is pumped after this: stopping the worker, saving under the account's folder and
    // reporting the end all happen before the send returns.
    Send(WM_CLOSE, 0);
    EXPECT_TRUE(m_dialog->Worker().Stopped());
    EXPECT_EQ((std::vector<int>{0}), m_ended);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "alice" / "KQAVClient.db"));
}

TEST_F(RoomWindowTest, ClosingWhileARequestWaitsUnansweredEndsTheWorkerAtOnce) {
    // Set before Open, so that the first entry request already meets the silent handler. The
    // address and port in the state take the place of the hall's block.
    m_peer.On(kqid::KQAVRoomEnterReq, [](kqpeer::PeerConnection&, const kqpeer::Frame&) {});  // never answered
    m_state.developer = 1;
    m_state.account = "alice";
    m_state.roomServerAddress = L"127.0.0.1";
    m_state.roomServerPort = m_peer.Port();
    Open();
    // The close must come while the entry is waiting, so the request has to have reached the peer
    // first. The clock starts after that and measures the close alone.
    ASSERT_TRUE(m_peer.WaitFor(kqid::KQAVRoomEnterReq));
    // The entry's wait would last 90 s; the close ends it, the worker, then saves the settings.
    const auto before = std::chrono::steady_clock::now();
    Send(WM_CLOSE, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_TRUE(m_dialog->Worker().Stopped());
    EXPECT_EQ((std::vector<int>{0}), m_ended);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "alice" / "KQAVClient.db"));
}

}  // namespace
