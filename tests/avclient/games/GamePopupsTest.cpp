// The games' help pop-ups in the real root panel: centred by the game box, closed by their button,
// and gone within one 10 ms tick once the user turns elsewhere.
#include "GamePanelRig.h"

#include "chat/PanelChatMsg.h"
#include "games/GamePopups.h"

#include <gtest/gtest.h>

namespace {

struct Help {
    RoomPopup popup;
    int width;
    int height;
};

class GameHelps : public testing::TestWithParam<Help> {
protected:
    GamePanelRig rig{0};
};

TEST_P(GameHelps, CloseByTheirButtonAndHideOnTheTickAfterLosingActivation) {
    const Help& h = GetParam();
    auto* help = dynamic_cast<GameHelpPopup*>(rig.root->Popup(h.popup));
    ASSERT_NE(nullptr, help);
    rig.root->ShowCentred(help, h.width, h.height);
    rig.Timer(10);
    ASSERT_TRUE(help->IsShowWindow());
    rig.Click(screen::Find<Kite2DButton>(*help));  // its one button closes it
    EXPECT_FALSE(help->IsShowWindow());

    rig.root->ShowCentred(help, h.width, h.height);
    rig.Timer(10);
    ASSERT_TRUE(help->IsShowWindow());
    rig.root->SetWndActive(rig.root->Chat());
    rig.Timer(10);
    EXPECT_FALSE(help->IsShowWindow());
}

INSTANTIATE_TEST_SUITE_P(Games, GameHelps,
                         testing::Values(Help{RoomPopup::HelpDS, 495, 219}, Help{RoomPopup::HelpYJD, 442, 333},
                                         Help{RoomPopup::HelpGopherbash, 426, 455}, Help{RoomPopup::HelpCQ, 463, 401},
                                         Help{RoomPopup::HelpFull, 310, 411},
                                         Help{RoomPopup::HelpToolPresent, 454, 320}));

}  // namespace
