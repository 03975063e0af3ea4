#pragma once
// The car park: every car brought into the entered table, in a grid in the order of arrival, and
// the eight seat panels of the car selected there. The park keeps each car's seats whether or
// not it is selected, so a car selected later shows its current seats.

#include "gifts/TransportTaxi.h"
#include "gifts/TransportTaxiTable.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <map>
#include <string>

class PanelHost;
namespace giftui {
struct SeatPopups;
}  // namespace giftui

struct CarSeat {
    int price = 0;
    std::wstring nickname;  // empty: free
    std::wstring avatarFile;
};

struct CarSeats {
    static constexpr int kSeats = 8;
    int seatCount = 0;
    std::wstring ownerNickname;
    CarSeat seats[kSeats];
};

// A seat refused in another user's car, said over the seat that was clicked: the chat that gets the
// same tip lies under the park. It takes no input, so the next click anywhere goes where it was
// aimed and closes it.
class CarSeatRefusal : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;
    // Right-aligned above `seat`, inside `park`.
    void Show(const Kite2DRect& seat, const Kite2DRect& park, const wchar_t* text);

private:
    Kite2DStatic m_text;
};

class TransportPark : public Kite2DDialog {
public:
    TransportPark(PanelHost& host, const giftui::SeatPopups& seats) : m_host(host), m_seats(seats) {
        SetUserDialog(true);
    }
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int) override { return 1; }
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetCars(const ParkedCar& car);
    void SelectCar(int mountsId);
    void Clear();
    void RemoveCar(int mountsId);
    // Both give the car owner's nickname to `ownerNickname` when the park holds the car.
    void OpenSeats(int mountsId, std::wstring* ownerNickname);
    void CloseSeats(int mountsId, std::wstring* ownerNickname);
    void SetSeatUser(int mountsId, int index, const std::wstring& nickname, const std::wstring& previousNickname,
                     int price);
    void StandUp(int mountsId, int index, int price);
    void SetSeatAvatar(int mountsId, int index, const std::wstring& nickname, const std::wstring& file);

    const std::map<int, CarSeats>& Cars() const { return m_cars; }
    TransportTaxi* Cell(int mountsId) const;

private:
    // The seat record and its panel when the park holds the car and the index is a seat.
    CarSeat* SeatOf(int mountsId, int index);
    TransportTaxiTable* ShownPanel(int mountsId, int index);
    void ShowSeatPanels(const CarSeats& car);
    void ShowSeatsOpened(int mountsId, bool opened, std::wstring* ownerNickname);

    void OpenSeatBid(const TransportTaxiTable& seat);
    void PostSeats(int mountsId, bool open);

    PanelHost& m_host;
    const giftui::SeatPopups& m_seats;
    std::map<int, CarSeats> m_cars;
    int m_selected = -1;
    Kite2DButton m_collapse;
    Kite2DStatic m_empty;
    Kite2DStatic m_noSelection;
    Kite2DListCtrl m_grid;
    TransportTaxiTable m_seatPanels[CarSeats::kSeats];
    CarSeatRefusal m_refusal;
};
