#pragma once
// The gift-accumulation panel: an energy battery filling in ten steps, the target with the show
// the anchor promises and the amount still missing, a success picture at the target; the anchor
// picks a rule from the rule list, stops the round or leaves the game.

#include "panel/PanelHost.h"

#include "games/GamePanels.h"
#include "games/GamePopups.h"

#include "kite2d/Kite2DListBox.h"

#include <string>

class PanelGameBattery : public Kite2DDialog {
public:
    static constexpr int kBars = 10;

    ~PanelGameBattery() override;
    int OnCreate() override;
    int OnMoveWindow() override;

    void SetLevel(int level, int64_t amount);

private:
    OwnedChildren m_children;
    Kite2DStatic* m_shadow = nullptr;
    Kite2DStatic* m_fullTip = nullptr;
    Kite2DStatic* m_tops[kBars] = {};
    Kite2DStatic* m_fills[kBars] = {};
    Kite2DStatic* m_highlight = nullptr;
    Kite2DStatic* m_top = nullptr;
    Kite2DStatic* m_amountBg = nullptr;
    Kite2DStatic* m_amount = nullptr;
    Kite2DStatic* m_rightLine = nullptr;
};

class PanelGameInfo : public Kite2DDialog {
public:
    ~PanelGameInfo() override;
    int OnCreate() override;
    int OnMoveWindow() override;

    void SetTarget(int64_t target, const std::wstring& show);
    void SetRemaining(int64_t amount);

private:
    OwnedChildren m_children;
    Kite2DStatic* m_targetLabel = nullptr;
    Kite2DStatic* m_target = nullptr;
    Kite2DStatic* m_show = nullptr;
    Kite2DStatic* m_remainingLabel = nullptr;
    Kite2DStatic* m_remaining = nullptr;
};

// One rule of the list; its click starts the game with the rule.
class PanelGameFullRuleItem : public Kite2DListBoxItem {
public:
    // Its posts go to its panel.
    explicit PanelGameFullRuleItem(RowPost post) : m_post(std::move(post)) {}
    ~PanelGameFullRuleItem() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetRule(int ruleId, int64_t count, const std::wstring& show);

private:
    int m_ruleId = 0;
    std::unique_ptr<Kite2DStatic> m_text;
    std::unique_ptr<Kite2DButton> m_button;
    RowPost m_post;
};

class PanelGameFullRule : public Kite2DPopDialog {
public:
    // Its posts go to its panel.
    explicit PanelGameFullRule(RowPost post) : m_post(std::move(post)) {}
    ~PanelGameFullRule() override;
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int, intptr_t) override { return 1; }

    void AddRule(int ruleId, int64_t count, const std::wstring& show);
    void ClearRules();

private:
    std::unique_ptr<Kite2DListBox> m_list;
    RowPost m_post;
};

class PanelGameFull : public games::GamePanel {
public:
    explicit PanelGameFull(PanelHost& host) : m_host(host) {}
    ~PanelGameFull() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void InitView(int anchorView);
    void AddRule(int ruleId, int64_t count, const std::wstring& show) { m_rules->AddRule(ruleId, count, show); }
    void ClearRules() { m_rules->ClearRules(); }
    void ShowStart(int anchorView, int64_t target, const std::wstring& show);
    void UpdateStatus(int anchorView, int status, int64_t current, int64_t target);

private:
    OwnedChildren m_children;
    PanelGameBattery* m_battery = nullptr;
    PanelGameInfo* m_info = nullptr;
    Kite2DStatic* m_idle = nullptr;
    Kite2DStatic* m_programme = nullptr;
    Kite2DStatic* m_success = nullptr;
    Kite2DButton* m_start = nullptr;
    Kite2DButton* m_stop = nullptr;
    Kite2DButton* m_leave = nullptr;
    PanelGameFullRule* m_rules = nullptr;
    PanelHost& m_host;
};
