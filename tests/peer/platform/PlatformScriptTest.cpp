// What the platform tells its users holds at their own clients: a jackpot win is paid into the
// winner's balance, wins come at a live room's pace, the script leaves the accounts users hold
// alone, and the anchor list counts the viewers the room lists.
#include "Console.h"
#include "Platform.h"
#include "PlatformClients.h"

#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPPrize2Client.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace KQAVRProtocol;
using namespace KQPReturnsPrize2Client;
namespace id = kqid;

// A platform whose clock turns only when the test says so (its room's seconds still run).
class PlatformScriptTest : public testing::Test {
protected:
    PlatformScriptTest() : m_log(m_folder.Path() / "platform.log", false) {}

    int64_t CoinsOf(const std::string& account) { return m_platform.Book().Lookup(account)->coins; }

    TempFolder m_folder;
    PlatformLog m_log;
    Platform m_platform{m_log, PlatformPorts::FromBase(0), {}, std::chrono::hours(1)};
    PlatformPorts m_ports = m_platform.Ports();
};

// The anchor list's viewer counts are the room's: the head count each member is told, which is the
// length of the one viewer list the room keeps for all its tables, told again as people come and go.
TEST_F(PlatformScriptTest, TheAnchorListCountsTheViewersTheRoomLists) {
    RoomMember alice(m_ports.hall, m_ports.room, "ALICE", "alice123", "T1");
    const auto counted = [&](uint32_t expected, const char* when) {
        std::optional<KQAVRoomTableCCUNtf> count;
        std::optional<KQAVRoomStatusNtf> states;
        // Both at the figure; the room's second ticks send other frames meanwhile.
        for (int read = 0; !(count && states && static_cast<uint32_t>(count->usercount()) == expected &&
                             states->ccu_size() > 0 && static_cast<uint32_t>(states->ccu(0).usercount()) == expected);
             ++read) {
            const std::optional<kqpeer::Frame> frame = alice.room.ReadFrame();
            ASSERT_TRUE(frame && read < 100) << when;
            if (frame->id == id::KQAVRoomTableCCUNtf) {
                ASSERT_TRUE(count.emplace().ParseFromString(frame->body));
            }
            if (frame->id == id::KQAVRoomStatusNtf) {
                ASSERT_TRUE(states.emplace().ParseFromString(frame->body));
            }
        }
        ASSERT_GE(states->ccu_size(), 10) << when;
        for (const auto& table : states->ccu()) {
            EXPECT_EQ(static_cast<uint32_t>(table.usercount()), expected) << when << " " << table.tableseq();
        }
    };
    KQAVRoomGetAnchorListReq list;
    list.set_pageno(1);
    list.set_pagesize(50);
    ASSERT_TRUE(alice.room.SendFrame(id::KQAVRoomGetAnchorListReq, list.SerializeAsString()));
    counted(1, "the anchor list");
    RoomPlay& play = m_platform.Room().Play();
    m_platform.Room().Send(play.Arrive("CAROL"));
    counted(2, "a viewer comes");
    m_platform.Room().Send(play.Left("CAROL"));
    counted(1, "the viewer goes");
}

}  // namespace
