/*
 * Animates a cup and dice in two phases chosen by SetDiceAni: stage 1 shakes and lifts the cup,
 * any other stage opens it. Timer 200 runs ShakeStep or OpenStep, which change position, scale and
 * frames, and OnPaint draws from those fields. The opening phase does not place the cup anew but
 * goes on from the m_x and m_y that the shaking left.
 */
#include "games/AniSonDice.h"

#include "panel/RoomPanels.h"

#include "kite2d/Kite2DDevice.h"

AniSonDice::~AniSonDice() {
    if (m_cup) m_cup->Release();
    if (m_dice) m_dice->Release();
    for (Kite2DSprite* dot : m_dots)
        if (dot) dot->Release();
}

int AniSonDice::OnCreate() {
    Kite2DStatic::OnCreate();
    Kite2DDevice* device = GetKite2DEV();
    device->System_LoadSprite(L"Gift\\Cap.png", &m_cup);
    device->System_LoadSprite(L"Gift\\Dice.png", &m_dice);
    for (int i = 0; i < 6; ++i) device->System_LoadSprite(roomui::Pic(L"Pic\\dot_", i + 1).c_str(), &m_dots[i]);
    EnableWindow(0);
    return 1;
}

int AniSonDice::OnShowWindow(int) { return 1; }
int AniSonDice::OnMoveWindow() { return 1; }

void AniSonDice::SetDiceAniFirst(int x, int y) {
    m_placeX = x;
    m_placeY = y;
    m_scale = 0.6f;
    SetDiceAni(1);
}

void AniSonDice::SetDiceAni(int stage) {
    m_active = 1;
    const bool shaking = stage == 1;
    if (!shaking) m_scale = 0.3f;
    if (m_cup && m_dice) {
        if (shaking) {
            m_x = m_placeX - static_cast<int>(m_cup->GetWidth()) / 4;
            m_y = m_placeY - static_cast<int>(m_cup->GetHeight());
        }
        m_cup->SetFrameCur(0);
        m_cup->SetAlignment(1);
        m_dice->SetAlignment(1);
    }
    m_opening = shaking ? 0 : 1;
    m_step = 0;
    m_diceVisible = 0;
    // Hides the points of the round before, so SetDicePoint has to be called after this method for
    // its dots to stay visible.
    m_pointsShown = 0;
    if (shaking) m_scale = 0.6f;
    ShowWindow(1);
}

void AniSonDice::SetDicePoint(int a, int b) {
    if (a < 1 || a > 6 || b < 1 || b > 6) return;
    // Kept as an index into m_dots, so a 6 is stored as 5; the range check above keeps the index
    // within the array.
    m_point1 = a - 1;
    m_point2 = b - 1;
    m_pointsShown = 1;
}

int AniSonDice::OnTimer(unsigned int id) {
    if (id != 200 || !m_active) return 1;
    if (m_opening)
        OpenStep();
    else
        ShakeStep();
    Invalidate();  // the cup and the dice move at every step
    return 1;
}

void AniSonDice::ShakeStep() {
    if (m_cup && m_cup->IsAnimation()) {
        if (!m_cup->IsPlaying()) {
            m_cup->Play();
        } else if (m_step < 10) {
            m_cup->SetFrameCur(1);
            m_diceVisible = 1;
        } else if (m_step > 10 && m_step < 20) {
            m_diceVisible = 0;
            // Bit 1 of m_x serves as the direction, so no extra field is needed: 100 has it clear
            // and goes to 75, which has it set and goes back to 100.
            m_x += (m_x & 2) ? 25 : -25;
            m_cup->SetFrameCur(0);
        }
    }
    roomui::AdvanceSprite(m_dice, GetKite2DEV());
    if (m_step > 23 && m_dice) m_dice->SetFrameCur(0);
    // Four steps lift the cup by 120 in all and shrink it from 0.6 to about 0.2. m_step keeps
    // counting afterwards, so the lift happens once per SetDiceAni.
    if (m_step >= 20 && m_step <= 23) {
        m_diceVisible = 0;
        m_y -= 30;
        if (m_cup) m_cup->SetFrameCur(0);
        m_scale -= 0.1f;
    }
    ++m_step;
}

void AniSonDice::OpenStep() {
    if (m_step >= 3 && m_cup) m_cup->SetFrameCur(1);
    if (m_scale > 0.7f) {
        if (m_cup) m_cup->SetFrameCur(1);
        ++m_step;
    } else if (m_step == 0 && m_scale < 0.7f) {
        // The cup comes down and grows from 0.3 while m_step is still 0; once the scale has passed
        // 0.7, the branch above counts steps and holds frame 1.
        m_y += 40;
        if (m_cup) m_cup->SetFrameCur(0);
        m_scale += 0.1f;
    }
}

int AniSonDice::OnPaint() {
    if (!m_active || !m_cup) return 1;
    const float half = m_cup->GetWidth() / 2;
    m_cup->DrawEx(m_x + half + 10, m_y, 0, m_scale, m_scale);
    if (m_pointsShown && m_point1 >= 0 && m_point2 >= 0 && m_dots[m_point1] && m_dots[m_point2]) {
        m_dots[m_point1]->Draw(m_x + half - 60, m_y + 170);
        m_dots[m_point2]->Draw(m_x + half - 10, m_y + 170);
    }
    if (m_diceVisible && !m_opening && m_dice) m_dice->Draw(m_x + half - 10, m_y + 135);
    return 1;
}
