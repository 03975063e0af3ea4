// Red packets, gift boxes, the make dialog and the red-diamond notice in the real root panel.
#include "GiftsTestSupport.h"

#include "gifts/GiftDialog.h"
#include "gifts/RedPackets.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

namespace {

class RedPackets : public ::testing::Test {
protected:
    void SetUp() override {
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.commands.Clear();
    }
    void Click(Kite2DWindows& w) { giftstest::Click(*rig.root, w); }
    RedPacket& Button(int bank, int index) { return roomscreen::RedPacketButton(*rig.root, bank, index); }
    int Shown(int bank) {
        int shown = 0;
        for (int i = 0; i < AVClientMainDlg::kRedPacketBank; ++i) shown += Button(bank, i).IsShowWindow();
        return shown;
    }
    // (code, index) of each grab posted.
    std::vector<std::pair<uint32_t, int>> Grabs() {
        std::vector<std::pair<uint32_t, int>> grabs;
        for (const auto& [code, grab] : giftstest::PostedAs<PtInner::RedPacketGrab>(rig.commands))
            grabs.emplace_back(code, grab.index());
        return grabs;
    }
    static Kite2DButton& Grab(RedPacket& packet) {
        return giftstest::Pictured<Kite2DButton>(packet, L"hongbao_show_btn.png");
    }
    static Kite2DButton& GrabBox(RedPacket& box) {
        return giftstest::Pictured<Kite2DButton>(box, L"gift_show_btn.png");
    }

    RoomUiRig rig;
};

TEST_F(RedPackets, EachButtonPostsOneGrabAndGiftBoxesNeedGrabsLeft) {
    rig.root->ShowRedPacket(L"甲", 10, 100000, 60, 0);
    ASSERT_EQ(10, Shown(0));
    RedPacket& third = Button(0, 3);
    rig.root->BringToTop(&third);
    Click(Grab(third));
    Click(Grab(third));
    // The packets lie at random places: the second click may reach another one lying beneath.
    const auto grabs = Grabs();
    ASSERT_FALSE(grabs.empty());
    EXPECT_EQ((std::pair<uint32_t, int>{PanelCommand::RedPacketGrab, 3}), grabs.front());
    EXPECT_EQ(1, std::count(grabs.begin(), grabs.end(), std::pair<uint32_t, int>{PanelCommand::RedPacketGrab, 3}));
    EXPECT_FALSE(third.IsShowWindow());
    // Grabbed by someone else, or nothing left: the buttons go.
    rig.root->AddChatRedPacketGrab(L"乙", 4, 10, 0);
    EXPECT_FALSE(Button(0, 4).IsShowWindow());
    rig.root->SetRedPacketGrabbed(10, 0, 0);
    EXPECT_EQ(0, Shown(0));

    // Gift boxes: grabs allowed by the rule.
    rig.commands.Clear();
    rig.root->SetRedPacketRule(0, 1);
    rig.root->ShowRedPacket(L"系统", 3, 0, 60, 1);
    ASSERT_EQ(3, Shown(1));
    RedPacket& box = Button(1, 1);
    rig.root->BringToTop(&box);
    Click(GrabBox(box));
    EXPECT_EQ((std::vector<std::pair<uint32_t, int>>{{PanelCommand::GiftBoxGrab, 1}}), Grabs());
    rig.root->SetRedPacketGrabbed(5, 0, 1);
    EXPECT_EQ(0, Shown(1));
    rig.root->ShowRedPacket(L"系统", 2, 0, 60, 1);  // a new box resets the grabs from the rule
    g_RoomState.redPacketGrabTimesLeft = 0;
    RedPacket& stays = Button(1, 0);
    rig.root->BringToTop(&stays);
    rig.commands.Clear();
    Click(GrabBox(stays));
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_TRUE(stays.IsShowWindow()) << "a gift box with no grabs left stays put";

    // The count from the service is kept within a bank.
    rig.root->ShowRedPacket(L"甲", 1000, 0, 60, 0);
    EXPECT_EQ(100, Shown(0));
    rig.root->ShowRedPacket(L"甲", -3, 0, 60, 0);
}

TEST_F(RedPackets, ButtonsAgeOnTheHalfSecondTick) {
    struct Case {
        int seconds;
        int ticksShown;  // ticks after which the button is still there
    } cases[] = {{10, 21}, {0, 1}, {30 * 24 * 3600, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        rig.root->ShowRedPacket(L"甲", 1, 0, c.seconds, 0);
        ASSERT_TRUE(Button(0, 0).IsShowWindow());
        rig.Timer(500, c.ticksShown);
        EXPECT_TRUE(Button(0, 0).IsShowWindow());
        if (c.seconds < 1000) {
            rig.Timer(500);
            EXPECT_FALSE(Button(0, 0).IsShowWindow());
        }
        Button(0, 0).ShowWindow(0);
    }
}

TEST_F(RedPackets, TheMakeDialogKeepsTheAmountWithinItsBounds) {
    RedPacketSetting& setting = *static_cast<RedPacketSetting*>(rig.root->Popup(RoomPopup::RedPacketSetting));
    struct Case {
        int64_t coins;
        const wchar_t* amount;
        bool prompt;
        const wchar_t* after;
        int posted;  // num posted, or -1
    } cases[] = {
        {99999, L"50", true, L"50", -1},
        {100000, L"9", false, L"10", -1},
        {100000, L"101", false, L"100", -1},
        {100000, L"10", false, nullptr, 100000},
        {5000000, L"100", false, nullptr, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted);
        rig.commands.Clear();
        roomscreen::RedPacketPayment(*rig.root).ShowWindow(0);
        g_RoomState.selfCoins = c.coins;
        rig.root->ShowCentred(&setting, 430, 335);
        // Where the video panel's red-packet entry puts the setting's prompt.
        roomui::Centre(&roomscreen::RedPacketPayment(*rig.root), rig.root->GetWindowRect(), 236, 113);
        Kite2DLineEdit& amount = *screen::Find<Kite2DLineEdit>(setting);
        amount.SetText(c.amount);
        Click(giftstest::Pictured(setting, L"hongbao_setting_confirm_btn.png"));
        EXPECT_EQ(c.prompt, roomscreen::RedPacketPayment(*rig.root).IsShowWindow());
        if (c.prompt) giftstest::CheckPromptOver(*rig.root, roomscreen::RedPacketPayment(*rig.root), setting);
        if (c.after) {
            EXPECT_EQ(std::wstring(c.after), amount.GetText());
        }
        const auto posted = giftstest::PostedAs<PtInner::RedPacketMake>(rig.commands);
        if (c.posted < 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(PanelCommand::RedPacketMake, posted[0].first);
        EXPECT_EQ(c.posted, posted[0].second.num());
        EXPECT_FALSE(setting.IsShowWindow());
    }
}

// The amount is counted in units of 10,000 coins: the card says so beside the field (what it is
// left of it, the unit right of it) and gives the range below it, in ink a reader sees on the card.
TEST_F(RedPackets, TheMakeDialogNamesItsAmountItsUnitAndItsRange) {
    RedPacketSetting& setting = *static_cast<RedPacketSetting*>(rig.root->Popup(RoomPopup::RedPacketSetting));
    rig.root->ShowCentred(&setting, 430, 335);
    const Kite2DRect card = setting.GetWindowRect();
    // Dark ink (text on the light card) in a place of the card.
    const auto inkIn = [&](int left, int top, int right, int bottom) {
        const auto pixels =
            rig.PaintAndRead(Kite2DRect(card.left + left, card.top + top, card.left + right, card.top + bottom));
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t argb) {
            return ((argb >> 16) & 0xFF) < 0x80 && ((argb >> 8) & 0xFF) < 0x80 && (argb & 0xFF) < 0x80;
        });
    };
    struct Place {
        const char* what;
        int left, top, right, bottom;
    } places[] = {
        {"what the amount is, left of the field", 16, 92, 128, 122},
        {"its unit, right of the field", 307, 92, 426, 122},
        {"its range, below the field", 20, 130, 410, 190},
    };
    for (const Place& p : places) EXPECT_GT(inkIn(p.left, p.top, p.right, p.bottom), 40) << p.what;
}

TEST_F(RedPackets, TheRedDiamondNoticeComesFor25AndStaysThreeSeconds) {
    RedDiamondNtfDlg& notice = *screen::Find<RedDiamondNtfDlg>(*rig.root);
    rig.root->ShowRedDiamondNotice("\xe5\xb0\x8f\xe7\xba\xa2", "King", 24);
    EXPECT_FALSE(notice.IsShowWindow());
    rig.root->ShowRedDiamondNotice("\xe5\xb0\x8f\xe7\xba\xa2", "\xe9\xbb\x91\xe6\xa1\x83King", 25);
    ASSERT_TRUE(notice.IsShowWindow());
    EXPECT_TRUE(giftstest::ShowsLabel(notice, L"小红"));
    EXPECT_TRUE(giftstest::ShowsLabel(notice, L"送给<黑桃King>"));
    // A three-second tick just after it showed does not take it away.
    rig.Timer(3000);
    for (int halfSecond = 1; halfSecond < 6; ++halfSecond) {
        rig.Timer(500);
        ASSERT_TRUE(notice.IsShowWindow()) << halfSecond << " half seconds";
    }
    rig.Timer(500);
    EXPECT_FALSE(notice.IsShowWindow());
}

}  // namespace
