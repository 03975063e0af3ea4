#pragma once
// The whack-a-mole panel: the sign-up banner and its controls, the host of the plug-in's board
// while a game runs, and the result list sliding in after it.

#include "games/GamePanels.h"
#include "games/GamePopups.h"
#include "core/view/GameRecords.h"

#include "kite2d/Kite2DListBox.h"

#include <vector>

class GopherbashAPI;
class PanelHost;

// Shows the plug-in's board: hands it paint (clipped to the panel), every timer, moves, the
// pointer and the left button while a game is attached.
class PanelGameGopherbashAPI : public Kite2DDialog {
public:
    ~PanelGameGopherbashAPI() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnSetCursor() override;
    int OnMoveWindow() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnMouseLeave() override;
    int OnLButtonDown(Kite2DPoint point) override;
    int OnLButtonUp(Kite2DPoint point) override;

    void SetGame(GopherbashAPI* game);
    void ClearGame();

private:
    GopherbashAPI* m_game = nullptr;
};

// A row of the result list: place badge, nick name, moles hit and prize.
class PlayerGameResultItem : public Kite2DListBoxItem {
public:
    ~PlayerGameResultItem() override;
    int OnCreate() override;
    int OnMoveWindow() override;

    void SetResult(const GopherbashResult& result, const std::wstring& prize);

private:
    std::unique_ptr<Kite2DStatic> m_badge;
    std::unique_ptr<Kite2DStatic> m_nickname;
    std::unique_ptr<Kite2DStatic> m_count;
    std::unique_ptr<Kite2DStatic> m_prize;
};

// The result list: slides down into its place when shown, its rows go when hidden.
class PanelGameGopherbashGameOver : public Kite2DDialog {
public:
    ~PanelGameGopherbashGameOver() override;
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int, intptr_t) override { return 1; }

    void AddResult(const GopherbashResult& result, const std::wstring& prize);

private:
    void PlaceChildren();

    int m_offset = 0;
    std::unique_ptr<Kite2DStatic> m_background;
    std::unique_ptr<Kite2DStatic> m_banner;
    std::unique_ptr<Kite2DListBox> m_list;
};

class PanelGameGopherbash : public games::GamePanel {
public:
    explicit PanelGameGopherbash(PanelHost& room) : m_room(room) {}
    ~PanelGameGopherbash() override;
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void InitView(int anchorView);
    void ShowStartControls(int show, int enable);
    void ShowQuitButton(int show, int enable);
    void ShowSignUpButton(int show) { m_signUp->ShowWindow(show); }
    void ShowCancelSignUpButton(int show) { m_cancel->ShowWindow(show); }
    void SetSignUpCount(int count);
    void SetRuleList(const std::vector<GopherbashPrizeRule>& rules) { m_rules = rules; }
    void AttachGame(GopherbashAPI* game) { m_host->SetGame(game); }
    void ShowGameResult(const std::vector<GopherbashResult>& results);

private:
    void Post(uint32_t code);

    OwnedChildren m_children;
    std::vector<GopherbashPrizeRule> m_rules;
    PanelGameGopherbashGameOver* m_results = nullptr;
    PanelGameGopherbashAPI* m_host = nullptr;
    Kite2DStatic* m_banner = nullptr;
    Kite2DStatic* m_status = nullptr;
    Kite2DButton* m_startSignUp = nullptr;
    Kite2DButton* m_quit = nullptr;
    games::GameAutoStart m_autoStart;
    Kite2DButton* m_signUp = nullptr;
    Kite2DButton* m_cancel = nullptr;
    PanelHost& m_room;
};
