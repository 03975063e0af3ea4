/*
 * Drives the went-live tip window by hand, one simulated second at a time, and checks what it
 * shows and posts. The tests put tips into a shared list with Touch; each Second then runs the
 * window's countdown over that list and delivers its timer. Nicknames come from the room window's
 * anchors, which the fixture fills with "a" and "b", while clicks are read back as commands posted
 * through the rig.
 */
#include "core/worker/PanelCommands.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "ui/AVRightBottomTipDlg.h"

#include "core/state/ClientState.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Only the address is used, as a non-null master window handle.
int g_tipWindow = 0;

class TipWindow : public ::testing::Test {
protected:
    TipWindow() {
        tipDevice.System_Initialize(nullptr, 275, 178);
        tip.SetMasterHwnd(&g_tipWindow);
        tip.Create(nullptr, &tipDevice);
        tip.MoveWindow(0, 0, 275, 178);
        rig.root->UpdateAnchor("a", L"阿甲", 1, 0, 0);
        rig.root->UpdateAnchor("b", L"阿乙", 1, 0, 0);
    }
    // One second of the tip window: the countdown and the timer delivery.
    bool Second() {
        const bool show = tip.CountDown(tips);
        tip.Delivery_Timer(1000);
        return show;
    }
    // The nickname the tip shows: its only text.
    std::wstring Nickname() {
        const std::vector<std::wstring> texts = screen::VisibleTexts(tip);
        EXPECT_EQ(1u, texts.size());
        return texts.empty() ? std::wstring() : texts.front();
    }
    // The body covers the tip below its header, its middle included.
    void ClickBody() { screen::Click(tip); }
    // The table the body's last click asked to enter.
    std::string EnteredTable() {
        // Looks at the last posted command alone; nothing posted, another command or an unparsable
        // body all give "(none)".
        const auto posted = rig.commands.Posted();
        PtInner::AnchorSelect select;
        if (posted.empty() || posted.back().first != PanelCommand::GoFromTips ||
            !select.ParseFromString(posted.back().second))
            return "(none)";
        return select.anchorname();
    }
    std::vector<int> Counters() {
        std::vector<int> counters;
        tips.Visit([&](std::list<WentLiveTip>& list) {
            for (const WentLiveTip& t : list) counters.push_back(t.counter);
        });
        return counters;
    }
    // Declaration order matters: the tip is built on the rig's root and created on tipDevice, so
    // both must be constructed before it and destroyed after it.
    RoomUiRig rig;
    Kite2DDevice tipDevice;
    AVRightBottomTipDlg tip{*rig.root};
    WentLiveTipList tips;
};

TEST_F(TipWindow, ShowsTheAnchorWhileItsTipRunsAndHidesAfter) {
    EXPECT_FALSE(Second());
    tips.Touch("a", 10);
    EXPECT_TRUE(Second());
    EXPECT_EQ(std::wstring(L"阿甲"), Nickname());
    // The first second took 10 to 9; these eight take it to 1.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Second());
    EXPECT_EQ((std::vector<int>{1}), Counters());
    tips.Touch("a", 10);  // the anchor went live again: the count starts over
    EXPECT_EQ((std::vector<int>{10}), Counters());
    // The tenth second removes the tip yet still reports it as showing; only the next one returns
    // false.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Second());
    EXPECT_TRUE(Counters().empty());
    EXPECT_FALSE(Second());
}

TEST_F(TipWindow, TheLastTipShowsAndAnExpiryStopsTheWalk) {
    tips.Touch("a", 2);
    tips.Touch("b", 10);
    EXPECT_TRUE(Second());
    EXPECT_EQ(std::wstring(L"阿乙"), Nickname());
    // The first second left "a" at 1 and "b" at 9, so "b" stays at 9 here.
    EXPECT_TRUE(Second());  // "a" runs out; "b" is not counted this second
    EXPECT_EQ((std::vector<int>{9}), Counters());
}

TEST_F(TipWindow, AnUnknownTableKeepsThePreviousAnchor) {
    tips.Touch("gone", 10);
    Second();
    // No anchor was shown before, so the placeholder nickname remains, though the click still
    // enters "gone".
    EXPECT_EQ(std::wstring(L"主播昵称"), Nickname());
    ClickBody();
    EXPECT_EQ("gone", EnteredTable());
}

TEST_F(TipWindow, BodyEntersTheTableAndCloseForgetsTheTips) {
    tips.Touch("gone", 10);
    Second();
    ClickBody();
    EXPECT_EQ("gone", EnteredTable());
    screen::Click(*screen::WithPicture(tip, L"header_close.png"));
    const auto posted = rig.commands.Posted();
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(PanelCommand::GoFromTips, posted[0].first);
    EXPECT_EQ(PanelCommand::CloseTips, posted[1].first);
    EXPECT_TRUE(posted[1].second.empty());
}

TEST_F(TipWindow, ReadsTheAnchorsUnderTheRoomWindowsLock) {
    // 1000 outlasts the 201 seconds run below, so the tip cannot expire mid-test.
    tips.Touch("a", 1000);
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            rig.root->UpdateAnchor("a", i % 2 ? L"单" : L"双", i, 0, 0);
            rig.root->RemoveAnchor("b");
            rig.root->UpdateAnchor("b", L"阿乙", 1, 0, 0);
        }
    });
    for (int i = 0; i < 200; ++i) Second();
    worker.join();
    // After the join the worker's last update stands: i = 1999 is odd, hence the name expected
    // below.
    Second();
    EXPECT_EQ(std::wstring(L"单"), Nickname());
}

}  // namespace
