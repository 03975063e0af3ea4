#pragma once
// What the game panels share: the quit post, the auto-start of rounds and the chips of the
// betting games. Panels run on the UI thread inside the 2D library's deliveries and only post
// commands through their host; the worker answers through root operations.

#include "panel/OwnedChildren.h"
#include "panel/PanelHost.h"

#include "kite2d/Kite2DDialog.h"

#include <cstdint>
#include <string>

namespace games {

// A game panel on the room's stage. Its own colour is see-through, but what it lets through is the
// stage alone, as the room draws it there: the jackpot's gauge, notices and banner and the red
// packets beneath the panel never show through its gaps and pictures. Over a stage of opaque
// colour a repaint within the panel paints nothing beneath it.
class GamePanel : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnPaint() override;
};

// Every quit or leave button: the room's destroy-game request; the panel changes nothing.
void PostGameQuit(PanelHost& host);

// Posts a command with its message through a row's report; nothing when the message does not
// serialise (false).
template <typename Message>
bool PostMessage(const RowPost& post, uint32_t code, const Message& message) {
    std::string body;
    if (!message.SerializeToString(&body)) return false;
    post(code, body);
    return true;
}
// The same through the panel's host.
template <typename Message>
bool PostMessage(PanelHost& host, uint32_t code, const Message& message) {
    return PostMessage(PostsThrough(host), code, message);
}

// The four chips of the betting games and their stakes.
inline constexpr int kChips = 4;
inline constexpr int kChipCoins[kChips] = {1000, 5000, 10000, 50000};
// Makes the four chip buttons under `parent`, hidden.
void CreateChips(OwnedChildren& children, Kite2DWindows* parent, Kite2DButton* chips[kChips]);
void ShowChips(Kite2DButton* const chips[kChips], int show);
void EnableChips(Kite2DButton* const chips[kChips], int enable);
// The chip of that item id, or -1.
int ChipOf(Kite2DButton* const chips[kChips], unsigned int id);

// Starting rounds on the 1,000 ms tick: chosen with the auto-start button, counted down after a
// round's result.
class GameAutoStart {
public:
    // Makes the auto-start and manual-start buttons under `parent`, hidden.
    void Create(OwnedChildren& children, Kite2DWindows* parent);
    Kite2DButton* AutoButton() const { return m_auto; }
    Kite2DButton* ManualButton() const { return m_manual; }

    // The panel was shown: no countdown, manual mode.
    void Reset();
    // A click on one of the two buttons; true when it was the auto-start button (the panel then
    // starts a round at once if it can).
    bool OnClick(unsigned int id, bool* handled);
    void Arm(int seconds) { m_countdown = seconds; }
    // One 1,000 ms tick: true when a round is due now and `ready`; the countdown falls on every
    // tick, below zero too.
    bool Tick(bool ready);

private:
    Kite2DButton* m_auto = nullptr;
    Kite2DButton* m_manual = nullptr;
    int m_on = 0;
    int m_countdown = -1;
};

// Shows and enables (or hides and disables) a control.
void ShowEnabled(Kite2DWindows* window, int on);

}  // namespace games
