// The room worker's side and the window's side on the real root panel at once: the worker adds
// chat rows, fly-screen messages and anchor updates through the root operations, which take the
// render lock; the window's side ticks, paints and clicks under the same lock, as the room window
// delivers. Meant to be run under ThreadSanitizer too (scripts/sanitize.sh thread).
#include "RoomUiRig.h"

#include "chat/ChatContent.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/FlyScreenDisp.h"
#include "chat/PanelChatMsg.h"

#include "ChatBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr int kRows = 10000;

// What the room window's thread does between two messages of the worker.
void DeliverUiRound(RoomUiRig& rig, int round) {
    AVClientMainDlg& root = *rig.root;
    {
        Kite2DRenderLock lock(&root);
        for (unsigned id : {50u, static_cast<unsigned>(FlyScreenItem::kTimer), 1000u,
                            static_cast<unsigned>(CurrentAnchorDlg::kSearchTimer)})
            root.Delivery_Timer(id);
        // Over the chat list's rows, which the worker trims meanwhile, and a click on one.
        const Kite2DRect list = root.Chat()->PublicList().GetWindowRect();
        const Kite2DPoint point{list.left + 40, list.top + 10 + (round * 37) % std::max(1, list.Height() - 20)};
        root.Delivery_MouseMove(point);
        if (round % 4 == 0) {
            root.Delivery_LButtonDown(point);
            root.Delivery_LButtonUp(point);
        }
    }
    rig.PaintAndSample(0, 0);
}

TEST(ChatThreads, AWorkerAddsRowsLanesAndAnchorUpdatesWhileTheWindowTicksPaintsAndClicks) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    rig.root->OpenAnchorList();
    const std::string line = chat::BuildText("fan", "", 0xFFFFFFFF, 20, {{0, L"大家好"}, {1, L"FaceSmall\\3.png"}});
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kRows; ++i) {
            if (i % 10 == 0) {
                rig.root->AddChatPublic("fan", L"粉丝", 0, line);
            } else {
                rig.root->AddChatNotice(L"粉丝" + std::to_wstring(i) + L"进入房间");
            }
            if (i % 100 == 0) rig.root->AddFlyScreen(L"甲", Rich("fly " + std::to_string(i)));
            if (i % 25 == 0) {
                const std::string account = "anchor" + std::to_string(i % 7);
                rig.root->SetAnchorUserCount(account, i);
                rig.root->SetAnchorTableStatus(account, i % 2, 0);
            }
        }
        done = true;
    });
    for (int round = 0; !done; ++round) DeliverUiRound(rig, round);
    worker.join();

    Kite2DRenderLock lock(rig.root.get());
    EXPECT_EQ(PanelChatMsg::kRowLimit, rig.root->Chat()->PublicList().GetItemCount());
}

}  // namespace
