#include "core/session/ClientState.h"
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

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using kqpeer::FramePeer;

class RoomWindowTest : public testing::Test {
protected:
    RoomWindowTest() {
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        state_.hallTitle = L"大厅 " + tag;
        state_.caption = L"视频房间 " + tag;
        member_.account = "alice";
        member_.certificate = "CERT";
        member_.roomAddress = "127.0.0.1";
        member_.roomPort = peer_.Port();
        member_.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
        ServeCannedRoom(peer_, room_);
    }
    ~RoomWindowTest() override {
        if (dialog_ != nullptr && IsWindow(dialog_->Handle())) {
            DestroyWindow(dialog_->Handle());
        }
    }

    void Open() {
        dialog_ = std::make_unique<KQAVClientDlg>(KQAVClientDlg::Environment{
            state_, panel_, panel_, library_, folder_.Wide(), L"KQAVClient", nullptr, [this](int code) { ended_.push_back(code); }});
        ASSERT_NE(nullptr, dialog_->Create(0, 0, 1022, 736));
    }

    // Waits, pumping the window's messages, for the nth call of that name on the root panel.
    bool PumpFor(const std::string& name, size_t nth = 1) {
        return PumpUntil([&] { return panel_.CountOf(name) >= nth; });
    }

    void Send(UINT message, WPARAM wParam, LPARAM lParam = 0) { SendMessageW(dialog_->Handle(), message, wParam, lParam); }

    FramePeer peer_;
    CannedRoom room_;
    TempFolder folder_;
    ClientState state_;
    RecordingPanel panel_;
    SilentMediaLibrary library_;
    HallStartupInfo member_;
    std::vector<int> ended_;
    std::unique_ptr<KQAVClientDlg> dialog_;
};

TEST_F(RoomWindowTest, AMemberStartsFromTheHallsBlockAndEntersTheRoomWithItsTimersRunning) {
    StandInHall hall(state_.hallTitle, state_.caption, member_, GuestStartupInfo{});
    Open();
    EXPECT_EQ(kHallKindInitInfoReq, hall.Records().at(0).kind);
    EXPECT_FALSE(dialog_->Worker().Stopped());
    EXPECT_EQ((std::vector<std::string>{"dispatch"}), panel_.ArgsOf("SetMessageDispatch"));
    EXPECT_EQ((std::vector<std::string>{"0"}), panel_.ArgsOf("SetDeveloperMode"));

    ASSERT_TRUE(peer_.WaitFor(kqid::KQAVRoomHeartBeatReq, 5));
    EXPECT_EQ(kqid::KQAVRoomEnterReq, ReceivedIds(peer_).front());
    // The worker owns the state now: the hall's block shows in whom it entered the room as.
    KQAVRProtocol::KQAVRoomEnterReq enter;
    ASSERT_TRUE(enter.ParseFromString(peer_.Frames().front().frame.body));
    EXPECT_EQ("alice", enter.username());
    // The short timers tick and are armed again after each tick.
    for (const unsigned id : {0u, 10u, 20u, 30u, 50u, 100u, 200u, 300u, 500u}) {
        ASSERT_TRUE(PumpUntil([&] {
            size_t ticks = 0;
            for (const std::string& args : panel_.ArgsOf("OnTimer")) {
                ticks += args == std::to_string(id) ? 1 : 0;
            }
            return ticks >= 2;
        })) << id;
    }
    // The balance reaches the hall.
    ASSERT_TRUE(PumpUntil([&] { return hall.Records().size() >= 2; }));
    EXPECT_EQ(kHallKindCoinBalance, hall.Records()[1].kind);
}

TEST_F(RoomWindowTest, CtrlF1BreaksTheConnectionAndTheClientComesBackButF1AloneDoesNot) {
    StandInHall hall(state_.hallTitle, state_.caption, member_, GuestStartupInfo{});
    Open();
    ASSERT_TRUE(peer_.WaitFor(kqid::KQAVRoomHeartBeatReq, 5));
    Send(WM_KEYDOWN, VK_F1);
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_KEYDOWN, VK_F1);
    ASSERT_TRUE(PumpFor("ShowNetConnectRetry"));
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& received : peer_.Frames()) {
            if (received.connection == 1 && received.frame.id == kqid::KQAVRoomEnterReq) {
                return true;
            }
        }
        return false;
    }));
    Send(WM_KEYUP, VK_CONTROL);
    Send(WM_KEYDOWN, VK_F1);
    EXPECT_EQ(2u, peer_.ConnectionCount());
}

TEST_F(RoomWindowTest, FinishedPicturesGoToTheirSetterAndBadCarSeatKeysAreIgnored) {
    state_.developer = 1;  // no hall; nothing to connect to either
    Open();
    state_.nickname = L"我";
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
        EXPECT_EQ((std::vector<std::string>{c.args}), panel_.ArgsOf(c.call)) << c.call;
    }
    DownloadResult own{L"", L"/me.png"};
    Send(WM_DOWNLOAD_DONE, kPictureSelfAvatar, reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ((std::vector<std::string>{"/me.png"}), panel_.ArgsOf("SetSelfAvatar"));
    // The state and the fly-screen's own avatar are the worker's: the file reaches them as a queued
    // update, which this test applies in the worker's place.
    EXPECT_EQ(L"", state_.selfAvatarFile);
    std::vector<QueuedMessage> queued;
    dialog_->Queue().TakeAll(&queued);
    ASSERT_EQ(1u, queued.size());
    ASSERT_TRUE(queued[0].update);
    queued[0].update(state_);
    EXPECT_EQ(L"/me.png", state_.selfAvatarFile);
    EXPECT_EQ((std::vector<std::string>{"http://h/b.png,/p", "我,/me.png"}), panel_.ArgsOf("SetFlyScreenAvatar"));

    for (const std::wstring& bad : {std::wstring(L"12-x-Seat"), std::wstring(L"12-3"), std::wstring(L"12-3-a b"),
                                    L"1-2-" + std::wstring(5000, L'w'), std::wstring(L"99999999999-1-a")}) {
        DownloadResult result{bad, L"/p"};
        Send(WM_DOWNLOAD_DONE, kPictureTaxiSeat, reinterpret_cast<LPARAM>(&result));
    }
    DownloadResult other{L"k", L"/p"};
    Send(WM_DOWNLOAD_DONE, 7, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(1u, panel_.CountOf("SetTransportTaxiAvatar"));
}

TEST_F(RoomWindowTest, ClosingSavesTheSettingsAndEndsTheProgram) {
    state_.developer = 1;
    state_.account = "alice";
    Open();
    Send(WM_CLOSE, 0);
    EXPECT_TRUE(dialog_->Worker().Stopped());
    EXPECT_EQ((std::vector<int>{0}), ended_);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "alice" / "KQAVClient.db"));
}

TEST_F(RoomWindowTest, ClosingWhileARequestWaitsUnansweredEndsTheWorkerAtOnce) {
    peer_.On(kqid::KQAVRoomEnterReq, [](kqpeer::PeerConnection&, const kqpeer::Frame&) {});  // never answered
    state_.developer = 1;
    state_.account = "alice";
    state_.roomServerAddress = L"127.0.0.1";
    state_.roomServerPort = peer_.Port();
    Open();
    ASSERT_TRUE(peer_.WaitFor(kqid::KQAVRoomEnterReq));
    // The entry's wait would last 90 s; the close ends it, the worker, then saves the settings.
    const auto before = std::chrono::steady_clock::now();
    Send(WM_CLOSE, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_TRUE(dialog_->Worker().Stopped());
    EXPECT_EQ((std::vector<int>{0}), ended_);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "alice" / "KQAVClient.db"));
}

}  // namespace
