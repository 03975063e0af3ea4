/*
 * Draws the jackpot displays: a progress bar, a help window, a gauge with a turning pointer, a
 * queued banner, and the windows for the user's own award and the result. Values arrive through
 * setters; the bar and the gauge turn them into pixels or an angle and repaint only when that
 * drawn result changes. The banner instead works off a queue on its timer, one entry after
 * another. Sprites loaded in OnCreate belong to their window and are released in its destructor,
 * while texts and pictures are child controls.
 */
#include "gifts/HandselPanels.h"

#include "gifts/GiftControls.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "panel/RoomState.h"

#include <algorithm>

namespace giftui {
// Keeps the bar and the pointer within their scale: 130 draws as 100 and -5 as 0.
int DrawnPercent(int percent) { return std::clamp(percent, 0, 100); }
// Reads the 32 bits as unsigned before widening, so amounts above 2147483647 survive: -294967296
// becomes 4000000000. Widening directly would keep the minus sign.
int64_t JackpotCoins(int coins) { return static_cast<int64_t>(static_cast<uint32_t>(coins)); }
}  // namespace giftui

namespace {

// Takes the pointer by reference and clears it, so a second call on the same sprite does nothing.
void Release(Kite2DSprite*& sprite) {
    if (sprite) sprite->Release();
    sprite = nullptr;
}

// Null marks a prize without a ranked place; the banner and the own award both test for it to
// choose other wording.
const wchar_t* PlaceName(int prizeType) {
    switch (prizeType) {
    case 1: return L"一等奖";
    case 2: return L"二等奖";
    case 3: return L"三等奖";
    default: return nullptr;
    }
}

}  // namespace

// Bar.

TAGHandselProgress::~TAGHandselProgress() {
    Release(m_left);
    Release(m_middle);
    Release(m_right);
}

int TAGHandselProgress::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"CJ\\youxibi_progress_bg.png");
    Kite2DDevice* device = GetKite2DEV();
    device->System_LoadSprite(L"CJ\\youxibi_progress_bar_left.png", &m_left);
    device->System_LoadSprite(L"CJ\\youxibi_progress_bar_middle.png", &m_middle);
    device->System_LoadSprite(L"CJ\\youxibi_progress_bar_right.png", &m_right);
    return 1;
}

void TAGHandselProgress::SetPercent(int percent) {
    // The width is compared rather than the percent, since nearby values can fill the same pixels:
    // in a bar 62 wide, 40 and 41 percent both give 20.
    const int before = FilledWidth();
    m_percent = percent;
    InvalidateIf(before != FilledWidth());
}

int TAGHandselProgress::FilledWidth() const {
    // The 12 pixels are left for the two end pieces. Multiplying before dividing keeps the integer
    // result: 212 wide at 33 percent gives 200 * 33 / 100 = 66, where dividing first would give 0.
    return (GetWindowRect().Width() - 12) * giftui::DrawnPercent(m_percent) / 100;
}

int TAGHandselProgress::OnPaint() {
    Kite2DDialog::OnPaint();
    const Kite2DRect& r = GetWindowRect();
    const int a = FilledWidth();
    if (m_left) m_left->Draw(static_cast<float>(r.left + 2), static_cast<float>(r.top));
    // The right end follows the fill: with 66 filled, the middle stretches from 6 to 72 and the
    // right piece starts at 72. At zero the middle is left out and the two ends stand together.
    if (m_middle && a > 0)
        m_middle->DrawStretch1(static_cast<float>(r.left + 6), static_cast<float>(r.top),
                               static_cast<float>(r.left + 6 + a), static_cast<float>(r.bottom));
    if (m_right) m_right->Draw(static_cast<float>(r.left + 6 + a), static_cast<float>(r.top));
    return 1;
}

int TAGHandselProgress::OnMouseMove(Kite2DPoint point) {
    Kite2DDialog::OnMouseMove(point);
    // Every move over the bar sets the shared count back to 12 instead of adding to it.
    g_RoomState.handselDetailTicks = 12;
    return 1;
}

// Help.

int TAGHandselHelp::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"CJ\\caijin_info_bg.png");
    giftui::MakeButton(m_close, this, L"CJ\\caijin_info_close_btn.png", L"CJ\\caijin_info_close_btn_hover.png",
                       L"CJ\\caijin_info_close_btn_active.png");
    giftui::MakeText(m_contribution, this, L"当前贡献值累积量：0%", 0xFFFF3333, 1);
    for (Kite2DStatic& place : m_places) giftui::MakeText(place, this, L"春天里的小田鸡", 0xFF8A6A54, 1);
    for (Kite2DStatic& place : m_places) place.SetTextHeight(16);
    m_contribution.SetTextHeight(16);
    return 1;
}

// Open until closed: neither the timers nor the activation close it.
int TAGHandselHelp::OnTimer(unsigned int id) { return Kite2DDialog::OnTimer(id); }
int TAGHandselHelp::OnActive(int active) { return Kite2DDialog::OnActive(active); }

int TAGHandselHelp::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close.MoveWindow(r.right - 30, r.top + 5, 25, 24);
    m_contribution.SetWindowPos(r.left, r.top + 138, r.right, r.top + 163);
    // The places stand as on a podium: index 0 in the middle, 1 on its left and 2 on its right.
    m_places[1].SetWindowPos(r.left + 10, r.top + 370, r.left + 170, r.top + 389);
    m_places[0].SetWindowPos(r.left + 170, r.top + 370, r.left + 340, r.top + 389);
    m_places[2].SetWindowPos(r.left + 320, r.top + 370, r.left + 490, r.top + 389);
    return 1;
}

int TAGHandselHelp::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem()) ShowWindow(0);
    return 1;
}

void TAGHandselHelp::SetContribution(int percent) {
    // Shows the percent as given, without the clamping used for drawing, so 130 reads as 130%.
    m_contribution.SetText((L"当前贡献值累积量：" + std::to_wstring(percent) + L"%").c_str());
}

// Gauge.

TAGHandselGrabState::~TAGHandselGrabState() { Release(m_pointer); }

int TAGHandselGrabState::OnCreate() {
    Kite2DDialog::OnCreate();
    giftui::MakePicture(m_background, this, L"CJ\\progress_bg_animation.png");
    giftui::MakePicture(m_dial, this, L"CJ\\caijin_progress_bg.png");
    m_pointerWindow.Create(this);
    GetKite2DEV()->System_LoadSprite(L"CJ\\caijin_progress_pointer.png", &m_pointer);
    return 1;
}

int TAGHandselGrabState::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_background.MoveWindow(r);
    m_dial.MoveWindow(r.left + 2, r.top + 2, 120, 106);
    m_pointerWindow.MoveWindow(r);
    return 1;
}

void TAGHandselGrabState::SetRate(int rate) {
    const float before = PointerAngle();
    m_rate = rate;
    // Rates beyond the scale clamp to one angle, so going from 120 to 150 repaints nothing.
    if (before != PointerAngle()) m_pointerWindow.Invalidate();
}

float TAGHandselGrabState::PointerAngle() const {
    // Maps the rate onto half a turn in radians: 0 gives 0, 50 gives 1.57 and 100 gives 3.14.
    return static_cast<float>(giftui::DrawnPercent(m_rate) * 3.14 / 100);
}

Kite2DRect TAGHandselGrabState::Pointer::PaintBounds() {
    // The pointer turns about a point inside the gauge and may reach beyond it.
    const Kite2DRect& r = GetWindowRect();
    Kite2DSprite* sprite = m_gauge->m_pointer;
    // Width plus height is never less than the sprite's diagonal, so the box holds the pointer at
    // any angle: 80 by 12 gives a reach of 92 against a diagonal of about 81. The centre must stay
    // the same point that OnPaint draws at.
    const int reach = sprite ? static_cast<int>(sprite->GetWidth() + sprite->GetHeight()) : 0;
    const int cx = (r.left + r.right) / 2, cy = r.top + 71;
    return Kite2DRect(std::min(r.left, cx - reach), std::min(r.top, cy - reach), std::max(r.right, cx + reach),
                      std::max(r.bottom, cy + reach));
}

int TAGHandselGrabState::Pointer::OnPaint() {
    Kite2DSprite* sprite = m_gauge->m_pointer;
    if (!sprite) return 1;
    const Kite2DRect& r = GetWindowRect();
    sprite->SetAlignment(5, 0, 0);
    sprite->DrawEx(static_cast<float>((r.left + r.right) / 2), static_cast<float>(r.top + 71), m_gauge->PointerAngle(),
                   1.0f, 1.0f);
    return 1;
}

// Banner.

int TAGHandselNotice::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"CJ\\notice_special_bg.png");
    giftui::MakeText(m_text, this, L"恭喜天天大保健获得一等奖彩金999万游戏币", 0xFFFFFF94, 1);
    return 1;
}

int TAGHandselNotice::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_text.SetWindowPos(r.left, r.top + 24, r.right, r.top + 46);
    return 1;
}

void TAGHandselNotice::AddNotice(const std::wstring& nickname, int prizeType, int64_t coins) {
    // The 30 must match the test in OnTimer, which takes it as the sign of an entry not yet
    // displayed. Adding does not show the banner, and entries wait untouched while it is hidden.
    m_queue.push_back(HandselNoticeEntry{30, prizeType, coins, nickname});
}

int TAGHandselNotice::OnTimer(unsigned int id) {
    if (id != 100 || !IsShowWindow()) return 1;
    // Tested at the start of a tick, so the last notice stays up until the tick after its entry
    // was removed.
    if (m_queue.empty()) {
        ShowWindow(0);
        return 1;
    }
    HandselNoticeEntry& entry = m_queue.front();
    // Picture and text are built once, on the entry's first tick; the other 29 only count down.
    if (entry.ticksLeft == 30) {
        const wchar_t* place = PlaceName(entry.prizeType);
        SetBgPic(place ? L"CJ\\notice_special_bg.png" : L"CJ\\notice_normal_bg.png");
        std::wstring text = L"恭喜" + entry.nickName + L"获得";
        if (place) text += place;
        text += std::wstring(L"彩金") + FormatMoney(entry.coins) + L"游戏币";
        m_text.SetText(text.c_str());
    }
    // Removing the entry ends the reference taken above, so nothing may use it after this line.
    if (--entry.ticksLeft <= 0) m_queue.pop_front();
    return 1;
}

// Own award.

int TAGHandselMyAward::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"CJ\\get_caijin_bg.png");
    giftui::MakePicture(m_coin, this, L"CJ\\ani_coin_get.png");
    giftui::MakeText(m_prize, this, L"一等彩金", 0xFFF42321, 1);
    // This red reaches 4.5:1 on black only, and only where its strokes are thick enough to be drawn
    // in it: the prize is the award's headline, in large type.
    m_prize.SetTextHeight(24);
    giftui::MakeText(m_unit, this, L"游戏币", 0xFF8E1A20, 1);
    giftui::MakeText(m_amount, this, L"XX万", 0xFF8E1A20, 1);
    giftui::MakeButton(m_close, this, L"CJ\\close_caijintip_btn.png", L"CJ\\close_caijintip_btn_hover.png",
                       L"CJ\\close_caijintip_btn_active.png");
    // The coin picture is laid over the whole window, close button included, and is disabled so
    // that it stays out of the way of clicks.
    m_coin.EnableWindow(0);
    SetDialogKeys({&m_close}, {&m_close});
    return 1;
}

int TAGHandselMyAward::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_coin.MoveWindow(r);
    // The extra 10 pixels centre the button under the texts, which end 20 short of the right edge:
    // in a window 400 wide it starts at 155, and its middle at 190 is that of 0 to 380.
    m_close.MoveWindow((r.left + r.right - 70) / 2 - 10, r.bottom - 50, 70, 35);
    m_prize.SetWindowPos(r.left, r.top + 240, r.right - 20, r.top + 288);
    m_unit.SetWindowPos(r.left, r.top + 290, r.right - 20, r.top + 318);
    m_amount.SetWindowPos(r.left, r.top + 320, r.right - 20, r.top + 348);
    return 1;
}

int TAGHandselMyAward::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem()) ShowWindow(0);
    return 1;
}

void TAGHandselMyAward::SetAward(int prizeType, int64_t coins) {
    const wchar_t* place = PlaceName(prizeType);
    // Types 4 to 6 win coins without a place; every other value, zero and negatives included,
    // reads as no prize.
    if (!place) place = prizeType >= 4 && prizeType <= 6 ? L"彩金" : L"没有奖";
    m_prize.SetText(place);
    m_amount.SetText(FormatMoney(coins));
}

// Result.

int TAGHandselResult::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"CJ\\notice_end_bg.png");
    const wchar_t* placeholders[] = {L"春天", L"又来", L"一等奖"};
    for (int i = 0; i < 3; ++i) giftui::MakeText(m_lines[i], this, placeholders[i], 0xFFFFFFFF);
    SetEnterHides(true);  // a notice: Escape and Enter put it away
    return 1;
}

int TAGHandselResult::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // The lines hang from the right edge, 47 pixels apart, with tops at 168, 215 and 262.
    for (int i = 0; i < 3; ++i) m_lines[i].MoveWindow(r.right - 180, r.top + 168 + 47 * i, 180, 25);
    return 1;
}
