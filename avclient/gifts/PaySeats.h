#pragma once
// The five paid seats, shown twice: the small table in the gift panel's seat tab and the big
// table below the video. Both get every seat update, shown or not. A seat click opens the bid
// dialog; a big seat taken from a holder it showed plays the UFO of that seat.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

namespace giftui {
struct SeatPopups;
// The tooltip above a seat: its minimum bid, until the pointer leaves.
void ShowSeatTip(const SeatPopups& popups, const Kite2DRect& place, int minimumBid);
void HideSeatTip(const SeatPopups& popups);
// The bid dialog over `place` for that seat, when seat clicks are allowed.
void OpenBidDialog(const SeatPopups& popups, const Kite2DRect& place, int index, int minimumBid);
// The help picture above a table.
void ShowSeatHelp(const SeatPopups& popups, const Kite2DRect& table);
}  // namespace giftui

class PayTableSeat : public Kite2DButton {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    // The holder's name hangs below the seat: it is the seat's too.
    Kite2DRect PaintBounds() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnMouseLeave() override;

    // The room's seat pop-ups, handed down by the table.
    void SetPopups(const giftui::SeatPopups* popups) { m_popups = popups; }
    void SetSeatType(int index);
    void SetSeat(int state, int remainingSeconds, int minimumBid, const std::wstring& nickname);
    void SetAvatar(const std::wstring& file);
    void SetOpen() { m_state = 0; }
    void Reset();
    void Click();

    int State() const { return m_state; }

private:
    Kite2DStatic m_normal, m_closed, m_avatar, m_nickname;
    const giftui::SeatPopups* m_popups = nullptr;
    int m_index = 0;
    int m_state = 0;
    int m_minimumBid = 0;
};

class PayTable : public Kite2DDialog {
public:
    explicit PayTable(const giftui::SeatPopups& popups) : m_popups(popups) {}
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetSeat(int index, int state, int remainingSeconds, int minimumBid, const std::wstring& nickname);
    void SetSeatAvatar(int index, const std::wstring& file);
    void SetSeatOpen(int index);
    void ResetSeats();
    PayTableSeat& Seat(int index) { return m_seats[index]; }

private:
    const giftui::SeatPopups& m_popups;
    Kite2DButton m_help;
    PayTableSeat m_seats[5];
};

// A seat of the big table; B (the middle one), M and S differ in size and avatar place.
class PayTableBigSeat : public Kite2DButton {
public:
    enum class Kind { B, M, S };
    explicit PayTableBigSeat(Kind kind) : m_kind(kind) {}

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    // The light around the seat and the holder's name below it are the seat's too.
    Kite2DRect PaintBounds() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnMouseLeave() override;

    void SetIndex(int index) { m_index = index; }
    void SetPopups(const giftui::SeatPopups* popups) { m_popups = popups; }
    void SetSeat(int index, int state, int remainingSeconds, int minimumBid, const std::wstring& nickname);
    void SetAvatar(const std::wstring& file);
    void Lighten();
    void Reset();
    void Click();

    int State() const { return m_state; }

private:
    void ShowHolder(bool shown);
    void PlayUfo();

    Kind m_kind;
    const giftui::SeatPopups* m_popups = nullptr;
    Kite2DStatic m_light, m_open, m_closed, m_frame, m_avatar, m_nickname;
    std::wstring m_holder;
    int m_index = 0;
    int m_state = 0;
    int m_minimumBid = 0;
};

class PayTableBigSeatB : public PayTableBigSeat {
public:
    PayTableBigSeatB() : PayTableBigSeat(Kind::B) {}
};
class PayTableBigSeatM : public PayTableBigSeat {
public:
    PayTableBigSeatM() : PayTableBigSeat(Kind::M) {}
};
class PayTableBigSeatS : public PayTableBigSeat {
public:
    PayTableBigSeatS() : PayTableBigSeat(Kind::S) {}
};

class PayTableBig : public Kite2DDialog {
public:
    explicit PayTableBig(const giftui::SeatPopups& popups) : m_popups(popups) {}
    int OnCreate() override;
    int OnMoveWindow() override;
    // Its seats' lights and names reach out of it: they are its own.
    Kite2DRect PaintBounds() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetSeat(int index, int state, int remainingSeconds, int minimumBid, const std::wstring& nickname);
    void SetSeatAvatar(int index, const std::wstring& file);
    void SetSeatOpen(int index);
    void ResetSeats();
    PayTableBigSeat& Seat(int index) { return *m_seats[index]; }

private:
    const giftui::SeatPopups& m_popups;
    Kite2DButton m_help;
    PayTableBigSeatS m_s0, m_s4;
    PayTableBigSeatM m_m1, m_m3;
    PayTableBigSeatB m_b2;
    PayTableBigSeat* m_seats[5] = {&m_s0, &m_m1, &m_b2, &m_m3, &m_s4};
};
