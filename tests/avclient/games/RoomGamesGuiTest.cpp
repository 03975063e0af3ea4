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
#include "KQPGame_FingerGuess.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"
#include "MoleStartNotice.h"
#include "peer/HttpPeer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

using kqpeer::OutFrame;
namespace id = kqid;

// The game panel's place in a room with a game below 100: {0, 40, 621, 738}.
constexpr int kGameLeft = 0, kGameTop = 40, kGameRight = 621, kGameBottom = 738;

// Each test plays the room service. Canned answers and room data are set before rig.Start(), then
// the game is opened by its notification and driven by clicks at window pixels. Results are read
// from three sides: requests the service received, balances told to the hall, and colour counts in
// screen grabs.
class RoomGamesGui : public ::testing::Test {
protected:
    void Push(uint32_t messageId, const google::protobuf::MessageLite& notice) {
        rig.Service().Push(OutFrame::Make(messageId, notice.SerializeAsString()));
    }
    // The type number selects the panel: these tests use 3 for odd-even, 4 for nine points, 5 for
    // finger guessing, 6 for whack-a-mole and 101 for gift accumulation.
    void OpenGame(int32_t type) {
        KQAVRProtocol::KQAVRoomCreateGameNtf created;
        created.set_gametype(type);
        Push(id::KQAVRoomCreateGameNtf, created);
    }
    // Pixels of a picture's own colour (its fill) in a rectangle of the window.
    int PictureCount(const Screenshot& screen, const wchar_t* name, int left, int top, int right, int bottom) {
        // The expected colour is taken from the picture itself, so the checks follow a redrawn
        // picture. A colour of 0 fails at once, because counting it would count black pixels
        // instead.
        const uint32_t colour = pictures.Colour(name);
        EXPECT_NE(0u, colour);
        return screen.Count(colour, left, top, right, bottom);
    }
    // Waits until the hall was told this balance.
    bool HallToldBalance(int64_t balance) {
        // Waits for one record more than was already read, then scans the whole list again. It
        // gives up when a wait runs out or after 64 records, so a balance that was told earlier is
        // found as well.
        for (size_t seen = 0; seen < 64; ++seen) {
            if (!rig.Hall().WaitRecords(seen + 1)) return false;
            const auto records = rig.Hall().Records();
            for (const auto& record : records) {
                int64_t value = 0;
                // The size is checked before the copy, so a record of another length is passed
                // over. The bytes are copied because a record's buffer need not be aligned for a
                // 64-bit value.
                if (record.kind == kHallKindCoinBalance && record.record.size() == sizeof value) {
                    std::memcpy(&value, record.record.data(), sizeof value);
                    if (value == balance) return true;
                }
            }
            // Together with the loop's increment this makes seen the number of records read: after
            // three records it becomes 2, then 3, and the next wait asks for a fourth. The list
            // holds at least one record here, so the subtraction cannot wrap.
            seen = records.size() - 1;
        }
        return false;
    }

    // Players in the room's list, in the order given.
    void AddPlayers(std::initializer_list<std::pair<const char*, const char*>> players) {
        KQAVRProtocol::KQAVRoomUserListNtf list;
        list.set_type(1);  // added
        for (const auto& [account, nickname] : players) {
            auto* user = list.add_users();
            user->set_username(account);
            user->set_nickname(nickname);
        }
        Push(id::KQAVRoomUserListNtf, list);
    }
    // The own account works at a table of its own with that user type.
    void WorkAtOwnTable(uint32_t userType) {
        // The user type is set both for the room and for the anchor entry, so the two agree. Call
        // it before rig.Start(), as the client learns its role on entering.
        rig.ServeRoom([&](CannedRoom& room) {
            room.userType = userType;
            room.anchors.push_back({rig.Account(), "画面测试", "T7", static_cast<int32_t>(userType)});
        });
    }

    ProductPictures pictures;
    RoomGuiRig rig;
};

// A flat picture of one colour, as PNG bytes.
std::string FlatPng(uint32_t rgb, int side) {
    // A flat fill gives each pixel exactly the requested colour, which lets the tests count it in
    // a grab by exact value. Cairo takes channels from 0 to 1, so 0x20C040 becomes 32/255, 192/255
    // and 64/255.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo hands over the PNG in pieces, so each call appends. The surface must live
            // until the last piece is written and is destroyed only afterwards.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

TEST_F(RoomGamesGui, OddEvenViewerBetsSeesTheCupShakeAndTheOddWin) {
    KQGame_ds::KQDSBetAck bet;
    bet.set_result(0);
    // The answer fits the round started below: a limit of 50000 less the bet of 1000 leaves 49000.
    // The 6000 coins left are what the hall must be told.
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
    // The side is chosen before the chip, because the chip's click sends the bet and the request
    // has to carry the side, expected as bet type 1.
    ASSERT_TRUE(rig.Click(34 + 112, 75 + 158));  // the odd side
    ASSERT_TRUE(rig.Click(55, 679));             // the 1,000 chip
    const auto request = rig.Received<KQGame_ds::KQDSBetReq>(id::KQDSBetReq);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(1u, request->bet_type());
    EXPECT_EQ(1000u, request->coins());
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
    // The dice add up to 3 + 4 = 7, an odd sum, so the odd side wins.
    result.add_dice_point(3);
    result.add_dice_point(4);
    Push(id::KQDSResultNtf, result);
    // Below the odd face only the win picture reaches.
    EXPECT_TRUE(rig.AwaitScreen("oddeven-result", [&](const Screenshot& screen) {
        // The strip is 114 by 36 pixels, 4104 in all, so more than 2000 means the win picture
        // fills about half of it or more.
        return PictureCount(screen, L"Pic\\dan_fron_win.png", 36, 75 + 320, 150, 75 + 356) > 2000;
    }));
}

TEST_F(RoomGamesGui, WhackAMoleSignsUpJoinsTheGameServerAndHitsAMole) {
    // A second server, apart from the room service: the client is sent to it by the start notice
    // and plays the moles over that connection.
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
    // Status 1 opens the sign-up, which brings up the button awaited next.
    open.set_status(1);
    Push(id::KQDishuStatusNtf, open);
    // The sign-up button: ((L + R - 180) / 2, B - 180), 180 x 50.
    ASSERT_TRUE(rig.AwaitScreen("whackamole-signup", [&](const Screenshot& screen) {
        // With L = 0, R = 621 and B = 738 the button starts at (621 - 180) / 2 = 220 and 738 - 180
        // = 558, so it ends at 400 and 608. The click below goes to its middle.
        return PictureCount(screen, L"Btn\\userregist_btn.png", 220, 558, 400, 608) > 1000;
    }));
    ASSERT_TRUE(rig.Click(310, 583));
    ASSERT_TRUE(rig.Service().WaitFor(id::KQDishuSignupReq, 1, RoomGuiRig::kStateWithin).has_value());
    EXPECT_TRUE(HallToldBalance(4500));

    // The notice tells the client the game server's port, the session 7 and the table "G7". The
    // client must connect by itself and repeat both in its sign-in, next to its own account and
    // nickname.
    rig.Service().Push(MoleStartNotice(server.Port(), 7, "G7"));
    const std::optional<kqgame::AuthRequest> auth = server.WaitAuth();
    ASSERT_TRUE(auth.has_value());
    EXPECT_EQ(rig.Account(), auth->username);
    EXPECT_EQ("画面测试", auth->nickname);
    EXPECT_EQ(7u, auth->sessionId);
    EXPECT_EQ("G7", auth->tableSeq);

    // Holes are numbered from 1 but the marks are indexed from 0, so index 8 is hole 9, the number
    // the hit must report.
    std::vector<int32_t> marks(18, 0);
    marks[8] = 1;  // hole 9
    marks[0] = 1;  // hole 1, hit by someone else
    server.Push(kqgame::GameServer::Moles(marks));
    // The other player's hit is on hole 1, so the mole in hole 9 is still there for the click.
    server.Push(kqgame::GameServer::Hit("鲍勃", 1));
    server.Push(kqgame::GameServer::Status(2, 30, 2, {{"鲍勃", 3, 1}, {"画面测试", 1, 2}}));
    EXPECT_TRUE(rig.AwaitScreen("whackamole-board", [&](const Screenshot& screen) {
        // A risen mole and the podium's first medal.
        return PictureCount(screen, L"Molekins\\Pic\\dishu_ico.png", kGameLeft, kGameTop, kGameRight, kGameBottom) >
                   200 &&
               PictureCount(screen, L"Molekins\\Pic\\clearing_1_pic.png", kGameLeft, kGameTop, kGameRight,
                            kGameBottom) > 200;
    }));
    // Hole 9's mole, risen: the board centres its rows (as wide as row picture 1) in the panel.
    const int rowWidth = pictures.Width(L"Molekins\\Pic\\row_1.png");
    // The row's width is read from the picture, so the click follows the centring. A row 601 wide,
    // for example, would start at 10 and put the click at 10 + 186 + 30 = 226.
    const int moleX = (kGameRight - kGameLeft - rowWidth) / 2 + 186 + 30;
    ASSERT_TRUE(rig.Click(moleX, 424 - 5));
    const std::optional<int32_t> hit = server.WaitHit();
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(9, *hit);

    // The results come from the room service again and not from the game server.
    KQRoom_Dishu::KQDishuResultNtf result;
    auto* row = result.add_players();
    row->set_dishu_count(3);
    row->set_nickname("鲍勃");
    row->set_place(1);
    Push(id::KQDishuResultNtf, result);
    KQRoom_Dishu::KQDishuPrizeNtf prize;
    prize.set_prize_id(1);
    prize.set_prize_count(100);
    // The total is the 4500 coins left after the sign-up plus the prize of 100. The hall check at
    // the end waits for this new figure, which differs from the one told before.
    prize.set_totalcount(4600);
    Push(id::KQDishuPrizeNtf, prize);
    // The result list: ((L + R - 445) / 2, T), 445 x 337.
    EXPECT_TRUE(rig.AwaitScreen("whackamole-results", [&](const Screenshot& screen) {
        // The list is centred, so it starts at (621 - 445) / 2 = 88 and ends at 533. The client
        // slides it in by itself, and the grab is awaited until enough of the background is in
        // place.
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
    // The notice is only filled in here. Its push is handed to AwaitPaintedScreen as an action, so
    // that the paints are already being watched when the first card leaves the deck.
    start.set_bet_max_coins(100000);
    // The deck at (L + 10, T + 10) shows only while the cards fly: it is caught at the paints that
    // draw it, each read while the client waits.
    EXPECT_TRUE(rig.AwaitPaintedScreen(
        "ninepoints-deal", [&] { Push(id::KQ9PointStartNtf, start); },
        [&](const Screenshot& screen) { return PictureCount(screen, L"Poker\\BG.png", 10, 50, 89, 155) > 4000; }));
    KQGame_9point::KQ9PointResultNtf result;
    for (int stack = 0; stack < 3; ++stack) {
        auto* point = result.add_points();
        // Each stack gets different cards, 1 to 3, 11 to 13 and 21 to 23, so a number is not used
        // twice.
        point->set_poker_index(stack);
        for (int card = 1; card <= 3; ++card) point->add_cards(10 * stack + card);
        point->set_points(stack + 4);
        // Stack 0 loses 200 just like stack 2, but it is the banker, and the banker's mark is the
        // one looked for on it.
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
        // The conditions are tested on one grab, so the marks, the account line and the empty deck
        // corner must be there together. The stacks start at 35, (621 - 164) / 2 = 228 and 621 -
        // 199 = 422, and the win and lose marks lie from 71 to 170 pixels into their stacks.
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
    // The rule list is requested by the client when the panel opens, before any click, so its
    // answer has to be ready before the game is opened.
    rig.Service().Answer(id::KQGiftAccuRuleListReq,
                         {OutFrame::Make(id::KQGiftAccuRuleListAck, rules.SerializeAsString())});
    rig.Service().Answer(id::KQGiftAccuStartReq,
                         {OutFrame::Make(id::KQGiftAccuStartAck, ResultOnly(id::KQGiftAccuStartAck, 0))});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    OpenGame(101);
    ASSERT_TRUE(rig.Service().WaitFor(id::KQGiftAccuRuleListReq, 1, RoomGuiRig::kStateWithin).has_value());
    // The panel lies at {488, 40, 1024, 200}; its start button at (L + 130, B - 30), 55 x 25.
    ASSERT_TRUE(rig.AwaitScreen("giftaccu-idle", [&](const Screenshot& screen) {
        // With L = 488 and B = 200 the button runs from 618 to 673 and from 170 to 195, and the
        // click that follows lands in its middle.
        return PictureCount(screen, L"Btn\\av_gamestart_btn.png", 618, 170, 673, 195) > 500;
    }));
    ASSERT_TRUE(rig.Click(645, 182));
    // The rule list from (L + 5, T + 5); its first row at its top.
    ASSERT_TRUE(rig.AwaitScreen("giftaccu-rules", [&](const Screenshot& screen) {
        // The rows have backgrounds of varying colour, so the row is recognised by its near-black
        // text and not by a picture's fill.
        int dark = 0;  // the row's black text
        for (int y = 46; y < 70; ++y)
            for (int x = 495; x < 700; ++x) dark += Near(screen.Pixel(x, y), 0x000000, 40) ? 1 : 0;
        return dark > 20;
    }));
    ASSERT_TRUE(rig.Click(560, 57));
    const auto request = rig.Received<KQGame_GiftAccu::KQGiftAccuStartReq>(id::KQGiftAccuStartReq);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(7u, request->ruleid());

    // The answer to the request only accepts it. The round itself begins with this separate
    // notice, followed by a status of 600 out of 1000, which makes six bars.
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
        // Bars are 23 high but only 8 apart, so they overlap and just the upper edge tells how
        // many there are. The probes lie one pixel below a bar's top: 40 + 121 - 40 + 1 = 122 for
        // the sixth must be fill, and 114 for the seventh must not.
        const uint32_t fill = pictures.Pixel(L"Pic\\battery_fill.png", 1, 1);
        return screen.Pixel(488 + 50, 40 + 121 - 8 * 5 + 1) == fill &&
               screen.Pixel(488 + 50, 40 + 121 - 8 * 6 + 1) != fill;
    }));
}

// The finger-guess panel's places with a game below 100 (L 0, T 40, R 621, B 738, W 621).
constexpr int kCQLeftChooseX = 49 + 42, kCQRightChooseX = 621 - 180 + 42, kCQChooseY = 40 + 280 + 12;
// The choosers open at x 49 and 431, both from y 345.
constexpr int kCQLeftChooser = 49, kCQRightChooser = 621 - 190, kCQChooserTop = 40 + 305;
// The middle of the start button, at 310 and 545. The test subtracts half its size, 90 and 25, to
// get the area it looks at.
constexpr int kCQStartX = (621 - 180) / 2 + 90, kCQStartY = 40 + 480 + 25;
constexpr int kCQRockLeft = (621 - 358) / 2 + 35, kCQFingerTop = 738 - 133;
// The board's top is half of the free height, (738 - 40 - 313) / 2 = 192 in whole pixels, measured
// from the window's top without adding the panel's 40.
constexpr int kCQBoardLeft = (621 - 475) / 2, kCQBoardTop = (738 - 40 - 313) / 2;

TEST_F(RoomGamesGui, FingerGuessAnchorPicksBothPlayersFromTheChooserAndStarts) {
    WorkAtOwnTable(1);
    rig.Service().Answer(id::KQFingerGuessStartReq,
                         {OutFrame::Make(id::KQFingerGuessStartAck, ResultOnly(id::KQFingerGuessStartAck, 0))});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    // The players must be in the room's list before the choosers are opened, as the choosers offer
    // them from there.
    AddPlayers({{"p1", "甲"}, {"p2", "乙"}});
    OpenGame(5);
    ASSERT_TRUE(rig.AwaitScreen("fingerguess-anchor", [&](const Screenshot& screen) {
        return PictureCount(screen, L"GameCQ\\selectuser_btn.png", 49, 320, 134, 344) > 1000 &&
               PictureCount(screen, L"GameCQ\\selectuser_btn.png", 441, 320, 526, 344) > 1000;
    }));
    // Each chooser lists the players not yet chosen; its first row lies 5 pixels into it.
    const struct {
        int chooseX, chooserLeft;
        const char* shot;
    } sides[] = {{kCQLeftChooseX, kCQLeftChooser, "fingerguess-chooser-left"},
                 {kCQRightChooseX, kCQRightChooser, "fingerguess-chooser-right"}};
    // Both rounds click the first row. On the left that is p1. A chosen player drops out of the
    // other chooser, so on the right p2 has moved up to the first row.
    for (const auto& side : sides) {
        ASSERT_TRUE(rig.Click(side.chooseX, kCQChooseY));
        ASSERT_TRUE(rig.AwaitScreen(side.shot, [&](const Screenshot& screen) {
            return PictureCount(screen, L"GameCQ\\user_list_bg.png", side.chooserLeft, kCQChooserTop,
                                side.chooserLeft + 146, kCQChooserTop + 241) > 2000;
        }));
        ASSERT_TRUE(rig.Click(side.chooserLeft + 40, kCQChooserTop + 15));
    }
    // The start button shows once both sides hold a player.
    ASSERT_TRUE(rig.AwaitScreen("fingerguess-chosen", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\startgame_btn.png", kCQStartX - 90, kCQStartY - 25, kCQStartX + 90,
                            kCQStartY + 25) > 2000;
    }));
    ASSERT_TRUE(rig.Click(kCQStartX, kCQStartY));
    // The request must name both sides in the order left, right, with account and nickname,
    // because the service gets the pairing from this one message.
    const auto request = rig.Received<KQPGame_FingerGuess::KQFingerGuessStartReq>(id::KQFingerGuessStartReq);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ("p1", request->player1().username());
    EXPECT_EQ("甲", request->player1().nickname());
    EXPECT_EQ("p2", request->player2().username());
    EXPECT_EQ("乙", request->player2().nickname());
}

TEST_F(RoomGamesGui, FingerGuessPlayerOneSeesTheAvatarsPlaysRockAndTheFinalBoardGoesAfterSixSeconds) {
    // Two distinct colours, so a swap of the two avatars would fail the check of either side.
    constexpr uint32_t kOwnAvatar = 0x20C040, kOtherAvatar = 0xC02080;
    kqpeer::HttpPeer http;
    http.Page("/own.png", kqpeer::HttpResponse::Page(FlatPng(kOwnAvatar, 100), "image/png"));
    http.Page("/other.png", kqpeer::HttpResponse::Page(FlatPng(kOtherAvatar, 100), "image/png"));
    rig.Service().Answer(id::KQFingerGuessActionReq,
                         {OutFrame::Make(id::KQFingerGuessActionAck, ResultOnly(id::KQFingerGuessActionAck, 0))});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    OpenGame(5);
    KQPGame_FingerGuess::KQFingerGuessStartNtf start;
    start.mutable_player1()->set_avatar(http.Url("/own.png"));
    // The notice carries no account, so this nickname, the client's own, is what ties player one
    // to the user and brings up the finger buttons.
    start.mutable_player1()->set_nickname("画面测试");
    start.mutable_player1()->set_win_count(0);
    start.mutable_player2()->set_avatar(http.Url("/other.png"));
    start.mutable_player2()->set_nickname("乙");
    start.mutable_player2()->set_win_count(0);
    start.set_innings(3);
    start.set_coins_enough(true);
    Push(id::KQFingerGuessStartNtf, start);
    KQPGame_FingerGuess::KQFingerGuessStatusNtf status;
    status.set_status(1);
    status.set_left_time(10);
    status.set_game_no(1);
    Push(id::KQFingerGuessStatusNtf, status);
    // Player one on the left, its avatar from the web; the finger buttons for the own user.
    ASSERT_TRUE(rig.AwaitScreen("fingerguess-player", [&](const Screenshot& screen) {
        // An avatar fills 100 by 100 pixels, 10000 in all. Asking for more than 8000 allows for a
        // part covered by something else, but not for a picture drawn at half size.
        return screen.Count(kOwnAvatar, 49, 186, 149, 286) > 8000 &&
               screen.Count(kOtherAvatar, 441, 186, 541, 286) > 8000 &&
               PictureCount(screen, L"GameCQ\\shitou_btn.png", kCQRockLeft, kCQFingerTop, kCQRockLeft + 80,
                            kCQFingerTop + 80) > 1000;
    }));
    ASSERT_TRUE(http.WaitForRequest("/own.png").has_value());
    // The rock button's middle, at 166 + 40 and 605 + 40. It is sent as action 1, the same number
    // the result below reports for player one.
    ASSERT_TRUE(rig.Click(kCQRockLeft + 40, kCQFingerTop + 40));
    const auto action = rig.Received<KQPGame_FingerGuess::KQFingerGuessActionReq>(id::KQFingerGuessActionReq);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(1, action->action());

    KQPGame_FingerGuess::KQFingerGuessResultNtf result;
    result.set_winner("画面测试");
    result.mutable_player1()->set_nickname("画面测试");
    result.mutable_player1()->set_win_count(2);
    result.mutable_player1()->set_action(1);
    result.mutable_player2()->set_nickname("乙");
    result.mutable_player2()->set_win_count(1);
    result.mutable_player2()->set_action(2);
    // This flag marks the last inning, so the final board with the winner and the prize is
    // expected.
    result.set_is_over(true);
    result.set_max_accu_coins(5000);
    result.set_winner_accu_coins(1000);
    // Taken before the push, so the measured time includes the delivery and is not shorter than
    // the time the board was up.
    const auto pushed = std::chrono::steady_clock::now();
    Push(id::KQFingerGuessResultNtf, result);
    // The board with the winner's name and the prize line in their colours.
    const auto boardShows = [&](const Screenshot& screen) {
        // Used twice, first to see the board arrive and then, negated, to see it go. Waiting for
        // it to arrive first matters, since the negated test would hold before the board was
        // drawn.
        return PictureCount(screen, L"GameCQ\\final_win_bg.png", kCQBoardLeft, kCQBoardTop, kCQBoardLeft + 475,
                            kCQBoardTop + 313) > 20000;
    };
    ASSERT_TRUE(rig.AwaitScreen("fingerguess-final", [&](const Screenshot& screen) {
        return boardShows(screen) &&
               screen.CountNear(0x52793F, 24, kCQBoardLeft + 115, kCQBoardTop + 140, kCQBoardLeft + 365,
                                kCQBoardTop + 175) > 20 &&
               screen.CountNear(0x6A857A, 24, kCQBoardLeft + 115, kCQBoardTop + 210, kCQBoardLeft + 365,
                                kCQBoardTop + 230) > 20;
    }));
    ASSERT_TRUE(
        rig.AwaitScreen("fingerguess-final-gone", [&](const Screenshot& screen) { return !boardShows(screen); }));
    // The board's six ticks of a second each: it cannot have gone much before.
    EXPECT_GE(std::chrono::steady_clock::now() - pushed, std::chrono::seconds(4));
}

// The coin tool's places: {156, 70, 692, 490}; the video panel's toolbar ends at 664 (no game).
constexpr int kAppButtonX = 664 - 20, kAppButtonY = 50 + 16;
// The entry lies inside the box that the app button opens, at 484 and 192, so it can be clicked
// only after that box shows.
constexpr int kCoinToolEntryX = 664 - 260 + 60 + 20, kCoinToolEntryY = 50 + 32 + 80 + 30;
constexpr int kToolLeft = 156, kToolTop = 70, kToolRight = 692, kToolBottom = 490;
constexpr int kListLeft = kToolLeft + 20, kListTop = kToolTop + 160;
// Used for the list's rows and also for the chosen receiver's line above the list.
constexpr uint32_t kRowText = 0x594241;

// Walks the tool in the order a user must take: toolbar button, box, tool, game, list, receiver,
// give, finish. A grab is awaited before nearly each click, since a click sent too early would
// land on whatever lies there at that moment.
TEST_F(RoomGamesGui, CoinToolOfAReceptionistListsGivesAndFinishesAndThePayoutRaisesTheBalance) {
    WorkAtOwnTable(2);
    KQAVRProtocol::KQAVRoomGetDispatchListAck list;
    list.set_result(0);
    list.set_total_coins(3000);
    // The second receiver has the client's own nickname, so paying it must raise the user's own
    // balance. The amounts add up to the total of 3000.
    for (auto [receiver, nickname, coins] : {std::tuple{11u, "甲", 1000}, {12u, "画面测试", 2000}}) {
        auto* info = list.add_infos();
        info->set_id(receiver);
        info->set_username("u" + std::to_string(receiver));
        info->set_nickname(nickname);
        info->set_coins(coins);
    }
    rig.Service().Answer(id::KQAVRoomGetDispatchListReq,
                         {OutFrame::Make(id::KQAVRoomGetDispatchListAck, list.SerializeAsString())});
    KQAVRProtocol::KQAVRoomDoDispatchNtf paid;
    paid.set_nickname("画面测试");
    paid.set_coins(2000);
    paid.set_gametype(5);
    // One request gets two messages, the acceptance and then the notice of the payment. The notice
    // names the receiver and the coins but no new total, so the client has to add the 2000 itself
    // to reach the 7000 expected below.
    rig.Service().Answer(id::KQAVRoomDoDispatchReq,
                         {OutFrame::Make(id::KQAVRoomDoDispatchAck, ResultOnly(id::KQAVRoomDoDispatchAck, 0)),
                          OutFrame::Make(id::KQAVRoomDoDispatchNtf, paid.SerializeAsString())});
    rig.Service().Answer(id::KQAVRoomDispatchFinishReq,
                         {OutFrame::Make(id::KQAVRoomDispatchFinishAck, ResultOnly(id::KQAVRoomDispatchFinishAck, 0))});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());

    ASSERT_TRUE(rig.AwaitScreen("cointool-toolbar", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\avapp_button.png", 624, 50, 664, 82) > 300;
    }));
    ASSERT_TRUE(rig.DismissAnchorListHelp());  // it lies over the game box
    ASSERT_TRUE(rig.Click(kAppButtonX, kAppButtonY));
    ASSERT_TRUE(rig.AwaitScreen("cointool-box", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Btn\\fadaoju_app_btn.png", kCoinToolEntryX - 20, kCoinToolEntryY - 30,
                            kCoinToolEntryX + 20, kCoinToolEntryY + 30) > 500;
    }));
    ASSERT_TRUE(rig.Click(kCoinToolEntryX, kCoinToolEntryY));
    ASSERT_TRUE(rig.AwaitScreen("cointool-open", [&](const Screenshot& screen) {
        return PictureCount(screen, L"GameGB\\fadaoju_bg.png", kToolLeft, kToolTop, kToolRight, kToolBottom) > 20000;
    }));
    // The chosen game decides the type sent with the list request, 5, the same number that opens
    // the finger-guessing panel.
    ASSERT_TRUE(rig.Click(kToolLeft + 20 + 31, kToolTop + 40 + 15));  // the finger-guessing game
    ASSERT_TRUE(rig.AwaitScreen("cointool-game", [&](const Screenshot& screen) {
        return PictureCount(screen, L"GameGB\\start_app_btn.png", kToolLeft + 20, kToolTop + 95, kToolLeft + 121,
                            kToolTop + 126) > 1000;
    }));
    ASSERT_TRUE(rig.Click(kToolLeft + 20 + 50, kToolTop + 95 + 15));
    const auto listRequest = rig.Received<KQAVRProtocol::KQAVRoomGetDispatchListReq>(id::KQAVRoomGetDispatchListReq);
    ASSERT_TRUE(listRequest.has_value());
    EXPECT_EQ(5, listRequest->gametype());
    // Two rows of 20 pixels, 5 apart, from 5 pixels into the list.
    const auto rowShows = [&](const Screenshot& screen, int row) {
        // Row tops are 235, 260 and 285 for rows 0, 1 and 2. Each row is searched across its full
        // height of 20 pixels, and the gap of 5 keeps a neighbour's text out of the count.
        const int top = kListTop + 5 + 25 * row;
        return screen.CountNear(kRowText, 24, kListLeft, top, kListLeft + 480, top + 20) > 20;
    };
    ASSERT_TRUE(rig.AwaitScreen("cointool-list", [&](const Screenshot& screen) {
        // Asking for the third row to be empty makes this a check for exactly two entries.
        return rowShows(screen, 0) && rowShows(screen, 1) && !rowShows(screen, 2);
    }));

    // The middle of the second row, at y 270. That entry has the id 12, which the give request
    // must carry.
    ASSERT_TRUE(rig.Click(kListLeft + 100, kListTop + 5 + 25 + 10));  // the own row
    ASSERT_TRUE(rig.AwaitScreen("cointool-chosen", [&](const Screenshot& screen) {
        return screen.CountNear(kRowText, 24, kToolLeft + 20, kToolTop + 102, kToolLeft + 220, kToolTop + 122) > 20;
    }));
    ASSERT_TRUE(rig.Click(kToolRight - 140 + 14, kToolTop + 105 + 7));
    const auto give = rig.Received<KQAVRProtocol::KQAVRoomDoDispatchReq>(id::KQAVRoomDoDispatchReq);
    ASSERT_TRUE(give.has_value());
    EXPECT_EQ(12u, give->id());
    EXPECT_TRUE(HallToldBalance(7000));
    // The paid receiver leaves the list: one row remains, at the top. The grab is also the sign
    // that the client has dealt with the answer before finish is clicked.
    ASSERT_TRUE(rig.AwaitScreen("cointool-given",
                                [&](const Screenshot& screen) { return rowShows(screen, 0) && !rowShows(screen, 1); }));

    ASSERT_TRUE(rig.Click(kToolRight - 90 + 33, kToolTop + 95 + 15));  // finish, then the tip's confirm
    // The tip opens at 436 and 190 and asks before anything is sent. Its confirm button starts 20
    // right and 80 below that corner, and only the click on it sends the finish request.
    const int tipLeft = kToolLeft + 280, tipTop = kToolTop + 120;
    ASSERT_TRUE(rig.AwaitScreen("cointool-finish-tip", [&](const Screenshot& screen) {
        return PictureCount(screen, L"Pic\\current_small_btn.png", tipLeft + 20, tipTop + 80, tipLeft + 79,
                            tipTop + 105) > 500;
    }));
    ASSERT_TRUE(rig.Click(tipLeft + 20 + 29, tipTop + 80 + 12));
    const auto finish = rig.Received<KQAVRProtocol::KQAVRoomDispatchFinishReq>(id::KQAVRoomDispatchFinishReq);
    ASSERT_TRUE(finish.has_value());
    EXPECT_EQ(5, finish->gametype());
    // Finishing empties the list, although the first receiver was not paid.
    EXPECT_TRUE(rig.AwaitScreen("cointool-finished", [&](const Screenshot& screen) { return !rowShows(screen, 0); }));
}

}  // namespace
