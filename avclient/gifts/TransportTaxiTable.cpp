/*
 * Shows one seat and plays the take-over animation when its holder is displaced. ShowOpen sets the
 * basic look, then SetSeatEmpty or SetSeatUser refines it and stores the car, index and price that
 * the bid dialog reads back. A displaced holder sets m_running; from then on OnPaintTop advances
 * the animation by one step per paint and asks for the next paint itself, until kTakeOverSteps is
 * reached. Clicks are checked against the room state and leave through Reports.
 */
#include "gifts/TransportTaxiTable.h"

#include "gifts/GiftControls.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "panel/RoomState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const wchar_t* kDefaultAvatar = L"Pic\\avatar_default.png";

// One owned car of whatever type is enough, so the search stops at the first non-empty list.
bool OwnsAnyCar() {
    for (const auto& [categoryId, types] : g_RoomState.motoringConfig)
        for (const auto& [typeId, type] : types)
            if (!type.ownedCars.empty()) return true;
    return false;
}

// The farthest a sprite reaches from its centre at any rotation: 30 by 40 gives 25. A missing
// sprite counts as 0.
float HalfDiagonal(const Kite2DSprite* sprite) {
    return sprite ? std::hypot(sprite->GetWidth(), sprite->GetHeight()) / 2 : 0.0f;
}

}  // namespace

TransportTaxiTable::~TransportTaxiTable() {
    for (Kite2DSprite* sprite : {m_avatarSprite, m_defaultAvatar, m_ring})
        if (sprite) sprite->Release();
}

int TransportTaxiTable::OnCreate() {
    Kite2DDialog::OnCreate();
    giftui::MakePicture(m_avatar, this, kDefaultAvatar);
    giftui::MakePicture(m_closed, this, L"TransportTaxi\\auto_seat_btn_forbid.png");
    giftui::MakeButton(m_cover, this, L"TransportTaxi\\auto_seat_cover.png", L"TransportTaxi\\auto_seat_cover.png",
                       L"TransportTaxi\\auto_seat_cover.png");
    giftui::MakeButton(m_seat, this, L"TransportTaxi\\auto_seat_btn.png", L"TransportTaxi\\auto_seat_btn_hover.png",
                       L"TransportTaxi\\auto_seat_btn_active.png");
    giftui::MakeText(m_nickname, this, L"昵称昵称昵称", 0xFF5D6664, 1);
    // Loaded as a sprite besides the picture control, because only a sprite can be drawn turned
    // and scaled. It stands in when the displaced holder has no avatar sprite.
    GetKite2DEV()->System_LoadSprite(kDefaultAvatar, &m_defaultAvatar);
    if (m_defaultAvatar) m_defaultAvatar->SetAlignment(K2D_ALIGN_CENTER);
    return 1;
}

int TransportTaxiTable::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_avatar.MoveWindow(r.left + 37, r.top + 37, 40, 40);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_closed, &m_seat, &m_cover})
        w->MoveWindow(r.left, r.top, 115, 115);
    m_nickname.MoveWindow(r.left, r.bottom - 20, 115, 20);
    return 1;
}

// Switches between seat and closed picture only; it shows avatar and seat button regardless of a
// holder, so SetSeatEmpty or SetSeatUser must follow.
void TransportTaxiTable::ShowOpen(int open) {
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_avatar, &m_cover, &m_seat})
        w->ShowWindow(open != 0);
    m_closed.ShowWindow(open == 0);
}

void TransportTaxiTable::SetSeatEmpty(int mountsId, int index, int price) {
    m_mountsId = mountsId;
    m_index = index;
    m_price = price;
    m_nickname.SetText(L"");
    m_avatar.ShowWindow(0);
}

void TransportTaxiTable::SetSeatUser(int mountsId, int index, const std::wstring& nickname,
                                     const std::wstring& previousNickname, int price) {
    m_mountsId = mountsId;
    m_index = index;
    m_price = price;
    // The cover stays visible when the seat button goes, so a held seat can still be clicked and
    // bid for.
    m_seat.ShowWindow(0);
    m_nickname.SetText(nickname.c_str());
    m_avatar.ShowWindow(1);
    // While a ring is turning, a further take-over updates name and price but does not restart the
    // animation.
    if (previousNickname.empty() || m_running) return;
    // The displaced occupant's avatar, as the panel showed it, spins away; the default one when
    // there was none.
    ReleaseAvatarSprite();
    // m_avatarFile still names the displaced holder's picture here, since SetAvatar for the new
    // one comes later.
    if (!m_avatarFile.empty() && GetKite2DEV()->System_LoadSprite(m_avatarFile.c_str(), &m_avatarSprite))
        m_avatarSprite->SetAlignment(K2D_ALIGN_CENTER);
    m_running = 1;
    Invalidate();
}

void TransportTaxiTable::SetAvatar(const std::wstring& file) {
    m_avatar.SetBgPic(file.empty() ? kDefaultAvatar : file.c_str());
    // Keeps the empty name rather than the default path, so that SetSeatUser can tell there was no
    // own picture.
    m_avatarFile = file;
}

void TransportTaxiTable::ReleaseAvatarSprite() {
    if (m_avatarSprite) m_avatarSprite->Release();
    m_avatarSprite = nullptr;
}

Kite2DRect TransportTaxiTable::PaintBounds() {
    const Kite2DRect& r = GetWindowRect();
    if (!m_running) return r;
    const Kite2DSprite* avatar = m_avatarSprite ? m_avatarSprite : m_defaultAvatar;
    // The half diagonal covers all angles, 58 is the least reach, and 1 is spare. A 120 by 120
    // ring gives 84.85, rounded up to 85, so 86: from 28 left of the panel to 144 right of its
    // left edge.
    const int reach = static_cast<int>(std::ceil(std::max({HalfDiagonal(m_ring), HalfDiagonal(avatar), 58.0f}))) + 1;
    const int cx = r.left + 58, cy = r.top + 58;
    return Kite2DRect(std::min(r.left, cx - reach), std::min(r.top, cy - reach), std::max(r.right, cx + reach),
                      std::max(r.bottom, cy + reach));
}

int TransportTaxiTable::OnPaintTop() {
    if (!m_running) return 1;
    if (!m_ringLoaded) {
        // Set before the attempt, so a failed load is not repeated at every paint; the animation
        // then runs without the ring.
        m_ringLoaded = true;
        if (GetKite2DEV()->System_LoadSprite(L"TransportTaxi\\a_autoseat.png", &m_ring))
            m_ring->SetAlignment(K2D_ALIGN_CENTER);
    }
    // Counted before drawing, so the first frame is already step 1 with scale 0.99. At step 80 the
    // ring's angle is 4.0, the avatar's 16.0 and its scale 0.2.
    ++m_steps;
    const float angle = TakeOverAngle();
    const Kite2DRect& r = GetWindowRect();
    const float x = static_cast<float>(r.left + 58), y = static_cast<float>(r.top + 58);
    if (m_ring) m_ring->DrawEx(x, y, angle, 1.0f);
    if (Kite2DSprite* avatar = m_avatarSprite ? m_avatarSprite : m_defaultAvatar)
        avatar->DrawEx(x, y, angle * 4, TakeOverScale());
    // The ring steps once per paint of the top layer, so it asks for the next one while it turns
    // and for the one that clears it.
    Invalidate();
    if (m_steps >= kTakeOverSteps) {
        m_steps = 0;
        m_running = 0;
        ReleaseAvatarSprite();
    }
    return 1;
}

int TransportTaxiTable::OnLButtonClk(unsigned int id, intptr_t) {
    OnSeatClick(id);
    return 1;
}

void TransportTaxiTable::OnSeatClick(unsigned int id) {
    const RoomState& s = g_RoomState;
    // Clicks are ignored without a tip for the anchor, while no anchor is live, and for someone
    // already seated.
    if (s.selfIsAnchor || !s.anchorLive || s.selfSeated) return;
    // A user with a car may bid only in an own car; one without a car may bid in anyone's.
    if (OwnsAnyCar() && m_carOwner != s.selfNickName) {
        if (m_reports.refuse) m_reports.refuse(L"自己有座驾，不能坐到别人的座驾上了哦");
        return;
    }
    if (id != m_cover.GetIDItem() && id != m_seat.GetIDItem()) return;
    if (m_reports.bid) m_reports.bid(*this);
}
