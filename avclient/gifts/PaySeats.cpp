#include "gifts/PaySeats.h"

#include "gifts/GiftControls.h"
#include "gifts/SeatPopups.h"

#include "common/Utilities.h"
#include "panel/RoomState.h"

#include <algorithm>

namespace {

enum class SeatKind { Free, Cheap, Expensive };

SeatKind KindOf(int index) {
    return index == 2 ? SeatKind::Expensive : index == 1 || index == 3 ? SeatKind::Cheap : SeatKind::Free;
}

const wchar_t* KindName(SeatKind kind) {
    return kind == SeatKind::Expensive ? L"expensiveseat" : kind == SeatKind::Cheap ? L"cheapseat" : L"freeseat";
}

std::wstring SeatPicture(int index, const wchar_t* suffix) {
    return std::wstring(L"PayTable\\") + KindName(KindOf(index)) + suffix;
}

bool ValidSeat(int index) { return index >= 0 && index < giftui::kSeats; }

void DisableParts(std::initializer_list<Kite2DWindows*> parts) {
    // The seat takes the pointer itself: tooltip and click are the seat's.
    for (Kite2DWindows* part : parts) part->EnableWindow(0);
}

}  // namespace

namespace giftui {

void ShowSeatTip(const SeatPopups& popups, const Kite2DRect& place, int minimumBid) {
    RichTip* tip = popups.tip;
    if (!tip || tip->IsShowWindow()) return;
    tip->SetText(std::wstring(L"抢此沙发最少需要游戏币") + FormatMoney(minimumBid));
    tip->MoveWindow(place);
    tip->ShowWindow(1);
}

void HideSeatTip(const SeatPopups& popups) {
    if (RichTip* tip = popups.tip) tip->ShowWindow(0);
}

void OpenBidDialog(const SeatPopups& popups, const Kite2DRect& place, int index, int minimumBid) {
    PayTableKick* kick = popups.kick;
    if (!kick || !SeatClicksAllowed()) return;
    kick->SetSeat(index, minimumBid);
    kick->MoveWindow(place);
    kick->ShowWindow(1);
}

void ShowSeatHelp(const SeatPopups& popups, const Kite2DRect& table) {
    PaySeatRemind* remind = popups.remind;
    if (!remind) return;
    remind->SetWindowPos(table.left, table.top - 234, table.left + 193, table.top);
    remind->ShowWindow(1);
}

}  // namespace giftui

// Small table.

int PayTableSeat::OnCreate() {
    Kite2DButton::OnCreate();
    SetBtnPic(L"PayTable\\gifttab_seatplace_btn.png", L"PayTable\\gifttab_seatplace_btn.png",
              L"PayTable\\gifttab_seatplace_btn.png");
    m_normal.Create(this);
    m_normal.ShowWindow(0);
    m_closed.Create(this);
    m_closed.ShowWindow(0);
    giftui::MakePicture(m_avatar, this, L"Pic\\avatar_default.png");
    m_avatar.ShowWindow(0);
    giftui::MakeText(m_nickname, this, L"用户昵称", 0xFFFFFFFF, 1);
    m_nickname.SetBgColor(0x00000000);
    m_nickname.SetTextHeight(18);
    DisableParts({&m_normal, &m_closed, &m_avatar, &m_nickname});
    return 1;
}

void PayTableSeat::SetSeatType(int index) {
    m_index = index;
    m_normal.SetBgPic(SeatPicture(index, L"_game_btn.png").c_str());
    m_closed.SetBgPic(SeatPicture(index, L"_game_btn_forbid.png").c_str());
}

int PayTableSeat::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_normal.MoveWindow(r);
    m_closed.MoveWindow(r);
    m_avatar.SetWindowPos(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    m_nickname.SetWindowPos(r.left - 28, r.bottom, r.right + 28, r.bottom + 18);
    return 1;
}

Kite2DRect PayTableSeat::PaintBounds() {
    const Kite2DRect& r = GetWindowRect();
    return Kite2DRect(r.left - 28, r.top, r.right + 28, r.bottom + 18);
}

void PayTableSeat::SetSeat(int state, int, int minimumBid, const std::wstring& nickname) {
    m_state = state;
    m_minimumBid = minimumBid;
    const bool closed = state != 0 && state != 1;
    m_normal.ShowWindow(!closed);
    m_closed.ShowWindow(closed);
    m_nickname.ShowWindow(state == 1);
    m_avatar.ShowWindow(state == 1);
    if (state == 1) {
        m_nickname.SetText(nickname.c_str());
        m_avatar.SetBgPic(L"Pic\\avatar_default.png");
    }
}

void PayTableSeat::SetAvatar(const std::wstring& file) { giftui::ShowAvatar(m_avatar, file); }

void PayTableSeat::Reset() {
    m_closed.ShowWindow(1);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_normal, &m_avatar, &m_nickname}) w->ShowWindow(0);
}

int PayTableSeat::OnMouseMove(Kite2DPoint point) {
    Kite2DButton::OnMouseMove(point);
    const Kite2DRect& r = GetWindowRect();
    const int x = m_index <= 2 ? r.left : r.left - 158;
    giftui::ShowSeatTip(*m_popups, Kite2DRect(x, r.top - 21, x + 190, r.top - 1), m_minimumBid);
    return 1;
}

int PayTableSeat::OnMouseLeave() {
    Kite2DButton::OnMouseLeave();
    giftui::HideSeatTip(*m_popups);
    return 1;
}

void PayTableSeat::Click() {
    const Kite2DRect& r = GetWindowRect();
    giftui::OpenBidDialog(*m_popups, Kite2DRect(r.left - 196, r.top - 119, r.left + 32, r.top), m_index, m_minimumBid);
}

int PayTable::OnCreate() {
    Kite2DDialog::OnCreate();
    giftui::MakeButton(m_help, this, L"Btn\\seat_help_btn.png", L"Btn\\seat_help_btn_hover.png",
                       L"Btn\\seat_help_btn_hover.png");
    for (int i = 0; i < giftui::kSeats; ++i) {
        m_seats[i].SetPopups(&m_popups);
        m_seats[i].Create(this);
        m_seats[i].SetSeatType(i);
    }
    return 1;
}

int PayTable::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_help.MoveWindow(r.left, r.top, 18, 18);
    const int strip = r.Width() - 28;
    for (int i = 0; i < giftui::kSeats; ++i) {
        const int cellLeft = r.left + 28 + i * strip / 5;
        const int cellRight = r.left + 28 + (i + 1) * strip / 5;
        m_seats[i].MoveWindow((cellLeft + cellRight - 58) / 2, r.top + 12, 32, 32);
    }
    return 1;
}

int PayTable::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_help.GetIDItem()) giftui::ShowSeatHelp(m_popups, GetWindowRect());
    for (PayTableSeat& seat : m_seats)
        if (id == seat.GetIDItem()) seat.Click();
    return 1;
}

void PayTable::SetSeat(int index, int state, int remainingSeconds, int minimumBid, const std::wstring& nickname) {
    if (ValidSeat(index)) m_seats[index].SetSeat(state, remainingSeconds, minimumBid, nickname);
}

void PayTable::SetSeatAvatar(int index, const std::wstring& file) {
    if (ValidSeat(index)) m_seats[index].SetAvatar(file);
}

void PayTable::SetSeatOpen(int index) {
    if (ValidSeat(index)) m_seats[index].SetOpen();
}

void PayTable::ResetSeats() {
    for (PayTableSeat& seat : m_seats) seat.Reset();
}

// Big table.

int PayTableBigSeat::OnCreate() {
    Kite2DButton::OnCreate();
    giftui::MakePicture(m_light, this, L"PayTable\\a_expensiveseat_light.png");
    giftui::MakePicture(m_open, this, SeatPicture(m_index, L"_pic.png").c_str());
    giftui::MakePicture(m_closed, this, SeatPicture(m_index, L"_pic_forbiden.png").c_str());
    giftui::MakePicture(m_frame, this, SeatPicture(m_index, L"_cover_pic.png").c_str());
    m_frame.ShowWindow(0);
    giftui::MakePicture(m_avatar, this, L"Pic\\avatar_default.png");
    m_avatar.ShowWindow(0);
    giftui::MakeText(m_nickname, this, L"用户昵称用户昵称用户昵称", 0xFFFFFFFF, 1);
    m_nickname.SetBgColor(0x00000000);
    DisableParts({&m_light, &m_open, &m_closed, &m_frame, &m_avatar, &m_nickname});
    return 1;
}

int PayTableBigSeat::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_light.SetWindowPos(r.left - 8, r.top - 20, r.right + 8, r.bottom + 8);
    m_open.MoveWindow(r);
    m_closed.MoveWindow(r);
    const bool big = m_kind == Kind::B;
    const int x = (r.left + r.right - 38) / 2 + (big ? 1 : 0), y = r.top + (big ? 19 : 13);
    m_frame.MoveWindow(x, y, 38, 38);
    m_avatar.MoveWindow(x, y, 38, 38);
    m_nickname.SetWindowPos(r.left, r.bottom - 3, r.right, r.bottom + 15);
    return 1;
}

Kite2DRect PayTableBigSeat::PaintBounds() {
    const Kite2DRect& r = GetWindowRect();
    return Kite2DRect(r.left - 8, r.top - 20, r.right + 8, r.bottom + 15);
}

int PayTableBigSeat::OnTimer(unsigned int id) {
    if (id == 1000) EnableWindow(g_RoomState.anchorLive ? 1 : 0);
    return 1;
}

void PayTableBigSeat::ShowHolder(bool shown) {
    m_nickname.ShowWindow(shown);
    m_frame.ShowWindow(shown);
    m_avatar.ShowWindow(shown);
}

void PayTableBigSeat::SetSeat(int, int state, int, int minimumBid, const std::wstring& nickname) {
    m_light.ShowWindow(0);
    m_state = state;
    m_minimumBid = minimumBid;
    if (state == 0) {
        // The holder who left is not the one shown: another took the seat meanwhile.
        if (m_holder != nickname) return;
        m_holder.clear();
        m_open.ShowWindow(1);
        m_closed.ShowWindow(0);
        ShowHolder(false);
    } else if (state == 1) {
        if (!m_holder.empty() && m_holder != nickname) PlayUfo();
        m_holder = nickname;
        m_open.ShowWindow(1);
        m_closed.ShowWindow(0);
        m_nickname.SetText(nickname.c_str());
        m_avatar.SetBgPic(L"Pic\\avatar_default.png");
        ShowHolder(true);
    } else {
        m_holder.clear();
        m_open.ShowWindow(0);
        m_closed.ShowWindow(1);
        ShowHolder(false);
    }
}

void PayTableBigSeat::PlayUfo() {
    KickoffAni* ufo = m_popups->ufo[m_index];
    if (!ufo) return;
    const Kite2DRect& r = GetWindowRect();
    if (m_kind == Kind::B)
        ufo->SetWindowPos(r.left - 327, r.top - 510, r.left - 154, r.top - 320);
    else
        ufo->SetWindowPos(r.left - 346, r.top - 518, r.left - 172, r.top - 336);
    ufo->SetSeatIndex(m_index);
    ufo->ShowWindow(1);
}

void PayTableBigSeat::SetAvatar(const std::wstring& file) {
    if (m_state == 1) giftui::ShowAvatar(m_avatar, file);
}

void PayTableBigSeat::Lighten() {
    m_state = 0;
    m_light.ShowWindow(1);
    m_open.ShowWindow(1);
    m_closed.ShowWindow(0);
    ShowHolder(false);
}

void PayTableBigSeat::Reset() {
    m_holder.clear();
    m_open.ShowWindow(0);
    m_closed.ShowWindow(1);
    ShowHolder(false);
}

int PayTableBigSeat::OnMouseMove(Kite2DPoint point) {
    Kite2DButton::OnMouseMove(point);
    const Kite2DRect& r = GetWindowRect();
    const int x = (r.left + r.right) / 2;
    giftui::ShowSeatTip(*m_popups, Kite2DRect(x, r.top - 20, x + 200, r.top), m_minimumBid);
    return 1;
}

int PayTableBigSeat::OnMouseLeave() {
    Kite2DButton::OnMouseLeave();
    giftui::HideSeatTip(*m_popups);
    return 1;
}

void PayTableBigSeat::Click() {
    if (m_state == 2) return;
    const Kite2DRect& r = GetWindowRect();
    giftui::OpenBidDialog(*m_popups, Kite2DRect(r.left, r.top - 119, r.left + 228, r.top), m_index, m_minimumBid);
}

int PayTableBig::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"PayTable\\seat_place_shadow_bg.png");
    giftui::MakeButton(m_help, this, L"Btn\\seat_help_btn.png", L"Btn\\seat_help_btn_hover.png",
                       L"Btn\\seat_help_btn_hover.png");
    for (int i = 0; i < giftui::kSeats; ++i) {
        m_seats[i]->SetIndex(i);
        m_seats[i]->SetPopups(&m_popups);
        m_seats[i]->Create(this);
    }
    return 1;
}

int PayTableBig::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, R = r.right, B = r.bottom;
    m_help.MoveWindow(L, r.top, 18, 18);
    const int d = (R - L - 40) / 4;
    m_seats[0]->MoveWindow((L + R - 72) / 2 - (7 * d) / 4, B - 77, 72, 63);
    m_seats[1]->MoveWindow((L + R - 84) / 2 - d, B - 93, 84, 79);
    m_seats[2]->MoveWindow((L + R - 116) / 2, B - 116, 116, 102);
    m_seats[3]->MoveWindow((L + R - 84) / 2 + d, B - 93, 84, 79);
    m_seats[4]->MoveWindow((L + R - 72) / 2 + (7 * d) / 4, B - 77, 72, 63);
    return 1;
}

Kite2DRect PayTableBig::PaintBounds() {
    Kite2DRect area = GetWindowRect();
    for (PayTableBigSeat* seat : m_seats) {
        if (!seat) continue;
        const Kite2DRect s = seat->PaintBounds();
        area = Kite2DRect(std::min(area.left, s.left), std::min(area.top, s.top), std::max(area.right, s.right),
                          std::max(area.bottom, s.bottom));
    }
    return area;
}

int PayTableBig::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_help.GetIDItem()) giftui::ShowSeatHelp(m_popups, GetWindowRect());
    for (PayTableBigSeat* seat : m_seats)
        if (id == seat->GetIDItem()) seat->Click();
    return 1;
}

void PayTableBig::SetSeat(int index, int state, int remainingSeconds, int minimumBid, const std::wstring& nickname) {
    if (ValidSeat(index)) m_seats[index]->SetSeat(index, state, remainingSeconds, minimumBid, nickname);
}

void PayTableBig::SetSeatAvatar(int index, const std::wstring& file) {
    if (ValidSeat(index)) m_seats[index]->SetAvatar(file);
}

void PayTableBig::SetSeatOpen(int index) {
    if (ValidSeat(index)) m_seats[index]->Lighten();
}

void PayTableBig::ResetSeats() {
    for (PayTableBigSeat* seat : m_seats) seat->Reset();
}
