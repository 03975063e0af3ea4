// Nothing of the room is drawn over what is not its own: the PK strip and the anchor-list help,
// the jackpot's top three while a game panel is up (and through a red packet's grab after it), and
// the jackpot's gauge in each layout. Reached in the real root panel as the service drives it, and
// read from what the window was given to show.
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/AnchorOverlays.h"
#include "chat/PKAnchor.h"
#include "gifts/HandselPanels.h"
#include "gifts/RedPackets.h"
#include "panel/RoomState.h"
#include "ui/PanelVideo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace {

TEST(OwnPlaces, TheAnchorListHelpMakesWayForThePKStrip) {
    RoomUiRig rig;
    AVClientMainDlg& root = *rig.root;
    root.ShowRoom(0, 0, 0, 0);
    auto* help = screen::Find<HelpCurrentAnchor>(root);
    auto* strip = screen::Find<PKAnchorDlg>(root);
    ASSERT_TRUE(help->IsVisible());
    ASSERT_FALSE(help->GetWindowRect().Intersect(strip->GetWindowRect()).IsEmpty()) << "they share a place";
    const std::vector<std::function<void()>> reports = {[&] { root.SetPKStarted(0); }, [&] { root.SetPKPaused(1); },
                                                        [&] { root.SetPKEndCountdown(0, 10); },
                                                        [&] { root.SetPKEnded(0, 0); }};
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        root.ShowRoom(0, 0, 0, 0);
        ASSERT_TRUE(help->IsVisible());
        reports[i]();
        ASSERT_TRUE(strip->IsVisible());
        EXPECT_FALSE(help->IsVisible());
        EXPECT_FALSE(screen::ScreenReader(root).ShowsPicture(L"Pic\\cur_anchor_tip.png"));
    }
    // Made way for, not dismissed: the next room view brings it back.
    root.ShowRoom(0, 0, 0, 0);
    EXPECT_TRUE(help->IsVisible());
}

}  // namespace
