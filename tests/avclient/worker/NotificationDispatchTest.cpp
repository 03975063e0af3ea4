#include "RoomInputHarness.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Every known id with empty, garbage, random and truncated bodies: handled or ignored, never a crash.
TEST(NotificationDispatchTest, AnyBodyForAnyKnownIdIsHandledOrIgnored) {
    RoomInputHarness harness;
    KQAVRProtocol::KQAVRoomStatusNtf status;
    status.set_total(2);
    auto* table = status.add_ccu();
    table->set_tableseq("T0");
    table->set_usercount(-5);
    table->set_status(-1);
    table->set_anchor_level(1);
    const std::string valid = status.SerializeAsString();
    std::mt19937 random(20261214);
    for (uint32_t selector = 0; selector < harness.Ids().size(); ++selector) {
        std::string noise(1 + random() % 64, '\0');
        for (char& c : noise) {
            c = static_cast<char>(random());
        }
        for (const std::string& body :
             {std::string(), std::string(16, '\xFF'), noise, valid, valid.substr(0, valid.size() / 2)}) {
            harness.Feed(selector, body);
        }
    }
    SUCCEED();
}

// The room's table names these notifications, and no other id of the room range.
TEST(NotificationDispatchTest, TheRoomTableNamesEveryRoomNotificationAndNothingElse) {
    const std::set<uint32_t> named = {
        0x010E0104, 0x010E0105, 0x010E010C, 0x010E010D, 0x010E010E, 0x010E0116, 0x010E0119, 0x010E011D,
        0x010E011E, 0x010E011F, 0x010E0120, 0x010E0122, 0x010E0123, 0x010E0124, 0x010E0125, 0x010E0126,
        0x010E0127, 0x010E0128, 0x010E0129, 0x010E012D, 0x010E012E, 0x010E012F, 0x010E0130, 0x010E0131,
        0x010E0139, 0x010E013A, 0x010E013B, 0x010E013C, 0x010E013D, 0x010E013E, 0x010E013F, 0x010E0140,
        0x010E0141, 0x010E0142, 0x010E0143, 0x010E0144, 0x010E0145, 0x010E0146, 0x010E0147, 0x010E0148,
        0x010E0149, 0x010E014A, 0x010E014B, 0x010E014C, 0x010E014D, 0x010E014E, 0x010E014F,
    };
    RoomInputHarness harness;
    for (uint32_t id = NotificationDispatch::kFirstRoomNotification; id <= NotificationDispatch::kLastRoomNotification;
         ++id) {
        EXPECT_EQ(named.count(id) != 0, harness.Names(id)) << std::hex << id;
    }
}

TEST(NotificationDispatchTest, TheFirstTableStateOfAViewerChoosesATableAndLaterOnesTipOnFavourites) {
    RoomInputHarness harness;
    KQAVRProtocol::KQAVRoomStatusNtf status;
    status.set_total(3);
    const auto add = [&](const char* table, int users, int live) {
        auto* entry = status.add_ccu();
        entry->set_tableseq(table);
        entry->set_usercount(users);
        entry->set_status(live);
        entry->set_anchor_level(1);
    };
    add("T1", 50, 0);
    add("T2", 80, 0);
    add("T9", 99, 1);  // the receptionist is never a candidate
    const std::string quiet = status.SerializeAsString();
    const uint32_t id = kqid::KQAVRoomStatusNtf;
    uint32_t selector = 0;
    while (harness.Ids()[selector] != id) {
        ++selector;
    }
    harness.Feed(selector, quiet);
    EXPECT_EQ((std::vector<std::string>{"anchor001,50", "anchor002,80", "recept01,99"}),
              harness.panel.ArgsOf("SetAnchorUserCount"));
    EXPECT_EQ(1, harness.state.anchorMap["recept01"].liveState);
    // No candidate is live: the busiest is forced (its entry fails here, unconnected), and the
    // room view is shown.
    EXPECT_EQ((std::vector<std::string>{"0,0,0,0"}), harness.panel.ArgsOf("ShowRoom"));

    // Going live in the second notification gives no tip; in the fourth it does, for flag 2 only.
    const auto setLive = [&](int live) {
        status.mutable_ccu(0)->set_status(live);
        status.mutable_ccu(1)->set_status(live);
        harness.Feed(selector, status.SerializeAsString());
    };
    setLive(1);
    EXPECT_TRUE(harness.state.wentLiveTips.Empty());
    setLive(0);
    setLive(1);
    std::vector<std::string> tips;
    harness.state.wentLiveTips.Visit([&](auto& list) {
        for (const auto& tip : list) {
            tips.push_back(tip.account + ":" + std::to_string(tip.counter));
        }
    });
    EXPECT_EQ((std::vector<std::string>{"anchor002:10"}), tips);
    // Only the first notification chooses a table.
    EXPECT_EQ(1u, harness.panel.CountOf("ShowRoom"));
}

}  // namespace
