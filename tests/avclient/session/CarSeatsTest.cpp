/*
 * Checks how the client opens, closes and takes over seats in cars, and how it shows the cars
 * parked in the room. Commands posted on the queue become requests, which the peer answers from
 * prepared replies; the park itself changes only when the peer pushes notices. Both paths end in
 * recorded panel calls, picture downloads and log lines. Settle pushes a marker notice through the
 * same worker, and ParkCalls relies on it, so a test calls Settle before ParkCalls and clears the
 * panel between two uses.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <thread>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Serves for both the open and the close command, which carry only the car's id.
std::string Opt(int32_t mountsId) {
    PtInner::TransportTaxiOpt choice;
    choice.set_mounts_id(mountsId);
    return choice.SerializeAsString();
}

std::string Kick(int32_t mountsId, int32_t index, int32_t coins) {
    PtInner::TransportTaxiTableKick kick;
    kick.set_mounts_id(mountsId);
    kick.set_index(index);
    kick.set_cost_coins(coins);
    return kick.SerializeAsString();
}

// Without a value the balance field stays unset, which lets a test tell a missing balance from a
// balance of zero.
std::string KickReply(int32_t result, std::optional<int64_t> left) {
    KQAVRoomMountsSofaKickoffAck reply;
    reply.set_result(result);
    if (left) {
        reply.set_leftcoins(*left);
    }
    return reply.SerializeAsString();
}

// What the peer received of one request, as "field:field".
template <typename Request>
std::string Fields(const Request& request);
// The general template is only declared, so Sent works just for request types that have a
// specialization here.
template <>
std::string Fields(const KQAVRoomMountsSofaOpenReq& request) {
    return std::to_string(request.mounts_id());
}
template <>
std::string Fields(const KQAVRoomMountsSofaCloseReq& request) {
    return std::to_string(request.mounts_id());
}
// The order is car, seat, coins: Kick(44, 2, 100) should arrive as "44:2:100".
template <>
std::string Fields(const KQAVRoomMountsSofaKickoffReq& request) {
    return std::to_string(request.mounts_id()) + ":" + std::to_string(request.index()) + ":" +
           std::to_string(request.cost_coins());
}

// ParkCalls keeps only these names. A new panel call that changes the park or its chat rows must
// be added here, or the tests will not notice it.
const std::set<std::string> kParkCalls = {"ClearTransportPark",   "SetTransportTaxi",  "SetTransportTaxiSeat",
                                          "TransportTaxiStandUp", "TransportTaxiOpen", "TransportTaxiClose",
                                          "TransportTaxiLeave",   "SetSelfSeated",     "AddChatTaxiOpened",
                                          "AddChatTaxiClosed",    "AddChatTaxiJoined", "AddChatTaxiKicked"};

class CarSeatsTest : public RoomRequestFixture {
protected:
    // Gives the requests of one kind in the order the peer received them. A body that does not
    // parse fails the test but still adds an entry, so the positions of the others hold.
    template <typename Request>
    std::vector<std::string> Sent(uint32_t requestId) const {
        std::vector<std::string> sent;
        for (const std::string& body : Bodies(requestId)) {
            Request request;
            EXPECT_TRUE(request.ParseFromString(body));
            sent.push_back(Fields(request));
        }
        return sent;
    }

    // Waits until the worker has handled everything posted or pushed before.
    void Settle() {
        KQAVRoomMountsSofaQuitNtf marker;
        // No test parks a car with this id, so the leave call it causes cannot be mistaken for one
        // under test.
        marker.set_mounts_id(-424242);
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomMountsSofaQuitNtf, marker.SerializeAsString())));
        ASSERT_TRUE(m_rig.panel.WaitForCall("TransportTaxiLeave", "-424242"));
    }

    // The car-seat picture downloads queued.
    std::vector<std::string> SeatPictures() const {
        std::vector<std::string> tasks = m_rig.pictures.log.Entries();
        // Picture tasks begin with their kind, and 6 is the kind of the seats. Searching back from
        // position 0 matches only at the very start, so a 6 further along does not count.
        std::erase_if(tasks, [](const std::string& task) { return task.rfind("6 ", 0) != 0; });
        return tasks;
    }

    // The park's calls in order; each must have run on the worker, where the marker ran.
    std::vector<std::string> ParkCalls() const {
        // A copy, so the marker found in it stays valid while the worker goes on recording calls.
        const std::vector<PanelCall> all = m_rig.panel.Calls();
        const auto marker = std::find_if(all.begin(), all.end(), [](const PanelCall& call) {
            return call.name == "TransportTaxiLeave" && call.args == "-424242";
        });
        // Without a marker there is no thread to compare with, and an empty result alone could
        // pass for a park that did not change.
        if (marker == all.end()) {
            ADD_FAILURE() << "the worker never reached the marker";
            return {};
        }
        std::vector<std::string> calls;
        for (const PanelCall& call : all) {
            // Leaves out the marker by its address, not its text. Only the first marker is
            // dropped, so a second one in the same recording would appear in the result.
            if (kParkCalls.count(call.name) != 0 && &call != &*marker) {
                EXPECT_EQ(marker->thread, call.thread) << call.name;
                EXPECT_NE(std::this_thread::get_id(), call.thread) << call.name;
                calls.push_back(call.name + "(" + call.args + ")");
            }
        }
        return calls;
    }
};

TEST_F(CarSeatsTest, OpenCloseAndTakeOverSendTheirFieldsAndOnlyAGivenBalanceIsTaken) {
    // Replies are used up in order: car 42 is accepted, car 43 is refused with result 3.
    Replies(id::KQAVRoomMountsSofaOpenReq, {ResultOnly(0x080E0053, 0), ResultOnly(0x080E0053, 3)});
    Replies(id::KQAVRoomMountsSofaCloseReq, {ResultOnly(0x080E0054, 0)});
    // Three outcomes in turn: a refusal that still carries a balance of 1, a success with no
    // balance, and a success with 4321. Only the last may change the coins.
    Replies(id::KQAVRoomMountsSofaKickoffReq, {KickReply(8, 1), KickReply(0, std::nullopt), KickReply(0, 4321)});
    Enter();
    m_rig.panel.Clear();
    m_rig.queue.PostCommand(PanelCommand::CarSeatsOpen, Opt(41));  // not live: refused here, nothing sent
    // The refusal must be complete before videoLive is set. Otherwise the worker might handle car
    // 41 as if the user were already live, and send it.
    ASSERT_TRUE(m_rig.panel.WaitFor("AddChatNotice"));
    m_rig.state.videoLive = 1;  // the queue's lock hands it to the worker with the next command
    m_rig.queue.PostCommand(PanelCommand::CarSeatsOpen, Opt(42));
    m_rig.queue.PostCommand(PanelCommand::CarSeatsOpen, Opt(43));
    // These bytes are no valid message, so no request results; the peer sees only 42 and 43.
    m_rig.queue.PostCommand(PanelCommand::CarSeatsOpen, "\xFF");
    m_rig.queue.PostCommand(PanelCommand::CarSeatsClose, Opt(44));
    m_rig.queue.PostCommand(PanelCommand::CarSeatKick, Kick(44, 2, 100));
    m_rig.queue.PostCommand(PanelCommand::CarSeatKick, Kick(44, 3, 200));
    m_rig.queue.PostCommand(PanelCommand::CarSeatKick, Kick(44, 4, 300));
    // The balance comes with the last reply, so by then all the requests posted above have been
    // sent.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "4321"));
    Settle();

    EXPECT_EQ((std::vector<std::string>{"42", "43"}), Sent<KQAVRoomMountsSofaOpenReq>(id::KQAVRoomMountsSofaOpenReq));
    EXPECT_EQ((std::vector<std::string>{"44"}), Sent<KQAVRoomMountsSofaCloseReq>(id::KQAVRoomMountsSofaCloseReq));
    EXPECT_EQ((std::vector<std::string>{"44:2:100", "44:3:200", "44:4:300"}),
              Sent<KQAVRoomMountsSofaKickoffReq>(id::KQAVRoomMountsSofaKickoffReq));
    // Only car 41 gets the notice. The cars posted after videoLive was set do not add another.
    EXPECT_EQ((std::vector<std::string>{"直播中才可以开启座驾带人"}), m_rig.panel.ArgsOf("AddChatNotice"));
    const std::vector<std::string> balances = m_rig.panel.ArgsOf("SetSelfCoins");
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "0"));  // a balance left out is not zero
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "1"));  // nor is a refusal's
    EXPECT_EQ(4321, m_rig.state.coins);
    // The park changes only by notifications.
    EXPECT_TRUE(ParkCalls().empty());
    const std::string log = Log();
    for (const char* line :
         {"[请求]打开座驾座位 MId:42", "[请求]关闭座驾座位 MId:44", "[请求]座驾沙发踢人 MId:44 Index:3 Coins:200",
          "[应答]成功", "应答失败 Ret:3", "应答失败 Ret:8", "KQAVClientDlg::Room_TransportTaxiOpenReq"}) {
        EXPECT_TRUE(Contains(log, line)) << line;
    }
}

TEST_F(CarSeatsTest, AGuestIsRemindedAndBidsForNoSeat) {
    Enter(1);
    m_rig.queue.PostCommand(PanelCommand::CarSeatKick, Kick(44, 2, 100));
    // The reminder shows that the worker took up the kick, so the empty list below is not just a
    // matter of checking too early.
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRegisterGuestHelp"));
    EXPECT_TRUE(Bodies(id::KQAVRoomMountsSofaKickoffReq).empty());
}

// One seat as a notice describes it. With stat 0 the panel shows the seat as empty with its price;
// with stat 1 it shows the holder.
struct SeatSpec {
    int32_t stat;
    std::string nickname;
    std::string avatar;
    int32_t coins;
};

// A template because the state notice holds a list of cars while the join notice is itself the
// car, and both have the same setters.
template <typename Car>
void FillCar(Car* car, int32_t mountsId, const std::string& owner, const std::vector<SeatSpec>& seats) {
    car->set_category_id(2);
    car->set_mounts_type_id(21);
    car->set_mounts_id(mountsId);
    // Taken from the number of seats given, so a test that lists nine seats also announces nine.
    car->set_loads(static_cast<int32_t>(seats.size()));
    car->set_username("owner" + std::to_string(mountsId));
    car->set_nickname(owner);
    car->set_level(7);
    car->set_opened(true);
    for (const SeatSpec& spec : seats) {
        auto* seat = car->add_info();
        seat->set_stat(spec.stat);
        seat->set_type(4);
        seat->set_nickname(spec.nickname);
        seat->set_avatar(spec.avatar);
        seat->set_cost_coins(spec.coins);
    }
}

TEST_F(CarSeatsTest, StateAndJoinFillTheParkAndNameTheHoldersWithTheOwnUserAsSelf) {
    Enter();
    m_rig.panel.Clear();
    KQAVRoomMountsSofaStatNtf state;
    // Covers each seat state once. The seat in state 2 is not redrawn, yet its picture is still
    // queued, as the expected downloads show.
    FillCar(state.add_mounts_info(), 5, "车主甲",
            {{0, "", "", 10}, {1, "鲍勃", "http://pics/b.png", 20}, {2, "卡罗", "http://pics/c.png", 30}});
    std::vector<SeatSpec> nine(9, SeatSpec{1, "挤", "", 1});
    FillCar(state.add_mounts_info(), 6, "车主乙", nine);  // one seat more than a car has
    KQAVRoomNewMountsJoinNtf join;
    // The own user sits in seat 0, which marks them as seated and puts the word for oneself in the
    // chat row instead of the nickname. The empty seat is skipped in that row.
    FillCar(&join, 7, "车主丙", {{1, "爱丽丝", "http://pics/a.png", 40}, {0, "", "", 5}, {1, "戴夫", "", 50}});
    KQAVRoomNewMountsJoinNtf empty;
    // Nobody is aboard, so the car is parked but no chat row announces it.
    FillCar(&empty, 8, "车主丁", {{0, "", "", 5}});
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomMountsSofaStatNtf, state.SerializeAsString())));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomNewMountsJoinNtf, join.SerializeAsString())));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomNewMountsJoinNtf, empty.SerializeAsString())));
    // Announces three bytes of content and delivers one, so parsing fails. It must not clear the
    // park: the expected calls hold a single ClearTransportPark, from the valid state notice.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomMountsSofaStatNtf, "\x0A\x03\x08")));
    Settle();

    std::vector<std::string> expected = {
        "ClearTransportPark()",
        "SetTransportTaxi(5,2,21,3,owner5,车主甲,7,1)",
        "TransportTaxiStandUp(5,0,10)",
        "SetTransportTaxiSeat(5,1,鲍勃,,20)",
        // state 2 leaves the seat as it was
        "SetTransportTaxi(6,2,21,9,owner6,车主乙,7,1)",
    };
    // Seats 0 to 7 are drawn. The ninth, index 8, only leaves an out-of-range line in the log,
    // although the car itself is shown with its 9 loads.
    for (int seat = 0; seat < 8; ++seat) {
        expected.push_back("SetTransportTaxiSeat(6," + std::to_string(seat) + ",挤,,1)");
    }
    for (const char* call :
         {"SetTransportTaxi(7,2,21,3,owner7,车主丙,7,1)", "SetTransportTaxiSeat(7,0,爱丽丝,,40)", "SetSelfSeated(1)",
          "TransportTaxiStandUp(7,1,5)", "SetTransportTaxiSeat(7,2,戴夫,,50)", "AddChatTaxiJoined(车主丙,自己,戴夫)",
          "SetTransportTaxi(8,2,21,1,owner8,车主丁,7,1)", "TransportTaxiStandUp(8,0,5)"}) {
        expected.push_back(call);
    }
    EXPECT_EQ(expected, ParkCalls());
    // The tag joins car, seat and nickname, such as 5-1 and the holder's name. Seats without an
    // avatar address queue nothing, hence no entry for seat 2 of car 7.
    EXPECT_EQ((std::vector<std::string>{"6 5-1-鲍勃 http://pics/b.png", "6 5-2-卡罗 http://pics/c.png",
                                        "6 7-0-爱丽丝 http://pics/a.png"}),
              SeatPictures());
    const std::string log = Log();
    for (const char* line :
         {"[通知]座驾沙发状态", "--MId:5 Loads:3 NName:车主甲 Level:7 Opened:1", "----State:2 NName:卡罗 Coins:30",
          "car seat out of range:8", "[通知]座驾带人进场", "KQAVClientDlg::Room_TransportTaxiStateNtf"}) {
        EXPECT_TRUE(Contains(log, line)) << line;
    }
}

// The new holder is the destination and the one who loses the seat is the source. The car is
// always 5 and the price 60.
std::string KickNotice(int32_t index, const std::string& holder, const std::string& displaced,
                       const std::string& avatar) {
    KQAVRoomMountsSofaKickoffNtf notice;
    notice.set_mounts_id(5);
    notice.set_index(index);
    notice.set_dst_nickname(holder);
    notice.set_src_nickname(displaced);
    notice.set_avatar(avatar);
    notice.set_cost_coins(60);
    return notice.SerializeAsString();
}

// Always car 5, with 15 as the price the freed seat shows next.
std::string StandUp(int32_t index, const std::string& nickname) {
    KQAVRoomMountsSofaLeaveNtf notice;
    notice.set_mounts_id(5);
    notice.set_index(index);
    notice.set_cost_coins(15);
    notice.set_nickname(nickname);
    return notice.SerializeAsString();
}

TEST_F(CarSeatsTest, OpenCloseKickStandUpAndLeaveChangeTheParkPieceByPiece) {
    Enter();
    KQAVRoomMountsSofaStatNtf state;
    // Parks car 5 with an owner first, since the later open and close rows take the owner's name
    // from the park.
    FillCar(state.add_mounts_info(), 5, "车主甲", {{0, "", "", 10}});
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomMountsSofaStatNtf, state.SerializeAsString())));
    Settle();
    // Drops the setup calls along with the first marker, so ParkCalls finds the marker of the
    // second Settle.
    m_rig.panel.Clear();
    const auto car = [](uint32_t noticeId, int32_t mountsId) {
        KQAVRoomMountsSofaOpenNtf notice;  // the open, close and leave notices share their one field
        notice.set_mounts_id(mountsId);
        return OutFrame::Make(noticeId, notice.SerializeAsString());
    };
    // The order matters, as each frame builds on the seat the previous one left. The own user
    // takes seat 0 from another and then loses it, so the seated mark goes to 1 and back to 0.
    // Indexes 8 and -1 lie outside a car's seats and are only logged. The two-byte kick holds
    // nothing but the car's id and changes nothing.
    const OutFrame frames[] = {
        car(id::KQAVRoomMountsSofaOpenNtf, 5),
        car(id::KQAVRoomMountsSofaOpenNtf, 99),   // not parked: a row with no owner
        car(id::KQAVRoomMountsSofaCloseNtf, 99),  // not parked: no row
        car(id::KQAVRoomMountsSofaCloseNtf, 5),
        OutFrame::Make(id::KQAVRoomMountsSofaKickoffNtf, KickNotice(0, "鲍勃", "卡罗", "")),  // between others
        OutFrame::Make(id::KQAVRoomMountsSofaKickoffNtf, KickNotice(0, "爱丽丝", "鲍勃", "http://pics/a.png")),
        OutFrame::Make(id::KQAVRoomMountsSofaKickoffNtf, KickNotice(0, "戴夫", "爱丽丝", "")),
        OutFrame::Make(id::KQAVRoomMountsSofaKickoffNtf, KickNotice(8, "戴夫", "爱丽丝", "")),
        OutFrame::Make(id::KQAVRoomMountsSofaLeaveNtf, StandUp(0, "戴夫")),
        OutFrame::Make(id::KQAVRoomMountsSofaLeaveNtf, StandUp(1, "爱丽丝")),
        OutFrame::Make(id::KQAVRoomMountsSofaLeaveNtf, StandUp(-1, "爱丽丝")),
        OutFrame::Make(id::KQAVRoomMountsSofaKickoffNtf, "\x08\x05"),
        car(id::KQAVRoomMountsSofaQuitNtf, 5),
    };
    for (const OutFrame& frame : frames) {
        ASSERT_TRUE(m_peer.Push(frame));
    }
    Settle();
    // A kick between two other users redraws the seat but adds no chat row; a row appears only
    // when the own user gains or loses the seat. The own user standing up also clears the seated
    // mark, while another user's standing up does not touch it.
    EXPECT_EQ((std::vector<std::string>{
                  "TransportTaxiOpen(5,out)",
                  "AddChatTaxiOpened(车主甲)",
                  "TransportTaxiOpen(99,out)",
                  "AddChatTaxiOpened()",
                  "TransportTaxiClose(99,out)",
                  "TransportTaxiClose(5,out)",
                  "AddChatTaxiClosed(车主甲)",
                  "SetTransportTaxiSeat(5,0,鲍勃,卡罗,60)",
                  "SetTransportTaxiSeat(5,0,爱丽丝,鲍勃,60)",
                  "SetSelfSeated(1)",
                  "AddChatTaxiKicked(爱丽丝,鲍勃)",
                  "SetTransportTaxiSeat(5,0,戴夫,爱丽丝,60)",
                  "SetSelfSeated(0)",
                  "AddChatTaxiKicked(戴夫,爱丽丝)",
                  "TransportTaxiStandUp(5,0,15)",
                  "TransportTaxiStandUp(5,1,15)",
                  "SetSelfSeated(0)",
                  "TransportTaxiLeave(5)",
              }),
              ParkCalls());
    // Of the kicks, only the one with an avatar address queues a download.
    EXPECT_EQ((std::vector<std::string>{"6 5-0-爱丽丝 http://pics/a.png"}), SeatPictures());
    const std::string log = Log();
    for (const char* line :
         {"[通知]打开座驾沙发 MId:99", "[通知]关闭座驾沙发 MId:5",
          "[通知]座驾沙发踢人 MId:5 Index:0 鲍勃->卡罗 Coins:60",
          "[通知]座驾沙发站起来 MId:5 Index:1 NName:爱丽丝 Coins:15", "[通知]座驾离开 MId:5", "car seat out of range:8",
          "car seat out of range:-1", "KQAVClientDlg::Room_TransportTaxiTableKickNtf"}) {
        EXPECT_TRUE(Contains(log, line)) << line;
    }
}

std::string SwitchTo(const std::string& tableSeq) {
    KQAVRoomSwitchTableNtf notice;
    notice.set_tableseq(tableSeq);
    return notice.SerializeAsString();
}

TEST_F(CarSeatsTest, TheOwnersSwitchMovesTheClientToThatTableOnlyWhenItIsAnotherKnownTable) {
    Enter();
    m_rig.panel.Clear();
    // Entering the room has already joined a table and used the media, so both counts are taken
    // now and only what comes after is judged.
    const size_t joinsBefore = Bodies(id::KQAVRoomJoinTableExReq).size();
    const size_t mediaBefore = m_rig.media.log.Entries().size();
    const std::set<std::string> names = {"ShowRequestWaiting", "ShowRoom", "SetChatBanSeconds", "ClearVideo",
                                         "SetCurrentTable"};

    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomSwitchTableNtf, SwitchTo("T1"))));  // already there
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomSwitchTableNtf, SwitchTo("T404"))));
    // Announces nine bytes of table name but carries none, so it cannot be parsed and moves
    // nobody.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomSwitchTableNtf, "\x0A\x09")));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomSwitchTableNtf, SwitchTo("T2"))));
    Settle();

    // All of this comes from the switch to T2. The waiting display goes on and off twice, and the
    // ban time and video are reset within each span; the new table is set only in the second.
    EXPECT_EQ((std::vector<std::string>{
                  "ShowRequestWaiting(1)",
                  "SetChatBanSeconds(0)",
                  "ClearVideo()",
                  "ShowRequestWaiting(0)",
                  "ShowRequestWaiting(1)",
                  "SetCurrentTable(anchor002)",
                  "ShowRoom(0,0,0,0)",
                  "SetChatBanSeconds(0)",
                  "ClearVideo()",
                  "ShowRequestWaiting(0)",
              }),
              CallsOf(names));
    const std::vector<std::string> joins = Bodies(id::KQAVRoomJoinTableExReq);
    // Exactly one more join than before: T1, the unknown T404 and the broken notice asked for
    // none.
    ASSERT_EQ(joinsBefore + 1, joins.size());
    KQAVRoomJoinTableExReq join;
    ASSERT_TRUE(join.ParseFromString(joins.back()));
    EXPECT_EQ("T2", join.tableseq());
    const std::vector<std::string> media = m_rig.media.log.Entries();
    // Counts from the earlier end of the log, so a stop during the entry does not add to the one
    // expected.
    EXPECT_EQ(1, std::count(media.begin() + static_cast<long>(mediaBefore), media.end(), "StopVideoRecv"));
    EXPECT_EQ("T2", m_rig.state.currentTable);
    const std::string log = Log();
    // The notice for T1 is logged even though it leads to no move; the next line logged gives the
    // reason.
    EXPECT_TRUE(Contains(log, "[通知]座驾沙发车主切换到直播间 SeqId:T1"));
    EXPECT_TRUE(Contains(log, "--已经在桌子上了，无需切换"));
    EXPECT_TRUE(Contains(log, "KQAVClientDlg::Room_TransportTaxiSwitchTable"));
}

}  // namespace
