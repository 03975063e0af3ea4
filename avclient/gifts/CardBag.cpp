/*
 * Shows the user's cards by category, and a separate notice with the picture of one card. Each
 * time the bag is shown it rebuilds the category rows and the cells from the card table in
 * g_RoomState, and a click on a row switches the category and refills the cells. Composing and
 * help are only posted to the host as commands. The notice is given its card by SetCard and hides
 * itself on its button.
 */
#include "gifts/CardBag.h"

#include "gifts/CategoryRows.h"
#include "gifts/GiftControls.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

// Cells.

int CardItem::OnCreate() {
    Kite2DListCtrlItem::OnCreate();
    m_card.Create(this);
    giftui::MakePicture(m_cover, this, L"Card\\card_unget_cover.png");
    m_cover.EnableWindow(0);
    giftui::MakeText(m_count, this, L"数量：0", 0xFF64489D);
    return 1;
}

int CardItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_card.MoveWindow(r.left, r.top, 102, 138);
    m_cover.MoveWindow(r.left, r.top, 102, 138);
    m_count.MoveWindow(r.left, r.top + 143, 100, 18);
    return 1;
}

void CardItem::SetCard(int cardId) { m_card.SetBgPic(roomui::Pic(L"Card\\", cardId).c_str()); }

// The cover lies over the card at the same place and size, so a card the user has none of stays in
// the grid but looks covered.
void CardItem::SetCount(int count) {
    m_count.SetText((L"数量：" + std::to_wstring(count)).c_str());
    m_cover.ShowWindow(count == 0);
}

// Bag.

int UserCardBagDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"Card\\cardframe_bg.png");
    giftui::MakeButton(m_close, this, L"Card\\cardbagframe_close_btn.png", L"Card\\cardbagframe_close_btn_hover.png",
                       L"Card\\cardbagframe_close_btn_active.png");
    giftui::MakeButton(m_compose, this, L"Card\\compound_btn.png", L"Card\\compound_btn_hover.png",
                       L"Card\\compound_btn_active.png");
    giftui::MakeButton(m_help, this, L"Card\\card_car_help_btn.png", L"Card\\card_car_help_btn_hover.png",
                       L"Card\\card_car_help_btn_active.png");
    m_categories.Create(this);
    m_categories.SetItemInterval(1, 3);
    m_categories.SetAutoScroll(0);
    m_cards.Create(this);
    m_cards.SetItemInterval(14, 10);
    m_cards.SetItemSize(102, 180);
    // Six cells of 102 px with five gaps of 14 px take 682 px, which fits the 692 px that
    // OnMoveWindow gives the grid.
    m_cards.SetColumn(6);
    return 1;
}

int UserCardBagDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 30, r.top, 30, 30);
    m_help.MoveWindow(r.right - 100, r.top + 22, 62, 22);
    m_compose.MoveWindow(r.right - 200, r.top + 22, 96, 34);
    // Takes edges, not a size: the column runs from 20 to 138 px, so it is 118 px wide and grows
    // with the dialog's height.
    m_categories.SetWindowPos(r.left + 20, r.top + 100, r.left + 138, r.bottom - 20);
    m_cards.MoveWindow(r.left + 155, r.top + 100, 692, 390);
    m_categories.Refresh();
    m_cards.Refresh();
    return 1;
}

// Filling on show, not on creation, lets the bag pick up counts that changed while it was hidden.
int UserCardBagDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (show) {
        FillCategories();
        FillCards();
    }
    return 1;
}

std::vector<int> UserCardBagDlg::CategoryIds() const {
    std::vector<int> ids;
    for (const auto& [id, cards] : g_RoomState.cardConfig) ids.push_back(id);
    return ids;
}

void UserCardBagDlg::FillCategories() {
    giftui::FillCategoryRows<CardGroupItem>(m_categories, CategoryIds(), m_currentCategory);
}

// An unknown category leaves the grid empty. The lookup uses find because indexing the table would
// add an entry for the missing id.
void UserCardBagDlg::FillCards() {
    m_cards.DelItemAll();
    auto category = g_RoomState.cardConfig.find(m_currentCategory);
    if (category != g_RoomState.cardConfig.end()) {
        for (const auto& [cardId, count] : category->second) {
            auto* cell = new CardItem;
            // The cell goes into the list before it is filled, since its OnCreate makes the
            // controls and sets the count text to 0, which would overwrite an earlier value.
            m_cards.AddItem(cell);
            cell->SetCard(cardId);
            cell->SetCount(count);
        }
    }
    m_cards.Refresh();
}

int UserCardBagDlg::OnLButtonClk(unsigned int id, intptr_t param) {
    if (id == m_close.GetIDItem()) {
        ShowWindow(0);
    } else if (id == m_compose.GetIDItem()) {
        m_host.PostCommand(PanelCommand::CardComposePage);
    } else if (id == m_help.GetIDItem()) {
        m_host.PostCommand(PanelCommand::HelpPage);
    } else if (id == m_categories.GetIDItem()) {
        // For a click from the category list, param carries the category id, not a row index. It
        // is stored first because both calls below read it.
        m_currentCategory = static_cast<int>(param);
        giftui::SelectCategoryRow(m_categories, CategoryIds(), m_currentCategory);
        FillCards();
    }
    return 1;
}

// New-card notice.

int UserCardNewNtfDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    m_background.Create(this);
    m_background.SetBgPic(L"Card\\get_card_bg.png");
    m_picture.Create(this);
    giftui::MakeButton(m_getCard, this, L"Card\\getcard_btn.png", L"Card\\getcard_btn_hover.png",
                       L"Card\\getcard_btn_active.png");
    roomui::PassClicksThroughLabels(this);
    SetDialogKeys({&m_getCard}, {&m_getCard});
    return 1;
}

int UserCardNewNtfDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_background.MoveWindow(r);
    m_picture.MoveWindow((r.left + r.right - 175) / 2, r.top + 80, 180, 244);
    m_getCard.MoveWindow((r.left + r.right - 175) / 2, r.bottom - 80, 175, 63);
    return 1;
}

// The notice is hidden, not destroyed, so it can be shown again with another card.
int UserCardNewNtfDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_getCard.GetIDItem()) ShowWindow(0);
    return 1;
}

void UserCardNewNtfDlg::SetCard(int cardId) { m_picture.SetBgPic(roomui::Pic(L"Card\\", cardId).c_str()); }
