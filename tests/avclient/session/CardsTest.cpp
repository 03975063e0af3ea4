/*
 * Checks what the client does when cards or card parts are handed out in the room. The peer pushes
 * notices, the worker turns them into chat rows, card entries and prop counts, and the tests wait
 * for the last expected panel call before comparing the whole list.
 */
#include "RoomRequestFixture.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;
using namespace KQAVRProtocol;

std::string Obtained(const std::string& nickname, const std::vector<int32_t>& cardIds) {
    KQAVRoomCardObtainNtf notice;
    notice.set_nickname(nickname);
    for (const int32_t cardId : cardIds) {
        auto* card = notice.add_cards();
        card->set_category_id(9);
        card->set_card_id(cardId);
    }
    return notice.SerializeAsString();
}

// Names the own user, whose held count the part is added to.
std::string PartObtained(int32_t goodsId, int32_t count) {
    KQAVRoomGoodsObtainNtf notice;
    notice.set_nickname("爱丽丝");
    notice.set_goodsid(goodsId);
    notice.set_goodsval(count);
    return notice.SerializeAsString();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CardsTest : public RoomRequestFixture {};

TEST_F(CardsTest, ObtainedCardsAddChatRowsForAllAndCountsOnlyForTheOwnUser) {
    Enter();
    m_rig.panel.Clear();
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomCardObtainNtf, Obtained("鲍勃", {11}))));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomCardObtainNtf, std::string("\x0a\x05", 2))));  // truncated
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomCardObtainNtf, Obtained("爱丽丝", {12, 12, 13}))));
    // One row for the other user's card and three for the own user's; the truncated notice between
    // them adds none.
    ASSERT_TRUE(m_rig.panel.WaitFor("AddChatCardObtained", 4));
    EXPECT_EQ((std::vector<std::string>{"11,鲍勃", "12,爱丽丝", "12,爱丽丝", "13,爱丽丝"}),
              m_rig.panel.ArgsOf("AddChatCardObtained"));
    // The same card twice: two added, two new-card entries.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetUserCards", "13,1,1"));
    // Only the obtained cards, not the held ones the entry may still be adding.
    std::vector<std::string> obtained;
    for (const std::string& args : m_rig.panel.ArgsOf("SetUserCards")) {
        // The entry may add held cards at the same time, so only entries ending in ",1,1", one
        // card marked as new, are compared.
        if (args.ends_with(",1,1")) {
            obtained.push_back(args);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"12,1,1", "12,1,1", "13,1,1"}), obtained);
    EXPECT_TRUE(Contains(Log(), "ParseFromString failed"));
}

TEST_F(CardsTest, CardPartsAddToHeldCountsOfDictionaryPropsWithinRange) {
    Enter();
    m_rig.panel.Clear();
    // The canned rose is held 7 times.
    const std::pair<int32_t, int32_t> parts[] = {
        {3001, 5},           // 12
        {7777, 5},           // outside the dictionary
        {3001, -20},         // no grant takes away
        {3001, 2147483647},  // would overflow
        {3001, 1},           // 13
    };
    for (const auto& [goodsId, count] : parts) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomGoodsObtainNtf, PartObtained(goodsId, count))));
    }
    // Comes from the last notice, so the refused ones before it have been handled by now and their
    // log lines can be checked.
    ASSERT_TRUE(m_rig.panel.WaitForCall("SetPropCount", "3001,13"));
    EXPECT_EQ((std::vector<std::string>{"3001,12", "3001,13"}), m_rig.panel.ArgsOf("SetPropCount"));
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "字典里面没有发现此道具ID:7777"));
    EXPECT_TRUE(Contains(log, "held count out of range:12+-20"));
    EXPECT_TRUE(Contains(log, "held count out of range:12+2147483647"));
}

}  // namespace
