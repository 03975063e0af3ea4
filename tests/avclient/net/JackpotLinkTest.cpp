#include "core/state/ClientState.h"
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
    JackpotLinkTest() : m_link(m_state, m_panel) {
        m_state.account = "alice";
        m_state.certificate = "CERT";
        m_link.SetRetryPause(std::chrono::milliseconds(10));
        m_link.SetReplyTimeout(5000);
    }
    ~JackpotLinkTest() override { m_link.Stop(); }

    std::string WriteConfig(const std::string& text) {
        const std::string path = m_folder.Narrow() + "config.xml";
        std::ofstream(path) << text;
        return path;
    }

    void AnswerLogin(int32_t result) {
        KQPlayerEnterAck reply;
        reply.set_result(result);
        m_peer.Answer(kqid::KQPlayerEnterReq, {OutFrame::ReplyTo(kqid::KQPlayerEnterReq, reply.SerializeAsString())});
    }

    void StartWithPeer() {
        m_link.Start(WriteConfig("<config><handsel ipaddr=\"127.0.0.1\" port=\"" + std::to_string(m_peer.Port()) +
                                 "\"/></config>"));
    }

    TempFolder m_folder;
    FramePeer m_peer;
    ClientState m_state;
    RecordingPanel m_panel;
    JackpotLink m_link;
};

TEST_F(JackpotLinkTest, LogsInAndHandsTheThreeNotificationsToThePanel) {
    AnswerLogin(0);
    StartWithPeer();
    const auto login = m_peer.WaitFor(kqid::KQPlayerEnterReq);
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
    m_peer.Push(OutFrame::Make(kqid::KQPReturnsPrizeStatNtf, progress.SerializeAsString()));
    m_peer.Push(OutFrame::Make(kqid::KQPUserReturnsPrizeNtf, win.SerializeAsString()));
    m_peer.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"一", 1}, {"二", 2}})));
    m_peer.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, ""));
    m_peer.Push(OutFrame::Make(kqid::KQPUserReturnsPrizeNtf, kqpeer::Garbage(8)));
    m_peer.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"三", 3}})));

    ASSERT_TRUE(m_panel.WaitFor("ShowHandselResult", 3));
    EXPECT_EQ((std::vector<std::string>{"42,7"}), m_panel.ArgsOf("SetHandselProgress"));
    EXPECT_EQ((std::vector<std::string>{"赢家,2,500,1700000000"}), m_panel.ArgsOf("ShowHandselWinning"));
    // The first list after the login is marked first; an empty list still counts.
    EXPECT_EQ((std::vector<std::string>{"一,1,1000,1", "二,2,2000,1", "三,3,3000,0"}),
              m_panel.ArgsOf("ShowHandselResult"));
}

TEST_F(JackpotLinkTest, ALostConnectionOrARefusedLoginStartsOverAndTheRoomsLossToo) {
    // Three refusals, then logins are accepted.
    std::atomic<int> logins{0};
    m_peer.On(kqid::KQPlayerEnterReq, [&](kqpeer::PeerConnection& connection, const Frame& frame) {
        KQPlayerEnterAck reply;
        reply.set_result(++logins <= 3 ? 1 : 0);
        connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
    });
    StartWithPeer();
    ASSERT_TRUE(m_peer.WaitFor(kqid::KQPlayerEnterReq, 4));
    ASSERT_TRUE(m_peer.WaitForConnection(3));

    // The service drops the connection: the thread logs in again.
    m_peer.WaitForConnection(3)->Close();
    ASSERT_TRUE(m_peer.WaitForConnection(4));
    ASSERT_TRUE(m_peer.WaitFor(kqid::KQPlayerEnterReq, 5));

    // The room connection is lost: the jackpot connection is made anew as well, and the first
    // list after that login is marked first again.
    m_peer.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"三", 3}})), 4);
    ASSERT_TRUE(m_panel.WaitFor("ShowHandselResult"));
    m_link.SignalError();
    ASSERT_TRUE(m_peer.WaitForConnection(5));
    ASSERT_TRUE(m_peer.WaitFor(kqid::KQPlayerEnterReq, 6));
    m_peer.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, TopThree({{"四", 1}})), 5);
    ASSERT_TRUE(m_panel.WaitFor("ShowHandselResult", 2));
    EXPECT_EQ((std::vector<std::string>{"三,3,3000,1", "四,1,1000,1"}), m_panel.ArgsOf("ShowHandselResult"));
    EXPECT_EQ(6u, m_peer.ConnectionCount());
}

TEST_F(JackpotLinkTest, BothServicesLostTenTimesGiveOneLoginPerOutage) {
    // The room connection reports its loss as the room window does: it raises the jackpot error.
    FramePeer roomService;
    RoomQueue queue;
    CallLog roomLosses;
    RoomNetHandlers handlers(queue, m_panel, [&] {
        m_link.SignalError();
        roomLosses.Add("lost");
    });
    WndNetClient room;
    int error = 0;
    ASSERT_TRUE(room.NetConnect(&handlers, L"127.0.0.1", roomService.Port(), &error));
    // While the jackpot service is out it refuses every login; the connections it accepts show
    // the thread trying again. It lets in the logins of connections made from `servedFrom` on.
    std::atomic<size_t> servedFrom{0};
    CallLog logins;  // the connection of each login let in
    m_peer.On(kqid::KQPlayerEnterReq, [&](kqpeer::PeerConnection& connection, const Frame& frame) {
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
        const size_t before = m_peer.ConnectionCount();
        m_peer.WaitForConnection(before - 1)->Close();
        ASSERT_TRUE(m_peer.WaitForConnection(before + 1));
        roomService.WaitForConnection(outage - 1)->Close();
        ASSERT_TRUE(roomLosses.WaitForCount(outage));

        // Back once both losses are known: the cycle that logs in began after them.
        servedFrom = m_peer.ConnectionCount();
        ASSERT_TRUE(room.NetConnect(&handlers, L"127.0.0.1", roomService.Port(), &error));
        ASSERT_TRUE(logins.WaitForCount(outage + 1));
    }
    // The last login's connection stays: no error from before it ends it.
    kqpeer::PeerConnection* last = m_peer.WaitForConnection(std::stoul(logins.Entries().back()));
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
    EXPECT_FALSE(ReadJackpotConfig(m_folder.Narrow() + "missing.xml", &endpointMissing));
    m_link.Start(m_folder.Narrow() + "missing.xml");
    m_link.Stop();
    EXPECT_EQ(0u, m_peer.ConnectionCount());
}

}  // namespace
