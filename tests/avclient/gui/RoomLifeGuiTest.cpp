// The room window put through a desktop's life, with and without a window manager: minimised with
// its own button or by the window manager and restored from the taskbar, covered by another window
// and uncovered, taken off the screen and put back. Each time it must show again what it showed:
// the room, and the whack-a-mole board the plug-in draws in it mid-round.
#include "RoomGuiRig.h"

#include "DesktopLife.h"
#include "GameServer.h"
#include "KQPAVRoom.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"
#include "MoleStartNotice.h"
#include "Screenshot.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kqpeer::OutFrame;
using kqtest::DesktopLife;
using kqtest::LifeStep;
namespace id = kqid;

// The title bar's minimise button (24 x 20, 70 from the right edge).
constexpr int kMinimiseX = RoomGuiRig::kWidth - 70 + 12, kMinimiseY = 10;
// The game panel beside the video: the board's place.
constexpr int kGameLeft = 0, kGameTop = 40, kGameRight = 621, kGameBottom = 738;
// The video's volume buttons at its right edge: shown while the pointer is over the video.
constexpr int kVolumeLeft = 632, kVolumeTop = 227, kVolumeRight = 662, kVolumeBottom = 383;

struct RoomShown {
    const char* name;
    bool moleRound;  // the whack-a-mole board mid-round over the game panel
};
// Named in the test list by its name alone.
void PrintTo(const RoomShown& shown, std::ostream* out) { *out << shown.name; }

class RoomLife : public ::testing::TestWithParam<std::tuple<RoomShown, bool>> {
protected:
    void Push(uint32_t messageId, const google::protobuf::MessageLite& notice) {
        rig.Service().Push(OutFrame::Make(messageId, notice.SerializeAsString()));
    }
    // Signs up for a round, which the game server then plays: two moles risen, a podium of two.
    void PlayMoleRound() {
        KQRoom_Dishu::KQDishuSignupAck signedUp;
        signedUp.set_result(0);
        rig.Service().Answer(id::KQDishuSignupReq,
                             {OutFrame::Make(id::KQDishuSignupAck, signedUp.SerializeAsString())});
        KQAVRProtocol::KQAVRoomCreateGameNtf created;
        created.set_gametype(6);
        Push(id::KQAVRoomCreateGameNtf, created);
        KQRoom_Dishu::KQDishuStatusNtf open;
        open.set_status(1);
        Push(id::KQDishuStatusNtf, open);
        // The sign-up button: ((L + R - 180) / 2, B - 180), 180 x 50.
        ASSERT_TRUE(rig.AwaitScreen("life-whackamole-signup", [&](const Screenshot& screen) {
            return screen.Count(pictures.Colour(L"Btn\\userregist_btn.png"), 220, 558, 400, 608) > 1000;
        }));
        ASSERT_TRUE(rig.Click(310, 583));
        ASSERT_TRUE(rig.Service().WaitFor(id::KQDishuSignupReq, 1, RoomGuiRig::kStateWithin).has_value());
        rig.Service().Push(MoleStartNotice(server.Port(), 7, "G7"));
        ASSERT_TRUE(server.WaitAuth().has_value());
        std::vector<int32_t> marks(18, 0);
        marks[8] = 1;
        marks[0] = 1;
        server.Push(kqgame::GameServer::Moles(marks));
        server.Push(kqgame::GameServer::Status(2, 30, 2, {{"鲍勃", 3, 1}, {"画面测试", 1, 2}}));
        ASSERT_TRUE(rig.AwaitScreen("life-whackamole-board", [&](const Screenshot& screen) {
            const auto shown = [&](const wchar_t* name) {
                return screen.Count(pictures.Colour(name), kGameLeft, kGameTop, kGameRight, kGameBottom) > 200;
            };
            return shown(L"Molekins\\Pic\\dishu_ico.png") && shown(L"Molekins\\Pic\\clearing_1_pic.png");
        }));
    }

    kqgame::GameServer server;
    ProductPictures pictures;
    RoomGuiRig rig;
};

TEST_P(RoomLife, ShowsTheRoomAgainAfterEachStep) {
    const auto& [shown, managed] = GetParam();
    server.SetAuth({0, 1, {}, std::nullopt});
    if (managed) rig.ManageWindows();
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.AwaitEntered());
    if (shown.moleRound) {
        ASSERT_NO_FATAL_FAILURE(PlayMoleRound());
    }
    // Out of the way of the panels it would light. The video lets its volume buttons go on its next
    // look at the pointer, which the picture before must wait for.
    ASSERT_TRUE(rig.PointOutside());
    ASSERT_TRUE(rig.AwaitScreen("life-pointer-away", [&](const Screenshot& screen) {
        return screen.Count(pictures.Colour(L"Volume\\vol_btn.png"), kVolumeLeft, kVolumeTop, kVolumeRight,
                            kVolumeBottom) == 0;
    }));
    const std::string window = rig.Window();
    ASSERT_NE("", window);
    DesktopLife life(rig.Display(), window);
    ASSERT_TRUE(life.Valid());
    const std::filesystem::path shots = std::filesystem::path(KQ_ROOMGUI_SHOTS) /
                                        (std::string("life-") + shown.name + (managed ? "-managed" : "-bare"));
    ASSERT_TRUE(life.TakeBefore(shots / "before.png"));

    std::vector<LifeStep> steps = kqtest::DesktopSteps(managed);
    if (managed) {
        // The room's own button, then the taskbar.
        steps.insert(steps.begin(), LifeStep{"own-minimise",
                                             [this](DesktopLife& l) {
                                                 return rig.Click(kMinimiseX, kMinimiseY) && l.AwaitViewable(false);
                                             },
                                             [this](DesktopLife& l) { return l.Restore() && rig.PointOutside(); }});
    }
    kqtest::LiveThrough(life, steps, shots);
}

INSTANTIATE_TEST_SUITE_P(RoomGui, RoomLife,
                         ::testing::Combine(::testing::Values(RoomShown{"room", false}, RoomShown{"whackamole", true}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<RoomShown, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Managed" : "Bare");
                         });

}  // namespace
