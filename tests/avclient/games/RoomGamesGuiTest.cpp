// The room client program under Xvfb against the scripted room service: each game opened by its
// create notification and played by clicks and notifications, with what the service receives
// checked and a grab mid-game kept under the tests' output folder ("roomgui-shots/").
#include "RoomGuiRig.h"

#include "GameServer.h"
#include "common/HallRecords.h"
#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;

// The game panel's place in a room with a game below 100: {0, 40, 621, 738}.
constexpr int kGameLeft = 0, kGameTop = 40, kGameRight = 621, kGameBottom = 738;

class RoomGamesGui : public ::testing::Test {
protected:
    void Push(uint32_t messageId, const google::protobuf::MessageLite& notice) {
        rig.Service().Push(OutFrame::Make(messageId, notice.SerializeAsString()));
    }
    void OpenGame(int32_t type) {
        KQAVRProtocol::KQAVRoomCreateGameNtf created;
        created.set_gametype(type);
        Push(id::KQAVRoomCreateGameNtf, created);
    }
    // Pixels of a picture's own colour (taken at its corner) in a rectangle of the window.
    int PictureCount(const Screenshot& screen, const wchar_t* name, int left, int top, int right, int bottom) {
        const uint32_t colour = pictures.Pixel(name, 1, 1);
        EXPECT_NE(0u, colour);
        return screen.Count(colour, left, top, right, bottom);
    }
    // Waits until the hall was told this balance.
    bool HallToldBalance(int64_t balance) {
        for (size_t seen = 0; seen < 64; ++seen) {
            if (!rig.Hall().WaitRecords(seen + 1)) return false;
            const auto records = rig.Hall().Records();
            for (const auto& record : records) {
                int64_t value = 0;
                if (record.kind == kHallKindCoinBalance && record.record.size() == sizeof value) {
                    std::memcpy(&value, record.record.data(), sizeof value);
                    if (value == balance) return true;
                }
            }
            seen = records.size() - 1;
        }
        return false;
    }

    ProductPictures pictures;
    RoomGuiRig rig;
};

TEST_F(RoomGamesGui, OddEvenViewerBetsSeesTheCupShakeAndTheOddWin) {
    KQGame_ds::KQDSBetAck bet;
    bet.set_result(0);
    bet.set_bet_total(1000);
    bet.set_bet_left(49000);
    bet.set_coins_left(6000);
    rig.Service().Answer(id::KQDSBetReq, {OutFrame::Make(id::KQDSBetAck, bet.SerializeAsString())});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    OpenGame(3);
    KQGame_ds::KQDSStartNtf start;
    start.set_left_time(60);
    start.set_bet_max_coins(50000);
    start.set_selected(0);
    Push(id::KQDSStartNtf, start);
    // The chips show once the round has started.
    ASSERT_TRUE(rig.AwaitScreen("oddeven-round", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\1000_btn.png", 15, 638, 95, 720) > 1000;
    }));
    ASSERT_TRUE(rig.Click(34 + 112, 75 + 158));  // the odd side
    ASSERT_TRUE(rig.Click(55, 679));             // the 1,000 chip
    const auto sent = rig.Service().WaitFor(id::KQDSBetReq, 1, RoomGuiRig::kStateWithin);
    ASSERT_TRUE(sent.has_value());
    KQGame_ds::KQDSBetReq request;
    ASSERT_TRUE(request.ParseFromString(sent->body));
    EXPECT_EQ(1u, request.bet_type());
    EXPECT_EQ(1000u, request.coins());
    EXPECT_TRUE(HallToldBalance(6000));

    KQGame_ds::KQDSStatusNtf status;
    status.set_status(1);
    status.set_dan_coins(1000);
    status.set_shuang_coins(0);
    status.set_dan_users(1);
    status.set_shuang_users(0);
    status.set_left_time(3);
    Push(id::KQDSStatusNtf, status);
    // A grab mid-round, the cup shaking.
    EXPECT_TRUE(rig.AwaitScreen("oddeven-cup", [](const Screenshot& screen) { return screen.Valid(); }));
    KQGame_ds::KQDSResultNtf result;
    result.add_dice_point(3);
    result.add_dice_point(4);
    Push(id::KQDSResultNtf, result);
    // Below the odd face only the win picture reaches.
    EXPECT_TRUE(rig.AwaitScreen("oddeven-result", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\dan_fron_win.png", 36, 75 + 320, 150, 75 + 356) > 2000;
    }));
}

TEST_F(RoomGamesGui, WhackAMoleSignsUpJoinsTheGameServerAndHitsAMole) {
    kqgame::GameServer server;
    server.SetAuth({0, 1, {}, std::nullopt});
    KQRoom_Dishu::KQDishuSignupAck signedUp;
    signedUp.set_result(0);
    signedUp.set_leftcoins(4500);
    rig.Service().Answer(id::KQDishuSignupReq, {OutFrame::Make(id::KQDishuSignupAck, signedUp.SerializeAsString())});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    OpenGame(6);
    KQRoom_Dishu::KQDishuStatusNtf open;
    open.set_status(1);
    Push(id::KQDishuStatusNtf, open);
    // The sign-up button: ((L + R - 180) / 2, B - 180), 180 x 50.
    ASSERT_TRUE(rig.AwaitScreen("whackamole-signup", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\userregist_btn.png", 220, 558, 400, 608) > 1000;
    }));
    ASSERT_TRUE(rig.Click(310, 583));
    ASSERT_TRUE(rig.Service().WaitFor(id::KQDishuSignupReq, 1, RoomGuiRig::kStateWithin).has_value());
    EXPECT_TRUE(HallToldBalance(4500));

    KQRoom_Dishu::KQDishuStartNtf start;
    start.set_ipaddr("127.0.0.1");
    start.set_port(server.Port());
    start.set_sessid(7);
    start.set_guid("G7");
    Push(id::KQDishuStartNtf, start);
    const std::optional<kqgame::AuthRequest> auth = server.WaitAuth();
    ASSERT_TRUE(auth.has_value());
    EXPECT_EQ(rig.Account(), auth->username);
    EXPECT_EQ("画面测试", auth->nickname);
    EXPECT_EQ(7u, auth->sessionId);
    EXPECT_EQ("G7", auth->tableSeq);

    std::vector<int32_t> marks(18, 0);
    marks[8] = 1;   // hole 9
    marks[0] = 1;   // hole 1, hit by someone else
    server.Push(kqgame::GameServer::Moles(marks));
    server.Push(kqgame::GameServer::Hit("鲍勃", 1));
    server.Push(kqgame::GameServer::Status(2, 30, 2, {{"鲍勃", 3, 1}, {"画面测试", 1, 2}}));
    EXPECT_TRUE(rig.AwaitScreen("whackamole-board", [&](const Screenshot& screen) {
        // A risen mole and the podium's first medal.
        return PictureCount(screen, L"Molekins\\Pic\\dishu_ico.png", kGameLeft, kGameTop, kGameRight, kGameBottom) > 200 &&
               PictureCount(screen, L"Molekins\\Pic\\clearing_1_pic.png", kGameLeft, kGameTop, kGameRight, kGameBottom) > 200;
    }));
    // Hole 9's mole, risen: the board centres its rows (row pictures 64 wide) in the panel.
    const int moleX = (kGameRight - kGameLeft - 64) / 2 + 186 + 30;
    ASSERT_TRUE(rig.Click(moleX, 424 - 5));
    const std::optional<int32_t> hit = server.WaitHit();
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(9, *hit);

    KQRoom_Dishu::KQDishuResultNtf result;
    auto* row = result.add_players();
    row->set_dishu_count(3);
    row->set_nickname("鲍勃");
    row->set_place(1);
    Push(id::KQDishuResultNtf, result);
    KQRoom_Dishu::KQDishuPrizeNtf prize;
    prize.set_prize_id(1);
    prize.set_prize_count(100);
    prize.set_totalcount(4600);
    Push(id::KQDishuPrizeNtf, prize);
    // The result list: ((L + R - 445) / 2, T), 445 x 337.
    EXPECT_TRUE(rig.AwaitScreen("whackamole-results", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\gameover_bg.png", 88, 40, 533, 377) > 5000;
    }));
    EXPECT_TRUE(HallToldBalance(4600));
}

TEST_F(RoomGamesGui, NinePointsDealsFromTheDeckAndShowsTheResultWithMarksAndTheAccount) {
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    OpenGame(4);
    KQGame_9point::KQ9PointStartNtf start;
    start.set_left_time(60);
    start.set_bet_max_coins(100000);
    Push(id::KQ9PointStartNtf, start);
    // The deck at (L + 10, T + 10) shows only while the cards fly.
    EXPECT_TRUE(rig.AwaitScreen("ninepoints-deal", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Poker\\BG.png", 10, 50, 89, 155) > 4000;
    }));
    KQGame_9point::KQ9PointResultNtf result;
    for (int stack = 0; stack < 3; ++stack) {
        auto* point = result.add_points();
        point->set_poker_index(stack);
        for (int card = 1; card <= 3; ++card) point->add_cards(10 * stack + card);
        point->set_points(stack + 4);
        point->set_change_coins(stack == 1 ? 300 : -200);
        point->set_is_banker(stack == 0);
    }
    result.set_return_coins(100);
    result.set_change_coins(100);
    result.set_left_coins(5100);
    Push(id::KQ9PointResultNtf, result);
    // Stacks start at 35, (R - L - 164) / 2 and R - 199: the banker mark on the first, the win
    // mark on the second, the lose mark on the third, and the account line's background.
    EXPECT_TRUE(rig.AwaitScreen("ninepoints-result", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\zhuang_ico.png", 35, 110, 83, 158) > 1000 &&
               PictureCount(screen, L"Pic\\win_ico.png", 228 + 71, 159, 228 + 170, 277) > 4000 &&
               PictureCount(screen, L"Pic\\lose_ico.png", 422 + 71, 159, 422 + 170, 277) > 4000 &&
               PictureCount(screen, L"Pic\\9d_account_bg.png", 37, 528, 583, 580) > 5000 &&
               PictureCount(screen, L"Poker\\BG.png", 10, 50, 89, 155) == 0;
    }));
    EXPECT_TRUE(HallToldBalance(5100));
}

TEST_F(RoomGamesGui, GiftAccumulationAnchorPicksARuleAndTheBatteryFillsToSixBars) {
    rig.ServeRoom([&](CannedRoom& room) {
        room.userType = 1;
        room.anchors.push_back({rig.Account(), "画面测试", "T7", 1});
    });
    KQGame_GiftAccu::KQGiftAccuRuleListAck rules;
    rules.set_result(0);
    auto* rule = rules.add_rules();
    rule->set_ruleid(7);
    rule->set_accu_count(1000);
    rule->set_action("跳舞");
    rig.Service().Answer(id::KQGiftAccuRuleListReq, {OutFrame::Make(id::KQGiftAccuRuleListAck, rules.SerializeAsString())});
    rig.Service().Answer(id::KQGiftAccuStartReq,
                         {OutFrame::Make(id::KQGiftAccuStartAck, ResultOnly(id::KQGiftAccuStartAck, 0))});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    OpenGame(101);
    ASSERT_TRUE(rig.Service().WaitFor(id::KQGiftAccuRuleListReq, 1, RoomGuiRig::kStateWithin).has_value());
    // The panel lies at {488, 40, 1024, 200}; its start button at (L + 130, B - 30), 55 x 25.
    ASSERT_TRUE(rig.AwaitScreen("giftaccu-idle", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\av_gamestart_btn.png", 618, 170, 673, 195) > 500;
    }));
    ASSERT_TRUE(rig.Click(645, 182));
    // The rule list from (L + 5, T + 5); its first row at its top.
    ASSERT_TRUE(rig.AwaitScreen("giftaccu-rules", [&](const Screenshot& screen) {
        int dark = 0;  // the row's black text
        for (int y = 46; y < 70; ++y)
            for (int x = 495; x < 700; ++x) dark += Near(screen.Pixel(x, y), 0x000000, 40) ? 1 : 0;
        return dark > 20;
    }));
    ASSERT_TRUE(rig.Click(560, 57));
    const auto sent = rig.Service().WaitFor(id::KQGiftAccuStartReq, 1, RoomGuiRig::kStateWithin);
    ASSERT_TRUE(sent.has_value());
    KQGame_GiftAccu::KQGiftAccuStartReq request;
    ASSERT_TRUE(request.ParseFromString(sent->body));
    EXPECT_EQ(7u, request.ruleid());

    KQGame_GiftAccu::KQGiftAccuStartNtf started;
    started.set_accu_count(1000);
    started.set_action("跳舞");
    Push(id::KQGiftAccuStartNtf, started);
    KQGame_GiftAccu::KQGiftAccuStatusNtf status;
    status.set_status(1);
    status.set_curr_accu_count(600);
    status.set_accu_count(1000);
    Push(id::KQGiftAccuStatusNtf, status);
    // Bar i fills (L + 20, T + 121 - 8 i), 67 x 23: with six bars the sixth's top row is the
    // highest fill, the seventh's place shows the battery's shadow.
    EXPECT_TRUE(rig.AwaitScreen("giftaccu-battery", [&](const Screenshot& screen) {
        const uint32_t fill = pictures.Pixel(L"Pic\\battery_fill.png", 1, 1);
        return screen.Pixel(488 + 50, 40 + 121 - 8 * 5 + 1) == fill &&
               screen.Pixel(488 + 50, 40 + 121 - 8 * 6 + 1) != fill;
    }));
}

}  // namespace
