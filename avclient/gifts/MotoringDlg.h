#pragma once
// The car garage: the own cars by category, one of which may be marked as the default car. The
// mark lives in the room state while the garage is open and is sent when it closes.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DStatic.h"

#include <vector>

class PanelHost;

class MotoringItem : public Kite2DListCtrlItem {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetCar(int categoryId, int typeId, int seatCount, int price, int mountsId);
    void SetUsed(int used);
    int MountsId() const { return m_mountsId; }

private:
    // Marks this cell's car (used 1) or none (used 0) as the default car, in every category.
    void MarkDefault(int used);

    Kite2DButton m_picture, m_setDefault, m_cancelDefault;
    Kite2DStatic m_cover;
    int m_categoryId = 0, m_typeId = 0, m_seatCount = 0, m_price = 0, m_mountsId = 0;
};

class MotoringDlg : public Kite2DDialog {
public:
    explicit MotoringDlg(PanelHost& host) : m_host(host) { SetUserDialog(true); }
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void FillGroups();
    void FillCars();

private:
    std::vector<int> CategoryIds() const;
    void PostDefaultCar();

    int m_selected = 1;
    Kite2DButton m_close;
    Kite2DStatic m_empty;
    Kite2DListBox m_categories;
    Kite2DListCtrl m_cars;
    bool m_shownOnce = false;
    PanelHost& m_host;
};
