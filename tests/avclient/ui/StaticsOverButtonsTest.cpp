// A label or picture that lies over a button lets the pointer through to the button, and a label's
// words are not written over the button's own. Swept over the room's labels and buttons in the
// states that fill its lists and show its panels: every label that lies over a button drawn before
// it within its own parent, shown or not (a label's showing is all the pointer asks of it here).
#include "ChatScreen.h"
#include "Legibility.h"
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/PanelChatMsg.h"
#include "games/ToolPresent.h"
#include "gifts/CardBag.h"
#include "gifts/HandselPanels.h"
#include "panel/RoomState.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DStatic.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Within(const Kite2DWindows* window, const Kite2DWindows* around) {
    for (const Kite2DWindows* w = window; w; w = w->GetParent())
        if (w == around) return true;
    return false;
}

std::string Name(const Kite2DWindows& w) {
    std::wstring name = screen::TextOf(w);
    if (name.empty()) name = screen::PictureOf(w);
    std::string utf8;
    WideToUtf8(name, &utf8);
    return utf8;
}

// A label and the button beneath it.
struct Over {
    Kite2DStatic* label;
    Kite2DButton* button;
};

// Every label over a button drawn before it, the button within the label's parent (a label inside
// a pop-up over the room's buttons has the pop-up beneath it to take the pointer).
std::vector<Over> LabelsOverButtons(const Kite2DWindows& root) {
    const std::vector<Kite2DWindows*> tree = screen::Tree(root);
    std::vector<Over> found;
    for (size_t j = 0; j < tree.size(); ++j) {
        auto* label = dynamic_cast<Kite2DStatic*>(tree[j]);
        if (!label || label->GetWindowRect().IsEmpty()) continue;
        for (size_t i = 0; i < j; ++i) {
            auto* button = dynamic_cast<Kite2DButton*>(tree[i]);
            if (!button || !Within(button, label->GetParent()) || Within(label, button)) continue;
            if (!button->GetWindowRect().Intersect(label->GetWindowRect()).IsEmpty()) found.push_back({label, button});
        }
    }
    return found;
}

// Whether the label, shown, takes the pointer anywhere over the button.
bool TakesThePointer(const Over& over) {
    Kite2DStatic& label = *over.label;
    const bool shown = label.IsShowWindow();
    label.ShowWindow(1);
    const Kite2DRect overlap = label.GetWindowRect().Intersect(over.button->GetWindowRect());
    bool takes = false;
    for (int x = overlap.left; x < overlap.right && !takes; x += 2)
        for (int y = overlap.top; y < overlap.bottom && !takes; y += 2) takes = label.HitTest({x, y}) == &label;
    label.ShowWindow(shown);
    return takes;
}

class StaticsOverButtons : public testing::Test {
protected:
    StaticsOverButtons() {
        g_RoomState.selfNickName = L"观众甲";
        rig.root->ShowRoom(0, 0, 0, 0);
    }

    // The room's states that fill its lists and show its panels and the labels on them.
    std::vector<std::pair<const char*, std::function<void()>>> States() {
        AVClientMainDlg& r = *rig.root;
        return {
            {"room with the jackpot's details and the chat's new-message count",
             [&] {
                 r.SetHandselProgress(35, 20);
                 const Kite2DRect& bar = roomscreen::Jackpot(r).progress->GetWindowRect();
                 r.Delivery_MouseMove({bar.left + 10, bar.top + 4});
                 rig.Timer(100);
                 r.Chat()->PauseAutoScroll();
                 r.AddChatNotice(L"新消息");
                 rig.Timer(PanelChatMsg::kUnreadTimer);
             }},
            {"coin tool with receivers",
             [&] {
                 screen::Find<ToolPresent>(r)->ShowWindow(1);
                 r.StartToolPresent({{11, L"观众乙", 1000}});
             }},
            {"card bag with an owned and a missing card",
             [&] {
                 r.SetCardConfig(1, 101);
                 r.SetCardConfig(1, 102);
                 r.SetUserCards(101, 1, 0);
                 screen::Find<UserCardBagDlg>(r)->ShowWindow(1);
             }},
            {"anchor's room", [&] { r.ShowRoom(1, 0, 0, 0); }},
            {"odd/even dice", [&] { r.ShowRoom(0, 0, 1, 3), r.ShowGameDS(0); }},
            {"nine points", [&] { r.ShowRoom(0, 0, 1, 4), r.ShowGameYJD(0); }},
            {"finger guessing", [&] { r.ShowRoom(0, 0, 1, 5), r.ShowGameCQ(0); }},
            {"whack-a-mole", [&] { r.ShowRoom(0, 0, 1, 6), r.ShowGameGopherbash(0); }},
            {"gift accumulation", [&] { r.ShowRoom(0, 0, 1, 101), r.ShowGameFull(0); }},
        };
    }

    RoomUiRig rig;
};

TEST_F(StaticsOverButtons, LetThePointerThroughToTheButton) {
    std::map<std::string, std::string> catching;  // the pair, and the first state it was found in
    for (const auto& [state, reach] : States()) {
        reach();
        for (const Over& over : LabelsOverButtons(*rig.root))
            if (TakesThePointer(over))
                catching.emplace("\"" + Name(*over.label) + "\" over " + Name(*over.button), state);
    }
    std::ostringstream list;
    for (const auto& [pair, state] : catching) list << "\n  " << pair << " (" << state << ")";
    EXPECT_TRUE(catching.empty()) << catching.size() << " labels take the pointer over a button:" << list.str();
}

TEST_F(StaticsOverButtons, WriteNothingOverTheButtonsOwnWords) {
    std::map<std::string, std::string> covering;
    for (const auto& [state, reach] : States()) {
        reach();
        for (const Over& over : LabelsOverButtons(*rig.root)) {
            Kite2DStatic& label = *over.label;
            if (screen::TextOf(label).empty() || !label.IsVisible() || !over.button->IsVisible()) continue;
            if (legibility::InkOverWords(rig, label, *over.button) > 0)
                covering.emplace("\"" + Name(label) + "\" over " + Name(*over.button), state);
        }
    }
    std::ostringstream list;
    for (const auto& [pair, state] : covering) list << "\n  " << pair << " (" << state << ")";
    EXPECT_TRUE(covering.empty()) << covering.size() << " labels written over a button's words:" << list.str();
}

// The jackpot's detail button, found by the user where the bar shows it, takes the pointer on all
// of its face.
TEST_F(StaticsOverButtons, TheJackpotDetailButtonTakesThePointerAllOver) {
    AVClientMainDlg& r = *rig.root;
    r.SetHandselProgress(35, 20);
    const Kite2DRect& bar = roomscreen::Jackpot(r).progress->GetWindowRect();
    r.Delivery_MouseMove({bar.left + 10, bar.top + 4});
    rig.Timer(100);
    Kite2DWindows& detail = roomscreen::JackpotDetail(r);
    ASSERT_TRUE(detail.IsVisible());
    const Kite2DRect& at = detail.GetWindowRect();
    int points = 0, taken = 0;
    for (int x = at.left; x < at.right; ++x)
        for (int y = at.top; y < at.bottom; ++y, ++points) taken += r.HitTest({x, y}) == &detail ? 1 : 0;
    EXPECT_GE(taken * 10, points * 9) << taken * 100 / points << "% of the button takes the pointer";
    screen::Click(detail);
    EXPECT_TRUE(roomscreen::Jackpot(r).help->IsShowWindow());
}

}  // namespace
