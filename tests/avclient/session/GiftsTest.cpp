/*
 * Tests giving and receiving gifts through the worker. A present command is looked up in the prop
 * dictionary loaded at entry and leaves as a paid or a free gift request; the reply then sets
 * counts, coins and level on the panel. Notices pushed by the peer add to the same held counts and
 * balance, so several tests mix replies and notices to show that both work on one state. The last
 * tests do this for the timed gift, whose count can be stated in three ways. Waits are placed on
 * the last effect of a sequence, so that the earlier ones can be checked at once.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

// The receiver is fixed, so tests tell gifts apart by id and number only. Ordinary and timed gift
// commands both take this payload.
std::string GiftPayload(int32_t propId, int32_t number) {
    PtInner::PresentGift gift;
    gift.set_username_dst("anchor001");
    gift.set_nickname_dst("主播一");
    gift.set_propid(propId);
    gift.set_number(number);
    return gift.SerializeAsString();
}

// A dictionary of these props (goods id, unit price, name).
std::string Dictionary(std::initializer_list<std::tuple<int32_t, int32_t, const char*>> props) {
    // Apart from id and name only the price varies, and it decides the way a gift is sent: 4001 at
    // price 0 goes out as a free gift, 3001 at price 10 as a paid one.
    KQAVRoomPropsCfgAck reply;
    reply.set_result(0);
    for (const auto& [goodsId, price, name] : props) {
        KQAVRoomPropsCfgAck::PropsCfg* config = reply.add_config();
        config->set_name(name);
        config->set_goods_id(goodsId);
        config->set_goods_unit("个");
        config->set_display(1);
        config->set_expire_time(0);
        config->set_imageurl("");
        config->set_goods_type(1);
        config->set_detail("");
        config->set_unit_price(price);
    }
    return reply.SerializeAsString();
}

// The canned rose (paid, 7 held) and a kiss given from the own stock.
std::string DictionaryWithFreeGift() { return Dictionary({{3001, 10, "玫瑰"}, {4001, 0, "香吻"}}); }

// Empty optionals leave their fields unset, so a test can tell "not given" from a given 0.
std::string PaidReply(int32_t result, std::optional<int32_t> giftId, std::optional<int32_t> count,
                      std::optional<int64_t> leftCoins) {
    KQAVRoomGiftAck reply;
    reply.set_result(result);
    if (giftId) {
        reply.set_giftid(*giftId);
    }
    if (count) {
        reply.set_giftcount(*count);
    }
    if (leftCoins) {
        reply.set_leftcoins(*leftCoins);
    }
    // Type 2 comes first on purpose: a client that took the first entry would show 12,2000,200
    // where 11,1000,100 is expected.
    for (const int32_t type : {2, 1}) {
        auto* level = reply.add_levelinfo();
        level->set_type(type);
        level->set_level(10 + type);
        level->set_next_level_value(1000 * type);
        level->set_next_level_need(100 * type);
    }
    return reply.SerializeAsString();
}

// The sender's account and the time are fixed. What matters to the own counts is the receiving
// account, the gift and the updateStore flag.
std::string GiftNotice(const std::string& fromNickname, int32_t giftId, int32_t count, const std::string& toAccount,
                       const std::string& toNickname, bool updateStore) {
    KQAVRoomGiftNtf notice;
    notice.set_from_username("bob");
    notice.set_from_nickname(fromNickname);
    notice.set_gift_id(giftId);
    notice.set_gift_count(count);
    notice.set_to_username(toAccount);
    notice.set_to_nickname(toNickname);
    notice.set_curtime(1700000000);
    notice.set_upt_stores(updateStore);
    return notice.SerializeAsString();
}

// Flattens each request to "account,nickname,id,count" so that whole lists can be compared. It
// fits the paid, free and timed requests, which share these getters.
template <typename Request>
std::vector<std::string> GiftsSent(const std::vector<std::string>& bodies) {
    std::vector<std::string> gifts;
    for (const std::string& body : bodies) {
        Request request;
        // EXPECT is needed here, since ASSERT works only in functions that return void.
        EXPECT_TRUE(request.ParseFromString(body));
        gifts.push_back(request.to_username() + "," + request.to_nickname() + "," + std::to_string(request.giftid()) +
                        "," + std::to_string(request.giftcount()));
    }
    return gifts;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class GiftsTest : public RoomRequestFixture {
protected:
    // The dictionary is registered through Enter's callback, so that the entry's own request for
    // it is answered with this one.
    void EnterWithFreeGift(int guest = 0) {
        Enter(guest, [this] { Replies(id::KQAVRoomPropsCfgReq, {DictionaryWithFreeGift()}); });
    }
};

TEST_F(GiftsTest, TheDictionaryChoosesPaidOrFreeAndRepliesSetCountsAndCoinsOnlyWhenGiven) {
    // Used up in order by the three paid sends: the coins are accepted with a balance of 4000, the
    // first rose is refused with 5, and the second is accepted with 6 left and no balance.
    Replies(id::KQAVRoomGiftReq, {PaidReply(0, 1, 0, 4000), PaidReply(5, 3001, 0, 0), PaidReply(0, 3001, 6, {})});
    KQAVRoomFreeGiftAck free;
    free.set_result(0);
    free.set_giftid(4001);
    free.set_gift_leftcount(2);
    Replies(id::KQAVRoomFreeGiftReq, {free.SerializeAsString()});
    EnterWithFreeGift();
    m_rig.panel.Clear();
    // 9999 is in no dictionary and is not sent; coins (1) travel paid without a look-up.
    for (const auto& [propId, number] : {std::pair{9999, 1}, {1, 100}, {3001, 1}, {3001, 1}, {4001, 1}}) {
        m_rig.queue.PostCommand(PanelCommand::PresentGift, GiftPayload(propId, number));
    }
    // The free gift is posted last, so its count shows that the replies to the paid gifts have
    // been handled.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetPropCount", "4001,2"));
    // A later gift to the own account adds to the count the paid reply left.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomGiftNtf, GiftNotice("鲍勃", 3001, 3, "alice", "爱丽丝", true))));
    // 6 left by the last paid reply plus 3 received makes 9.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetPropCount", "3001,9"));
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "4000"));

    // The coins and both roses appear in posting order. 9999 is missing because it was never sent.
    EXPECT_EQ(
        (std::vector<std::string>{"anchor001,主播一,1,100", "anchor001,主播一,3001,1", "anchor001,主播一,3001,1"}),
        GiftsSent<KQAVRoomGiftReq>(Bodies(id::KQAVRoomGiftReq)));
    // The free gift travels in its own request type and does not appear among the paid ones.
    EXPECT_EQ((std::vector<std::string>{"anchor001,主播一,4001,1"}),
              GiftsSent<KQAVRoomFreeGiftReq>(Bodies(id::KQAVRoomFreeGiftReq)));
    const std::vector<std::string> counts = m_rig.panel.ArgsOf("SetPropCount");
    EXPECT_EQ(0, std::count(counts.begin(), counts.end(), "3001,0"));  // neither the refusal nor a count left out
    EXPECT_EQ(1, std::count(counts.begin(), counts.end(), "3001,6"));
    // Only the level of type 1, once for each accepted paid gift.
    EXPECT_EQ((std::vector<std::string>{"11,1000,100", "11,1000,100"}), m_rig.panel.ArgsOf("SetSelfLevel"));
    const std::vector<std::string> balances = m_rig.panel.ArgsOf("SetSelfCoins");
    // The refusal holds 0 coins and the last paid reply holds none; neither may show as a balance
    // of 0.
    EXPECT_EQ(0, std::count(balances.begin(), balances.end(), "0"));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "找不到礼物ID:9999"));
    EXPECT_TRUE(Contains(log, "送礼物失败 Ret:5"));
    EXPECT_TRUE(Contains(log, "[请求]送礼物 ID:1 Num:100 To:主播一"));
}

TEST_F(GiftsTest, AGuestIsRemindedAndNoGiftIsSent) {
    // Enters as a guest. A rose and coins are both tried, because coins skip the look-up and so
    // could miss a check made there.
    EnterWithFreeGift(1);
    m_rig.queue.PostCommand(PanelCommand::PresentGift, GiftPayload(3001, 1));
    m_rig.queue.PostCommand(PanelCommand::PresentGift, GiftPayload(1, 1));
    // One reminder for each command, so both were handled before the requests are found empty.
    ASSERT_TRUE(m_rig.panel.WaitFor("ShowRegisterGuestHelp", 2));
    EXPECT_TRUE(Bodies(id::KQAVRoomGiftReq).empty());
    EXPECT_TRUE(Bodies(id::KQAVRoomFreeGiftReq).empty());
}

TEST_F(GiftsTest, GiftNoticesMoveOwnCountsAndCoinsOnlyForTheOwnAccount) {
    EnterWithFreeGift();
    m_rig.panel.Clear();
    struct Case {
        int32_t giftId;
        int32_t count;
        const char* toAccount;
        bool updateStore;
    };
    const Case cases[] = {
        {1, 300, "alice", false},           // coins to the own account: balance 5300
        {1, 200, "bob", false},             // coins to another: no change
        {3001, 3, "alice", false},          // store not to be updated
        {3001, 3, "alice", true},           // 7 held + 3
        {3001, 4, "bob", true},             // another's gift
        {8888, 5, "alice", true},           // outside the dictionary
        {1, -50, "alice", false},           // a negative gift takes nothing away
        {3001, 2147483647, "alice", true},  // would overflow the held count
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(
            id::KQAVRoomGiftNtf, GiftNotice("鲍勃", c.giftId, c.count, c.toAccount, "爱丽丝", c.updateStore))));
    }
    // 0x08 is the tag of field 1 as a varint with no value after it. Parsing fails, which must be
    // logged, add no row and leave the following notice unharmed.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomGiftNtf, std::string("\x08", 1))));  // truncated
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomGiftNtf, GiftNotice("卡罗", 3014, 520, "bob", "鲍勃", true))));
    // Eight cases and the last notice make nine rows; the truncated one adds none.
    ASSERT_TRUE(m_rig.panel.WaitFor("AddGiftMessage", 9));
    // A later notice's call shows the last gift notice is done with its counts too.
    KQAVRoomMountsSofaQuitNtf marker;
    marker.set_mounts_id(1);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomMountsSofaQuitNtf, marker.SerializeAsString())));
    ASSERT_TRUE(m_rig.panel.WaitFor("TransportTaxiLeave"));

    std::vector<std::string> counts = m_rig.panel.ArgsOf("SetPropCount");
    std::erase(counts, "3001,7");  // the entry's held-props reply may land after the panel was cleared
    // Each of the nine notices reports the coin balance, which starts at 5000 and stays at 5300
    // after the first. Only the fourth also changes a prop, 7 + 3 = 10, and reports it ahead of
    // its coins. The overflowing gift would take 10 past the 32-bit limit, so that count is left
    // alone and no call is made.
    EXPECT_EQ((std::vector<std::string>{"1,5300", "1,5300", "1,5300", "3001,10", "1,5300", "1,5300", "1,5300", "1,5300",
                                        "1,5300", "1,5300"}),
              counts);
    const std::vector<std::string> rows = m_rig.panel.ArgsOf("AddGiftMessage");
    ASSERT_EQ(9u, rows.size());
    EXPECT_EQ("鲍勃赠送给<爱丽丝>,1,300,1700000000", rows.front());
    EXPECT_EQ("卡罗赠送给<鲍勃>,3014,520,1700000000", rows.back());
    EXPECT_TRUE(Contains(Log(), "ParseFromString failed."));
}

TEST_F(GiftsTest, TimedGiftNoticesReachThePanelAndCoinsAreReplaced) {
    Enter();
    m_rig.panel.Clear();
    KQAVRoomRQGiftStatExNtf progress;
    progress.set_current_process(40);
    progress.set_speedup_val(5);
    KQAVRoomRQGiftNtf granted;
    granted.set_gift_id(3333);
    granted.set_increcount(1);
    granted.set_totalcount(4);
    granted.set_bcontinue(false);
    KQAVRoomCoinsAccuNtf coins;
    coins.set_increcount(20);
    coins.set_totalcount(1200);  // lower than the balance shown: replaced all the same
    // The broken progress notice goes first, to show that the valid one after it still gets
    // through. The coins go last, so the wait below covers all four.
    const OutFrame frames[] = {
        OutFrame::Make(id::KQAVRoomRQGiftStatExNtf, std::string("\x08", 1)),
        OutFrame::Make(id::KQAVRoomRQGiftStatExNtf, progress.SerializeAsString()),
        OutFrame::Make(id::KQAVRoomRQGiftNtf, granted.SerializeAsString()),
        OutFrame::Make(id::KQAVRoomCoinsAccuNtf, coins.SerializeAsString()),
    };
    for (const OutFrame& frame : frames) {
        ASSERT_TRUE(m_peer.Push(frame));
    }
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetSelfCoins", "1200"));
    // The table entry's own progress request may answer first; the notice comes last.
    const std::vector<std::string> progresses = m_rig.panel.ArgsOf("SetTimeGiftProcess");
    ASSERT_FALSE(progresses.empty());
    EXPECT_EQ("40,5,1", progresses.back());
    // The trailing 0 is bcontinue, set to false above; before it stand the gift, the increase and
    // the total.
    EXPECT_EQ((std::vector<std::string>{"3333,1,4,0"}), m_rig.panel.ArgsOf("SetPropState"));
    // The animation is given the increase of 20, while the balance is set to the total of 1200.
    EXPECT_EQ((std::vector<std::string>{"20"}), m_rig.panel.ArgsOf("StartCoinAnimation"));
}

TEST_F(GiftsTest, GivingTheTimedGiftSetsTheLeftCountOnlyWhenGiven) {
    KQAVRoomRQGiftAck given;
    given.set_result(0);
    given.set_giftid(3333);
    given.set_giftcount(2);
    auto* level = given.add_levelinfo();
    level->set_type(1);
    level->set_level(3);
    level->set_next_level_value(300);
    level->set_next_level_need(30);
    // Accepted, but with neither count nor level, so it must change nothing on the panel.
    KQAVRoomRQGiftAck withoutCount;
    withoutCount.set_result(0);
    withoutCount.set_giftid(3333);
    Replies(id::KQAVRoomRQGiftReq,
            {ResultOnly(id::KQAVRoomRQGiftAck, 3), withoutCount.SerializeAsString(), given.SerializeAsString()});
    Enter();
    m_rig.panel.Clear();
    // The numbers differ only to make the three requests distinguishable in the list below.
    for (const int32_t number : {1, 2, 3}) {
        m_rig.queue.PostCommand(PanelCommand::TimedGiftPresent, GiftPayload(3333, number));
    }
    // Only the third reply holds a level, so this call means that the refusal and the reply
    // without a count are done.
    ASSERT_TRUE(m_rig.panel.WaitFor("SetSelfLevel"));
    EXPECT_EQ(
        (std::vector<std::string>{"anchor001,主播一,3333,1", "anchor001,主播一,3333,2", "anchor001,主播一,3333,3"}),
        GiftsSent<KQAVRoomRQGiftReq>(Bodies(id::KQAVRoomRQGiftReq)));
    // A single call: the reply without a count must not show up as "3333,0".
    EXPECT_EQ((std::vector<std::string>{"3333,2"}), m_rig.panel.ArgsOf("SetPropCount"));
    EXPECT_EQ((std::vector<std::string>{"3,300,30"}), m_rig.panel.ArgsOf("SetSelfLevel"));
    EXPECT_TRUE(Contains(Log(), "送计时礼物 Ret:3"));
}

// Where the service states the own count of the timed gift; a gift to the own account then adds
// to that count, not to the one the dictionary had before.
enum class TimedGiftCount { Granted, GivenAway, SeatIncome };

// One way of learning the count, with the expected numbers as text, because they are compared with
// the panel's recorded arguments.
struct HeldCase {
    const char* name;
    TimedGiftCount source;
    const char* stated;  // the count the window is given first
    const char* after;   // the count after two more are given to the own account
};

class TimedGiftHeldTest : public GiftsTest, public testing::WithParamInterface<HeldCase> {};

TEST_P(TimedGiftHeldTest, AGiftToTheOwnAccountAddsToTheCountTheWindowWasGiven) {
    const HeldCase& c = GetParam();
    KQAVRoomRQGiftAck given;
    given.set_result(0);
    given.set_giftid(3333);
    given.set_giftcount(5);
    // Registered in all cases, but used only by GivenAway, the one that sends a timed gift.
    Replies(id::KQAVRoomRQGiftReq, {given.SerializeAsString()});
    // The timed gift has to be in the dictionary, since a notice for a gift outside it changes no
    // held count.
    Enter(0, [this] { Replies(id::KQAVRoomPropsCfgReq, {Dictionary({{3001, 10, "玫瑰"}, {3333, 0, "计时礼物"}})}); });
    switch (c.source) {
    // The grant states the total of 12 directly; the increase of 1 is shown but must not be added
    // to it.
    case TimedGiftCount::Granted: {
        KQAVRoomRQGiftNtf granted;
        granted.set_gift_id(3333);
        granted.set_increcount(1);
        granted.set_totalcount(12);
        granted.set_bcontinue(true);
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomRQGiftNtf, granted.SerializeAsString())));
        ASSERT_TRUE(m_rig.panel.WaitForCall("SetPropState", std::string("3333,1,") + c.stated + ",1"));
        break;
    }
    // The count comes from the reply's giftcount of 5, not from the number given away.
    case TimedGiftCount::GivenAway:
        m_rig.queue.PostCommand(PanelCommand::TimedGiftPresent, GiftPayload(3333, 1));
        ASSERT_TRUE(m_rig.panel.WaitForCall("SetPropCount", std::string("3333,") + c.stated));
        break;
    // The income notice names no gift: its total_rq of 20 is expected to be taken as the count of
    // 3333, and incre_rq as the increase.
    case TimedGiftCount::SeatIncome: {
        KQAVRoomSofaIncomeExNtf income;
        income.set_incre_coins(0);
        income.set_total_coins(5000);
        income.set_incre_contri(0);
        income.set_level(3);
        income.set_next_level_value(300);
        income.set_next_level_need(20);
        income.set_incre_rq(2);
        income.set_total_rq(20);
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomSofaIncomeExNtf, income.SerializeAsString())));
        ASSERT_TRUE(m_rig.panel.WaitForCall("SetPropState", std::string("3333,2,") + c.stated + ",1"));
        break;
    }
    }
    // updateStore has to be true and the receiver the own account, or the count would not move.
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomGiftNtf, GiftNotice("鲍勃", 3333, 2, "alice", "爱丽丝", true))));
    ASSERT_TRUE(m_rig.panel.WaitFor("AddGiftMessage"));
    std::vector<std::string> counts = m_rig.panel.ArgsOf("SetPropCount");
    // Drops the calls for other props, such as the coin balance that is reported with a gift
    // notice.
    std::erase_if(counts, [](const std::string& args) { return args.rfind("3333,", 0) != 0; });
    ASSERT_FALSE(counts.empty());
    // The last count is the stated one plus 2: 12 gives 14, 5 gives 7 and 20 gives 22. Adding to
    // an older dictionary count would miss these.
    EXPECT_EQ(std::string("3333,") + c.after, counts.back());
}

// Runs the test once for each source. The case name becomes part of the test's name, so it has to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Sources, TimedGiftHeldTest,
                         testing::Values(HeldCase{"Granted", TimedGiftCount::Granted, "12", "14"},
                                         HeldCase{"GivenAway", TimedGiftCount::GivenAway, "5", "7"},
                                         HeldCase{"SeatIncome", TimedGiftCount::SeatIncome, "20", "22"}),
                         [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
