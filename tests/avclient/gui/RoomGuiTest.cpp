// The room client program on a private X display against the scripted room, grabbed in the states
// a viewer meets: loading, the room with a live stream, the lost connection, a gift animation in
// flight and a new skin. Each grab is kept under the tests' output folder ("roomgui-shots/") and
// checked at pixels that only that state paints.
#include "LiveStream.h"
#include "RoomGuiRig.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>

namespace {

// Places in the room window (1024 x 738), from the root panel's layout for a room without a game.
constexpr int kTitleBarHeight = 40;
constexpr uint32_t kTitleBand = 0x66;  // the title bar's black band, its opacity
constexpr int kLoadingLeft = RoomGuiRig::kWidth / 2 - 250, kLoadingTop = RoomGuiRig::kHeight / 2 - 250;
constexpr int kLoadingTextLeft = 100, kLoadingTextTop = RoomGuiRig::kHeight - 200;
constexpr int kLoadingTextRight = RoomGuiRig::kWidth - 100, kLoadingTextBottom = RoomGuiRig::kHeight - 174;
constexpr int kDisplayLeft = 184, kDisplayTop = 82, kDisplayRight = 664, kDisplayBottom = 440;
constexpr int kAvatarLeft = RoomGuiRig::kWidth - 328, kAvatarTop = 4;
constexpr int kSkinButtonX = RoomGuiRig::kWidth - 90 + 7, kSkinButtonY = 4 + 6;
// The disconnected notice's picture, centred in the room area.
constexpr int kNoticeLeft = (RoomGuiRig::kWidth - 256) / 2,
              kNoticeTop = (kTitleBarHeight + RoomGuiRig::kHeight - 256) / 2;
constexpr int kPickerLeft = RoomGuiRig::kWidth - 261, kPickerTop = kTitleBarHeight;
// Points where the panels let the skin through: between the viewer list and the video, and
// between the gift panel and the seats; in the chat column the skin shows under the chat panel's
// dark background.
constexpr int kBareSpots[][2] = {{182, 400}, {230, 606}};
constexpr int kChatSpot[2] = {900, 400};
constexpr uint32_t kChatShade = 0x33;
constexpr int kRoseSide = 30;  // a counted gift's picture, drawn once per point of the amount's shape
constexpr int kGiftsInARow = 5;

class RoomGui : public ::testing::Test {
protected:
    // A pixel of one of the product's pictures; every placeholder picture has a colour.
    uint32_t PicturePixel(const std::wstring& name, int x, int y) {
        const uint32_t rgb = pictures.Pixel(name.c_str(), x, y);
        EXPECT_NE(0u, rgb) << "no picture " << std::string(name.begin(), name.end());
        return rgb;
    }
    // The skin's own pixel at a point of the window: the background picture fills the window.
    uint32_t SkinPixel(int skin, int x, int y) {
        return PicturePixel(L"Skin\\" + std::to_wstring(skin) + L".png", x, y);
    }
    // The skin at a point, under a black shade of that opacity when there is one.
    bool ShowsSkinAt(const Screenshot& screen, int skin, int x, int y, uint32_t shade = 0) {
        const uint32_t bare = SkinPixel(skin, x, y);
        uint32_t shaded = 0;
        for (int shift : {0, 8, 16}) shaded |= (((bare >> shift) & 0xFF) * (255 - shade) / 255) << shift;
        return Near(screen.Pixel(x, y), shaded, shade != 0 ? 3 : 0);
    }
    // The skin at the bare spots, shaded likewise.
    bool ShowsSkin(const Screenshot& screen, int skin, uint32_t shade = 0) {
        for (const auto& spot : kBareSpots) {
            if (!ShowsSkinAt(screen, skin, spot[0], spot[1], shade)) return false;
        }
        const uint32_t chatShade = 255 - (255 - kChatShade) * (255 - shade) / 255;
        return ShowsSkinAt(screen, skin, kChatSpot[0], kChatSpot[1], chatShade);
    }
    // The disconnected notice hides the room's panels: the chat column shows the bare skin too.
    bool ShowsDisconnectedShade(const Screenshot& screen) {
        for (const auto& spot : kBareSpots) {
            if (!ShowsSkinAt(screen, 0, spot[0], spot[1], 0x8F)) return false;
        }
        return ShowsSkinAt(screen, 0, kChatSpot[0], kChatSpot[1], 0x8F);
    }
    void Push(uint32_t id, const google::protobuf::MessageLite& notice) {
        rig.Service().Push(kqpeer::OutFrame::Make(id, notice.SerializeAsString()));
    }

    ProductPictures pictures;
    RoomGuiRig rig;
};

// Light pixels (the white texts of the title bar) in a rectangle.
int LightPixels(const Screenshot& screen, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += Near(screen.Pixel(x, y), 0xFFFFFF, 40) ? 1 : 0;
    return count;
}

TEST_F(RoomGui, LoadingPanelStaysWhileTheRoomWithholdsItsEntryReply) {
    rig.Service().On(kqid::KQAVRoomEnterReq, [](kqpeer::PeerConnection&, const kqpeer::Frame&) {});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.Service().WaitFor(kqid::KQAVRoomEnterReq, 1, std::chrono::seconds(60)));
    const uint32_t loading = PicturePixel(L"Animation\\loading_wait.png", 10, 10);
    // The loading text's band lies on a flat part of the skin: any other colour there is text.
    const uint32_t bareBand = SkinPixel(0, kLoadingTextLeft, kLoadingTextTop);
    const int band = (kLoadingTextRight - kLoadingTextLeft) * (kLoadingTextBottom - kLoadingTextTop);
    const bool shown = rig.AwaitScreen("loading", [&](const Screenshot& screen) {
        const int text =
            band - screen.Count(bareBand, kLoadingTextLeft, kLoadingTextTop, kLoadingTextRight, kLoadingTextBottom);
        // The user's corner of the title bar shows only the band until the room shows.
        return screen.Pixel(kLoadingLeft + 10, kLoadingTop + 10) == loading && text > 20 &&
               ShowsSkinAt(screen, 0, kAvatarLeft + 4, kAvatarTop + 4, kTitleBand);
    });
    EXPECT_TRUE(shown);
}

TEST_F(RoomGui, TheRoomWindowOpensCentredOnTheScreen) {
    // The display (1280 x 800) has no window manager and no panel: the work area is the screen.
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());  // the window has its size by then
    int x = -1, y = -1;
    ASSERT_TRUE(rig.WindowPlace(&x, &y));
    EXPECT_EQ((1280 - RoomGuiRig::kWidth) / 2, x);
    EXPECT_EQ((800 - RoomGuiRig::kHeight) / 2, y);
}

TEST_F(RoomGui, RoomShowsTheTitleBarTheLiveStreamAndTheEmptyPanels) {
    LiveStream stream;
    ASSERT_TRUE(stream.Start("roomgui" + std::to_string(getpid())));
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    rig.Service().Push(LiveStartNotice(stream.Url()));
    const uint32_t avatar = PicturePixel(L"Pic\\avatar_default.png", 4, 4);
    // The test pattern's middle row, stretched over the display: the bars, each an eighth of the
    // picture wide, between its black edge and its counter.
    const int row = kDisplayTop + (kDisplayBottom - kDisplayTop) / 2;
    const uint32_t bars[] = {0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00};
    const bool shown = rig.AwaitScreen("room", [&](const Screenshot& screen) {
        for (int bar = 0; bar < 5; ++bar) {
            const int x = kDisplayLeft + (kDisplayRight - kDisplayLeft) * (2 * bar + 3) / 16;
            if (!Near(screen.Pixel(x, row), bars[bar], 48)) return false;
        }
        return screen.Pixel(kAvatarLeft + 4, kAvatarTop + 4) == avatar &&
               LightPixels(screen, kAvatarLeft + 48, 3, kAvatarLeft + 248, 36) > 20 && ShowsSkin(screen, 0);
    });
    EXPECT_TRUE(shown);
}

// A way for the room service to drop the client.
struct LostService {
    const char* name;
    void (RoomGuiRig::*cut)();
};

void PrintTo(const LostService& lost, std::ostream* out) { *out << lost.name; }

class ServiceLoss : public RoomGui, public ::testing::WithParamInterface<LostService> {};

TEST_P(ServiceLoss, CoversTheRoomWithTheReconnectingOrDisconnectedNotice) {
    const std::string shot = std::string("disconnected-") + GetParam().name;
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    ASSERT_TRUE(rig.AwaitScreen(shot + "-before", [&](const Screenshot& screen) { return ShowsSkin(screen, 0); }));
    (rig.*GetParam().cut)();
    const uint32_t notice = PicturePixel(L"Pic\\netdisconnect.png", 10, 10);
    const bool shown = rig.AwaitScreen(shot, [&](const Screenshot& screen) {
        // Both cover the room area below the title bar, which keeps its own band (black at 0x66):
        // the reconnecting shade in black at 0x50, the disconnected notice in black at 0x8F with
        // its picture.
        const bool titleBar = ShowsSkinAt(screen, 0, 600, kTitleBarHeight - 5, kTitleBand);
        const bool reconnecting = ShowsSkin(screen, 0, 0x50);
        const bool disconnected =
            ShowsDisconnectedShade(screen) && screen.Pixel(kNoticeLeft + 10, kNoticeTop + 10) == notice;
        return titleBar && (reconnecting || disconnected);
    });
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(RoomGui, ServiceLoss,
                         ::testing::Values(
                             // Nobody listens any more: every reconnect is refused.
                             LostService{"stopped", &RoomGuiRig::StopService},
                             // The service still accepts, but closes at once: the re-entry fails.
                             LostService{"closing", &RoomGuiRig::CloseConnections}),
                         [](const ::testing::TestParamInfo<LostService>& info) {
                             return std::string(info.param.name);
                         });

// The disconnected notice's text line, full width below its picture.
constexpr int kNoticeTextTop = (kTitleBarHeight + RoomGuiRig::kHeight) / 2 + 130;
constexpr int kNoticeTextBottom = kNoticeTextTop + 30;

TEST_F(RoomGui, AnOutageShowsTheReconnectingThenTheDisconnectedNoticeAndTheRoomAgain) {
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    ASSERT_TRUE(rig.AwaitScreen("outage-before", [&](const Screenshot& screen) { return ShowsSkin(screen, 0); }));
    rig.RefuseConnections();
    const uint32_t notice = PicturePixel(L"Pic\\netdisconnect.png", 10, 10);
    const auto disconnected = [&](const Screenshot& screen) {
        return ShowsDisconnectedShade(screen) && screen.Pixel(kNoticeLeft + 10, kNoticeTop + 10) == notice &&
               LightPixels(screen, 0, kNoticeTextTop, RoomGuiRig::kWidth, kNoticeTextBottom) > 100;
    };
    EXPECT_TRUE(rig.AwaitScreen("outage-reconnecting", [&](const Screenshot& screen) {
        return ShowsSkin(screen, 0, 0x50) && !disconnected(screen);
    }));
    // Ten attempts with their growing pauses come first: over a minute.
    EXPECT_TRUE(rig.AwaitScreen("outage-disconnected", disconnected, std::chrono::seconds(150)));
    rig.ResumeService();
    EXPECT_TRUE(rig.AwaitScreen("outage-room-again", [&](const Screenshot& screen) { return ShowsSkin(screen, 0); }));
}

// A gift notification whose gift plays an animation, and the picture that animation draws.
struct AnimatedGift {
    const char* name;
    int giftId;
    int count;
    const wchar_t* picture;
};

void PrintTo(const AnimatedGift& gift, std::ostream* out) { *out << gift.name; }

class GiftAnimation : public RoomGui, public ::testing::WithParamInterface<AnimatedGift> {};

TEST_P(GiftAnimation, PlaysOverTheRoom) {
    const AnimatedGift& animated = GetParam();
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    // The picture's own colour, away from the name written on it.
    const uint32_t sprite = PicturePixel(animated.picture, 2, 2);
    int before = -1;
    ASSERT_TRUE(rig.AwaitScreen(std::string("animation-") + animated.name + "-before", [&](const Screenshot& screen) {
        before = screen.Count(sprite, 0, 0, screen.Width(), screen.Height());
        return ShowsSkin(screen, 0);
    }));
    KQAVRProtocol::KQAVRoomGiftNtf gift;
    gift.set_from_username("bob");
    gift.set_from_nickname("鲍勃");
    gift.set_gift_id(animated.giftId);
    gift.set_gift_count(animated.count);
    gift.set_to_username("anchor001");
    gift.set_to_nickname("主播一");
    gift.set_curtime(static_cast<int32_t>(std::time(nullptr)));
    gift.set_upt_stores(false);
    // A few gifts in a row play one after the other. The animation passes: it is caught at the
    // paints that draw it, each read while the client waits.
    // A handful of roses' worth of the picture's colour beyond what the room showed before.
    const bool shown = rig.AwaitPaintedScreen(
        std::string("animation-") + animated.name,
        [&] {
            for (int i = 0; i < kGiftsInARow; ++i) Push(kqid::KQAVRoomGiftNtf, gift);
        },
        [&](const Screenshot& screen) {
            return screen.Count(sprite, 0, 0, screen.Width(), screen.Height()) > before + 5 * kRoseSide * kRoseSide / 4;
        });
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(RoomGui, GiftAnimation,
                         ::testing::Values(
                             // A counted amount: the roses fly into the shape of "50".
                             AnimatedGift{"counted", 3001, 50, L"Gift\\3001.png"},
                             // A big gift: the castle plays in the middle of the window.
                             AnimatedGift{"castle", 5003, 1, L"Animation\\castle_animation.png"}),
                         [](const ::testing::TestParamInfo<AnimatedGift>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RoomGui, SkinPickerChoiceRepaintsTheBackground) {
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    ASSERT_TRUE(rig.AwaitScreen("skin-before", [&](const Screenshot& screen) { return ShowsSkin(screen, 0); }));
    ASSERT_TRUE(rig.Click(kSkinButtonX, kSkinButtonY));
    // The picker's light title band, and the fourth skin's button on its first row in that skin's colour.
    constexpr int kChosen = 3;
    for (const auto& spot : kBareSpots) ASSERT_NE(SkinPixel(0, spot[0], spot[1]), SkinPixel(kChosen, spot[0], spot[1]));
    const int buttonX = kPickerLeft + 20 + 60 * kChosen, buttonY = kPickerTop + 60;
    ASSERT_TRUE(rig.AwaitScreen("skin-picker", [&](const Screenshot& screen) {
        return screen.Pixel(kPickerLeft + 200, kPickerTop + 5) == 0xF7F7F7 &&
               Near(screen.Pixel(buttonX + 20, buttonY + 20), SkinPixel(kChosen, 512, 200), 8);
    }));
    ASSERT_TRUE(rig.Click(buttonX + 20, buttonY + 20));
    const bool shown = rig.AwaitScreen("skin", [&](const Screenshot& screen) {
        return ShowsSkin(screen, kChosen) && screen.Pixel(kPickerLeft + 200, kPickerTop + 5) != 0xF7F7F7;
    });
    EXPECT_TRUE(shown);
}

// Under a window manager the room window moves by its title band, as the skinned dialogs move by
// their caption band; maximised, it stays where it is.
TEST_F(RoomGui, DraggingTheTitleBandMovesTheWindowUnlessItIsMaximised) {
    rig.ManageWindows();
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    ASSERT_TRUE(rig.AwaitScreen("band-before", [&](const Screenshot& screen) { return ShowsSkin(screen, 0); }));
    int x = -1, y = -1;
    ASSERT_TRUE(rig.WindowPlace(&x, &y));
    // The bare band between the logo and the anchor-list button; the move kept short of the
    // screen's edges, which the window manager makes sticky.
    constexpr int kBandX = 250, kBandY = kTitleBarHeight / 2;
    constexpr int kDx = 50, kDy = 5;
    ASSERT_TRUE(rig.ButtonDown(kBandX, kBandY));
    ASSERT_TRUE(rig.PointerBy(kDx, kDy));
    // The window manager takes the move over once the program asked it to, and follows the
    // pointer from its next motion on: the pointer stirs until the window stands where the drag
    // puts it, a bounded number of times.
    int movedX = -1, movedY = -1;
    bool moved = false;
    for (int stir = 0; stir < 100 && !moved; ++stir) {
        ASSERT_TRUE(rig.PointerBy(1, 0));
        ASSERT_TRUE(rig.PointerBy(-1, 0));
        moved = rig.WindowPlace(&movedX, &movedY) && movedX == x + kDx && movedY == y + kDy;
    }
    ASSERT_TRUE(rig.ButtonUp());
    EXPECT_TRUE(moved) << "from " << x << ", " << y << " to " << movedX << ", " << movedY;

    // Maximised (the title bar's maximise button), it fills the screen and a drag leaves it there.
    ASSERT_TRUE(rig.Click(RoomGuiRig::kWidth - 46 + 12, 10));
    constexpr int kFullWidth = 1280;
    ASSERT_TRUE(
        rig.AwaitScreen("band-maximised", [&](const Screenshot& screen) { return screen.Width() == kFullWidth; }));
    ASSERT_TRUE(rig.WindowPlace(&x, &y));
    ASSERT_TRUE(rig.ButtonDown(kBandX, kBandY));
    ASSERT_TRUE(rig.PointerBy(kDx, kDy));
    ASSERT_TRUE(rig.ButtonUp());
    // The skin button clicked after the drag opens its picker: the drag was handled before it.
    ASSERT_TRUE(rig.Click(kFullWidth - 90 + 7, 4 + 6));
    ASSERT_TRUE(rig.AwaitScreen("band-maximised-dragged", [&](const Screenshot& screen) {
        return screen.Pixel(kFullWidth - 261 + 200, kPickerTop + 5) == 0xF7F7F7;
    }));
    ASSERT_TRUE(rig.WindowPlace(&movedX, &movedY));
    EXPECT_EQ(x, movedX);
    EXPECT_EQ(y, movedY);
}

}  // namespace
