#pragma once
// The games' help pop-ups, which hide as soon as the user turns elsewhere, and the confirm tips
// that ask before a full bet or the end of a payout.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <memory>

// One help pop-up: its picture and a close button placed from the pop-up's right and top edges.
struct GameHelpLook {
    const wchar_t* background;
    const wchar_t* close;
    int closeFromRight;
    int closeFromTop;
    int closeWidth;
    int closeHeight;
};

class GameHelpPopup : public Kite2DPopDialog {
public:
    explicit GameHelpPopup(const GameHelpLook& look) : m_look(look) {}
    ~GameHelpPopup() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    GameHelpLook m_look;
    std::unique_ptr<Kite2DButton> m_close;
};

class PanelGameDSHelp : public GameHelpPopup {
public:
    PanelGameDSHelp();
};
class PanelGameYJDHelp : public GameHelpPopup {
public:
    PanelGameYJDHelp();
};
class PanelGameFullHelp : public GameHelpPopup {
public:
    PanelGameFullHelp();
};
class ToolPresentHelp : public GameHelpPopup {
public:
    ToolPresentHelp();
};
class PanelGameGopherbashHelp : public GameHelpPopup {
public:
    PanelGameGopherbashHelp();
};
class PanelGameCQHelp : public GameHelpPopup {
public:
    PanelGameCQHelp();
};

// A confirm tip: a question with confirm and cancel. Either button hides the tip and passes the
// click on to the parent with the tip's own id; the parent acts on it while Answer() is 1.
template <class Base>
class ConfirmTip : public Base {
public:
    ConfirmTip(int textWidth, int textHeight, bool resetButtons)
        : m_textWidth(textWidth), m_textHeight(textHeight), m_resetButtons(resetButtons) {}
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetText(const wchar_t* text) { m_text->SetText(text); }
    int Answer() const { return m_answer; }

private:
    int m_textWidth;
    int m_textHeight;
    bool m_resetButtons;
    int m_answer = 0;
    std::unique_ptr<Kite2DStatic> m_text;
    std::unique_ptr<Kite2DButton> m_confirm;
    std::unique_ptr<Kite2DButton> m_cancel;
};

class PanelGameDSAddFullTip : public ConfirmTip<Kite2DPopDialog> {
public:
    PanelGameDSAddFullTip() : ConfirmTip(140, 40, false) {}
};
class PanelGameYJDTip : public ConfirmTip<Kite2DDialog> {
public:
    PanelGameYJDTip() : ConfirmTip(140, 40, true) {}
};
class PanelTip : public ConfirmTip<Kite2DDialog> {
public:
    PanelTip() : ConfirmTip(150, 50, true) {}
};

extern template class ConfirmTip<Kite2DPopDialog>;
extern template class ConfirmTip<Kite2DDialog>;
