/*
 * Tests the list of went-live tips, first its rule of one tip for an account, then its use by two
 * threads at once.
 */
#include "core/state/ClientState.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<WentLiveTip> Tips(WentLiveTipList& list) {
    std::vector<WentLiveTip> copy;
    // The copy is made inside Visit, so the checks can look at it afterwards without holding on to
    // the list.
    list.Visit([&](std::list<WentLiveTip>& tips) { copy.assign(tips.begin(), tips.end()); });
    return copy;
}

TEST(WentLiveTipList, ATipOfAnAccountIsRenewedNotRepeated) {
    WentLiveTipList list;
    list.Touch("a", 10);
    list.Touch("b", 10);
    // Counted down to 3 first, so that the renewal to 10 can be seen. The renewed tip also keeps
    // its place before "b".
    list.Visit([](std::list<WentLiveTip>& tips) { tips.front().counter = 3; });
    list.Touch("a", 10);

    const std::vector<WentLiveTip> tips = Tips(list);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].account, "a");
    EXPECT_EQ(tips[0].counter, 10);
    EXPECT_EQ(tips[1].account, "b");
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

// The worker appends and empties while the window thread counts down: every step sees a whole list.
TEST(WentLiveTipList, WorkerAndWindowThreadDoNotOverlap) {
    WentLiveTipList list;
    std::thread worker([&] {
        for (int i = 0; i < 20000; ++i) {
            list.Touch("anchor" + std::to_string(i % 7), 10);
            if (i % 50 == 0) {
                list.Clear();
            }
        }
    });
    size_t longest = 0;
    for (int i = 0; i < 20000; ++i) {
        list.Visit([&](std::list<WentLiveTip>& tips) {
            for (auto tip = tips.begin(); tip != tips.end();) {
                // A counter of 1 drops to 0 and its tip goes; erase gives the next position, so
                // the loop must not step on by itself.
                tip = --tip->counter <= 0 ? tips.erase(tip) : std::next(tip);
            }
            longest = std::max(longest, tips.size());
        });
    }
    worker.join();
    // Seven accounts are in use, so a longer list would hold one twice.
    EXPECT_LE(longest, 7u);
}

}  // namespace
