#pragma once
// The coin-giving tool: the anchor picks the game, lists the users due coins, pays them one by
// one from the list and finally closes the payout, which empties the list.

#include "panel/PanelHost.h"

#include "games/GamePanels.h"
#include "games/GamePopups.h"
#include "core/view/GameRecords.h"

#include "kite2d/Kite2DListBox.h"

#include <string>
#include <vector>

class PanelHost;

// A receiver row: its text and id; a click makes it the chosen receiver.
class KQWinPlayerItem : public Kite2DListBoxItem {
public:
    // Its posts go to its panel.
    explicit KQWinPlayerItem(RowPost post) : m_post(std::move(post)) {}
    ~KQWinPlayerItem() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnMouseLeave() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetPlayer(const std::wstring& text, uint32_t id);

private:
    uint32_t m_id = 0;
    std::wstring m_rowText;
    std::unique_ptr<Kite2DStatic> m_text;
    RowPost m_post;
};

class KQWinPlayerList : public Kite2DDialog {
public:
    // Its posts go to its panel.
    explicit KQWinPlayerList(RowPost post) : m_post(std::move(post)) {}
    ~KQWinPlayerList() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int, intptr_t) override { return 1; }

    void AddPlayer(const std::wstring& text, uint32_t id);
    void Clear();
    void RemovePlayer(const std::string& key);

private:
    std::unique_ptr<Kite2DListBox> m_list;
    RowPost m_post;
};

class ToolPresent : public Kite2DDialog {
public:
    explicit ToolPresent(PanelHost& host) : m_host(host) { SetUserDialog(true); }
    ~ToolPresent() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void FillReceiverList(const std::vector<GiveCoinsReceiver>& receivers);
    void SetSelectedPlayer(const std::string& nickname, uint32_t id);
    void ResetGame();

private:
    void OnBtnGameSend();
    void OnBtnSendCoin();
    void OnBtnGameOver();
    // The chosen receiver's field: the chosen text, or what to do while none is chosen.
    void ShowChosen();

    OwnedChildren m_children;
    Kite2DStatic* m_background = nullptr;
    Kite2DButton* m_game = nullptr;
    Kite2DButton* m_start = nullptr;
    Kite2DButton* m_finish = nullptr;
    Kite2DButton* m_give = nullptr;
    Kite2DStatic* m_field = nullptr;
    Kite2DStatic* m_fieldLabel = nullptr;
    Kite2DStatic* m_chosen = nullptr;
    Kite2DButton* m_close = nullptr;
    KQWinPlayerList* m_list = nullptr;
    PanelTip* m_tip = nullptr;

    int m_gameType = -1;
    std::wstring m_chosenText;
    uint32_t m_chosenId = 0;
    PanelHost& m_host;
};
