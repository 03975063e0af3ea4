// The fly-screen lanes over the video display of the real root panel on an offscreen device.
#include "ChatScreen.h"
#include "RoomUiRig.h"

#include "chat/FlyScreenDisp.h"
#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include "ChatBytes.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class FlyScreen : public ::testing::Test {
protected:
    void SetUp() override { rig.root->ShowRoom(0, 0, 0, 0); }
    FlyScreenDisp& lanes() { return *rig.root->Video()->Display()->FlyScreen(); }
    void Tick(int times = 1) { rig.Timer(FlyScreenItem::kTimer, times); }

    RoomUiRig rig;
};

TEST_F(FlyScreen, NineMessagesFlyEightAtOnceInLaneOrder) {
    for (int i = 0; i < 9; ++i) rig.root->AddFlyScreen(L"甲" + std::to_wstring(i), Rich("m" + std::to_string(i)));
    Tick();
    const Kite2DRect area = lanes().GetWindowRect();
    for (int i = 0; i < FlyScreenDisp::kItems; ++i) {
        FlyScreenItem& item = lanes().Item(i);
        EXPECT_TRUE(chatscreen::Flying(item)) << i;
        EXPECT_EQ(area.top + 50 * FlyScreenDisp::kLaneOf[i], item.GetWindowRect().top) << i;
        EXPECT_EQ(L"甲" + std::to_wstring(i) + L": ", screen::TextOf(chatscreen::LaneName(item)));
    }
    ASSERT_EQ(1u, g_RoomState.flyScreenQueue.size());
    // The name leads the avatar by 35 px; it starts at the lane's right edge and moves 2 px a step.
    auto nameLeft = [&](int i) { return chatscreen::LaneName(lanes().Item(i)).GetWindowRect().left - 35; };
    Tick();
    for (int i = 0; i < FlyScreenDisp::kItems; ++i) EXPECT_EQ(area.left + area.Width(), nameLeft(i)) << i;
    Tick();
    EXPECT_EQ(area.left + area.Width() - FlyScreenItem::kStep, nameLeft(0));

    // The ninth waits until a lane is free, then takes the first free item's lane.
    while (chatscreen::Flying(lanes().Item(0))) {
        ASSERT_EQ(1u, g_RoomState.flyScreenQueue.size());
        Tick();
    }
    Tick();
    EXPECT_TRUE(g_RoomState.flyScreenQueue.empty());
    EXPECT_TRUE(chatscreen::Flying(lanes().Item(0)));
    EXPECT_EQ(L"甲8: ", screen::TextOf(chatscreen::LaneName(lanes().Item(0))));
}

TEST_F(FlyScreen, AvatarSwitchesMidFlightAndClearEmptiesEverything) {
    rig.root->AddFlyScreen(L"乙", Rich("hello"));
    Tick(3);
    FlyScreenItem& item = lanes().Item(0);
    Kite2DWindows* avatar = screen::WithPicture(item, L"Pic\\avatar_default.png");
    ASSERT_NE(nullptr, avatar) << "the lane starts with the default avatar";
    rig.root->SetFlyScreenAvatar(L"乙", L"/tmp/avatar-b.png");
    Tick();
    EXPECT_EQ(L"/tmp/avatar-b.png", screen::PictureOf(*avatar));
    EXPECT_EQ(0x99000000u, item.Content().GetBgColor());

    rig.root->AddFlyScreen(L"丙", Rich("queued"));
    rig.root->ClearVideo();
    EXPECT_TRUE(g_RoomState.flyScreenQueue.empty());
    for (int i = 0; i < FlyScreenDisp::kItems; ++i) {
        EXPECT_FALSE(chatscreen::Flying(lanes().Item(i)));
        EXPECT_EQ(nullptr, lanes().Item(i).Content().GetContent(0, nullptr));
    }
    EXPECT_EQ(std::wstring(), screen::TextOf(chatscreen::LaneName(item)));
}

TEST_F(FlyScreen, UnparsableContentIsDroppedAndAnEmptyLaneTakesNothing) {
    rig.root->AddFlyScreen(L"甲", std::string("\xff\xff\xff", 3));
    Tick();
    EXPECT_FALSE(chatscreen::Flying(lanes().Item(0)));
    EXPECT_TRUE(g_RoomState.flyScreenQueue.empty());

    lanes().MoveWindow(Kite2DRect());
    rig.root->AddFlyScreen(L"甲", Rich("x"));
    Tick(3);
    EXPECT_EQ(1u, g_RoomState.flyScreenQueue.size());
    EXPECT_FALSE(chatscreen::Flying(lanes().Item(0)));
}

TEST_F(FlyScreen, LongContentIsCutAndUnknownPicturesSkipped) {
    PtInner::RichEditContent content;
    for (auto [type, text] : {std::pair{1, std::string("/etc/hostname")},
                              {1, std::string("FaceSmall\\2.png")},
                              {0, std::string(20000, 'z')}}) {
        auto* item = content.add_listmsg();
        item->set_type(type);
        item->set_content(text);
    }
    rig.root->AddFlyScreen(L"甲", content.SerializeAsString());
    Tick();
    Kite2DRichEdit& text = lanes().Item(0).Content();
    int type = -1;
    ASSERT_NE(nullptr, text.GetContent(0, &type));
    EXPECT_EQ(std::wstring(L"FaceSmall\\2.png"), text.GetContent(0, &type));
    EXPECT_EQ(1, type);
    EXPECT_EQ(size_t(199), std::wstring(text.GetContent(1, &type)).size());
    EXPECT_EQ(nullptr, text.GetContent(2, &type));
}

TEST_F(FlyScreen, AMessageShowsOnlyOverTheVideo) {
    const Kite2DRect area = lanes().GetWindowRect();
    const int y = area.top + FlyScreenItem::kLaneHeight * FlyScreenDisp::kLaneOf[0] + 20;
    // Beside the video, where the first message's name and text start before they fly in.
    const int besideX = area.right + 40;
    const uint32_t before = rig.PaintAndSample(besideX, y);
    rig.root->AddFlyScreen(L"甲", Rich(std::string(40, 'W')));
    Tick(30);
    ASSERT_TRUE(chatscreen::Flying(lanes().Item(0)));
    ASSERT_GT(lanes().Item(0).Content().GetWindowRect().right, besideX) << "the message reaches past the video";
    EXPECT_EQ(before, rig.PaintAndSample(besideX, y));
}

// A content of pictures and texts: type 1 is a picture by its name in the packs.
std::string RichOf(const std::vector<std::pair<int, std::string>>& items) {
    PtInner::RichEditContent content;
    for (const auto& [type, text] : items) {
        auto* item = content.add_listmsg();
        item->set_type(type);
        item->set_content(text);
    }
    return content.SerializeAsString();
}

// The lane is 50 px high: a picture taller than that (a 164 x 236 card another client may send)
// flies at 50 px, its shape kept; smaller ones fly as they are.
TEST_F(FlyScreen, PicturesFlyAtMostFiftyPixelsHigh) {
    struct Case {
        const char* picture;
        int width, height;  // as it flies; height 0: any up to the lane's
    } cases[] = {
        {"Btn\\showcard_default_fron.png", 35, 50},  // 164 x 236
        {"FaceSmall\\2.png", 30, 0},                 // 30 x 30, as packed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        rig.root->ClearVideo();
        rig.root->AddFlyScreen(L"甲", RichOf({{1, c.picture}}));
        Tick(2);
        FlyScreenItem& item = lanes().Item(0);
        ASSERT_TRUE(chatscreen::Flying(item));
        const Kite2DRect text = item.Content().GetWindowRect();
        const Kite2DRect lane = item.GetWindowRect();
        EXPECT_LE(text.Height(), FlyScreenItem::kLaneHeight);
        EXPECT_GE(text.top, lane.top);
        EXPECT_LE(text.bottom, lane.bottom);
        EXPECT_EQ(c.width, text.Width());
        if (c.height) {
            EXPECT_EQ(c.height, text.Height());
        }
    }
}

// Once a message has flown by, nothing of it stays over the video: not the avatar, not the
// name, however long, nor the name's strip.
TEST_F(FlyScreen, NothingOfAMessageStaysAfterItsFlight) {
    FlyScreenItem& item = lanes().Item(0);
    const Kite2DRect lane = item.GetWindowRect();
    const std::vector<uint32_t> empty = rig.PaintAndRead(lane);
    rig.root->AddFlyScreen(std::wstring(20, L'名'), Rich("x"));
    Tick();
    ASSERT_TRUE(chatscreen::Flying(item));
    for (int steps = 0; chatscreen::Flying(item) && steps < 5000; ++steps) Tick();
    ASSERT_FALSE(chatscreen::Flying(item));
    for (Kite2DWindows* part : screen::Tree(item))
        if (part != &item) {
            EXPECT_TRUE(part->GetWindowRect().Intersect(lane).IsEmpty()) << screen::TextOf(*part);
        }
    EXPECT_TRUE(empty == rig.PaintAndRead(lane));
}

// A clear (a move to another table) takes the strips away; the next messages' names fly with
// theirs again.
TEST_F(FlyScreen, NamesKeepTheirStripAfterAClear) {
    FlyScreenItem& item = lanes().Item(0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rig.root->AddFlyScreen(L"乙", Rich("hello"));
        Tick(2);
        ASSERT_TRUE(chatscreen::Flying(item));
        EXPECT_EQ(0x99000000u, chatscreen::LaneNameStrip(item).GetBgColor());
        EXPECT_EQ(0x99000000u, item.Content().GetBgColor());
        rig.root->ClearVideo();
        EXPECT_EQ(0u, chatscreen::LaneNameStrip(item).GetBgColor());
    }
}

}  // namespace
