#pragma once
// The gift strip of the room window: under a tab bar the gift grid, the car-gift grid, the
// inventory or (in the small game layout) the paid-seat table; the charge and exchange buttons
// open their web pages. The cells keep themselves current from the prop dictionary; the grids
// are rebuilt only when the root's prop refresh asks.

#include "gifts/PaySeats.h"
#include "gifts/PropStorePack.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DStatic.h"

#include <memory>
#include <vector>

class PanelHost;
struct PropEntry;
class PopDialog_VirtualPropOpt;
class PropToolTip;
class PropVirtualItem;
class SelectPresentNum;

class PanelPropPresent : public Kite2DDialog {
public:
    PanelPropPresent(PanelHost& host, const giftui::SeatPopups& seats);
    ~PanelPropPresent() override;

    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    // The tooltip, gift dialog and quantity picker under `root`, so they float over other panels.
    void CreatePopups(Kite2DWindows* root);
    // Back to the gift page; the seat tab is offered only when asked.
    void ResetControls(int showSeatTab);
    // Rebuilds both grids from the prop dictionary.
    void FillPropLists();

    PayTable& SeatTable() { return m_seats; }

private:
    void SelectTab(Kite2DButton* tab);
    void OpenCell(unsigned int id, intptr_t param);
    void FillGrid(Kite2DListCtrl& grid, const std::vector<const PropEntry*>& entries, bool markTimed);
    void OpenGiftDialog(const PropVirtualItem& cell);

    PanelHost& m_host;

    Kite2DStatic m_tabBand, m_body;
    Kite2DButton m_giftTab, m_carTab, m_inventoryTab;
    PropStorePack m_inventory;
    Kite2DListCtrl m_giftGrid, m_carGrid;
    Kite2DButton m_charge, m_exchangeButton, m_seatTab;
    PayTable m_seats;
    std::unique_ptr<SelectPresentNum> m_picker;
    std::unique_ptr<PropToolTip> m_tooltip;
    std::unique_ptr<PopDialog_VirtualPropOpt> m_dialog;
};
