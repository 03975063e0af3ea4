#pragma once
// The card collection: the bag with a column of categories and a grid of the chosen category's
// cards with their counts, and the notice shown once for every newly obtained card.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DStatic.h"

#include <vector>

class PanelHost;

class CardItem : public Kite2DListCtrlItem {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    void SetCard(int cardId);
    void SetCount(int count);

private:
    Kite2DButton m_card;
    Kite2DStatic m_cover, m_count;
};

class UserCardBagDlg : public Kite2DDialog {
public:
    explicit UserCardBagDlg(PanelHost& host) : m_host(host) { SetUserDialog(true); }
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void FillCategories();
    void FillCards();

private:
    std::vector<int> CategoryIds() const;

    int m_currentCategory = 1;
    Kite2DButton m_close, m_compose, m_help;
    Kite2DListBox m_categories;
    Kite2DListCtrl m_cards;
    PanelHost& m_host;
};

class UserCardNewNtfDlg : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SetCard(int cardId);

private:
    Kite2DButton m_background;
    Kite2DStatic m_picture;
    Kite2DButton m_getCard;
};
