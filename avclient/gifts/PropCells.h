#pragma once
// The gift grid's pieces: a gift cell that keeps itself current from the prop dictionary, the
// tooltip it shows on hover, and the quantity picker of the gift dialog's arrow button. The
// tooltip, picker and gift dialog float over other panels as children of the root; a cell gets
// the tooltip from its gift panel and reports its clicks there.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListCtrlItem.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <functional>
#include <string>

class PropToolTip;

namespace giftui {

constexpr int kTimedGift = 3333;

// Goods 5000 to 5999 are car gifts.
bool IsCarGift(int goodsId);

// Places a pop-up of that size with its bottom on `cell`'s top edge, shifted left to stay one
// pixel inside the room window's right edge `right`.
Kite2DRect AboveCell(const Kite2DRect& cell, int width, int height, int right);

}  // namespace giftui

class PropToolTip : public Kite2DWindows {
public:
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;

    void SetNameText(const std::wstring& text);
    void SetPriceText(const std::wstring& text);
    void SetHeldText(const std::wstring& text);
    // One line: the timed gift's speed ("当前未加速" at 100) or that all of today's are obtained.
    void ShowSpeedupLine(int speed);
    void ShowAllObtainedLine();
    // Back to three lines.
    void ShowThreeLines();

private:
    void SetOneLine(bool on);

    Kite2DStatic m_name, m_price, m_held;
    bool m_oneLine = false;
};

class SelectPresentNum : public Kite2DPopDialog {
public:
    static constexpr int kOptions = 10;
    static constexpr int kNumbers[kOptions] = {10, 25, 50, 99, 188, 520, 999, 1314, 3344, 9999};

    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    // The 25 option is offered only for the timed gift.
    void SetPropId(int goodsId);
    int PickedNumber() const { return m_picked; }

private:
    Kite2DButton m_buttons[kOptions];
    int m_goodsId = 0;
    int m_picked = 0;
};

class PropVirtualItem : public Kite2DListCtrlItem {
public:
    // What the cell has from its gift panel: the tooltip, the room's right edge pop-ups stay
    // inside, and where a click on the cell goes.
    struct Reports {
        PropToolTip* tooltip = nullptr;
        std::function<int()> right;
        std::function<void(const PropVirtualItem& cell)> open;
    };
    explicit PropVirtualItem(Reports reports) : m_reports(std::move(reports)) {}
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnMouseLeave() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetPropId(int goodsId) { m_goodsId = goodsId; }
    void MarkTimedGift() { m_timed = 1; }
    int PropId() const { return m_goodsId; }
    // Height of the timed gift's progress bar as drawn.
    int BarHeight() const;

protected:
    void PaintTree() override;

private:
    void RefreshFromEntry();

    Reports m_reports;

    Kite2DStatic m_frame, m_picture, m_badge;
    int m_goodsId = 0;
    int m_timed = 0;
    int m_timedContinue = 0;
    int64_t m_count = 0;
    int m_timedProcess = 0;
    int m_timedSpeedup = 0;
};
