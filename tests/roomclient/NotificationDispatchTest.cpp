#include "NotificationHarness.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Every known id with empty, garbage, random and truncated bodies: handled or ignored, never a crash.
TEST(NotificationDispatchTest, AnyBodyForAnyKnownIdIsHandledOrIgnored) {
    NotificationHarness harness;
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

TEST(NotificationDispatchTest, TheFirstTableStateOfAViewerChoosesATableAndLaterOnesTipOnFavourites) {
    NotificationHarness harness;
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
