// What the room draws over the video and in its toolbar's pop-ups reads at 4.5:1 as it is drawn:
// each state reached as its user reaches it and painted with the draw-time judge listening (the
// scrolling bulletin's text over a bright video, the share menu's words on the menu).
#include "ReadableDraw.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/AnchorOverlays.h"
#include "panel/RoomState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct DrawnCase {
    const char* name;
    std::function<void(RoomUiRig&)> reach;
};

void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.name; }

class DrawnReadable : public testing::TestWithParam<DrawnCase> {
protected:
    DrawnReadable() {
        g_RoomState.selfNickName = L"观众甲";
        rig.root->ShowRoom(0, 0, 0, 0);
        // A bright picture with dark bars: the video behind what the room lays over it.
        std::vector<char> frame(64 * 48 * 3);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<char>(i / 3 % 16 < 3 ? 30 : 235);
        rig.root->UpdateVideoFrame(frame.data(), 64, 48, 0);
    }
    RoomUiRig rig;
};

TEST_P(DrawnReadable, EveryTextAndWordReads) {
    GetParam().reach(rig);
    std::map<std::string, std::string> faint;
    readable::ReadableDraw judge(rig.device,
                                 [&](const std::string& key, const std::string& line) { faint[key] = line; });
    rig.device.Render_SetDrawListener(&judge);
    rig.PaintAndSample(0, 0);
    rig.device.Render_SetDrawListener(nullptr);
    for (const auto& [key, line] : faint) ADD_FAILURE() << line;
    // Kept to look at when asked for (a folder in KQ_READABLE_SHOTS).
    if (const char* shots = std::getenv("KQ_READABLE_SHOTS")) {
        const std::string file = std::string(shots) + "/" + GetParam().name + ".png";
        cairo_surface_write_to_png(rig.device.System_GetBackBuffer(), file.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Room, DrawnReadable,
                         testing::Values(DrawnCase{"BulletinOverTheVideo",
                                                   [](RoomUiRig& rig) {
                                                       rig.root->ShowSystemNotice(30,
                                                                                  L"系统通知：今晚八点有新主播开播");
                                                       // The text scrolls in from the right edge, a pixel a paint.
                                                       rig.Timer(0, 240);
                                                   }},
                                         DrawnCase{"ShareMenu",
                                                   [](RoomUiRig& rig) {
                                                       // A new user's help of the anchor list lies over the toolbar
                                                       // until the list is opened once.
                                                       screen::Find<HelpCurrentAnchor>(*rig.root)->ShowWindow(0);
                                                       Kite2DWindows* share =
                                                           screen::WithPicture(*rig.root, L"share_btn.png");
                                                       ASSERT_NE(nullptr, share);
                                                       screen::Click(*share);
                                                   }}),
                         [](const testing::TestParamInfo<DrawnCase>& info) { return info.param.name; });

}  // namespace
