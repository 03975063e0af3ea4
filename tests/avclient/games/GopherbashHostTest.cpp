// The worker in the whack-a-mole plug-in's EnterGame with the real root panel: while the game
// server holds its answer, the window's timer and paint deliveries go on, and the notifications
// queued behind the start run in their order once the plug-in is in.
#include "GamePanelRig.h"
#include "RoomClientRig.h"
#include "RoomUiRig.h"

#include "games/PanelGameGopherbash.h"
#include "gopherbash/GameMessageIds.h"
#include "kqprotocol/MessageIds.h"
#include "RoomService.h"

#include "KQPAVRoom.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using kqpeer::OutFrame;

TEST(GopherbashHost, TheWindowGoesOnWhileTheWorkerWaitsForTheGameServer) {
    RoomUiRig ui;
    RoomClientRig rig(ui.root.get());
    kqpeer::FramePeer room;
    CannedRoom canned;
    ServeCannedRoom(room, canned);
    // The game server takes the authentication and answers only on the test's cue.
    kqpeer::FramePeer gameServer;
    std::mutex lock;
    std::condition_variable arrived;
    kqpeer::PeerConnection* player = nullptr;
    gameServer.On(gopherbash::kAuthReq, [&](kqpeer::PeerConnection& connection, const kqpeer::Frame&) {
        std::lock_guard<std::mutex> guard(lock);
        player = &connection;
        arrived.notify_all();
    });
    rig.StartUp(room.Port(), canned.account, 0, "anchor001");
    rig.Worker().Start();
    ASSERT_TRUE(room.WaitFor(kqid::KQAVRoomHeartBeatReq, 5).has_value());
    rig.root.ShowGameGopherbash(0);

    KQRoom_Dishu::KQDishuStartNtf start;
    start.set_ipaddr("127.0.0.1");
    start.set_port(gameServer.Port());
    start.set_sessid(3);
    start.set_guid("G3");
    KQRoom_Dishu::KQDishuStatusNtf first;
    first.set_status(2);
    first.add_players()->set_nickname("甲");
    KQRoom_Dishu::KQDishuStatusNtf second = first;
    second.add_players()->set_nickname("乙");
    ASSERT_TRUE(room.Push(OutFrame::Make(kqid::KQDishuStartNtf, start.SerializeAsString())));
    ASSERT_TRUE(room.Push(OutFrame::Make(kqid::KQDishuStatusNtf, first.SerializeAsString())));
    ASSERT_TRUE(room.Push(OutFrame::Make(kqid::KQDishuStatusNtf, second.SerializeAsString())));
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(30), [&] { return player != nullptr; }));
    }
    PanelGameGopherbash& panel = *screen::Find<PanelGameGopherbash>(*ui.root);
    // The status line is hidden while the board is up; it keeps the latest status for later.
    const auto holds = [&](std::wstring_view text) {
        Kite2DRenderLock render(ui.root.get());
        return screen::WithText(panel, text) != nullptr;
    };
    // The worker waits in EnterGame with the board attached; the window takes its deliveries.
    const PanelGameGopherbashAPI& board = *screen::Find<PanelGameGopherbashAPI>(panel);
    EXPECT_TRUE(board.IsShowWindow());
    EXPECT_TRUE(DrawsBoard(board));
    for (int i = 0; i < 20; ++i) {
        ui.Timer(10);
        ui.PaintAndSample(10, 100);
    }
    EXPECT_TRUE(holds(L"等待主播开启游戏"));  // the statuses behind the start still wait

    // The game server lets the player in (result 0, player type 2); a fourth notification, whose
    // handler asks the room for the gift rules, tells when the worker is through the three.
    KQAVRProtocol::KQAVRoomCreateGameNtf created;
    created.set_gametype(101);
    ASSERT_TRUE(room.Push(OutFrame::Make(kqid::KQAVRoomCreateGameNtf, created.SerializeAsString())));
    player->Send(OutFrame::ReplyTo(gopherbash::kAuthReq, std::string("\x08\x00\x10\x02", 4)));
    ASSERT_TRUE(room.WaitFor(kqid::KQGiftAccuRuleListReq, 1, std::chrono::seconds(30)).has_value());
    EXPECT_TRUE(holds(L"已有2人报名参赛"));
    EXPECT_FALSE(holds(L"等待主播开启游戏"));
}

}  // namespace
