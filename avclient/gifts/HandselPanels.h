#pragma once
// The jackpot's panels: the bar above the video with the contribution percent, the gauge of the
// return rate, the help with the last top three, the banner of other users' wins, the own award
// and the top three of a new draw. The jackpot thread's root operations fill them under the
// render lock; the help, award and result pop-ups never hide on a timer.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <list>
#include <string>

class Kite2DSprite;

namespace giftui {
// Percentages from the service size drawings only within 0 to 100.
int DrawnPercent(int percent);
// Jackpot amounts are unsigned on the wire; the operations carry them as int.
int64_t JackpotCoins(int coins);
}  // namespace giftui

class TAGHandselProgress : public Kite2DDialog {
public:
    ~TAGHandselProgress() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnMouseMove(Kite2DPoint point) override;

    void SetPercent(int percent);
    // Width of the filled middle as drawn.
    int FilledWidth() const;

private:
    int m_percent = 0;
    Kite2DSprite* m_left = nullptr;
    Kite2DSprite* m_middle = nullptr;
    Kite2DSprite* m_right = nullptr;
};

class TAGHandselHelp : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnActive(int active) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetContribution(int percent);
    void SetFirstWinner(const std::wstring& nickname) { m_places[0].SetText(nickname.c_str()); }
    void SetSecondWinner(const std::wstring& nickname) { m_places[1].SetText(nickname.c_str()); }
    void SetThirdWinner(const std::wstring& nickname) { m_places[2].SetText(nickname.c_str()); }

private:
    Kite2DButton m_close;
    Kite2DStatic m_contribution;
    Kite2DStatic m_places[3];
};

class TAGHandselGrabState : public Kite2DDialog {
public:
    ~TAGHandselGrabState() override;
    int OnCreate() override;
    int OnMoveWindow() override;

    void SetRate(int rate);
    int Rate() const { return m_rate; }
    // The pointer's angle in radians as drawn.
    float PointerAngle() const;

private:
    // The pointer is a window above the dial rather than a drawing over the whole room, so that a
    // panel above the gauge covers it as it covers the rest of the gauge.
    class Pointer : public Kite2DWindows {
    public:
        explicit Pointer(TAGHandselGrabState* gauge) : m_gauge(gauge) {}
        int OnPaint() override;

    protected:
        Kite2DRect PaintBounds() override;

    private:
        TAGHandselGrabState* m_gauge;
    };

    int m_rate = 0;
    Kite2DStatic m_background, m_dial;
    Pointer m_pointerWindow{this};
    Kite2DSprite* m_pointer = nullptr;
};

struct HandselNoticeEntry {
    int32_t ticksLeft = 30;
    int32_t prizeType = 0;
    int64_t coins = 0;
    std::wstring nickName;
};

class TAGHandselNotice : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;

    void AddNotice(const std::wstring& nickname, int prizeType, int64_t coins);
    const wchar_t* Text() const { return m_text.GetText(); }

private:
    std::list<HandselNoticeEntry> m_queue;
    Kite2DStatic m_text;
};

class TAGHandselMyAward : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetAward(int prizeType, int64_t coins);

private:
    Kite2DStatic m_coin, m_prize, m_unit, m_amount;
    Kite2DButton m_close;
};

class TAGHandselResult : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;

    void SetFirstWinner(const std::wstring& nickname) { m_lines[0].SetText(nickname.c_str()); }
    void SetSecondWinner(const std::wstring& nickname) { m_lines[1].SetText(nickname.c_str()); }
    void SetThirdWinner(const std::wstring& nickname) { m_lines[2].SetText(nickname.c_str()); }

private:
    Kite2DStatic m_lines[3];
};
