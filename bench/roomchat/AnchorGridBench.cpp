/*
 * Times refills of the anchor list's grid. The global g_RoomState is filled with made-up anchors,
 * the list is opened, and then the page's search timer is delivered by hand, each time followed by
 * a paint.
 */
#include "AnchorGridBench.h"

#include "RoomUiRig.h"

#include "chat/CurrentAnchorDlg.h"

#include <chrono>
#include <string>

namespace {

// Anchors on duty of every kind: a VIP room in ten, live in three, viewers spread out.
void PutAnchors(int count) {
    g_RoomState.anchors.clear();
    for (int i = 0; i < count; ++i) {
        const std::string key = "anchor" + std::to_string(i);
        AnchorEntry& e = g_RoomState.anchors[key];
        e.account = key;
        e.nickName = L"主播" + std::to_wstring(i);
        e.anchorType = i % 10 == 0 ? 3 : 1;
        e.tableStatus = i % 3 == 0 ? 1 : 0;
        e.tableGameKind = i % 30 == 0 ? 3 : 0;
        // 7919 and 5000 share no factor, so the first 5000 counts all differ: 0, 2919, 838 and so
        // on.
        e.userCount = (i * 7919) % 5000;
        e.current = 1;
    }
}

}  // namespace

double AnchorGridRefillMs(int anchors, int refills) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    PutAnchors(anchors);
    rig.root->OpenAnchorList();
    CurrentAnchorDlg& page = *rig.root->AnchorList();
    page.Search().ActiveWindow(1);
    // Painted once before the clock starts, so opening the page isn't charged to the refills.
    rig.PaintAndSample(500, 400);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < refills; ++i) {
        {
            Kite2DRenderLock lock(rig.root.get());
            rig.root->Delivery_Timer(CurrentAnchorDlg::kSearchTimer);
        }
        rig.PaintAndSample(500, 400);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // The divisor, so refills must be at least 1.
    return spent.count() / refills;
}
