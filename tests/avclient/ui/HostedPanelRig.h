#pragma once
// Panels on the offscreen device with the product's packs, each under a plain window in place of
// the room window and handed a recording host: what a panel asks of the room is all it can reach.
// Clicks go through the plain window as the room window delivers them.

#include "RecordingHost.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

#include <utility>

class HostedPanelRig {
public:
    HostedPanelRig() {
        static int master = 0;
        room.SetMasterHwnd(&master);
        room.Create(nullptr, &rig.device);
        Kite2DRenderLock lock(&room);
        room.MoveWindow(0, 0, RoomUiRig::kWidth, RoomUiRig::kHeight);
    }

    // A panel of type T, shown, made with `args` (the host among them where T takes one).
    template <class T, class... Args>
    T& Add(Args&&... args) {
        Kite2DRenderLock lock(&room);
        return *children.Add<T>(&room, true, std::forward<Args>(args)...);
    }
    void Click(const Kite2DWindows& w) { screen::Click(w); }

    RoomUiRig rig{false};
    Kite2DDialog room;
    RecordingHost host;
    OwnedChildren children;
};
