// The worker may call the root operations before the room window has created its panels: each
// then leaves everything alone, and the panels start empty once created.
#include "RoomUiRig.h"

#include "chat/PanelChatMsg.h"

#include "ChatBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The operations go to a bare root that is never created, while the rig's own root is created
// after them. Rows kept in anything the two roots share would turn up in the lists checked at the
// end.
TEST(UncreatedRoot, ChatFlyScreenPkAndVipOperationsDoNothingBeforeTheRootIsCreated) {
    // With false the rig does not create its root yet; that waits for the Create call below.
    RoomUiRig rig(false);
    AVClientMainDlg root;
    // The lambdas that use this line capture it by reference, so it has to outlive the table.
    const std::string line = Rich("hello");
    // Each entry makes one call with ordinary arguments, so the absent panels are the only unusual
    // condition. A new root operation that reaches these panels belongs in this table too.
    const std::vector<std::function<void(AVClientMainDlg&)>> operations = {
        [](AVClientMainDlg& r) { r.AddChatWelcome("anchor001"); },
        [](AVClientMainDlg& r) { r.AddChatNotice(L"甲进入房间"); },
        [&](AVClientMainDlg& r) { r.AddChatPublic("bob", L"鲍勃", 0, line); },
        [&](AVClientMainDlg& r) { r.AddChatPrivate("bob", L"鲍勃", "alice", L"爱丽丝", 0, line); },
        [](AVClientMainDlg& r) { r.AddGiftMessage(L"甲赠送给<乙>", 3001, 3, 0); },
        [](AVClientMainDlg& r) { r.AddChatRedPacketSchedule(L"甲", 0, 3, 300, 0); },
        [](AVClientMainDlg& r) { r.AddChatRedPacketGrab(L"甲", 1, 50, 1); },
        [](AVClientMainDlg& r) { r.AddChatRedPacketBack(500); },
        [](AVClientMainDlg& r) { r.AddChatCoinGiven(L"甲", 5, 300); },
        [](AVClientMainDlg& r) { r.AddChatSeatIncome(L"自己", 1, 2, 3); },
        [](AVClientMainDlg& r) { r.AddChatSeatKick(L"甲", L"乙"); },
        [](AVClientMainDlg& r) { r.AddChatRedDiamond("甲", 25); },
        [](AVClientMainDlg& r) { r.AddChatCardObtained(12, L"甲"); },
        [](AVClientMainDlg& r) { r.AddChatTaxiOpened(L"甲"); },
        [](AVClientMainDlg& r) { r.AddChatTaxiClosed(L"甲"); },
        [](AVClientMainDlg& r) { r.AddChatTaxiJoined(L"甲", L"乙"); },
        [](AVClientMainDlg& r) { r.AddChatTaxiKicked(L"甲", L"乙"); },
        [](AVClientMainDlg& r) { r.SetChatBanSeconds(30); },
        [](AVClientMainDlg& r) { r.SetChatTextHeight(2); },
        [](AVClientMainDlg& r) { r.SetChatTextColor(8); },
        [&](AVClientMainDlg& r) { r.AddFlyScreen(L"甲", line); },
        [](AVClientMainDlg& r) { r.AddFollowerChat(std::string("\x0a\x01x", 3)); },
        [](AVClientMainDlg& r) { r.SetPKStarted(1); },
        [](AVClientMainDlg& r) { r.SetPKActor(0, L"主播一", L"玫瑰：3朵"); },
        [](AVClientMainDlg& r) { r.SetPKPaused(0); },
        [](AVClientMainDlg& r) { r.SetPKEndCountdown(0, 60); },
        [](AVClientMainDlg& r) { r.SetPKEnded(0, 0); },
        [](AVClientMainDlg& r) { r.SetVIPRoomStatus("vip001", 6001, 2, 3); },
        [](AVClientMainDlg& r) { r.SetAnchorUserCount("anchor001", 9); },
    };
    // There is no check per call: an operation that touches an absent panel would bring the test
    // down here.
    for (const auto& operation : operations) operation(root);
    // Still null after all the calls, so none of them may create the chat panel on demand.
    EXPECT_EQ(nullptr, root.Chat());

    rig.Create();
    rig.root->ShowRoom(0, 0, 0, 0);
    // The lists are read under the render lock, which is held until the test ends.
    Kite2DRenderLock lock(rig.root.get());
    EXPECT_EQ(0, rig.root->Chat()->PublicList().GetItemCount());
    EXPECT_EQ(0, rig.root->Chat()->PrivateList().GetItemCount());
}

}  // namespace
