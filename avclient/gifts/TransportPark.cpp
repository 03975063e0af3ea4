/*
 * Holds the seat records of the parked cars in m_cars, mirrors the cars as cells in a grid and
 * shows the seats of one car in the seat panels. The seat setters write the record first and touch
 * a panel only if m_selected names that car, so an unselected car stays current too. Clicks travel
 * the other way: a cell or a seat panel calls back into the park, which selects the car, opens the
 * bid dialog or posts a command. A posted command changes nothing here; the display follows once
 * OpenSeats or CloseSeats is called.
 */
#include "gifts/TransportPark.h"

#include "gifts/GiftControls.h"
#include "gifts/SeatPopups.h"
#include "gifts/TransportTaxiTableKick.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "kite2d/Kite2DDevice.h"
#include "panel/PanelHost.h"
#include "panel/RoomState.h"

#include <algorithm>
#include <string>

namespace {

// The grid finds cells by string, the map by number; this conversion keeps the two keys in step.
std::string KeyOf(int mountsId) { return std::to_string(mountsId); }

bool ValidSeat(int index) { return index >= 0 && index < CarSeats::kSeats; }

}  // namespace

int TransportPark::OnCreate() {
    Kite2DDialog::OnCreate();
    giftui::MakeButton(m_collapse, this, L"TransportTaxi\\auto_list_packup_btn.png",
                       L"TransportTaxi\\auto_list_packup_btn_hover.png",
                       L"TransportTaxi\\auto_list_spread_btn_active.png");
    giftui::MakePicture(m_empty, this, L"TransportTaxi\\auto_list_default_pic.png");
    m_empty.ShowWindow(0);
    giftui::MakePicture(m_noSelection, this, L"TransportTaxi\\unselect_default_pic.png");
    m_grid.Create(this);
    m_grid.SetColumn(3);
    m_grid.SetItemInterval(8, 8);
    m_grid.SetItemSize(166, 150);
    m_grid.SetEdge(0, 0, 0, 0);
    for (TransportTaxiTable& panel : m_seatPanels) {
        // The callback keeps a reference to its panel, which holds because the panels are an array
        // member and never move.
        panel.SetReports({[this, &panel](const wchar_t* tip) {
                              m_host.ShowTip(tip);
                              m_refusal.Show(panel.GetWindowRect(), GetWindowRect(), tip);
                          },
                          [this](const TransportTaxiTable& seat) { OpenSeatBid(seat); }});
        panel.Create(this);
        panel.ShowWindow(0);
    }
    m_refusal.Create(this);
    m_refusal.ShowWindow(0);
    return 1;
}

int CarSeatRefusal::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xE6000000);
    EnableWindow(0);
    giftui::MakeText(m_text, this, L"", 0xFFFFFFFF, K2D_DT_CENTER | K2D_DT_VCENTER | K2D_DT_SINGLELINE);
    m_text.SetTextHeight(14);
    return 1;
}

int CarSeatRefusal::OnPaint() {
    Kite2DPopDialog::OnPaint();
    GetKite2DEV()->Render_Box(GetWindowRect(), 0xFFFFFFFF);
    return 1;
}

int CarSeatRefusal::OnMoveWindow() {
    m_text.MoveWindow(GetWindowRect());
    return 1;
}

void CarSeatRefusal::Show(const Kite2DRect& seat, const Kite2DRect& park, const wchar_t* text) {
    m_text.SetText(text);
    // Measured after SetText, so the box fits the new tip, with 16 added as margin. With a seat
    // ending at x 655 and text 284 wide, the box is 300 wide and runs from 355 to 655. If that
    // start lay left of the park, the box would begin at park.left and extend past the seat's
    // right edge instead.
    const int width = m_text.GetWidthLimitHeight(m_text.GetTextHeight()) + 16;
    const int left = std::max(park.left, seat.right - width);
    SetWindowPos(left, seat.top - 24, left + width, seat.top);
    ShowWindow(1);
}

int TransportPark::OnPaint() {
    Kite2DDialog::OnPaint();
    const Kite2DRect& r = GetWindowRect();
    GetKite2DEV()->Render_Fill(r.left, r.top + 24, r.right, r.bottom, 0xFFEDF5F8);
    return 1;
}

int TransportPark::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    // The place of the collapse button depends on the running game, which can change while the
    // park is hidden, so the layout is redone at each show.
    if (show) OnMoveWindow();
    return 1;
}

int TransportPark::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const RoomState& s = g_RoomState;
    m_collapse.MoveWindow(r.left + (s.gameRunning && s.gameKind >= 100 ? 160 : 340), r.top, 170, 24);
    giftui::PlaceIn(m_empty, r, 8, 32, 523, 305);
    giftui::PlaceIn(m_grid, r, 8, 32, 523, 310);
    giftui::PlaceIn(m_noSelection, r, 540, 100, 456, 217);
    // Two rows of four: panel 5 has k % 4 = 1 and lands at x 660 in the lower row, y 192.
    for (int k = 0; k < CarSeats::kSeats; ++k)
        giftui::PlaceIn(m_seatPanels[k], r, 540 + 120 * (k % 4), k < 4 ? 32 : 192, 115, 140);
    m_grid.Refresh();
    return 1;
}

int TransportPark::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_collapse.GetIDItem()) ShowWindow(0);
    return 1;
}

// Gives the dialog the seat's ids and price before showing it, since the dialog bids with what
// SetSeat stored. It sits directly on top of the seat, 195 wide and 112 high, with the right edges
// aligned. Without a dialog the click has no effect.
void TransportPark::OpenSeatBid(const TransportTaxiTable& seat) {
    TransportTaxiTableKick* kick = m_seats.taxiKick;
    if (!kick) return;
    kick->SetSeat(seat.MountsId(), seat.SeatIndex(), seat.Price());
    const Kite2DRect& r = seat.GetWindowRect();
    kick->SetWindowPos(r.right - 195, r.top - 112, r.right, r.top);
    kick->ShowWindow(1);
}

void TransportPark::PostSeats(int mountsId, bool open) {
    PtInner::TransportTaxiOpt option;
    option.set_mounts_id(mountsId);
    std::string body;
    if (option.SerializeToString(&body))
        m_host.PostCommand(open ? PanelCommand::CarSeatsOpen : PanelCommand::CarSeatsClose, body);
}

// The cast holds because SetCars is the only place that adds items to this grid, and it adds
// TransportTaxi cells. The callers here test the result for null.
TransportTaxi* TransportPark::Cell(int mountsId) const {
    return static_cast<TransportTaxi*>(m_grid.Find(KeyOf(mountsId)));
}

void TransportPark::SetCars(const ParkedCar& car) {
    // A car already held is left as it is: a second record with the same id changes neither cell
    // nor seats until RemoveCar or Clear has dropped the first.
    if (m_cars.count(car.mountsId)) return;
    auto* cell = new TransportTaxi({[this](int mountsId) { SelectCar(mountsId); },
                                    [this](int mountsId, bool open) { PostSeats(mountsId, open); }});
    m_grid.AddItem(cell);
    m_grid.Refresh();
    // Must come before ShowOpened or ShowClosed, which compare the owner's nickname stored here to
    // decide whether the owner's button appears.
    cell->SetCar(car);
    if (car.opened)
        cell->ShowOpened();
    else
        cell->ShowClosed();
    cell->SetSelected(0);
    m_empty.ShowWindow(0);
    cell->SetFindKey(KeyOf(car.mountsId));
    // Creates the record with its seats free and priced 0; the setters below fill them in.
    CarSeats& seats = m_cars[car.mountsId];
    seats.seatCount = car.seatCount;
    seats.ownerNickname = car.ownerNickname;
}

// Moves the selection to the given car. An id the park does not hold, such as the -1 passed by
// Clear, RemoveCar and CloseSeats, ends with no selection: the seat panels are hidden and the
// placeholder picture takes their place.
void TransportPark::SelectCar(int mountsId) {
    // Unmarking comes first, so selecting the same car again leaves it marked.
    if (TransportTaxi* previous = Cell(m_selected)) previous->SetSelected(0);
    if (TransportTaxi* cell = Cell(mountsId)) cell->SetSelected(1);
    // Set before ShowSeatPanels, which stamps m_selected into the panels as the car their bids are
    // for.
    m_selected = mountsId;
    auto car = m_cars.find(mountsId);
    if (car == m_cars.end()) {
        for (TransportTaxiTable& panel : m_seatPanels) panel.ShowWindow(0);
        m_noSelection.ShowWindow(1);
        return;
    }
    ShowSeatPanels(car->second);
    m_noSelection.ShowWindow(0);
}

void TransportPark::ShowSeatPanels(const CarSeats& car) {
    // The count comes from outside, so it is held to the array: 12 becomes 8 and -1 becomes 0.
    // With 4, panels 0 to 3 show seats and 4 to 7 look closed.
    const int seats = std::clamp(car.seatCount, 0, CarSeats::kSeats);
    for (int i = 0; i < CarSeats::kSeats; ++i) {
        TransportTaxiTable& panel = m_seatPanels[i];
        panel.ShowWindow(1);
        if (i >= seats) {
            panel.ShowOpen(0);
            panel.SetSeatEmpty(0, 0, 0);
            continue;
        }
        const CarSeat& seat = car.seats[i];
        panel.SetCarOwner(car.ownerNickname);
        // ShowOpen brings back the avatar and the seat button together, so it has to run before
        // SetSeatEmpty hides the avatar or SetSeatUser hides the button.
        panel.ShowOpen(1);
        if (seat.nickname.empty()) {
            panel.SetSeatEmpty(m_selected, i, seat.price);
            continue;
        }
        // The empty previous nickname keeps the take-over ring from playing when a car is merely
        // selected.
        panel.SetSeatUser(m_selected, i, seat.nickname, L"", seat.price);
        // The avatar of this occupant, or the default one while it is still on its way: never
        // a picture the panel kept from another car.
        panel.SetAvatar(seat.avatarFile);
    }
}

void TransportPark::Clear() {
    m_grid.DelItemAll();
    m_grid.Refresh();
    m_empty.ShowWindow(1);
    m_cars.clear();
    // Runs after the grid and the map are emptied, so it finds no car and falls through to the
    // placeholder.
    SelectCar(-1);
}

void TransportPark::RemoveCar(int mountsId) {
    m_grid.DelItem(KeyOf(mountsId));
    m_grid.Refresh();
    if (m_grid.GetItemCount() == 0) m_empty.ShowWindow(1);
    m_cars.erase(mountsId);
    // Only the loss of the selected car resets the panels; removing another one leaves the shown
    // seats alone.
    if (mountsId == m_selected) SelectCar(-1);
}

void TransportPark::OpenSeats(int mountsId, std::wstring* ownerNickname) {
    ShowSeatsOpened(mountsId, true, ownerNickname);
}

void TransportPark::CloseSeats(int mountsId, std::wstring* ownerNickname) {
    ShowSeatsOpened(mountsId, false, ownerNickname);
    // The panels go away with the closed seats, but the records in m_cars stay and still take
    // updates.
    if (mountsId == m_selected) SelectCar(-1);
}

void TransportPark::ShowSeatsOpened(int mountsId, bool opened, std::wstring* ownerNickname) {
    if (TransportTaxi* cell = Cell(mountsId)) {
        if (opened)
            cell->ShowOpened();
        else
            cell->ShowClosed();
        cell->SetSelected(0);
    }
    auto car = m_cars.find(mountsId);
    // For an unknown car the caller's string is left untouched, so the caller should give it a
    // suitable value beforehand.
    if (car != m_cars.end() && ownerNickname) *ownerNickname = car->second.ownerNickname;
}

// The pointer leads into the map entry and is valid until that car is removed; use it at once and
// do not store it.
CarSeat* TransportPark::SeatOf(int mountsId, int index) {
    auto car = m_cars.find(mountsId);
    if (car == m_cars.end() || !ValidSeat(index)) return nullptr;
    return &car->second.seats[index];
}

// Null also for a valid seat of a car that is not selected: then only the record changes, and the
// panel catches up in ShowSeatPanels.
TransportTaxiTable* TransportPark::ShownPanel(int mountsId, int index) {
    return mountsId == m_selected && ValidSeat(index) ? &m_seatPanels[index] : nullptr;
}

void TransportPark::SetSeatUser(int mountsId, int index, const std::wstring& nickname,
                                const std::wstring& previousNickname, int price) {
    CarSeat* seat = SeatOf(mountsId, index);
    if (!seat) return;
    seat->price = price;
    seat->nickname = nickname;
    if (TransportTaxiTable* panel = ShownPanel(mountsId, index)) {
        panel->ShowOpen(1);
        // The previous nickname is not recorded; it only tells the panel whether someone was
        // displaced.
        panel->SetSeatUser(mountsId, index, nickname, previousNickname, price);
    }
}

void TransportPark::StandUp(int mountsId, int index, int price) {
    CarSeat* seat = SeatOf(mountsId, index);
    if (!seat) return;
    seat->price = price;
    seat->nickname.clear();
    seat->avatarFile.clear();
    if (TransportTaxiTable* panel = ShownPanel(mountsId, index)) {
        // Opened first, so the free seat looks as a free seat of a car just selected: seat
        // button shown, no avatar.
        panel->ShowOpen(1);
        panel->SetSeatEmpty(mountsId, index, price);
    }
}

void TransportPark::SetSeatAvatar(int mountsId, int index, const std::wstring& nickname, const std::wstring& file) {
    CarSeat* seat = SeatOf(mountsId, index);
    // A picture for someone who has left the seat meanwhile is dropped.
    if (!seat || seat->nickname != nickname) return;
    seat->avatarFile = file;
    if (TransportTaxiTable* panel = ShownPanel(mountsId, index)) panel->SetAvatar(file);
}
