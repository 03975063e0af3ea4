#pragma once
// What stands around the paid seats: the bid dialog, the help picture, the minimum-bid tooltip and
// the UFO that carries a displaced holder away. The room creates them and hands them to the
// seat tables and the car park.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

class Kite2DSprite;
class KickoffAni;
class PanelHost;
class PanelHost;
class PayTableKick;
class PaySeatRemind;
class RichTip;
class TransportTaxiTableKick;

namespace giftui {

constexpr int kSeats = 5;

struct SeatPopups {
    PayTableKick* kick = nullptr;
    PaySeatRemind* remind = nullptr;
    RichTip* tip = nullptr;
    KickoffAni* ufo[kSeats] = {};
    TransportTaxiTableKick* taxiKick = nullptr;
};

// A seat click opens the bid dialog only for a viewer, with the anchor live and no seat held.
bool SeatClicksAllowed();

// The bid dialogs' edit and minimum text both show the minimum bid.
void ShowMinimumBid(Kite2DLineEdit& bid, Kite2DStatic& minimumText, int minimumBid);
// The bid the dialog may post: a bid above the own coins opens the host's payment prompt over the
// dialog, one below the minimum is set back to it; both give false and post nothing.
bool AcceptBid(PanelHost& host, Kite2DWindows* dialog, Kite2DLineEdit& bid, int minimumBid, int* accepted);

}  // namespace giftui

// "抢沙发": the bid for a seat, at least its minimum and at most the own coins.
class PayTableKick : public Kite2DPopDialog {
public:
    explicit PayTableKick(PanelHost& host) : m_host(host) {}
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetSeat(int index, int minimumBid);

private:
    void Take();

    Kite2DButton m_close;
    Kite2DStatic m_picture, m_minimum;
    Kite2DLineEdit m_bid;
    Kite2DButton m_take;
    int m_index = 0;
    int m_minimumBid = 0;
    PanelHost& m_host;
};

class PaySeatRemind : public Kite2DPopDialog {
public:
    int OnCreate() override;
};

class RichTip : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;
    void SetText(const std::wstring& text);
    std::wstring Text();

private:
    Kite2DRichEdit m_text;
};

// The UFO over a seat: its beam shines for 29 ticks of timer 30, then it rises, drifts and shrinks
// until the 50th tick hides it. It draws at +300, +450 of its own window and beyond.
class KickoffAni : public Kite2DDialog {
public:
    ~KickoffAni() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int) override { return 1; }
    int OnMoveWindow() override { return 1; }

    void SetSeatIndex(int index) { m_seat = index; }

protected:
    Kite2DRect PaintBounds() override;

private:
    void Step();

    Kite2DSprite* m_ufo = nullptr;
    Kite2DSprite* m_beam = nullptr;
    bool m_running = false;
    int m_ticks = -1;
    float m_scale = 1.0f;
    int m_ufoX = 0, m_ufoY = 0, m_beamX = 0, m_beamY = 0;
    int m_seat = 0;
};
