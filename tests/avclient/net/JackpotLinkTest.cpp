#include "core/session/ClientState.h"
#include "core/net/JackpotLink.h"
#include "core/net/RoomNetHandlers.h"
#include "core/worker/RoomQueue.h"
#include "core/net/WndNetClient.h"

#include "Fakes.h"
#include "RecordingPanel.h"
#include "RoomService.h"
#include "TempFolder.h"

#include "kqprotocol/MessageIds.h"
#include "KQPPrize2Client.pb.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using kqpeer::Frame;
using kqpeer::FramePeer;
using kqpeer::OutFrame;
using namespace KQPReturnsPrize2Client;

std::string TopThree(std::vector<std::pair<std::string, int>> winners) {
    KQPTopThreeWinnerNtf notice;
    for (const auto& [nickname, type] : winners) {
        KQPTopThreeWinnerNtf::winner* winner = notice.add_winner_list();
        winner->set_nickname(nickname);
        winner->set_type(type);
        winner->set_coins(1000u * static_cast<uint32_t>(type));
    }
    return notice.SerializeAsString();
}

class JackpotLinkTest : public testing::Test {
protected:
    JackpotLinkTest() : link_(state_, panel_) {
        state_.account = "alice";
        state_.certificate = "CERT";
        link_.SetRetryPause(std::chrono::milliseconds(10));
        link_.SetReplyTimeout(5000);
    }
    ~JackpotLinkTest() override { link_.Stop(); }

    std::string WriteConfig(const std::string& text) {
        const std::string path = folder_.Narrow() + "config.xml";
        std::ofstream(path) << text;
        return path;
    }

    void AnswerLogin(int32_t result) {
        KQPlayerEnterAck reply;
        reply.set_result(result);
        peer_.Answer(kqid::KQPlayerEnterReq, {OutFrame::ReplyTo(kqid::KQPlayerEnterReq, reply.SerializeAsString())});
    }

    void StartWithPeer() {
        link_.Start(WriteConfig("<config><handsel ipaddr=\"127.0.0.1\" port=\"" + std::to_string(peer_.Port()) +
                                "\"/></config>"));
    }

    TempFolder folder_;
    FramePeer peer_;
    ClientState state_;
    RecordingPanel panel_;
    JackpotLink link_;
};

TEST_F(JackpotLinkTest, LogsInAndHandsTheThreeNotificationsToThePanel) {
    AnswerLogin(0);
    StartWithPeer();
    const auto login = peer_.WaitFor(kqid::KQPlayerEnterReq);
    ASSERT_TRUE(login);
    KQPlayerEnterReq request;
    ASSERT_TRUE(request.ParseFromString(login->body));
    EXPECT_EQ("alice", request.username());
    EXPECT_EQ("CERT", request.certstream());

    KQPReturnsPrizeStatNtf progress;
    progress.set_ratecontributions(42);
    progress.set_ratereturnsprize(7);
    KQPUserReturnsPrizeNtf win;
    win.set_nickname("赢家");
    win.set_type(2);
    win.set_coins(500);
    win.set_timestamp(1700000000);
    peer_.Push(OutFrame::Make(kqid::KQPReturnsPrizeStatNtf, progress.SerializeAsString()));
    peer_.Push(OutFrame::Make(kqid::KQPUserReturnsPrizeNtf, win.SerializeAsString()));
    peer_.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"一", 1}, {"二", 2}})));
    peer_.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, ""));
    peer_.Push(OutFrame::Make(kqid::KQPUserReturnsPrizeNtf, kqpeer::Garbage(8)));
    peer_.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"三", 3}})));

    ASSERT_TRUE(panel_.WaitFor("ShowHandselResult", 3));
    EXPECT_EQ((std::vector<std::string>{"42,7"}), panel_.ArgsOf("SetHandselProgress"));
    EXPECT_EQ((std::vector<std::string>{"赢家,2,500,1700000000"}), panel_.ArgsOf("ShowHandselWinning"));
    // The first list after the login is marked first; an empty list still counts.
    EXPECT_EQ((std::vector<std::string>{"一,1,1000,1", "二,2,2000,1", "三,3,3000,0"}),
              panel_.ArgsOf("ShowHandselResult"));
}

TEST_F(JackpotLinkTest, ALostConnectionOrARefusedLoginStartsOverAndTheRoomsLossToo) {
    // Three refusals, then logins are accepted.
    std::atomic<int> logins{0};
    peer_.On(kqid::KQPlayerEnterReq, [&](kqpeer::PeerConnection& connection, const Frame& frame) {
        KQPlayerEnterAck reply;
        reply.set_result(++logins <= 3 ? 1 : 0);
        connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
    });
    StartWithPeer();
    ASSERT_TRUE(peer_.WaitFor(kqid::KQPlayerEnterReq, 4));
    ASSERT_TRUE(peer_.WaitForConnection(3));

    // The service drops the connection: the thread logs in again.
    peer_.WaitForConnection(3)->Close();
    ASSERT_TRUE(peer_.WaitForConnection(4));
    ASSERT_TRUE(peer_.WaitFor(kqid::KQPlayerEnterReq, 5));

    // The room connection is lost: the jackpot connection is made anew as well, and the first
    // list after that login is marked first again.
    peer_.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"三", 3}})), 4);
    ASSERT_TRUE(panel_.WaitFor("ShowHandselResult"));
    link_.SignalError();
    ASSERT_TRUE(peer_.WaitForConnection(5));
    ASSERT_TRUE(peer_.WaitFor(kqid::KQPlayerEnterReq, 6));
    peer_.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"四", 1}})), 5);
    ASSERT_TRUE(panel_.WaitFor("ShowHandselResult", 2));
    EXPECT_EQ((std::vector<std::string>{"三,3,3000,1", "四,1,1000,1"}), panel_.ArgsOf("ShowHandselResult"));
    EXPECT_EQ(6u, peer_.ConnectionCount());
}

TEST_F(JackpotLinkTest, BothServicesLostTenTimesGiveOneLoginPerOutage) {
    // The room connection reports its loss as the room window does: it raises the jackpot error.
    FramePeer roomService;
    RoomQueue queue;
    CallLog roomLosses;
    RoomNetHandlers handlers(queue, panel_, [&] {
        link_.SignalError();
        roomLosses.Add("lost");
    });
    WndNetClient room;
    int error = 0;
    ASSERT_TRUE(room.NetConnect(&handlers, L"127.0.0.1", roomService.Port(), &error));
    // While the jackpot service is out it refuses every login; the connections it accepts show
    // the thread trying again. It lets in the logins of connections made from `servedFrom` on.
    std::atomic<size_t> servedFrom{0};
    CallLog logins;  // the connection of each login let in
    peer_.On(kqid::KQPlayerEnterReq, [&](kqpeer::PeerConnection& connection, const Frame& frame) {
        const bool serving = connection.Index() >= servedFrom;
        KQPlayerEnterAck reply;
        reply.set_result(serving ? 0 : 1);
        if (serving) {
            logins.Add(std::to_string(connection.Index()));
        }
        connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
    });
    StartWithPeer();
    ASSERT_TRUE(logins.WaitForCount(1));

    constexpr size_t kOutages = 10;
    for (size_t outage = 1; outage <= kOutages; ++outage) {
        // The jackpot connection goes first; once the thread is past its error and trying again,
        // the room connection is lost too and raises the error between two jackpot cycles.
        servedFrom = SIZE_MAX;
        const size_t before = peer_.ConnectionCount();
        peer_.WaitForConnection(before - 1)->Close();
        ASSERT_TRUE(peer_.WaitForConnection(before + 1));
        roomService.WaitForConnection(outage - 1)->Close();
        ASSERT_TRUE(roomLosses.WaitForCount(outage));

        // Back once both losses are known: the cycle that logs in began after them.
        servedFrom = peer_.ConnectionCount();
        ASSERT_TRUE(room.NetConnect(&handlers, L"127.0.0.1", roomService.Port(), &error));
        ASSERT_TRUE(logins.WaitForCount(outage + 1));
    }
    // The last login's connection stays: no error from before it ends it.
    kqpeer::PeerConnection* last = peer_.WaitForConnection(std::stoul(logins.Entries().back()));
    EXPECT_FALSE(last->WaitClientGone(std::chrono::milliseconds(300)));
    EXPECT_EQ(kOutages + 1, logins.Entries().size());
    room.NetClose();
}

TEST_F(JackpotLinkTest, ABadConfigurationEndsTheThreadWithoutConnecting) {
    for (const std::string& text :
         {std::string("<config><handsel ipaddr=\"127.0.0.1\"/></config>"), std::string("<config/>"),
          std::string("<config><handsel ipaddr=\"127.0.0.1\" port=\"70000\"/></config>"), std::string("<config")}) {
        JackpotEndpoint endpoint;
        EXPECT_FALSE(ReadJackpotConfig(WriteConfig(text), &endpoint)) << text;
    }
    JackpotEndpoint endpointMissing;
    EXPECT_FALSE(ReadJackpotConfig(folder_.Narrow() + "missing.xml", &endpointMissing));
    link_.Start(folder_.Narrow() + "missing.xml");
    link_.Stop();
    EXPECT_EQ(0u, peer_.ConnectionCount());
}

}  // namespace
