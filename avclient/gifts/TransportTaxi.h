#pragma once
// A parked car in the car park's grid: its picture, whether its seats are open, its owner, and
// the buttons with which the owner opens or closes the seats and anyone selects an open car.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListCtrlItem.h"
#include "kite2d/Kite2DStatic.h"

#include <functional>
#include <string>

// What the room service tells of a parked car.
struct ParkedCar {
    int mountsId = 0;
    int categoryId = 0;
    int mountsTypeId = 0;
    int seatCount = 0;
    std::wstring ownerNickname;
    int ownerLevel = 0;
    int opened = 0;
};

class TransportTaxi : public Kite2DListCtrlItem {
public:
    // What the cell reports to its park: the car selected, its seats to open (true) or close.
    struct Reports {
        std::function<void(int mountsId)> select;
        std::function<void(int mountsId, bool open)> seats;
    };
    explicit TransportTaxi(Reports reports) : m_reports(std::move(reports)) {}

    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetCar(const ParkedCar& car);
    void ShowOpened();
    void ShowClosed();
    void SetSelected(int selected);

    int MountsId() const { return m_mountsId; }

private:
    bool OwnCar() const;

    Reports m_reports;
    Kite2DStatic m_car, m_seatsIcon, m_cover;
    Kite2DButton m_open, m_close, m_select;
    Kite2DStatic m_level, m_halo, m_nickname;
    std::wstring m_ownerNickname;
    int m_mountsId = 0;
};
