// The room client program on a private X display against the scripted room with gifts, seats and
// cars, and the scripted jackpot service: gifts, seats, the car park, red packets, players, cards
// and the jackpot panels, reached by real clicks. Each grab is kept
// under the tests' output folder ("roomgui-shots/") and checked at pixels only that state paints.
#include "LiveStream.h"
#include "RoomGuiRig.h"

#include "common/Utilities.h"
#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPPrize2Client.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Where the grabs awaited are kept.
const std::filesystem::path kShots = KQ_ROOMGUI_SHOTS;
// How long a request the program makes on a click may take to reach its peer.
constexpr std::chrono::seconds kRequestWithin{30};

using namespace KQAVRProtocol;

constexpr const char* kOwnNickname = "画面测试";
// The car park over the lower part of the room window (1024 x 738), and its parts.
constexpr int kParkLeft = 1, kParkTop = RoomGuiRig::kHeight - 346;
constexpr int kCarListX = 340 + 85, kCarListY = RoomGuiRig::kHeight - 25 + 12;
constexpr int kGridLeft = kParkLeft + 8, kGridTop = kParkTop + 32;
constexpr int kCellStep = 166 + 8;
constexpr int kSeatsLeft = kParkLeft + 540, kSeatsTop = kParkTop + 32, kSeatStep = 120, kSeatRowStep = 160;
// A spot of the park's own fill, between the grid and the seats.
constexpr int kFillX = kParkLeft + 535, kFillY = kParkTop + 200;
constexpr uint32_t kParkFill = 0xEDF5F8;
// The gift panel's grid below the video: the timed gift first, then the rose.
constexpr int kRoseCellX = 184 + 59 + 26, kRoseCellY = 470 + 26;

class GiftsGui : public ::testing::Test {
protected:
    void SetUp() override {
        CannedRoom room;
        room.account = rig.Account();
        room.nickname = kOwnNickname;
        room.coins = ownCoins;
        ServeGiftsRoom(rig.Service(), room);
        KQAVRoomRedEnvelopsGrabAck lastGrab;
        lastGrab.set_result(0);
        lastGrab.set_coins(100);
        lastGrab.set_total_coins(100);
        lastGrab.set_left_times(0);
        rig.Service().Answer(
            kqid::KQAVRoomRedEnvelopsGrabReq,
            {kqpeer::OutFrame::ReplyTo(kqid::KQAVRoomRedEnvelopsGrabReq, lastGrab.SerializeAsString())});
        for (uint32_t request : {kqid::KQAVRoomMountsSofaKickoffReq, kqid::KQAVRoomGiftReq,
                                 kqid::KQAVRoomSofaKickoffExReq, kqid::KQAVRoomSetDefaultMountsReq}) {
            rig.Service().Answer(request,
                                 {kqpeer::OutFrame::ReplyTo(request, ResultOnly(kqid::ReplyIdOf(request), 0))});
        }
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.AwaitEntered());
        // The room is up once the gift grid shows the rose's cell (the default prop picture, the
        // rose's own never downloads here).
        const uint32_t prop = PicturePixel(L"Pic\\prop_default.png", 2, 2);
        ASSERT_TRUE(rig.AwaitScreen("entered", [&](const Screenshot& screen) {
            return screen.Count(prop, kRoseCellX - 26, kRoseCellY - 26, kRoseCellX + 27, kRoseCellY + 27) > 100;
        }));
    }
    uint32_t PicturePixel(const wchar_t* name, int x, int y) {
        const uint32_t rgb = pictures.Pixel(name, x, y);
        EXPECT_NE(0u, rgb) << "no picture";
        return rgb;
    }
    void Push(uint32_t id, const google::protobuf::MessageLite& notice) {
        rig.Service().Push(kqpeer::OutFrame::Make(id, notice.SerializeAsString()));
    }
    static Kite2DPoint SeatPanel(int index) {
        return {kSeatsLeft + kSeatStep * (index % 4), kSeatsTop + (index < 4 ? 0 : kSeatRowStep)};
    }

    ProductPictures pictures;
    // The own user's coins as the room reports them.
    int64_t ownCoins = CannedRoom{}.coins;
    RoomGuiRig rig;
};

// A spot inside a shown picture of that colour: a pixel whose neighbour four down and right has
// the colour too, searched from the top left; false when none shows.
bool FindSpot(const Screenshot& screen, uint32_t rgb, int* x, int* y) {
    for (int top = 0; top + 4 < screen.Height(); top += 2)
        for (int left = 0; left + 4 < screen.Width(); left += 2)
            if (screen.Pixel(left, top) == rgb && screen.Pixel(left + 4, top + 4) == rgb) {
                *x = left + 2;
                *y = top + 2;
                return true;
            }
    return false;
}

// A parked car of type 301 with `seats` seats, seat 1 held when `held` is given.
void AddCar(KQAVRoomMountsSofaStatNtf* park, int mountsId, const char* owner, int seats, bool opened,
            const char* held) {
    auto* car = park->add_mounts_info();
    car->set_category_id(1);
    car->set_mounts_type_id(301);
    car->set_mounts_id(mountsId);
    car->set_loads(seats);
    car->set_username(owner);
    car->set_nickname(owner);
    car->set_level(12);
    car->set_opened(opened);
    for (int seat = 0; seat < seats; ++seat) {
        auto* info = car->add_info();
        const bool taken = held && seat == 1;
        info->set_stat(taken ? 1 : 0);
        info->set_type(4);
        info->set_nickname(taken ? held : "");
        info->set_cost_coins(150);
    }
}

TEST_F(GiftsGui, TheCarParkShowsThreeCarsTheSelectedCarsSeatsAndTakesABid) {
    rig.Service().Push(LiveStartNotice("rtmp://127.0.0.1:9/nothing"));  // seats are taken only while live
    KQAVRoomMountsSofaStatNtf park;
    AddCar(&park, 88, kOwnNickname, 3, true, "丙");
    AddCar(&park, 7, "鲍勃", 8, true, nullptr);
    AddCar(&park, 9, "卡萝", 4, false, nullptr);
    Push(kqid::KQAVRoomMountsSofaStatNtf, park);
    const uint32_t car = PicturePixel(L"TransportTaxi\\301.png", 2, 2);
    const uint32_t carMiddle = PicturePixel(L"TransportTaxi\\301.png", 83, 50);
    const uint32_t none = PicturePixel(L"TransportTaxi\\unselect_default_pic.png", 2, 2);
    ASSERT_TRUE(rig.Click(kCarListX, kCarListY));
    ASSERT_TRUE(rig.AwaitScreen("carpark-three-cars", [&](const Screenshot& screen) {
        // The three car pictures side by side, the two open cars' seen through their select
        // buttons and the closed car's bare; the park's fill; the no-selection picture.
        for (int cell = 0; cell < 3; ++cell) {
            if (screen.Pixel(kGridLeft + cell * kCellStep + 2, kGridTop + 2) != car ||
                screen.Pixel(kGridLeft + cell * kCellStep + 83, kGridTop + 50) != carMiddle)
                return false;
        }
        return screen.Pixel(kFillX, kFillY) == kParkFill &&
               screen.Pixel(kParkLeft + 540 + 2, kParkTop + 100 + 2) == none;
    }));

    const uint32_t closed = PicturePixel(L"TransportTaxi\\auto_seat_btn_forbid.png", 57, 57);
    // A seat of 鲍勃's car is refused, the own user owning a car: the refusal goes to the chat,
    // which lies under the park, and is said over the seat clicked (here over the gap above the
    // second row), until the next click.
    ASSERT_TRUE(rig.Click(kGridLeft + kCellStep + 83, kGridTop + 40));
    const Kite2DPoint refused = SeatPanel(4);
    const int gap = (115 - 8) * (16 - 4);
    auto gapFill = [&](const Screenshot& screen) {
        return screen.Count(kParkFill, refused.x + 4, refused.y - 16, refused.x + 111, refused.y - 4);
    };
    ASSERT_TRUE(rig.AwaitScreen("carpark-other-car", [&](const Screenshot& screen) {
        return screen.Pixel(refused.x + 57, refused.y + 100) != closed && gapFill(screen) == gap;
    }));
    ASSERT_TRUE(rig.Click(refused.x + 57, refused.y + 57));
    ASSERT_TRUE(rig.AwaitScreen("carpark-refused", [&](const Screenshot& screen) {
        return gapFill(screen) == 0 &&
               screen.CountNear(0xFFFFFF, 40, refused.x + 4, refused.y - 22, refused.x + 111, refused.y - 2) > 40;
    }));
    ASSERT_TRUE(rig.Click(kFillX, kFillY));
    ASSERT_TRUE(
        rig.AwaitScreen("carpark-refusal-gone", [&](const Screenshot& screen) { return gapFill(screen) == gap; }));

    // The own car, three seats: seats 0 to 2 open, seat 1 held under its cover, 3 to 7 closed
    // pictures; the no-selection picture goes.
    ASSERT_TRUE(rig.Click(kGridLeft + 83, kGridTop + 40));
    const uint32_t held = PicturePixel(L"TransportTaxi\\auto_seat_cover.png", 100, 100);
    ASSERT_TRUE(rig.AwaitScreen("carpark-selected", [&](const Screenshot& screen) {
        for (int i = 3; i < 8; ++i) {
            const Kite2DPoint p = SeatPanel(i);
            if (screen.Pixel(p.x + 57, p.y + 100) != closed) return false;
        }
        const Kite2DPoint free = SeatPanel(0), taken = SeatPanel(1);
        return screen.Pixel(free.x + 57, free.y + 100) != closed && screen.Pixel(free.x + 57, free.y + 100) != held &&
               screen.Count(held, taken.x, taken.y, taken.x + 115, taken.y + 115) > 5000 &&
               screen.Pixel(kParkLeft + 540 + 2, kParkTop + 100 + 2) != none;
    }));

    // A bid on the free seat 2 of the own car.
    const Kite2DPoint seat = SeatPanel(2);
    ASSERT_TRUE(rig.Click(seat.x + 57, seat.y + 57));
    const uint32_t dialog = PicturePixel(L"TransportTaxi\\occupy_seat_bg.png", 5, 60);
    const int dialogLeft = seat.x + 115 - 195, dialogTop = seat.y - 112;
    ASSERT_TRUE(rig.AwaitScreen("carpark-bid", [&](const Screenshot& screen) {
        return screen.Pixel(dialogLeft + 5, dialogTop + 60) == dialog;
    }));
    {
        // Its two figures are named to their left, as the paid seats' are: the least bid (at 90,
        // 10) and the own bid in the edit (at 90, 33).
        const Screenshot screen(kShots / "carpark-bid.png");
        for (int top : {10, 33})
            EXPECT_GT(
                screen.CountNear(0x6B5F7D, 40, dialogLeft + 10, dialogTop + top, dialogLeft + 88, dialogTop + top + 18),
                20)
                << "a label at " << top;
    }
    ASSERT_TRUE(rig.PointOutside());
    ASSERT_TRUE(rig.Click(dialogLeft + 195 - 185 + 87, dialogTop + 112 - 46 + 15));
    const auto bid = rig.Received<KQAVRoomMountsSofaKickoffReq>(kqid::KQAVRoomMountsSofaKickoffReq, 1, kRequestWithin);
    ASSERT_TRUE(bid);
    const KQAVRoomMountsSofaKickoffReq& request = *bid;
    EXPECT_EQ(88, request.mounts_id());
    EXPECT_EQ(2, request.index());
    EXPECT_EQ(150u, request.cost_coins());
}

TEST_F(GiftsGui, TenRedPacketsShowAndAClickOnOneGrabsItOnce) {
    // Each button wears the gift overlay over its picture.
    const uint32_t packet = PicturePixel(L"RedPacket\\a_gift.png", 2, 2);
    int before = -1;
    ASSERT_TRUE(rig.AwaitScreen("redpackets-before", [&](const Screenshot& screen) {
        before = screen.Count(packet, 0, 0, screen.Width(), screen.Height());
        return true;
    }));
    rig.Service().Push(RedPacketsNotice(10));
    int spotX = -1, spotY = -1;
    ASSERT_TRUE(rig.AwaitScreen("redpackets", [&](const Screenshot& screen) {
        // Some of the ten may cover others; together they show well beyond one button's worth.
        return screen.Count(packet, 0, 0, screen.Width(), screen.Height()) >= before + 2 * 40 * 40 &&
               FindSpot(screen, packet, &spotX, &spotY);
    }));
    ASSERT_TRUE(rig.Click(spotX, spotY));
    const auto grab = rig.Received<KQAVRoomRedEnvelopsGrabReq>(kqid::KQAVRoomRedEnvelopsGrabReq, 1, kRequestWithin);
    ASSERT_TRUE(grab);
    const KQAVRoomRedEnvelopsGrabReq& request = *grab;
    EXPECT_GE(request.index(), 0);
    EXPECT_LE(request.index(), 9);
    EXPECT_FALSE(rig.Service().WaitFor(kqid::KQAVRoomRedEnvelopsGrabReq, 2, std::chrono::seconds(2)).has_value());
    // Its reply left no grabs: the other nine go too.
    EXPECT_TRUE(rig.AwaitScreen("redpackets-grabbed", [&](const Screenshot& screen) {
        return screen.Count(packet, 0, 0, screen.Width(), screen.Height()) <= before;
    }));
}

// The gift panel's tabs, its first inventory cell (the rose, the lowest goods id held) with its
// count along the cell's foot, the rose's dialog above its cell with the arrow of the quantity
// picker, the send button and, when coins are short, the payment and exchange buttons; and the
// title bar's coins.
constexpr int kTabsY = 440 + 15, kGiftTabX = 184 + 18, kInventoryTabX = 184 + 100 + 18;
constexpr int kCountLeft = 184, kCountTop = 470 + 60 - 17, kCountRight = 184 + 60, kCountBottom = 470 + 60;
constexpr int kDialogLeft = 243, kDialogTop = 470 - 112;
constexpr int kArrowX = kDialogLeft + 182 + 8, kArrowY = kDialogTop + 30 + 8;
constexpr int kSendLeft = kDialogLeft + 172, kSendTop = kDialogTop + 83;
constexpr int kDialogCloseX = kDialogLeft + 236 - 23 + 11, kDialogCloseY = kDialogTop + 1 + 10;
constexpr int kPaymentLeft = kDialogLeft + 32, kExchangeLeft = kDialogLeft + 236 - 90, kShortTop = kDialogTop + 66;
constexpr int kCoinsLeft = RoomGuiRig::kWidth - 260, kCoinsTop = 18, kCoinsRight = kCoinsLeft + 200, kCoinsBottom = 36;
// The timed gift's cell, first in the grid, and its dialog's send button.
constexpr int kTimedCellX = 184 + 26, kTimedSendX = 184 + 172 + 29, kTimedSendY = kDialogTop + 83 + 12;

// The pixels of a rectangle of a grab, to tell whether it changed since.
std::vector<uint32_t> Patch(const Screenshot& screen, int left, int top, int right, int bottom) {
    std::vector<uint32_t> pixels;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) pixels.push_back(screen.Pixel(x, y));
    return pixels;
}

// A text drawn anew in white over a rectangle: it differs from `before`, and its ink is as wide as
// the room window makes `text`.
bool ShowsNewText(const Screenshot& screen, const std::vector<uint32_t>& before, ProductPictures& pictures,
                  const std::wstring& text, int left, int top, int right, int bottom) {
    const int width = pictures.TextWidth(text);
    const int ink = screen.SpanNear(0xFFFFFF, 80, left, top, right, bottom);
    return Patch(screen, left, top, right, bottom) != before && ink >= width - 4 && ink <= width + 1;
}

TEST_F(GiftsGui, TheGiftsReplyShowsInTheInventoryAndTheTitleAndAShortageSendsNothing) {
    // The service answers the rose only when the test says so.
    rig.Service().On(kqid::KQAVRoomGiftReq, [](kqpeer::PeerConnection&, const kqpeer::Frame&) {});
    rig.Service().Answer(
        kqid::KQAVRoomRQGiftReq,
        {kqpeer::OutFrame::ReplyTo(kqid::KQAVRoomRQGiftReq, ResultOnly(kqid::ReplyIdOf(kqid::KQAVRoomRQGiftReq), 0))});
    const uint32_t send = PicturePixel(L"Btn\\giving_button.png", 50, 20);
    auto openRose = [&](const std::string& shot) {
        return rig.Click(kGiftTabX, kTabsY) && rig.Click(kRoseCellX, kRoseCellY) &&
               rig.AwaitScreen(shot, [&](const Screenshot& screen) {
                   return screen.Count(send, kSendLeft, kSendTop, kSendLeft + 59, kSendTop + 25) > 500;
               });
    };
    ASSERT_TRUE(openRose("gift-rose"));
    ASSERT_TRUE(rig.Click(kSendLeft + 29, kSendTop + 12));
    ASSERT_TRUE(rig.Service().WaitFor(kqid::KQAVRoomGiftReq, 1, kRequestWithin).has_value());

    // The inventory holds seven roses until the reply comes. The dialog stays open after a send
    // and lies over the tabs.
    const uint32_t cell = PicturePixel(L"Pic\\kucun_hoverframe.png", 30, 20);  // above the count's band
    std::vector<uint32_t> count, coins;
    ASSERT_TRUE(rig.Click(kDialogCloseX, kDialogCloseY));
    ASSERT_TRUE(rig.Click(kInventoryTabX, kTabsY));
    ASSERT_TRUE(rig.AwaitScreen("inventory-before", [&](const Screenshot& screen) {
        count = Patch(screen, kCountLeft, kCountTop, kCountRight, kCountBottom);
        coins = Patch(screen, kCoinsLeft, kCoinsTop, kCoinsRight, kCoinsBottom);
        return screen.Count(cell, kCountLeft, 470, kCountRight, 470 + 60) > 500 &&
               screen.SpanNear(0xFFFFFF, 80, kCountLeft, kCountTop, kCountRight, kCountBottom) > 0;
    }));
    KQAVRoomGiftAck reply;
    reply.set_result(0);
    reply.set_giftid(3001);
    reply.set_giftcount(6);
    reply.set_leftcoins(4990);
    ASSERT_TRUE(rig.Service().Push(kqpeer::OutFrame::ReplyTo(kqid::KQAVRoomGiftReq, reply.SerializeAsString())));
    // The shown page reads its counts every second, the title bar its coins likewise.
    EXPECT_TRUE(rig.AwaitScreen("inventory", [&](const Screenshot& screen) {
        return ShowsNewText(screen, count, pictures, L"6", kCountLeft, kCountTop, kCountRight, kCountBottom) &&
               ShowsNewText(screen, coins, pictures, FormatMoney(4990), kCoinsLeft, kCoinsTop, kCoinsRight,
                            kCoinsBottom);
    }));

    // 9,999 roses from the quantity picker cost far more than the 4,990 coins left: the dialog
    // offers the payment and exchange pages instead of sending.
    ASSERT_TRUE(openRose("gift-rose-again"));
    ASSERT_TRUE(rig.Click(kArrowX, kArrowY));
    const uint32_t most = PicturePixel(L"Btn\\numb9999_normal.png", 85, 16);
    int x = -1, y = -1;
    ASSERT_TRUE(
        rig.AwaitScreen("gift-picker", [&](const Screenshot& screen) { return FindSpot(screen, most, &x, &y); }));
    ASSERT_TRUE(rig.Click(x, y));
    ASSERT_TRUE(rig.Click(kSendLeft + 29, kSendTop + 12));
    const uint32_t payment = PicturePixel(L"Btn\\giving_payment_button.png", 50, 20);
    const uint32_t exchange = PicturePixel(L"Btn\\giving_exchange_button.png", 50, 20);
    EXPECT_TRUE(rig.AwaitScreen("gift-shortage", [&](const Screenshot& screen) {
        return screen.Count(payment, kPaymentLeft, kShortTop, kPaymentLeft + 59, kShortTop + 25) > 500 &&
               screen.Count(exchange, kExchangeLeft, kShortTop, kExchangeLeft + 59, kShortTop + 25) > 500 &&
               screen.Count(send, kSendLeft, kSendTop, kSendLeft + 59, kSendTop + 25) == 0;
    }));

    // The timed gift goes as its own request; the worker sends in order, so once it came no rose
    // followed the first.
    ASSERT_TRUE(rig.Click(kTimedCellX, kRoseCellY));
    ASSERT_TRUE(rig.AwaitScreen("gift-timed", [&](const Screenshot& screen) {
        return screen.Count(send, kTimedSendX - 29, kTimedSendY - 12, kTimedSendX + 30, kTimedSendY + 13) > 500;
    }));
    ASSERT_TRUE(rig.Click(kTimedSendX, kTimedSendY));
    const auto timed = rig.Received<KQAVRoomRQGiftReq>(kqid::KQAVRoomRQGiftReq, 1, kRequestWithin);
    ASSERT_TRUE(timed);
    const KQAVRoomRQGiftReq& request = *timed;
    EXPECT_EQ("anchor001", request.to_username());
    const std::vector<uint32_t> ids = ReceivedIds(rig.Service());
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), kqid::KQAVRoomGiftReq));
}

// The big seat table's middle seat, and the one to its left (the one to its right mirrors it).
constexpr int kMiddleSeatX = 424, kMiddleSeatY = RoomGuiRig::kHeight - 20 - 116 + 51;
constexpr int kOtherSeatX = 424 - (480 - 40) / 4, kOtherSeatY = RoomGuiRig::kHeight - 20 - 93 + 40;
// The holders' avatars on the first seat (72 x 63 at 196, 641) and the middle one (116 x 102 at
// 366, 602), and the middle holder's nickname along its foot.
constexpr int kFirstAvatarX = (196 + 196 + 72 - 38) / 2, kFirstAvatarY = 641 + 13;
constexpr int kMiddleAvatarX = (366 + 366 + 116 - 38) / 2 + 1, kMiddleAvatarY = 602 + 19;
constexpr int kMiddleNameLeft = 366, kMiddleNameTop = 704 - 3, kMiddleNameRight = 366 + 116,
              kMiddleNameBottom = 704 + 15;

// The service's notice that `holder` took paid seat `index` from `displaced` for 100 coins.
KQAVRoomSofaKickoffExNtf SeatKick(int index, const char* displaced, const char* holder) {
    KQAVRoomSofaKickoffExNtf kick;
    kick.set_index(index);
    kick.set_src_nickname(displaced);
    kick.set_dst_nickname(holder);
    kick.set_lefttime(60);
    kick.set_avatar("");
    kick.set_cost_coins(100);
    return kick;
}

TEST_F(GiftsGui, TheRoseAndABidForTheMiddleSeatReachThePeerByClicks) {
    rig.Service().Push(LiveStartNotice("rtmp://127.0.0.1:9/nothing"));  // seats are taken only while live
    ASSERT_TRUE(rig.Click(kRoseCellX, kRoseCellY));
    const uint32_t send = PicturePixel(L"Btn\\giving_button.png", 2, 2);
    int x = -1, y = -1;
    ASSERT_TRUE(
        rig.AwaitScreen("gift-dialog", [&](const Screenshot& screen) { return FindSpot(screen, send, &x, &y); }));
    {
        // "价值：" stays on its line (from 52 to 70 of the dialog, whose send button stands at
        // 172, 83): nothing of it wraps into the row beneath.
        const Screenshot screen(kShots / "gift-dialog.png");
        const int left = x - 2 - 172, top = y - 2 - 83;
        EXPECT_EQ(0, screen.CountNear(0x505050, 60, left + 76, top + 70, left + 106, top + 82));
    }
    // Each pop-up's button takes the click of a pointer that comes straight from outside the room
    // window, with no move over the pop-up first.
    ASSERT_TRUE(rig.PointOutside());
    ASSERT_TRUE(rig.Click(x, y));
    const auto sent = rig.Received<KQAVRoomGiftReq>(kqid::KQAVRoomGiftReq, 1, kRequestWithin);
    ASSERT_TRUE(sent);
    const KQAVRoomGiftReq& gift = *sent;
    EXPECT_EQ("anchor001", gift.to_username());
    EXPECT_EQ("主播一", gift.to_nickname());
    EXPECT_EQ(3001, gift.giftid());
    EXPECT_EQ(1, gift.giftcount());

    ASSERT_TRUE(rig.Click(kMiddleSeatX, kMiddleSeatY));
    const uint32_t take = PicturePixel(L"PayTable\\qiang_button.png", 2, 2);
    ASSERT_TRUE(rig.AwaitScreen("seat-bid", [&](const Screenshot& screen) { return FindSpot(screen, take, &x, &y); }));
    ASSERT_TRUE(rig.PointOutside());
    ASSERT_TRUE(rig.Click(x, y));
    const auto bid = rig.Received<KQAVRoomSofaKickoffExReq>(kqid::KQAVRoomSofaKickoffExReq, 1, kRequestWithin);
    ASSERT_TRUE(bid);
    const KQAVRoomSofaKickoffExReq& request = *bid;
    EXPECT_EQ(2, request.index());
    EXPECT_EQ(100u, request.cost_coins());

    // The service seats the own user there, under the own nickname and, while the own picture has
    // not come, the default avatar: no seat opens the bid dialog any more.
    Push(kqid::KQAVRoomSofaKickoffExNtf, SeatKick(2, "", kOwnNickname));
    const int ownName = pictures.TextWidth(L"画面测试");
    const uint32_t avatar = PicturePixel(L"Pic\\avatar_default.png", 25, 25);
    ASSERT_TRUE(rig.AwaitScreen("seat-own", [&](const Screenshot& screen) {
        const int ink =
            screen.SpanNear(0xFFFFFF, 80, kMiddleNameLeft, kMiddleNameTop, kMiddleNameRight, kMiddleNameBottom);
        return !FindSpot(screen, take, &x, &y) && ink >= ownName - 4 && ink <= ownName + 1 &&
               screen.Count(avatar, kMiddleAvatarX, kMiddleAvatarY, kMiddleAvatarX + 38, kMiddleAvatarY + 38) > 500;
    }));
    ASSERT_TRUE(rig.Click(kOtherSeatX, kOtherSeatY));
    ASSERT_TRUE(
        rig.AwaitScreen("seat-own-click", [&](const Screenshot& screen) { return !FindSpot(screen, take, &x, &y); }));

    // Another user takes the first seat, then throws the own user out. The UFO that carries the own
    // user off passes in a moment; what lasts is the outcome: both holders show, the middle seat
    // under the new holder's name, its avatar whole once the UFO and its beam have gone, and seats
    // take bids again.
    Push(kqid::KQAVRoomSofaKickoffExNtf, SeatKick(0, "", "卡萝"));
    Push(kqid::KQAVRoomSofaKickoffExNtf, SeatKick(2, kOwnNickname, "鲍勃"));
    const int newName = pictures.TextWidth(L"鲍勃");
    EXPECT_TRUE(rig.AwaitScreen(
        "seat-kicked",
        [&](const Screenshot& screen) {
            const int ink =
                screen.SpanNear(0xFFFFFF, 80, kMiddleNameLeft, kMiddleNameTop, kMiddleNameRight, kMiddleNameBottom);
            return screen.Count(avatar, kFirstAvatarX, kFirstAvatarY, kFirstAvatarX + 38, kFirstAvatarY + 38) > 500 &&
                   screen.Count(avatar, kMiddleAvatarX, kMiddleAvatarY, kMiddleAvatarX + 38, kMiddleAvatarY + 38) >
                       500 &&
                   ink >= newName - 4 && ink <= newName + 1;
        },
        std::chrono::seconds(10)));
    // Another seat than the last click's: two clicks on one spot in a short while are a double
    // click.
    ASSERT_TRUE(rig.Click(kMiddleSeatX + (kMiddleSeatX - kOtherSeatX), kOtherSeatY));
    EXPECT_TRUE(
        rig.AwaitScreen("seat-bid-again", [&](const Screenshot& screen) { return FindSpot(screen, take, &x, &y); }));
}

// The viewer list and the ranking, docked at the left of a room without a game.
constexpr int kRankingTop = 40, kRankingBottom = 253, kViewersTop = 257, kListsRight = 180;

TEST_F(GiftsGui, ViewersRankingTheRedDiamondNoticeAndANewCardShow) {
    KQAVRoomUserListNtf viewers;
    viewers.set_type(1);  // joined
    for (const auto& [account, level] : {std::pair{"v1", 12}, {"v2", 5}, {"v3", 1}}) {
        auto* user = viewers.add_users();
        user->set_username(account);
        user->set_nickname(std::string("观众") + account);
        auto* rich = user->add_levels();
        rich->set_type(1);
        rich->set_level(level);
    }
    Push(kqid::KQAVRoomUserListNtf, viewers);
    KQAVRoomUserContributionNtf ranking;
    for (const auto& [account, level] : {std::pair{"v1", 12}, {"v2", 5}}) {
        auto* entry = ranking.add_current_ranking();
        entry->set_username(account);
        entry->set_nickname(std::string("观众") + account);
        entry->set_level(level);
        entry->set_contributions(level * 1000);
    }
    Push(kqid::KQAVRoomUserContributionNtf, ranking);
    // From level 10 on the halo covers the level picture.
    const uint32_t twelve = PicturePixel(L"Vip\\halo.png", 2, 2);
    const uint32_t five = PicturePixel(L"Vip\\level_5.png", 2, 2);
    EXPECT_TRUE(rig.AwaitScreen("viewers-ranking", [&](const Screenshot& screen) {
        for (uint32_t level : {twelve, five}) {
            if (screen.Count(level, 0, kViewersTop, kListsRight, RoomGuiRig::kHeight) < 50) return false;
            if (screen.Count(level, 0, kRankingTop, kListsRight, kRankingBottom) < 50) return false;
        }
        return true;
    }));

    KQAVRoomDiamondGiftNtf diamonds;
    diamonds.set_diamond_id(1);
    diamonds.set_increcount(1);
    diamonds.set_rq_count(25);
    diamonds.set_from_nickname("鲍勃");
    diamonds.set_to_nickname("主播一");
    const uint32_t diamond = PicturePixel(L"Btn\\25_effect.png", 2, 2);
    // The notice is up for three seconds: it is caught at the paint that draws it.
    EXPECT_TRUE(rig.AwaitPaintedScreen(
        "red-diamond", [&] { Push(kqid::KQAVRoomDiamondGiftNtf, diamonds); },
        [&](const Screenshot& screen) { return screen.Count(diamond, 0, 0, screen.Width(), screen.Height()) > 2000; }));

    KQAVRoomCardObtainNtf card;
    card.set_nickname(kOwnNickname);
    auto* part = card.add_cards();
    part->set_category_id(1);
    part->set_card_id(2);
    Push(kqid::KQAVRoomCardObtainNtf, card);
    const uint32_t notice = PicturePixel(L"Card\\get_card_bg.png", 2, 2);
    const uint32_t picture = PicturePixel(L"Card\\2.png", 2, 2);
    EXPECT_TRUE(rig.AwaitScreen("new-card", [&](const Screenshot& screen) {
        return screen.Count(notice, 0, 0, screen.Width(), screen.Height()) > 2000 &&
               screen.Count(picture, 0, 0, screen.Width(), screen.Height()) > 500;
    }));
}

// The own user card below the title bar's avatar, and the garage and card bag centred.
constexpr int kAvatarX = RoomGuiRig::kWidth - 328 + 4, kAvatarY = 8;
constexpr int kCardLeft = RoomGuiRig::kWidth - 328, kCardTop = 40;
constexpr int kGarageLeft = (RoomGuiRig::kWidth - 860) / 2, kGarageTop = (RoomGuiRig::kHeight - 506) / 2;

TEST_F(GiftsGui, TheUserCardOpensTheGarageWithTheDefaultCarAndTheCardBag) {
    // The progress bar's colour over three quarters of its width: 150,000 of 200,000.
    constexpr uint32_t kBar = 0xA8432A;
    const int barLeft = kCardLeft + 100, barRight = RoomGuiRig::kWidth - 30, barY = kCardTop + 62;  // above its text
    ASSERT_TRUE(rig.Click(kAvatarX, kAvatarY));
    EXPECT_TRUE(rig.AwaitScreen("user-card", [&](const Screenshot& screen) {
        const int bar = screen.Count(kBar, barLeft, barY, barRight, barY + 1);
        const int width = barRight - barLeft;
        return bar > width * 3 / 4 - 20 && bar < width * 3 / 4 + 20;
    }));
    ASSERT_TRUE(rig.Click(kCardLeft + 200 + 45, kCardTop + 140 + 13));
    const uint32_t cover = PicturePixel(L"Motoring\\current_car_cover.png", 2, 2);
    EXPECT_TRUE(rig.AwaitScreen("garage", [&](const Screenshot& screen) {
        return screen.Count(cover, kGarageLeft, kGarageTop, kGarageLeft + 860, kGarageTop + 506) > 1000;
    }));
    // Closing the garage sends the default car.
    ASSERT_TRUE(rig.Click(kGarageLeft + 860 - 15, kGarageTop + 15));
    const auto chosen = rig.Received<KQAVRoomSetDefaultMountsReq>(kqid::KQAVRoomSetDefaultMountsReq, 1, kRequestWithin);
    ASSERT_TRUE(chosen);
    const KQAVRoomSetDefaultMountsReq& request = *chosen;
    EXPECT_EQ(88, request.mounts_id());

    // The current car's cover lies over its cell's cancel button, (R - 81, B - 23), 76 x 21, but
    // takes no clicks: the cancel goes through, and the next close sends no car.
    auto openCard = [&](const std::string& shot) {
        return rig.Click(kAvatarX, kAvatarY) && rig.AwaitScreen(shot, [&](const Screenshot& screen) {
            return screen.Count(kBar, barLeft, barY, barRight, barY + 1) > 0;
        });
    };
    ASSERT_TRUE(openCard("user-card-garage"));
    ASSERT_TRUE(rig.Click(kCardLeft + 200 + 45, kCardTop + 140 + 13));
    int coverRight = -1, coverBottom = -1;
    ASSERT_TRUE(rig.AwaitScreen("garage-again", [&](const Screenshot& screen) {
        for (int y = kGarageTop; y < kGarageTop + 506; ++y)
            for (int x = kGarageLeft; x < kGarageLeft + 860; ++x)
                if (screen.Pixel(x, y) == cover) {
                    coverRight = std::max(coverRight, x + 1);
                    coverBottom = std::max(coverBottom, y + 1);
                }
        return coverRight > 0;
    }));
    ASSERT_TRUE(rig.Click(coverRight - 81 + 38, coverBottom - 23 + 10));
    EXPECT_TRUE(rig.AwaitScreen("garage-cancelled", [&](const Screenshot& screen) {
        return screen.Count(cover, kGarageLeft, kGarageTop, kGarageLeft + 860, kGarageTop + 506) == 0;
    }));
    ASSERT_TRUE(rig.Click(kGarageLeft + 860 - 15, kGarageTop + 15));
    const auto none = rig.Received<KQAVRoomSetDefaultMountsReq>(kqid::KQAVRoomSetDefaultMountsReq, 2, kRequestWithin);
    ASSERT_TRUE(none);
    EXPECT_EQ(-1, none->mounts_id());

    ASSERT_TRUE(openCard("user-card-again"));
    ASSERT_TRUE(rig.Click(kCardLeft + 100 + 45, kCardTop + 140 + 13));
    const uint32_t bag = PicturePixel(L"Card\\cardframe_bg.png", 2, 2);
    // Cards not owned yet lie under their cover.
    const uint32_t card = PicturePixel(L"Card\\card_unget_cover.png", 2, 2);
    EXPECT_TRUE(rig.AwaitScreen("card-bag", [&](const Screenshot& screen) {
        return screen.Count(bag, kGarageLeft, kGarageTop, kGarageLeft + 860, kGarageTop + 506) > 1000 &&
               screen.Count(card, kGarageLeft, kGarageTop, kGarageLeft + 860, kGarageTop + 506) > 3 * 1000;
    }));
}

// The jackpot's panels over the video of a room without a game (1024 x 738): the bar above the
// video (184, 41)-(664, 49), its filled middle from 6 in; the gauge, the banner, the detail
// button with the percent text, the own award and the top three of a new draw.
constexpr int kBarLeft = 184, kBarTop = 41, kBarRight = 664, kBarBottom = 49;
constexpr int kGaugeLeft = 180, kGaugeTop = 70;
constexpr int kBannerLeft = 317, kBannerTop = 80, kBannerRight = 317 + 389, kBannerBottom = 80 + 71;
// The percent's line ends above the detail picture's own caption, written under it in a light grey.
constexpr int kDetailLeft = 326, kDetailTop = 50, kPercentTop = 53, kPercentBottom = 72;
constexpr int kAwardLeft = 334, kAwardTop = 150, kAwardRight = 334 + 356, kAwardBottom = 150 + 403;
// Where the top three's pop-up (292, 150)-(731, 471) shows beside the award.
constexpr int kResultSpotLeft = 292, kResultSpotRight = 334, kResultTop = 150, kResultBottom = 471;

class JackpotGui : public GiftsGui {
protected:
    void SetUp() override {
        using namespace KQPReturnsPrize2Client;
        KQPlayerEnterAck entered;
        entered.set_result(0);
        rig.Jackpot().Answer(kqid::KQPlayerEnterReq,
                             {kqpeer::OutFrame::ReplyTo(kqid::KQPlayerEnterReq, entered.SerializeAsString())});
        ASSERT_NO_FATAL_FAILURE(GiftsGui::SetUp());
        // The help of the anchor list lies over the banner's place.
        ASSERT_TRUE(rig.DismissAnchorListHelp());
        const auto login =
            RoomGuiRig::ReceivedBy<KQPlayerEnterReq>(rig.Jackpot(), kqid::KQPlayerEnterReq, 1, kRequestWithin);
        ASSERT_TRUE(login);
        const KQPlayerEnterReq& request = *login;
        EXPECT_EQ(rig.Account(), request.username());
    }
    void JackpotPush(uint32_t id, const google::protobuf::MessageLite& notice) {
        rig.Jackpot().Push(kqpeer::OutFrame::Make(id, notice.SerializeAsString()));
    }
    void Win(const char* nickname, int type, uint32_t coins) {
        KQPReturnsPrize2Client::KQPUserReturnsPrizeNtf win;
        win.set_nickname(nickname);
        win.set_type(type);
        win.set_coins(coins);
        win.set_timestamp(1700000000);
        JackpotPush(kqid::KQPUserReturnsPrizeNtf, win);
    }
    void TopThree(const char* first) {
        KQPReturnsPrize2Client::KQPTopThreeWinnerNtf notice;
        auto* winner = notice.add_winner_list();
        winner->set_nickname(first);
        winner->set_type(1);
        winner->set_coins(1000);
        JackpotPush(kqid::KQPTopThreeWinnerNtf, notice);
    }
    bool ShowsResult(const Screenshot& screen) {
        const uint32_t result = PicturePixel(L"CJ\\notice_end_bg.png", 430, 315);
        return screen.Count(result, kResultSpotLeft, kResultTop, kResultSpotRight, kResultBottom) > 1000;
    }
};

TEST_F(JackpotGui, ProgressDetailsWinsAndTheTopThreeShow) {
    // The first top three after the log-in only fills the texts; the progress that follows it on
    // the same connection shows that it was handled.
    TopThree("一");
    KQPReturnsPrize2Client::KQPReturnsPrizeStatNtf progress;
    progress.set_ratecontributions(35);
    progress.set_ratereturnsprize(20);
    JackpotPush(kqid::KQPReturnsPrizeStatNtf, progress);
    // The bar's own background shows only beyond the filled part. (The pictures' fills are read
    // near their lower right corners, away from their names.)
    const uint32_t empty = PicturePixel(L"CJ\\youxibi_progress_bg.png", 470, 4);
    const uint32_t dial = PicturePixel(L"CJ\\caijin_progress_bg.png", 110, 100);
    // 35 % of the 468 pixels between the caps; the right cap follows.
    const int filledLeft = kBarLeft + 6, filledRight = filledLeft + (kBarRight - kBarLeft - 12) * 35 / 100;
    auto showsProgress = [&](const Screenshot& screen) {
        return screen.Count(empty, filledLeft, kBarTop, filledRight, kBarBottom) == 0 &&
               screen.Count(empty, filledRight + 20, kBarTop, kBarRight - 10, kBarBottom) >
                   (kBarRight - filledRight - 30) * 4 &&
               screen.Count(dial, kGaugeLeft, kGaugeTop, kGaugeLeft + 124, kGaugeTop + 110) > 2000;
    };
    ASSERT_TRUE(rig.AwaitScreen(
        "jackpot-progress", [&](const Screenshot& screen) { return showsProgress(screen) && !ShowsResult(screen); }));

    // Other users' wins go to the banner, one after another, each for three seconds; the pointer
    // over the bar shows the detail button and the percent for 1.2 s after its last move.
    Win("鲍勃", 1, 3000000000u);
    Win("卡萝", 2, 500);
    Win("戴夫", 3, 100);
    const uint32_t special = PicturePixel(L"CJ\\notice_special_bg.png", 380, 65);
    // The banner lies over the detail button's lower part: its fill is read beside its name, above.
    const uint32_t detail = PicturePixel(L"CJ\\progress_detail_btn.png", 190, 20);
    const int percentWidth = pictures.TextWidth(L"35%");
    int nudge = 0;
    bool anotherQueued = false;
    const auto pointAlongTheBar = [&] { rig.Point(kBarLeft + 200 + (++nudge % 2) * 10, (kBarTop + kBarBottom) / 2); };
    // Both show for a few seconds only: each paint is held while it is read.
    EXPECT_TRUE(rig.AwaitPaintedScreen("jackpot-details-banner", pointAlongTheBar, [&](const Screenshot& screen) {
        const int percent = screen.SpanNear(0xFFFFFF, 80, kDetailLeft, kPercentTop, kDetailLeft + 160, kPercentBottom);
        const bool banner = screen.Count(special, kBannerLeft, kBannerTop, kBannerRight, kBannerBottom) > 2000;
        const bool shown =
            showsProgress(screen) && banner &&
            screen.CountNear(0xFFFF94, 24, kBannerLeft, kBannerTop + 24, kBannerRight, kBannerTop + 46) > 20 &&
            screen.Count(detail, kDetailLeft, kDetailTop, kDetailLeft + 195, kDetailTop + 43) > 1000 &&
            percent >= percentWidth - 4 && percent <= percentWidth + 1;
        if (shown) return true;
        // Each try moves the pointer anew along the bar. On a slow machine the first win's turn
        // (the one with the special background) may pass before a try catches the percent: another
        // such win follows, one at a time.
        pointAlongTheBar();
        if (banner) {
            anotherQueued = false;
        } else if (!anotherQueued) {
            Win("鲍勃", 1, 3000000000u);
            anotherQueued = true;
        }
        return false;
    }));

    // The own win opens the award.
    Win(kOwnNickname, 2, 500);
    const uint32_t coin = PicturePixel(L"CJ\\ani_coin_get.png", 350, 395);
    EXPECT_TRUE(rig.AwaitScreen("jackpot-award", [&](const Screenshot& screen) {
        // Its prize text in red, "二等奖".
        return screen.Count(coin, kAwardLeft, kAwardTop, kAwardRight, kAwardBottom) > 20000 &&
               screen.CountNear(0xF42321, 24, kAwardLeft, kAwardTop + 240, kAwardRight - 20, kAwardTop + 288) > 20 &&
               !ShowsResult(screen);
    }));

    // The next top three opens its pop-up.
    TopThree("二");
    EXPECT_TRUE(rig.AwaitScreen("jackpot-result", [&](const Screenshot& screen) { return ShowsResult(screen); }));
}

// The jackpot pushes its award and its top three whatever the user is doing. Over the red-packet
// make dialog they wait: the user's click on the dialog's confirm button, coming 0 to 300 ms after
// the push, still reaches it and the red packet goes out; then the pushed window shows, and Escape
// closes it.
class PushedOverDialogGui : public JackpotGui {
protected:
    PushedOverDialogGui() { ownCoins = 1000000; }  // enough for a red packet
    // Opens the make dialog through the video toolbar's app box (the toolbar's rightmost button;
    // the box's red-packet choice at 110, 80 in it) and waits until it shows.
    void OpenMakeDialog() {
        ASSERT_TRUE(rig.Click(664 - 20, 50 + 16));
        const uint32_t choice = pictures.Colour(L"Btn\\hongbao_app_btn.png");
        constexpr int kChoiceLeft = 664 - 260 + 110, kChoiceTop = 50 + 32 + 80;
        ASSERT_TRUE(rig.AwaitScreen("app-box", [&](const Screenshot& screen) {
            return screen.Count(choice, kChoiceLeft, kChoiceTop, kChoiceLeft + 40, kChoiceTop + 60) > 100;
        }));
        ASSERT_TRUE(rig.Click(kChoiceLeft + 20, kChoiceTop + 30));
        const uint32_t confirm = pictures.Colour(L"RedPacket\\hongbao_setting_confirm_btn.png");
        ASSERT_TRUE(rig.AwaitScreen("make-dialog", [&](const Screenshot& screen) {
            return screen.Count(confirm, kConfirmX - 42, kConfirmY - 15, kConfirmX + 43, kConfirmY + 16) > 500;
        }));
    }
    // The make dialog (430 x 335) centred in the room window, its confirm button's middle.
    static constexpr int kConfirmX = (RoomGuiRig::kWidth - 430) / 2 + 65 + 42;
    static constexpr int kConfirmY = (RoomGuiRig::kHeight + 335) / 2 - 60 + 15;
    bool ShowsAward(const Screenshot& screen) {
        const uint32_t coin = PicturePixel(L"CJ\\ani_coin_get.png", 350, 395);
        return screen.Count(coin, kAwardLeft, kAwardTop, kAwardRight, kAwardBottom) > 20000;
    }
};

TEST_F(PushedOverDialogGui, AClickOnTheOpenDialogReachesItWhenAPushedWindowArrivesJustBefore) {
    rig.Service().Push(LiveStartNotice("rtmp://127.0.0.1:9/nothing"));  // red packets are made while live
    rig.Service().Answer(
        kqid::KQAVRoomRedEnvelopsGiveReq,
        {kqpeer::OutFrame::ReplyTo(kqid::KQAVRoomRedEnvelopsGiveReq, ResultOnly(kqid::KQAVRoomRedEnvelopsGiveAck, 0))});
    // The first top three after the log-in only fills the texts; the gauge that follows on the
    // same connection shows it was handled.
    TopThree("零");
    KQPReturnsPrize2Client::KQPReturnsPrizeStatNtf progress;
    progress.set_ratecontributions(35);
    progress.set_ratereturnsprize(20);
    JackpotPush(kqid::KQPReturnsPrizeStatNtf, progress);
    const uint32_t dial = PicturePixel(L"CJ\\caijin_progress_bg.png", 110, 100);
    ASSERT_TRUE(rig.AwaitScreen("jackpot-up", [&](const Screenshot& screen) {
        return screen.Count(dial, kGaugeLeft, kGaugeTop, kGaugeLeft + 124, kGaugeTop + 110) > 2000;
    }));

    struct Case {
        bool award;  // the own award, else the top three
        int offsetMs;
    };
    std::vector<Case> cases;
    for (bool award : {true, false})
        for (int offset : {0, 50, 100, 200, 300}) cases.push_back({award, offset});
    size_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.award ? "award" : "top three") << " " << c.offsetMs << " ms before");
        ASSERT_NO_FATAL_FAILURE(OpenMakeDialog());
        if (c.award)
            Win(kOwnNickname, 1, 1000);
        else
            TopThree("一");
        // The push and the user's click race by this much, as they do in a room.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.offsetMs));
        ASSERT_TRUE(rig.Click(kConfirmX, kConfirmY));
        const auto make =
            rig.Received<KQAVRoomRedEnvelopsGiveReq>(kqid::KQAVRoomRedEnvelopsGiveReq, ++made, kRequestWithin);
        ASSERT_TRUE(make) << "the click reached the dialog's confirm button";
        const auto shows = [&](const Screenshot& screen) { return c.award ? ShowsAward(screen) : ShowsResult(screen); };
        ASSERT_TRUE(rig.AwaitScreen("pushed-after-dialog", shows));
        ASSERT_TRUE(rig.Key("Escape"));
        ASSERT_TRUE(rig.AwaitScreen("pushed-closed", [&](const Screenshot& screen) { return !shows(screen); }));
    }
}

}  // namespace
