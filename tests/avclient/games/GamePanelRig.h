#pragma once
// The real root panel on an offscreen device with the room view in game mode, clicks delivered
// through the root as the room window delivers them, and what the panels posted, decoded; and the
// game panels' parts found as the user finds them: by picture, place and text.

#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "core/worker/PanelCommands.h"
#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DStatic.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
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

// The betting games' chip of 1,000, 5,000, 10,000 or 50,000 coins (i from 0).
inline Kite2DButton* Chip(const Kite2DWindows& panel, int i) {
    static const wchar_t* const kChips[] = {L"Btn\\1000_btn.png", L"Btn\\5000_btn.png", L"Btn\\10000_btn.png",
                                            L"Btn\\50000_btn.png"};
    return screen::FindPictured<Kite2DButton>(panel, kChips[i]);
}

// The auto-start and manual-start buttons of a game panel; the disabled one shows the mode in force.
inline Kite2DButton* AutoStartButton(const Kite2DWindows& panel) {
    return screen::FindPictured<Kite2DButton>(panel, L"Btn\\autostart.png");
}
inline Kite2DButton* ManualStartButton(const Kite2DWindows& panel) {
    return screen::FindPictured<Kite2DButton>(panel, L"Btn\\manualstart.png");
}

// A confirm tip's question (shown or not yet), and its confirm and cancel buttons.
inline std::wstring QuestionOf(const Kite2DWindows& tip) {
    const Kite2DStatic* question = screen::Find<Kite2DStatic>(tip);
    return question ? screen::TextOf(*question) : std::wstring();
}
inline Kite2DButton* ConfirmOf(const Kite2DWindows& tip) {
    return screen::FindPictured<Kite2DButton>(tip, L"current_small_btn.png");
}
inline Kite2DButton* CancelOf(const Kite2DWindows& tip) {
    return screen::FindPictured<Kite2DButton>(tip, L"cancel_small_btn.png");
}

// The texts one paint of the whole tree draws over `place` (shown or not), in drawing order.
inline std::vector<std::wstring> TextsOver(const Kite2DWindows& place) {
    return screen::ScreenReader(*const_cast<Kite2DWindows&>(place).GetAncestor()).TextsIn(place.GetWindowRect());
}

// True when a shown window below `panel` reads exactly `text`.
inline bool Reads(const Kite2DWindows& panel, std::wstring_view text) {
    for (const std::wstring& shown : screen::VisibleTexts(panel))
        if (shown == text) return true;
    return false;
}

// Of windows drawn alike side by side (the sides or stacks of a panel), the k-th from the left.
inline Kite2DWindows* FromLeft(std::vector<Kite2DWindows*> alike, size_t k) {
    std::stable_sort(alike.begin(), alike.end(), [](Kite2DWindows* a, Kite2DWindows* b) {
        return a->GetWindowRect().left < b->GetWindowRect().left;
    });
    return k < alike.size() ? alike[k] : nullptr;
}

// True when one paint of the tree draws the whack-a-mole plug-in's board over `place`: its header
// counts the players.
inline bool DrawsBoard(const Kite2DWindows& place) {
    for (const std::wstring& text : TextsOver(place))
        if (text.starts_with(L"参与游戏人数")) return true;
    return false;
}

// True when one paint of the tree of `window` draws this text / picture.
inline bool ShowsText(const Kite2DWindows& window, std::wstring_view text) {
    return screen::ScreenReader(*const_cast<Kite2DWindows&>(window).GetAncestor()).ShowsText(text);
}
