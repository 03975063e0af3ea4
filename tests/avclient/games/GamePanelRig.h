#pragma once
// The real root panel on an offscreen device with the room view in game mode, clicks delivered
// through the root as the room window delivers them, and what the panels posted, decoded.

#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "core/worker/PanelCommands.h"
#include "kite2d/Kite2DStatic.h"

#include "common/Utilities.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GamePanelRig : public RoomUiRig {
public:
    // The room at a table whose game of `gameType` runs.
    explicit GamePanelRig(int gameType, int ownTable = 0) { root->ShowRoom(ownTable, 0, 1, gameType); }

    // A left click on the window, as the pointer gives it: in its middle, a third from its top
    // (the root's car-list button lies over the lowest rows of the game panels).
    void Click(Kite2DWindows* window) {
        const Kite2DRect& r = window->GetWindowRect();
        const Kite2DPoint point((r.left + r.right) / 2, r.top + (r.bottom - r.top) / 3);
        root->Delivery_MouseMove(point);
        root->Delivery_LButtonDown(point);
        root->Delivery_LButtonUp(point);
    }

    // The codes posted since the last call, with their bodies.
    std::vector<std::pair<uint32_t, std::string>> TakePosted() {
        auto posted = commands.Posted();
        commands.Clear();
        return posted;
    }

    // The first body posted with that code since the last TakePosted, parsed.
    template <typename Message>
    static Message Parsed(const std::string& body) {
        Message message;
        message.ParseFromString(body);
        return message;
    }
};

inline std::string Utf8Of(const wchar_t* text) {
    std::string out;
    WideToUtf8(text ? text : L"", &out);
    return out;
}

inline std::string TextOf(const Kite2DStatic* label) { return Utf8Of(label->GetText()); }
