/*
 * Checks the board's state, what it posts and what it paints, all through a BoardRig. A test sets
 * the game with calls such as SetHoles and SetStatus, moves time on with OnTimer, and then reads
 * State(), the posted list or, after a Paint, the pixels. Most expected places are worked out from
 * the sizes of the pack's own pictures, which are measured once and shared by the tests.
 */
#include "BoardRig.h"

#include "gopherbash/PtInner.pb.h"

#include <gtest/gtest.h>

#include <algorithm>

using gopherbash::HoleFlags;
using gopherbash::TopPlayer;

namespace {

// 1024 - 403 = 621. The width is odd, so halving it drops a half: the middle is 310. The left edge
// is 0, so an x on the board is also an x in the back buffer.
constexpr int kBoardWidth = BoardRig::kRoomBoard.right - BoardRig::kRoomBoard.left;

// The sizes of the pack's pictures that the board places things by.
struct Sizes {
    SIZE strip1, title, podium, mole, hole, digit, hammer, medal[3];
    // Measures with a rig of its own, so the sizes do not depend on the rig under test, which may
    // have no packs.
    Sizes() {
        BoardRig rig;
        strip1 = rig.SizeOf(MolePicture(L"row_1.png"));
        title = rig.SizeOf(MolePicture(L"dishu_toptitle.png"));
        podium = rig.SizeOf(MolePicture(L"userlist_bg.png"));
        mole = rig.SizeOf(MolePicture(L"dishu_ico.png"));
        hole = rig.SizeOf(MolePicture(L"hole_q.png"));
        digit = rig.SizeOf(MolePicture(L"numb_0.png"));
        hammer = rig.SizeOf(MolePicture(L"hummer_ico.png"));
        for (int i = 0; i < 3; ++i) {
            medal[i] = rig.SizeOf(MolePicture(L"clearing_" + std::to_wstring(i + 1) + L"_pic.png"));
        }
    }
};

// The local static puts off loading the packs until a test first asks for a size, and then keeps
// the result for the whole run.
const Sizes& Size() {
    static const Sizes sizes;
    return sizes;
}

// The field's left offset c: row strip 1 centred on the board.
int C(int boardWidth = kBoardWidth) { return (boardWidth - Size().strip1.cx) / 2; }

// Holes count from 1 and flags from 0: hole 9 sets flags[8]. The numbers are not checked, so they
// must lie within HoleFlags.
HoleFlags Only(std::initializer_list<int> holes) {
    HoleFlags flags{};
    for (int hole : holes) {
        flags[hole - 1] = true;
    }
    return flags;
}

void Ticks(RecordingBoard& board, int count) {
    for (int i = 0; i < count; ++i) {
        board.OnTimer();
    }
}

TEST(Board, HolesAndMoleSpotsFollowTheRectangle) {
    struct Case {
        int hole;
        int xOffset;
        int baseY;
    };
    // Column 3 sits at 185 in the first row and 186 in the third and fifth.
    const Case cases[] = {{1, 37, 207},  {2, 185, 207},  {4, 480, 207},  {5, 111, 314},  {7, 406, 314},
                          {9, 186, 424}, {11, 480, 424}, {13, 260, 529}, {16, 186, 631}, {18, 480, 631}};
    BoardRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hole);
        rig.board.SetHoles(Only({c.hole}));
        // At 2 pixels a tick, 26 ticks bring a mole to its full rise of 52.
        Ticks(rig.board, 26);
        const gopherbash::HoleState hole = rig.board.State().holes.at(c.hole);
        EXPECT_EQ(hole.x, C() + c.xOffset);
        EXPECT_EQ(hole.y, c.baseY);
        EXPECT_EQ(hole.rise, 52);
        rig.Paint();
        // The mole is drawn 10 pixels right of the hole's x, with its top at the base line less
        // the rise: for hole 9 at C() + 196 and 424 - 52 = 372.
        EXPECT_TRUE(rig.PictureAt(MolePicture(L"dishu_ico.png"), C() + c.xOffset + 10, c.baseY - 52));
    }

    // Another rectangle moves the moles with it; their rows stay where they are.
    const RECT narrow{100, 40, 100 + 500, 738};
    rig.board.MoveWindow(narrow);
    rig.board.SetHoles(Only({9}));
    // Only the width of 500 enters the expected x; the rectangle's left edge of 100 does not.
    EXPECT_EQ(rig.board.State().holes.at(9).x, C(500) + 186);
    EXPECT_EQ(rig.board.State().holes.at(9).y, 424);
}

TEST(Board, MolesRiseTwoPixelsPerTickUpTo52) {
    BoardRig rig;
    rig.board.SetHoles(Only({9}));
    // Tick 26 reaches 52, and ticks 27 to 30 show that the rise stays there.
    for (int tick = 1; tick <= 30; ++tick) {
        rig.board.OnTimer();
        EXPECT_EQ(rig.board.State().holes.at(9).rise, std::min(2 * tick, 52)) << tick;
    }
    rig.Paint();
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"dishu_ico.png"), C() + 196, 424 - 52));
}

TEST(Board, HitNamesFloatAndNewMoleListsClearThem) {
    BoardRig rig;
    rig.board.SetHoles(Only({9, 10}));
    Ticks(rig.board, 26);
    const gopherbash::BoardState before = rig.board.State();

    // A hole without a mole changes nothing.
    rig.board.SetHitName(3, L"路人");
    EXPECT_EQ(rig.board.State().holes.size(), before.holes.size());
    EXPECT_TRUE(rig.board.State().holes.at(9).hitter.empty());

    rig.board.SetHitName(9, L"小明");
    gopherbash::HoleState hit = rig.board.State().holes.at(9);
    // The hit takes the mole out of the up state at once, while its name starts fully opaque.
    EXPECT_EQ(hit.up, 0);
    EXPECT_EQ(hit.hitter, L"小明");
    EXPECT_EQ(hit.nameAlpha, 255);
    rig.Paint();
    // The hit mole no longer shows the plain picture, but its neighbour in hole 10 still does, so
    // the hit touched one hole only.
    EXPECT_FALSE(rig.PictureAt(MolePicture(L"dishu_ico.png"), C() + 196, 424 - 52));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"dishu_ico.png"), C() + 335 + 10, 424 - 52));

    // The name climbs 1 pixel and loses 2 of alpha per tick: after 101 ticks alpha is 255 - 202 =
    // 53. The next tick removes the name.
    Ticks(rig.board, 101);
    hit = rig.board.State().holes.at(9);
    EXPECT_EQ(hit.hitter, L"小明");
    EXPECT_EQ(hit.nameRise, 101);
    EXPECT_EQ(hit.nameAlpha, 255 - 2 * 101);
    EXPECT_EQ(hit.rise, 52);  // a hit mole rises no further
    rig.board.OnTimer();
    EXPECT_TRUE(rig.board.State().holes.at(9).hitter.empty());

    rig.board.SetHitName(10, L"小红");
    // Hole 10 is in the new list too, yet its mole starts over: up again and without a hitter.
    rig.board.SetHoles(Only({10}));
    EXPECT_TRUE(rig.board.State().holes.at(10).hitter.empty());
    EXPECT_EQ(rig.board.State().holes.at(10).up, 1);
}

TEST(Board, Clicks) {
    BoardRig rig;
    rig.board.SetHoles(Only({9, 16}));
    Ticks(rig.board, 26);
    // Both moles stand in column 3, whose x is 186 in these rows; the picture begins at 196, and
    // the points lie 5 pixels inside it and 10 above the base line.
    const POINT onMole9{C() + 196 + 5, 424 - 10};
    const POINT onMole16{C() + 196 + 5, 631 - 10};
    const POINT ground{5, 700};

    // A watcher's click does nothing.
    rig.board.Click(onMole9);
    EXPECT_TRUE(rig.board.posted.empty());
    EXPECT_EQ(rig.board.State().hitAnimation, 0);

    // A player's click on empty ground swings the hammer and starts the cool-down.
    rig.board.SetPlayType(1);
    rig.board.Click(ground);
    EXPECT_TRUE(rig.board.posted.empty());
    EXPECT_EQ(rig.board.State().hitAnimation, 1);
    // The cool-down lasts 40 ticks. After 39 a click on a mole is still ignored, and the 40th
    // brings hitAnimation back to 0.
    Ticks(rig.board, 39);
    rig.board.Click(onMole9);
    EXPECT_TRUE(rig.board.posted.empty());
    rig.board.OnTimer();
    EXPECT_EQ(rig.board.State().hitAnimation, 0);

    struct Case {
        POINT point;
        int hole;  // 0: none
    };
    // The area runs from the hole's x + 10 up to, but not including, x + the mole's width + 20,
    // and from y 372 up to, but not including, 424.
    const Case cases[] = {
        {onMole9, 9},
        {onMole16, 16},
        {{C() + 196, 424 - 10}, 9},                        // the area's left edge
        {{C() + 186 + Size().mole.cx + 20, 424 - 10}, 0},  // its right edge is outside
        {{C() + 196 + 5, 424}, 0},                         // and so is the base line
        {{C() + 196 + 5, 424 - 52}, 9},                    // the top of the risen mole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hole);
        rig.board.posted.clear();
        rig.board.Click(c.point);
        // Lets the cool-down run out before the next case. Misses need this as well, as a click on
        // empty ground starts it too.
        Ticks(rig.board, 40);
        if (c.hole == 0) {
            EXPECT_TRUE(rig.board.posted.empty());
            continue;
        }
        // One click posts exactly one message, whose body is a serialised HoleInfo with the hole's
        // number counted from 1.
        ASSERT_EQ(rig.board.posted.size(), 1u);
        EXPECT_EQ(rig.board.posted[0].first, gopherbash::kInnerClick);
        PtInner::HoleInfo info;
        ASSERT_TRUE(info.ParseFromString(rig.board.posted[0].second));
        EXPECT_EQ(info.id(), c.hole);
    }
}

TEST(Board, OwnHitsComeFromTheTopList) {
    BoardRig rig;
    rig.board.SetNickName(L"我自己");
    rig.board.SetStatus(2, 30, 5, {{L"甲", 9, 1}, {L"我自己", 7, 2}, {L"丙", 3, 3}});
    EXPECT_EQ(rig.board.State().ownHits, 7);
    EXPECT_EQ(rig.board.State().players, 5);
    // The own name is missing from this list, so the 7 hits known from the last one stay, although
    // the list itself is replaced.
    rig.board.SetStatus(2, 29, 5, {{L"甲", 10, 1}, {L"丙", 4, 2}});
    EXPECT_EQ(rig.board.State().ownHits, 7);
    EXPECT_EQ(rig.board.State().topList.size(), 2u);
}

TEST(Board, TimeTextAndCountDownDigit) {
    struct Case {
        int status;
        int leftTime;
        const wchar_t* text;
        int digit;  // -1: none
    };
    // Only status 1 with 0 to 9 left gives a digit, and only status 2 puts the time into the text;
    // the other cases show 0.
    const Case cases[] = {{1, 3, L"剩余时间: 0", 3},    {1, 0, L"剩余时间: 0", 0},   {1, 9, L"剩余时间: 0", 9},
                          {1, 12, L"剩余时间: 0", -1},  {1, -1, L"剩余时间: 0", -1}, {2, 3, L"剩余时间: 3", -1},
                          {2, 12, L"剩余时间: 12", -1}, {0, 5, L"剩余时间: 0", -1},  {3, 5, L"剩余时间: 0", -1}};
    // Half of what the digit leaves of the board's height, 738 - 40 = 698; the top edge of 40 is
    // not added.
    const int digitTop = (BoardRig::kRoomBoard.bottom - BoardRig::kRoomBoard.top - Size().digit.cy) / 2;
    const int digitLeft = (kBoardWidth - Size().digit.cx) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << "/" << c.leftTime);
        EXPECT_EQ(gopherbash::TimeText(c.status, c.leftTime), c.text);
        EXPECT_EQ(gopherbash::CountDownDigit(c.status, c.leftTime), c.digit);
        BoardRig rig;
        rig.board.SetStatus(c.status, c.leftTime, 0, {});
        rig.Paint();
        for (int digit = 0; digit <= 9; ++digit) {
            const std::wstring name = MolePicture(L"numb_" + std::to_wstring(digit) + L".png");
            // All ten digits are tried at the place, so a wrong digit fails as well as a missing
            // one; with -1 none may match.
            EXPECT_EQ(rig.PictureAt(name, digitLeft, digitTop), digit == c.digit) << digit;
        }
    }
}

TEST(Board, PodiumDrawsPlacesOneToThree) {
    const Sizes& size = Size();
    // The podium's lower edge meets the title's. Medals and texts start 5 pixels below the
    // podium's top, hence the y - 5 for the podium itself.
    const int y = BoardRig::kRoomBoard.top + size.title.cy - size.podium.cy + 5;
    const int podiumLeft = (kBoardWidth - size.podium.cx) / 2;
    // The first medal sits at the podium's left edge, the second 90 left of the middle (310 - 90 =
    // 220) and the third 170 short of the podium's right edge.
    const int medalLeft[3] = {podiumLeft, kBoardWidth / 2 - 90, size.podium.cx + podiumLeft - 170};
    struct Case {
        int place;
        int textLeft;  // -1: not drawn
    };
    const Case cases[] = {{1, medalLeft[0] + size.medal[0].cx},
                          {2, size.medal[1].cx + medalLeft[1]},
                          {3, size.medal[2].cx + medalLeft[2]},
                          {4, -1}};
    BoardRig empty;
    // Status, time and player count equal those of the cases below, so a difference between the
    // paints can come only from the listed player.
    empty.board.SetStatus(2, 10, 1, {});
    empty.Paint();
    EXPECT_TRUE(empty.PictureAt(MolePicture(L"userlist_bg.png"), podiumLeft, y - 5));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(empty.PictureAt(MolePicture(L"clearing_" + std::to_wstring(i + 1) + L"_pic.png"), medalLeft[i], y))
            << i + 1;
    }
    const std::vector<uint32_t> nothing = empty.Region(0, 0, BoardRig::kWidth, BoardRig::kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        BoardRig rig;
        rig.board.SetStatus(2, 10, 1, {TopPlayer{L"冠军", 12, c.place}});
        rig.Paint();
        if (c.textLeft < 0) {
            // A fourth place must leave the whole buffer as it was without players.
            EXPECT_EQ(rig.Region(0, 0, BoardRig::kWidth, BoardRig::kHeight), nothing);
            continue;
        }
        // The text is not read: it is enough that the 150 pixels right of the medal differ from
        // the empty podium.
        EXPECT_NE(rig.Region(c.textLeft, y, c.textLeft + 150, y + size.podium.cy),
                  empty.Region(c.textLeft, y, c.textLeft + 150, y + size.podium.cy));
    }
}

TEST(Board, HammerOnlyForAPlayer) {
    BoardRig rig;
    // The mouse moves while the rig is still a watcher, and the hammer later shows there without
    // another move, so the position has to be kept for watchers too.
    rig.board.MouseMove(POINT{300, 500});
    const int spotX = 300 + 55;
    const int spotY = 500 + Size().hammer.cy + 10;
    rig.Paint();
    // Searched by colour in a box rather than by PictureAt, because a turned hammer has hardly a
    // pixel in its original place.
    EXPECT_FALSE(rig.PictureColourIn(MolePicture(L"hummer_ico.png"), spotX - 80, spotY - 80, spotX + 5, spotY + 5));
    rig.board.SetPlayType(1);
    rig.Paint();
    EXPECT_TRUE(rig.PictureColourIn(MolePicture(L"hummer_ico.png"), spotX - 80, spotY - 80, spotX + 5, spotY + 5));
    rig.board.Reset();
    rig.Paint();
    EXPECT_FALSE(rig.PictureColourIn(MolePicture(L"hummer_ico.png"), spotX - 80, spotY - 80, spotX + 5, spotY + 5));
}

TEST(Board, FieldPicturesInPlace) {
    BoardRig rig;
    rig.Paint();
    const int top = BoardRig::kRoomBoard.top;
    const int b1 = top + Size().title.cy + Size().strip1.cy;
    // Adds up strips 2 to 5 below strip 1, so b5 is where strip 6 begins.
    int b5 = b1;
    for (int strip = 2; strip <= 5; ++strip) {
        b5 += rig.SizeOf(MolePicture(L"row_" + std::to_wstring(strip) + L".png")).cy;
    }
    const int holeHeight = Size().hole.cy;
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"row_1.png"), C(), top + Size().title.cy));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"row_2.png"), C(), b1));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"row_6.png"), C(), b5));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"hole_q.png"), C() + 37, holeHeight + 164));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"hole_s.png"), C() + 186, holeHeight + 588));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"renshu_ico.png"), 0, top));
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"dishu_small.png"), kBoardWidth - 200, top));
    // The tiled background shows left of the field, below the title.
    EXPECT_TRUE(rig.TiledUnder(MolePicture(L"zoomout_bg.png"), 0, top, RECT{0, b1, C(), BoardRig::kHeight}));
}

// A mid-game picture for the test output.
TEST(Board, MidGamePicture) {
    BoardRig rig;
    rig.board.SetNickName(L"我自己");
    rig.board.SetPlayType(1);
    rig.board.SetHoles(HoleFlags{true, false, true, true, false, true, true, false, true, true, false, true, false,
                                 true, true, false, true, true});
    // Hole 3 is hit after 20 ticks, before its mole is fully up, and its name then floats for 10
    // more. The others get 30 ticks in all, past the 26 they need.
    Ticks(rig.board, 20);
    rig.board.SetHitName(3, L"小明");
    rig.board.SetStatus(2, 42, 6, {{L"小明", 12, 1}, {L"我自己", 9, 2}, {L"小红", 4, 3}});
    Ticks(rig.board, 10);
    rig.board.MouseMove(POINT{300, 420});
    rig.Paint();
    rig.SavePng("gopherbash_board_midgame.png");
    EXPECT_TRUE(rig.PictureAt(MolePicture(L"dishu_ico.png"), C() + 37 + 10, 207 - 52));
}

TEST(Board, EverySpriteMissing) {
    BoardRig rig(false);
    rig.board.SetPlayType(1);
    // Flags not listed are false, so moles stand in holes 1 to 3 only.
    rig.board.SetHoles(HoleFlags{true, true, true});
    Ticks(rig.board, 26);
    rig.board.SetHitName(2, L"小明");
    rig.board.SetStatus(1, 3, 2, {{L"小明", 1, 1}});
    rig.board.Click(POINT{C() + 185 + 12, 207 - 5});
    rig.Paint();
    // The texts are drawn all the same: the hitter's name in white over hole 2.
    const int x = BoardRig::kRoomBoard.right / 2 + 185;
    const std::vector<uint32_t> name = rig.Region(x, 207, x + 130, 247);
    // Alpha is masked off, so that an opaque black pixel does not count as text.
    EXPECT_TRUE(std::any_of(name.begin(), name.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
    // A second load releases the first set and loads again.
    BoardRig packs;
    rig.board.LoadSprites(&packs.device);
    // Loading sprites also drops the moles set above.
    EXPECT_TRUE(rig.board.State().holes.empty());
}

}  // namespace
