// The chat colour and size an anchor picked and the help it dismissed, saved through the room
// core's per-user ".db" file from one root panel and loaded into the next run's.
#include "ChatScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/AnchorOverlays.h"
#include "chat/ChatPickers.h"
#include "chat/PanelChatMsg.h"
#include "core/app/UserSettings.h"
#include "core/state/ClientState.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ChatSettings, PickedColourSizeAndDismissedHelpComeBackOnTheNextRun) {
    TempFolder folder;
    const UserSettings settings(folder.Wide(), L"KQAVClient");
    ClientState state;
    state.account = "alice";
    state.userType = 1;  // hosts keep their chat look
    {
        RoomUiRig rig;
        rig.root->ShowRoom(1, 0, 0, 0);
        const chatscreen::ChatOnScreen chat(*rig.root->Chat());
        chat.ColorPicker().OnLButtonClk(chatscreen::ColorCell(chat.ColorPicker(), 8).GetIDItem(), 0);
        chat.SizePicker().OnLButtonClk(chatscreen::Pictured(chat.SizePicker(), chatscreen::kMiddleSize).GetIDItem(), 0);
        rig.root->OpenAnchorList();
        rig.root->CloseAnchorList();
        ASSERT_EQ(1, settings.Save(state, *rig.root));
    }
    g_RoomSettings = RoomSettings{};

    RoomUiRig next;
    ClientState loaded;
    loaded.account = "alice";
    ASSERT_EQ(1, settings.Load(loaded, *next.root));
    next.root->ShowRoom(1, 0, 0, 0);
    const chatscreen::ChatOnScreen chat(*next.root->Chat());
    EXPECT_EQ(SelectFontColor::ColorAt(8), chat.PublicInput().GetTextColor());
    EXPECT_EQ(24, chat.PublicInput().GetTextHeight());
    EXPECT_EQ(24, chat.PrivateInput().GetTextHeight());
    EXPECT_FALSE(screen::Find<HelpCurrentAnchor>(*next.root)->IsShowWindow());
}

}  // namespace
