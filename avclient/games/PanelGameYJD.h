/*
 * Holds the state of one round beside the controls that show it. A round goes from ShowBetStart
 * through any number of ChangeGameStatus and SetMyBet calls to ShowResult, and the stakes
 * collected on the way decide whether the result counts as the user's own. OnCreate has to run
 * before these calls, since they use the control pointers it fills.
 */
#pragma once
// The nine-points panel: three stacks of three cards dealt from a deck in flight, each stack's
// players, sums and own stake, the chips, the clock; after a round the cards, points, marks and the
// own account. The anchor starts rounds and quits.

#include "games/GamePanels.h"
#include "games/GamePopups.h"
#include "core/view/GameRecords.h"

#include <vector>

class Kite2DSprite;
class PanelHost;

class PanelGameYJD : public games::GamePanel {
public:
    explicit PanelGameYJD(PanelHost& host) : m_host(host) {}
    static constexpr int kStacks = 3;
    static constexpr int kCards = 9;
    // Ticks of 50 ms a card flies.
    static constexpr int kTicksPerCard = 5;

    ~PanelGameYJD() override;
    int OnCreate() override;
    int OnPaintTop() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void ResetBets();
    void ResetCards();
    void ShowBetControls(int anchorView, int show);
    // The button is null until OnCreate has made it, so this may not be called earlier.
    void EnableStartButton(int enable) { m_start->SetEnable(enable); }
    void EnableQuitButton(int enable) { m_quit->SetEnable(enable); }
    void ShowBetStart(int left, int limit, const std::vector<NinePointStake>& stakes, int anchorView);
    void ChangeGameStatus(int status, const std::vector<NinePointStackBets>& bets, int left);
    void SetMyBet(int stack, int stake, int betLeft);
    void ShowResult(const NinePointResult& result, int anchorView);

private:
    // One stack's controls. The pointers only refer to children made through m_children and are
    // not deleted here.
    struct Stack {
        Kite2DStatic* background = nullptr;
        Kite2DStatic* defaultFront = nullptr;
        Kite2DButton* button = nullptr;
        Kite2DStatic* win = nullptr;
        Kite2DStatic* lose = nullptr;
        Kite2DStatic* banker = nullptr;
        Kite2DStatic* points = nullptr;
        Kite2DStatic* players = nullptr;
        Kite2DStatic* sum = nullptr;
        Kite2DStatic* ownBackground = nullptr;
        Kite2DStatic* own = nullptr;
        Kite2DStatic* highlight = nullptr;
    };
    // The target is where the card lands, the step its move per tick; both are worked out again
    // whenever the panel is moved.
    struct Card {
        int shown = 0;
        Kite2DStatic* back = nullptr;
        int targetX = 0, targetY = 0;
        int stepX = 0, stepY = 0;
    };
    void CreateStacks();
    void PlaceStacks(int L, int T, int R);
    void DealTick();
    void PostStart();
    void SelectStack(int k);
    void PlaceBet(int coins);
    void ShowAll(std::initializer_list<Kite2DWindows*> windows, int show);
    Kite2DPoint DeckPlace() const;

    OwnedChildren m_children;
    Kite2DButton* m_chips[games::kChips] = {};
    Kite2DButton* m_fullBet = nullptr;
    Stack m_stacks[kStacks];
    games::GameAutoStart m_autoStart;
    Kite2DButton* m_start = nullptr;
    Kite2DButton* m_quit = nullptr;
    Kite2DStatic* m_bottomBar = nullptr;
    Kite2DStatic* m_clockBg = nullptr;
    Kite2DStatic* m_clock = nullptr;
    PanelGameYJDTip* m_tip = nullptr;
    // Loaded in OnCreate and released by the destructor, unlike the controls.
    Kite2DSprite* m_deck = nullptr;
    Card m_cards[kCards];
    Kite2DStatic* m_faces[kCards] = {};
    Kite2DStatic* m_accountBg = nullptr;
    Kite2DStatic* m_account = nullptr;
    Kite2DStatic* m_waiting = nullptr;
    Kite2DStatic* m_banner = nullptr;

    int m_left = 0;
    int m_limit = 0;
    // The stack bets go to, 0 to 2, or -1 while none is chosen.
    int m_selected = -1;
    // Own stake per stack, cleared by ResetCards and so already gone once ShowResult has run.
    int m_stake[kStacks] = {};
    int m_betLeft[kStacks] = {};
    int64_t m_winTotal = 0;
    // Zero or negative; the sign is dropped only for display.
    int64_t m_loseTotal = 0;
    int m_dealing = 0;
    // Cards landed so far; at kCards the deal is over, though m_dealing stays set.
    int m_dealt = 0;
    int m_inFlight = 0;
    int m_tick = 0;
    int m_flyX = 0, m_flyY = 0;
    PanelHost& m_host;
};
