/*
 * Gives panel code shared helpers: two that create a control under a parent and set its pictures,
 * and one that sorts the on-duty anchors into three groups and joins them in one list. That list
 * points into g_RoomState.anchors, so use it before those entries change.
 */
#include "chat/PanelParts.h"

#include "panel/RoomState.h"

#include <algorithm>

namespace chat {

void MakeButton(Kite2DButton* button, Kite2DWindows* parent, const wchar_t* normal, const wchar_t* hover,
                const wchar_t* pressed) {
    button->Create(parent);
    button->SetBtnPic(normal, hover, pressed);
}

void MakePicture(Kite2DStatic* picture, Kite2DWindows* parent, const wchar_t* name) {
    picture->Create(parent);
    picture->SetBgPic(name);
}

std::vector<OrderedAnchor> OrderedAnchors(int first, int left) {
    std::vector<OrderedAnchor> groups[3];
    for (const auto& [key, a] : g_RoomState.anchors) {
        if (!a.current || a.anchorType == left) continue;
        // The type test wins: with first 2, a type 2 anchor goes to group 0 whatever its
        // tableStatus.
        groups[a.anchorType == first ? 0 : a.tableStatus ? 1 : 2].emplace_back(&key, &a);
    }
    std::vector<OrderedAnchor> ordered;
    for (auto& group : groups) {
        std::stable_sort(group.begin(), group.end(), [](const OrderedAnchor& a, const OrderedAnchor& b) {
            return static_cast<uint32_t>(a.second->userCount) > static_cast<uint32_t>(b.second->userCount);
        });
        ordered.insert(ordered.end(), group.begin(), group.end());
    }
    return ordered;
}

}  // namespace chat
