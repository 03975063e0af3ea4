// The video panel alone with a recording host: its toolbar drops the room's viewer list and
// ranking, and its app box opens the room's pop-ups.

#include "HostedPanelRig.h"

#include "panel/RoomState.h"
#include "ui/PanelVideo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HostedVideo : public ::testing::Test {
protected:
    void SetUp() override {
        // The panel is moved under the room's render lock, as the rig does when it adds a panel.
        Kite2DRenderLock lock(&hosted.room);
        video.SetWindowPos(184, 50, 664, 440);
    }

    HostedPanelRig hosted;
    // Declared after `hosted`, which makes the panel and owns it; the reference is good only as
    // long as the rig lives.
    PanelVideo& video = hosted.Add<PanelVideo>(hosted.host);
};

TEST_F(HostedVideo, ViewerAndRankingButtonsDropTheRoomsListsUnderThem) {
    // The two buttons show while a game runs.
    g_RoomState.gameRunning = 1;
    // The flag matters only while ShowControls decides which buttons to show. It is global, so it
    // is put back at once and does not reach other tests.
    video.ShowControls(0);
    g_RoomState.gameRunning = 0;
    Kite2DWindows& viewers = *screen::WithPicture(video, L"user_btn.png");
    Kite2DWindows& ranking = *screen::WithPicture(video, L"bangdan_btn.png");
    hosted.Click(viewers);
    hosted.Click(ranking);
    // Both lists are given the panel's right edge and the bottom of the button clicked; the first
    // argument tells viewers (0) from ranking (1).
    const std::string right = std::to_string(video.GetWindowRect().right);
    EXPECT_EQ((std::vector<std::string>{
                  "DropPlayerList(0," + right + "," + std::to_string(viewers.GetWindowRect().bottom) + ")",
                  "DropPlayerList(1," + right + "," + std::to_string(ranking.GetWindowRect().bottom) + ")"}),
              hosted.host.calls);
}

TEST_F(HostedVideo, AppBoxChoicesOpenTheRoomsPopups) {
    // Choice -1 follows anchorLive alone: settings when live, help when not, whether or not the
    // user is the anchor. Choice 8001 opens the tool gift itself for a receptionist and its help
    // otherwise.
    struct Case {
        int selfIsAnchor, anchorLive, selfIsReceptionist, choice;
        RoomPopup popup;
    } cases[] = {
        {0, 0, 0, 0, RoomPopup::HelpPK},
        {0, 0, 0, 3, RoomPopup::HelpDS},
        {0, 0, 0, 4, RoomPopup::HelpYJD},
        {1, 0, 0, 6, RoomPopup::HelpGopherbash},
        {1, 0, 0, 5, RoomPopup::HelpCQ},
        {0, 0, 0, 101, RoomPopup::HelpFull},
        {0, 0, 0, -1, RoomPopup::RedPacketHelp},
        {0, 1, 0, -1, RoomPopup::RedPacketSetting},
        {1, 0, 0, -1, RoomPopup::RedPacketHelp},
        {1, 1, 0, -1, RoomPopup::RedPacketSetting},
        {1, 0, 0, 8001, RoomPopup::HelpToolPresent},
        {1, 0, 1, 8001, RoomPopup::ToolPresent},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison below proves that a choice opens exactly one
        // pop-up.
        hosted.host.calls.clear();
        // All three flags are set each time, so no case inherits one from the case before.
        g_RoomState.selfIsAnchor = c.selfIsAnchor;
        g_RoomState.anchorLive = c.anchorLive;
        g_RoomState.selfIsReceptionist = c.selfIsReceptionist;
        video.OnAppBoxChoice(c.choice);
        EXPECT_EQ((std::vector<std::string>{RecordingHost::Popup(c.popup)}), hosted.host.calls) << c.choice;
    }
}

}  // namespace
