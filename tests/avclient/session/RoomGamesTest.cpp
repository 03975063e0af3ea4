/*
 * Checks the games at a table from both sides: commands from the panel that open and close a game,
 * and notices from the server that change the view. A command just sends a request; the view and
 * the state follow the server's notice. The tests enter the room first and clear the recorded
 * panel calls, so that what they compare comes from the game steps alone. Commands and notices
 * reach the worker by different ways, so a test that uses both waits between them.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

using RoomGamesTest = RoomRequestFixture;

TEST_F(RoomGamesTest, OpeningAndClosingSendTheChoiceAndChangeNothingLocally) {
    // The first opening is refused with 3 and the second accepted with 0, so both outcomes of the
    // same command are covered; the refusal shows up in the log as "Ret:3".
    Replies(id::KQAVRoomCreateGameReq, {ResultOnly(ReplyIdOfRequest(id::KQAVRoomCreateGameReq), 3),
                                        ResultOnly(ReplyIdOfRequest(id::KQAVRoomCreateGameReq), 0)});
    Replies(id::KQAVRoomDestroyGameReq, {ResultOnly(ReplyIdOfRequest(id::KQAVRoomDestroyGameReq), 0)});
    Enter();
    m_rig.panel.Clear();
    PtInner::CreateGame choice;
    choice.set_gametype(5);
    m_rig.queue.PostCommand(PanelCommand::GameCreate, choice.SerializeAsString());
    m_rig.queue.PostCommand(PanelCommand::GameCreate, choice.SerializeAsString());
    // The byte is a protobuf tag for field 1 whose value is missing.
    m_rig.queue.PostCommand(PanelCommand::GameCreate, "\x08");  // does not parse: nothing sent
    m_rig.queue.PostCommand(PanelCommand::GameDestroy, "ignored");
    // Commands are handled in the order posted, so when the closing arrives the three openings are
    // done with, and a count of two proves that the broken one sent nothing.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomDestroyGameReq).has_value());
    const std::vector<std::string> opened = Bodies(id::KQAVRoomCreateGameReq);
    ASSERT_EQ(2u, opened.size());
    KQAVRoomCreateGameReq request;
    ASSERT_TRUE(request.ParseFromString(opened[0]));
    EXPECT_EQ(5, request.gametype());
    KQAVRoomDestroyGameReq closing;
    ASSERT_TRUE(closing.ParseFromString(Bodies(id::KQAVRoomDestroyGameReq).at(0)));
    EXPECT_TRUE(closing.has_rev());
    // Even the accepted opening leaves the view alone; that waits for the notice.
    EXPECT_EQ(0u, m_rig.panel.CountOf("ShowRoom"));
    EXPECT_NE(std::string::npos, Log().find("创建游戏失败 Ret:3"));
}

TEST_F(RoomGamesTest, NotificationsSwitchTheViewerViewAndShowOnlyKnownPanels) {
    Enter();
    m_rig.panel.Clear();
    const auto opened = [](int32_t type) {
        KQAVRoomCreateGameNtf notice;
        notice.set_gametype(type);
        return OutFrame::Make(id::KQAVRoomCreateGameNtf, notice.SerializeAsString());
    };
    PtInner::GameCQSelectPlayer opponent;
    opponent.set_username("u1");
    opponent.set_nickname("甲");
    PtInner::GameGBSelPlayer receiver;
    // Above 2147483647, the largest signed 32-bit number.
    receiver.set_id(4000000000u);  // beyond the panel's ids: dropped
    receiver.set_nickname("乙");
    ASSERT_TRUE(m_peer.Push(opened(4)));
    ASSERT_TRUE(m_peer.Push(opened(42)));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomDestroyGameNtf, KQAVRoomDestroyGameNtf().SerializeAsString())));
    // The closing notice is awaited before commands are posted. Without this the commands could
    // overtake the pushed notices and the order compared below would not be fixed.
    ASSERT_TRUE(m_rig.panel.WaitForCall("ShowRoom", "0,0,0,42"));
    m_rig.queue.PostCommand(PanelCommand::FingerGuessPlayer, opponent.SerializeAsString());
    m_rig.queue.PostCommand(PanelCommand::GiveCoinsPlayer, receiver.SerializeAsString());
    // The posted command holds its own serialized bytes, so the message can be reused. Id 7 comes
    // after the dropped one, and its call shows that both were handled.
    receiver.set_id(7);
    m_rig.queue.PostCommand(PanelCommand::GiveCoinsPlayer, receiver.SerializeAsString());
    ASSERT_TRUE(m_rig.panel.WaitFor("AddToolPresentPlayer"));
    // Type 4 shows its panel and type 42 shows none, though the room view is told of both. The
    // other panels are in the filter so that a wrong one would appear as an extra entry.
    EXPECT_EQ((std::vector<std::string>{
                  "ShowRoom(0,0,1,4)",
                  "ShowGameYJD(0)",
                  "ShowRoom(0,0,1,42)",
                  "ShowRoom(0,0,0,42)",
                  "SetGameCQPlayer(u1,甲)",
                  "AddToolPresentPlayer(7,乙)",
              }),
              CallsOf({"ShowRoom", "ShowGameYJD", "ShowGameDS", "ShowGameCQ", "ShowGameGopherbash", "ShowGameFull",
                       "SetGameCQPlayer", "AddToolPresentPlayer"}));
    // Closing resets the running flag but keeps the last type, as in ShowRoom(0,0,0,42).
    EXPECT_EQ(42, m_rig.state.gameType);
    EXPECT_EQ(0, m_rig.state.gameRunning);
    EXPECT_NE(std::string::npos, Log().find("id out of range:4000000000"));
}

// The room view learns of a game opened or closed at the table; a PK ending later hands the view
// whether a game runs, which must be what the view was last told.
TEST_F(RoomGamesTest, APkEndingHandsTheViewTheGameStateItWasLastShown) {
    struct Case {
        std::vector<uint32_t> notices;
        const char* ended;
    };
    KQAVRoomCreateGameNtf opened;
    opened.set_gametype(3);
    KQAVRoomPKStatusNtf pkEnded;
    pkEnded.set_status(4);
    pkEnded.set_left_seconds(0);
    Enter();
    // The cases share one entry and build on each other: the second leaves a game running, which
    // the third then closes. Reordering them changes what they test.
    const Case cases[] = {{{}, "0,0"},
                          {{id::KQAVRoomCreateGameNtf}, "0,1"},
                          {{id::KQAVRoomDestroyGameNtf}, "0,0"},
                          {{id::KQAVRoomCreateGameNtf, id::KQAVRoomDestroyGameNtf}, "0,0"}};
    for (const Case& c : cases) {
        // Without this the wait below would be met at once by the SetPKEnded of the case before.
        m_rig.panel.Clear();
        for (const uint32_t notice : c.notices) {
            const std::string body = notice == id::KQAVRoomCreateGameNtf ? opened.SerializeAsString()
                                                                         : KQAVRoomDestroyGameNtf().SerializeAsString();
            ASSERT_TRUE(m_peer.Push(OutFrame::Make(notice, body)));
        }
        // Pushed on the same connection after the game notices, so the worker has taken those in
        // by the time the PK ends.
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPKStatusNtf, pkEnded.SerializeAsString())));
        ASSERT_TRUE(m_rig.panel.WaitFor("SetPKEnded"));
        EXPECT_EQ((std::vector<std::string>{c.ended}), m_rig.panel.ArgsOf("SetPKEnded")) << c.notices.size();
    }
}

}  // namespace
