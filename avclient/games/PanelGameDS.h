#pragma once
// The odd/even dice panel: the two sides with their players and sums, the clock, the chips and
// the own bet for viewers; start, quit and the start mode for the anchor. The dice themselves are
// the root panel's cup animation.

#include "games/GamePanels.h"
#include "games/GamePopups.h"

class AniSonDice;
class PanelHost;

class PanelGameDS : public games::GamePanel {
public:
    explicit PanelGameDS(PanelHost& host) : m_host(host) {}
    // The room's dice cup animation, which the rounds play.
    void SetCup(AniSonDice* cup) { m_cup = cup; }
    // Sides: 0 none, 1 odd, 2 even.
    static constexpr int kOdd = 1;
    static constexpr int kEven = 2;

    ~PanelGameDS() override;
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void ResetBets();
    void InitView(int anchorView);
    void EnableStartButton(int enable) { m_start->SetEnable(enable); }
    void EnableQuitButton(int enable) { m_quit->SetEnable(enable); }
    void ShowBetStart(int left, int fullBet, int side, int stake, int anchorView);
    void UpdateStatus(int status, int oddPlayers, int oddSum, int evenPlayers, int evenSum, int left);
    void ShowMyBet(int side, int stake);
    void ShowResult(int die1, int die2, int anchorView);

private:
    struct Side {
        Kite2DStatic* background = nullptr;
        Kite2DStatic* face = nullptr;
        Kite2DStatic* players = nullptr;
        Kite2DStatic* sum = nullptr;
        Kite2DButton* button = nullptr;
        Kite2DStatic* highlight = nullptr;
        Kite2DStatic* win = nullptr;
    };
    struct SideLook {
        const wchar_t* face;
        const wchar_t* hover;
        const wchar_t* active;
        const wchar_t* highlight;
        const wchar_t* win;
    };
    void CreateSide(Side& side, const SideLook& look);
    void PlaceSide(const Side& side, int x, int textX, int top);
    void ChooseSide(int side);
    void PlaceBet(int coins);
    void PostStart();
    // The root's dice cup, once the root has made it.

    OwnedChildren m_children;
    Side m_odd;
    Side m_even;
    games::GameAutoStart m_autoStart;
    Kite2DButton* m_start = nullptr;
    Kite2DButton* m_quit = nullptr;
    Kite2DStatic* m_bottomBar = nullptr;
    Kite2DButton* m_chips[games::kChips] = {};
    Kite2DButton* m_fullBet = nullptr;
    Kite2DStatic* m_fullAmount = nullptr;
    Kite2DStatic* m_clockBg = nullptr;
    Kite2DStatic* m_clock = nullptr;
    Kite2DStatic* m_infoBg = nullptr;
    Kite2DStatic* m_mySide = nullptr;
    Kite2DStatic* m_myBet = nullptr;
    PanelGameDSAddFullTip* m_tip = nullptr;

    int m_left = 0;
    int m_side = 0;
    int m_stake = 0;
    int m_fullBetValue = 0;
    PanelHost& m_host;
    AniSonDice* m_cup = nullptr;
};
