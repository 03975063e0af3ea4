/*
 * Tests two kinds of paid table message, the fly screen and the follower chat, in both directions.
 * A panel command becomes a request whose body is parsed back, and the reply decides which
 * free-use count and balance the panel is told. Notices pushed by the peer are checked as panel
 * calls and, for avatars, as picture downloads. Scripted replies are used in the order given, so
 * each test lists them in the order of its sends.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

// Used both for the payload and for the expected bytes; the comparisons hold because both sides
// serialize the same single item.
PtInner::RichEditContent Rich(const std::string& text) {
    PtInner::RichEditContent content;
    auto* item = content.add_listmsg();
    item->set_type(1);
    item->set_content(text);
    return content;
}

// Serves both reply types, which share these setters. An empty optional leaves the field unset,
// which the client must tell apart from a field set to 0.
template <typename Ack>
std::string PaidReply(int32_t result, std::optional<int32_t> times, std::optional<int64_t> coins) {
    Ack reply;
    reply.set_result(result);
    if (times) {
        reply.set_left_times(*times);
    }
    if (coins) {
        reply.set_left_coins(*coins);
    }
    return reply.SerializeAsString();
}

class FlyScreenTest : public RoomRequestFixture {
protected:
    // Three sends: a refusal, a reply without free uses or balance, then one above 32 bits.
    void SendThree(uint32_t command, uint32_t request, const std::string& payload, const char* freeTimes,
                   std::vector<std::string> replies, const std::string& balance, const std::string& times) {
        // Registered before the entry, so the replies are in place when the first command is sent.
        Replies(request, std::move(replies));
        Enter();
        m_rig.panel.Clear();
        for (int i = 0; i < 3; ++i) {
            m_rig.queue.PostCommand(command, payload);
        }
        // Only the third reply is accepted with a balance, so this call shows that all three
        // replies have been handled.
        ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", balance));
        // Exactly one call is allowed: the refusal's count of 1 must not be taken, and the reply
        // without a count must not be shown as 0.
        EXPECT_EQ(std::vector<std::string>{times}, m_rig.panel.ArgsOf(freeTimes));
        std::vector<std::string> balances = m_rig.panel.ArgsOf("SetSelfCoins");
        // Removes each entry equal to the room's starting coins, so the balance under test has to
        // differ from that number.
        std::erase(balances, std::to_string(m_room.coins));  // the entry's balance may be shown after the clear
        EXPECT_EQ(std::vector<std::string>{balance}, balances);
        // All three requests must have gone out: a refusal does not hold back the sends after it.
        ASSERT_EQ(3u, Bodies(request).size());
    }
};

TEST_F(FlyScreenTest, AFlyScreenSendCarriesTheRichTextAndTakesOnlyWhatTheReplyHolds) {
    PtInner::ChatMsg4FlyScreenPub fly;
    *fly.mutable_content() = Rich("飞");
    // The refusal holds 1 and 1, so a client that ignored the result would show them. The last
    // balance, 5000000001, would come out as 705032705 if it were cut to 32 bits.
    SendThree(PanelCommand::FlyScreen, id::KQAVRoomDoFeipingReq, fly.SerializeAsString(), "SetFlyScreenFreeTimes",
              {PaidReply<KQAVRoomDoFeipingAck>(7, 1, 1), PaidReply<KQAVRoomDoFeipingAck>(0, std::nullopt, std::nullopt),
               PaidReply<KQAVRoomDoFeipingAck>(0, 2, 5000000001LL)},
              "5000000001", "2");
    KQAVRoomDoFeipingReq request;
    ASSERT_TRUE(request.ParseFromString(Bodies(id::KQAVRoomDoFeipingReq).at(0)));
    // The request carries only the inner rich text, not the message the panel wrapped it in.
    EXPECT_EQ(fly.content().SerializeAsString(), request.content());
    EXPECT_TRUE(request.has_faceid());
    EXPECT_NE(std::string::npos, Log().find("[请求]飞屏秀失败 Ret:7"));
}

TEST_F(FlyScreenTest, AFollowerSendCarriesBothPartsAndTakesOnlyWhatTheReplyHolds) {
    PtInner::ChatMsg4BossErrandPub follower;
    *follower.mutable_boss() = Rich("主");
    *follower.mutable_errand() = Rich("仆");
    // The same three steps as for the fly screen, with values of their own: 3 free uses and a
    // balance of 6000000001.
    SendThree(
        PanelCommand::FollowerChat, id::KQAVRoomFollowerChatReq, follower.SerializeAsString(), "SetFollowerFreeTimes",
        {PaidReply<KQAVRoomFollowerChatAck>(7, 1, 1), PaidReply<KQAVRoomFollowerChatAck>(0, std::nullopt, std::nullopt),
         PaidReply<KQAVRoomFollowerChatAck>(0, 3, 6000000001LL)},
        "6000000001", "3");
    KQAVRoomFollowerChatReq request;
    ASSERT_TRUE(request.ParseFromString(Bodies(id::KQAVRoomFollowerChatReq).at(0)));
    // Each part travels in its own sub-message, so swapped parts would fail here.
    EXPECT_EQ(follower.boss().SerializeAsString(), request.user_content().content());
    EXPECT_EQ(follower.errand().SerializeAsString(), request.follower_content().content());
    EXPECT_NE(std::string::npos, Log().find("[请求]跟班说话失败 Ret:7"));
}

TEST_F(FlyScreenTest, TableMessagesReachThePanelsAvatarsOnlyWhenGivenAndBrokenPartsEmpty) {
    Enter();
    m_rig.panel.Clear();
    const auto fly = [](const std::string& nickname, const std::string& avatar) {
        KQAVRoomDoFeipingNtf notice;
        notice.set_from_username("u");
        notice.set_from_nickname(nickname);
        notice.set_type(0);
        notice.set_faceid(0);
        notice.set_content("rich");
        notice.set_curtime(1);
        notice.set_from_avatar(avatar);
        return notice.SerializeAsString();
    };
    KQAVRoomFollowerChatNtf follower;
    follower.set_from_username("u");
    follower.set_from_nickname("鲍勃");
    follower.set_from_level(4);
    follower.mutable_user_content()->set_type(0);
    follower.mutable_user_content()->set_content(Rich("主").SerializeAsString());
    follower.mutable_follower_content()->set_type(0);
    // Both bytes have the continuation bit set, so the first field tag never ends and parsing
    // fails.
    follower.mutable_follower_content()->set_content("\xff\xff");  // not rich text
    follower.set_curtime(99);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomDoFeipingNtf, fly("爱丽丝", "http://pics/a.png"))));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomDoFeipingNtf, fly("卡罗", ""))));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomFollowerChatNtf, follower.SerializeAsString())));
    // The follower notice is pushed last, so its call shows that both fly screens before it were
    // handled.
    ASSERT_TRUE(m_rig.panel.WaitFor("AddFollowerChat"));
    EXPECT_EQ((std::vector<std::string>{"爱丽丝,rich", "卡罗,rich"}), m_rig.panel.ArgsOf("AddFlyScreen"));
    std::vector<std::string> flyDownloads;
    for (const std::string& task : m_rig.pictures.log.Entries()) {
        // A starts-with test: rfind from position 0 can match only there. Other picture tasks in
        // the log are left out of the comparison.
        if (task.rfind("5 ", 0) == 0) {
            flyDownloads.push_back(task);
        }
    }
    // Only the notice with an avatar address starts a download; the empty one from 卡罗 starts none.
    EXPECT_EQ(std::vector<std::string>{"5 爱丽丝 http://pics/a.png"}, flyDownloads);
    PtInner::ChatMsg4BossErrandDsp display;
    // The panel's argument is itself a serialized message, so it is parsed before its fields are
    // compared.
    ASSERT_TRUE(display.ParseFromString(m_rig.panel.ArgsOf("AddFollowerChat").at(0)));
    EXPECT_EQ("鲍勃", display.nickname());
    EXPECT_EQ(4, display.viplevel());
    EXPECT_EQ(99, display.timestamp());
    EXPECT_EQ(Rich("主").SerializeAsString(), display.boss().SerializeAsString());
    // The broken part arrives empty, while the name, level, time and the other part are still
    // shown.
    EXPECT_EQ(0, display.errand().listmsg_size());
}

}  // namespace
