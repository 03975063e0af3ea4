/*
 * Handles a bid for a paid seat and draws the windows around the seats. A bid passes from the edit
 * through AcceptBid, which checks it against the own coins and the minimum, and is then posted to
 * the host as a protobuf message. The UFO is a small state machine: timer 30 calls Step to move
 * it, OnPaint draws the positions Step left, and PaintBounds covers the whole flight. Its state is
 * reset when the flight ends, which makes it ready for the next showing.
 */
#include "gifts/SeatPopups.h"

#include "gifts/GiftControls.h"
#include "gifts/GiftDialog.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

namespace giftui {

bool SeatClicksAllowed() {
    const RoomState& s = g_RoomState;
    return !s.selfIsAnchor && s.anchorLive && !s.selfSeated;
}

void ShowMinimumBid(Kite2DLineEdit& bid, Kite2DStatic& minimumText, int minimumBid) {
    const std::wstring digits = std::to_wstring(minimumBid);
    bid.SetText(digits.c_str());
    minimumText.SetText(digits.c_str());
}

// The coins are checked first, so a bid that is both too high for the coins and below the minimum
// opens the payment prompt. With 300 coins and a minimum of 500, typing 400 opens the prompt,
// while typing 200 puts 500 back in the edit, and the next try opens the prompt. The output is
// written only when the result is true.
bool AcceptBid(PanelHost& host, Kite2DWindows* dialog, Kite2DLineEdit& bid, int minimumBid, int* accepted) {
    const int value = bid.GetTextAsInt();
    if (static_cast<int64_t>(value) > g_RoomState.selfCoins) {
        host.ShowPayment(dialog->GetWindowRect(), dialog);
        return false;
    }
    if (value < minimumBid) {
        bid.SetText(std::to_wstring(minimumBid).c_str());
        return false;
    }
    *accepted = value;
    return true;
}

}  // namespace giftui

// Bid dialog.

int PayTableKick::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"PayTable\\grab_bg.png");
    giftui::MakeButton(m_close, this, L"Btn\\header_close.png", L"Btn\\header_close.png", L"Btn\\header_close.png");
    giftui::MakePicture(m_picture, this, L"PayTable\\cheapseat_pic.png");
    giftui::MakeText(m_minimum, this, L"1000000", 0xFF000000);
    giftui::MakeAmountEdit(m_bid, this, 1, 7, L"Pic\\givenum_input.png", L"1");
    giftui::MakeButton(m_take, this, L"PayTable\\qiang_button.png", L"PayTable\\qiang_button_active.png",
                       L"PayTable\\qiang_button_hover.png");
    SetDialogKeys({&m_take}, {&m_close});
    return 1;
}

int PayTableKick::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 23, r.top + 1, 22, 20);
    m_picture.MoveWindow(r.left + 2, r.top + 24, 80, 77);
    m_minimum.MoveWindow(r.left + 158, r.top + 32, 100, 18);
    m_bid.MoveWindow(r.left + 150, r.top + 61, 70, 20);
    m_take.MoveWindow(r.right - 68, r.bottom - 28, 59, 25);
    return 1;
}

// Has to be called before the dialog opens for a seat: Take posts the index stored here and checks
// the bid against this minimum, whatever the text on the dialog says.
void PayTableKick::SetSeat(int index, int minimumBid) {
    m_index = index;
    m_minimumBid = minimumBid;
    giftui::ShowMinimumBid(m_bid, m_minimum, minimumBid);
}

int PayTableKick::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem())
        ShowWindow(0);
    else if (id == m_take.GetIDItem())
        Take();
    return 1;
}

void PayTableKick::Take() {
    int bid = 0;
    // A refused bid leaves the dialog open with the edit corrected or the payment prompt over it.
    if (!giftui::AcceptBid(m_host, this, m_bid, m_minimumBid, &bid)) return;
    PtInner::PaySeatKick kick;
    kick.set_index(m_index);
    kick.set_value(bid);
    std::string body;
    if (kick.SerializeToString(&body)) m_host.PostCommand(PanelCommand::PaySeatKick, body);
    ShowWindow(0);
}

// Help picture and tooltip.

int PaySeatRemind::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"PayTable\\seat_info_pic.png");
    return 1;
}

int RichTip::OnCreate() {
    Kite2DDialog::OnCreate();
    SetTooltip(true);
    SetBgColor(0x8F000000);
    EnableWindow(0);
    m_text.Create(this);
    // Fully transparent, so the tip's own translucent black shows behind the text.
    m_text.SetBgColor(0x00000000);
    m_text.SetTextHeight(18);
    m_text.SetTextColor(0xFFFFFFFF);
    m_text.SetReadOnly(1);
    m_text.EnableWindow(0);
    m_text.SetClipDraw(0);
    return 1;
}

int RichTip::OnPaint() {
    Kite2DDialog::OnPaint();
    // Drawn after the base class has painted, so the white outline lies on top. OnMoveWindow
    // insets the text by one pixel on each side to keep off it.
    GetKite2DEV()->Render_Box(GetWindowRect(), 0xFFFFFFFF);
    return 1;
}

int RichTip::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_text.SetWindowPos(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    m_text.Refresh();
    return 1;
}

void RichTip::SetText(const std::wstring& text) {
    // AddText adds to what is there, so the old text has to go first.
    m_text.SetEmpty();
    m_text.AddText(text.c_str());
    m_text.Refresh();
}

// Reads back the first piece of content. The null test matters for an empty tip, because building
// a std::wstring from a null pointer is undefined.
std::wstring RichTip::Text() {
    int type = 0;
    const wchar_t* piece = m_text.GetContent(0, &type);
    return piece ? piece : L"";
}

// UFO.

KickoffAni::~KickoffAni() {
    // The sprites are owned here; either pointer stays null if OnCreate never ran or the load gave
    // none.
    if (m_ufo) m_ufo->Release();
    if (m_beam) m_beam->Release();
}

int KickoffAni::OnCreate() {
    Kite2DDialog::OnCreate();
    EnableWindow(0);
    GetKite2DEV()->System_LoadSprite(L"PayTable\\UFO_ico.png", &m_ufo);
    GetKite2DEV()->System_LoadSprite(L"PayTable\\ufo_light_pic.png", &m_beam);
    return 1;
}

Kite2DRect KickoffAni::PaintBounds() {
    // The flight: from the start spot up to 20 steps of 12 pixels up and 10 to the right, with the
    // beam below it.
    const Kite2DRect& r = GetWindowRect();
    const int ufoW = m_ufo ? static_cast<int>(m_ufo->GetWidth()) : 0;
    const int ufoH = m_ufo ? static_cast<int>(m_ufo->GetHeight()) : 0;
    const int beamW = m_beam ? static_cast<int>(m_beam->GetWidth()) : 0;
    const int beamH = m_beam ? static_cast<int>(m_beam->GetHeight()) : 0;
    const int x = r.left + 300, y = r.top + 450;
    // 240 is 20 * 12 and 200 is 20 * 10; 31 and 61 are the beam's offsets from the UFO. With a UFO
    // of 100 by 80 and a beam of 60 by 200, the width is max(300, 91) = 300 and the area reaches
    // max(80, 261) = 261 below the start. The shrinking is ignored, so the area is never too
    // small.
    return Kite2DRect(x, y - 240, x + std::max(200 + ufoW, 31 + beamW), y + std::max(ufoH, 61 + beamH));
}

int KickoffAni::OnTimer(unsigned int id) {
    if (id != 30 || !IsShowWindow()) return 1;
    Step();
    if (m_ufo && m_ufo->IsAnimation()) roomui::AdvanceSprite(m_ufo, GetKite2DEV());
    Invalidate();
    return 1;
}

// The first call only places the UFO and beam and sets the flag; later calls count ticks. Ticks 1
// to 29 change no position, ticks 30 to 49 each move the UFO, and tick 50 moves it once more and
// hides it.
void KickoffAni::Step() {
    if (!m_running) {
        const Kite2DRect& r = GetWindowRect();
        m_ufoX = r.left + 300;
        m_ufoY = r.top + 450;
        m_beamX = m_ufoX + 31;
        m_beamY = m_ufoY + 61;
        m_running = true;
        m_ticks = 0;
        if (m_beam) m_beam->SetFrameCur(1);
        if (m_ufo) m_ufo->SetFrameCur(0);
        return;
    }
    if (++m_ticks >= 30) {
        // The beam is put out of sight by a far-off position, since OnPaint goes on drawing it.
        m_beamX = 20031;
        m_beamY = 20061;
        if (m_beam) m_beam->SetFrameCur(1);
        // Seats 0 and 1 drift 10 pixels a tick, seat 2 drifts 5 and higher seats rise straight up.
        // PaintBounds allows for the widest of these.
        m_ufoX += m_seat <= 1 ? 10 : m_seat == 2 ? 5 : 0;
        m_ufoY -= 12;
        // Twenty steps take the scale from 1.0 to about 0.2 at tick 49, the last one painted.
        m_scale -= 0.04f;
    }
    if (m_ticks >= 50) {
        // OnShowWindow does nothing in this class, so the state is put back here; otherwise the
        // next showing would go on from the end of this flight.
        m_running = false;
        m_ticks = 0;
        m_scale = 1.0f;
        ShowWindow(0);
    }
}

int KickoffAni::OnPaint() {
    // Until the first Step has placed them, the coordinates hold no valid position.
    if (!m_running) return 1;
    if (m_ufo) m_ufo->DrawEx(static_cast<float>(m_ufoX), static_cast<float>(m_ufoY), 0, m_scale, m_scale);
    if (m_beam) m_beam->Draw(static_cast<float>(m_beamX), static_cast<float>(m_beamY));
    return 1;
}
