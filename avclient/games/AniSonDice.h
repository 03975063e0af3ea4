#pragma once
// The dice cup of the odd/even game: shaking the covered cup, lifting it, opening it and showing
// the two dice points. The game panel drives it; steps on timer 200.

#include "kite2d/Kite2DSprite.h"
#include "kite2d/Kite2DStatic.h"

class AniSonDice : public Kite2DStatic {
public:
    ~AniSonDice() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;

    void SetDiceAniFirst(int x, int y);
    void SetDiceAni(int stage);
    // Dice values 1 to 6; any other value is ignored.
    void SetDicePoint(int a, int b);

private:
    void ShakeStep();
    void OpenStep();

    Kite2DSprite* m_cup = nullptr;
    Kite2DSprite* m_dice = nullptr;
    Kite2DSprite* m_dots[6] = {};
    int m_x = 0, m_y = 0;
    int m_active = 0;
    int m_diceVisible = 0;
    int m_step = 0;
    float m_scale = 0.6f;
    int m_opening = 0;
    int m_placeX = 0, m_placeY = 0;
    int m_point1 = -1, m_point2 = -1;
    int m_pointsShown = 0;
};
