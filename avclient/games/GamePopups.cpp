/*
 * Builds the help pop-ups, which differ only in the GameHelpLook they pass up, and the confirm
 * tips, which share one template over two dialog bases. Child buttons are made in OnCreate, so it
 * has to run before any move or click reaches these classes. A help pop-up deals with its close
 * click alone, while a tip records an answer and reports to its parent.
 */
#include "games/GamePopups.h"

GameHelpPopup::~GameHelpPopup() = default;

int GameHelpPopup::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(m_look.background);
    m_close = std::make_unique<Kite2DButton>();
    m_close->Create(this);
    m_close->SetBgPic(m_look.close);
    return 1;
}

int GameHelpPopup::OnMoveWindow() {
    Kite2DPopDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    // closeFromRight reaches to the button's left edge, not its right one: with 82 and a width of
    // 52, a pop-up whose right edge is at 500 gets its button from 418 to 470.
    m_close->MoveWindow(r.right - m_look.closeFromRight, r.top + m_look.closeFromTop, m_look.closeWidth,
                        m_look.closeHeight);
    return 1;
}

int GameHelpPopup::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close->GetIDItem()) ShowWindow(0);
    return 1;
}

PanelGameDSHelp::PanelGameDSHelp()
    : GameHelpPopup({L"Pic\\gameds_help.png", L"Pic\\gameds_help_close.png", 82, 0, 52, 35}) {}
PanelGameYJDHelp::PanelGameYJDHelp()
    : GameHelpPopup({L"Pic\\game9d_help_.png", L"Pic\\game9d_help_close.png", 50, 0, 45, 40}) {}
PanelGameFullHelp::PanelGameFullHelp()
    : GameHelpPopup({L"Pic\\battery_info_pic.png", L"Pic\\battery_info_close.png", 82, 0, 40, 40}) {}
ToolPresentHelp::ToolPresentHelp()
    : GameHelpPopup({L"Pic\\fadaoju_app_info.png", L"Pic\\fadaoju_app_clouse.png", 82, 0, 27, 27}) {}
PanelGameGopherbashHelp::PanelGameGopherbashHelp()
    : GameHelpPopup({L"Pic\\dishu_app_info.png", L"Pic\\dishu_app_info_close.png", 80, 80, 40, 40}) {}
PanelGameCQHelp::PanelGameCQHelp()
    : GameHelpPopup(
          {L"GameCQ\\CQShow\\caiquan_app_info.png", L"GameCQ\\CQShow\\caiquan_app_info_close.png", 80, 80, 40, 40}) {}

template <class Base>
int ConfirmTip<Base>::OnCreate() {
    Base::OnCreate();
    Base::SetBgPic(L"Pic\\tip_small_bg_03.png");
    m_text = std::make_unique<Kite2DStatic>();
    m_text->Create(this);
    m_text->SetTextHeight(19);
    m_confirm = std::make_unique<Kite2DButton>();
    m_confirm->Create(this);
    m_confirm->SetBtnPic(L"Pic\\current_small_btn.png", L"Pic\\current_small_btn_hover.png",
                         L"Pic\\current_small_btn_active.png");
    m_cancel = std::make_unique<Kite2DButton>();
    m_cancel->Create(this);
    m_cancel->SetBtnPic(L"Pic\\cancel_small_btn.png", L"Pic\\cancel_small_btn_hover.png",
                        L"Pic\\cancel_small_btn_active.png");
    return 1;
}

template <class Base>
int ConfirmTip<Base>::OnShowWindow(int show) {
    Base::OnShowWindow(show);
    // Hiding leaves m_answer alone, because the parent reads it after the tip has gone.
    if (!show) return 1;
    // Each showing asks anew: an earlier confirm must not stand for this one.
    m_answer = 0;
    if (m_resetButtons) {
        for (Kite2DButton* button : {m_confirm.get(), m_cancel.get()}) {
            button->ShowWindow(1);
            button->SetEnable(1);
        }
    }
    return 1;
}

template <class Base>
int ConfirmTip<Base>::OnMoveWindow() {
    Base::OnMoveWindow();
    const Kite2DRect& r = Base::GetWindowRect();
    m_text->MoveWindow(r.left + 20, r.top + 22, m_textWidth, m_textHeight);
    m_confirm->MoveWindow(r.left + 20, r.top + 80, 59, 25);
    // 79 is the button's width of 59 plus the margin of 20 that the confirm button has on the
    // left. In a tip from 100 to 300, confirm starts at 120 and cancel at 221.
    m_cancel->MoveWindow(r.right - 79, r.top + 80, 59, 25);
    return 1;
}

template <class Base>
int ConfirmTip<Base>::OnLButtonClk(unsigned int id, intptr_t param) {
    if (id == m_confirm->GetIDItem() || id == m_cancel->GetIDItem()) {
        m_answer = id == m_confirm->GetIDItem() ? 1 : 0;
        // The answer is set and the tip hidden before the parent hears of the click, so a parent
        // that shows the tip again from its handler does not have it hidden straight afterwards.
        Base::ShowWindow(0);
    }
    if (Kite2DWindows* parent = Base::GetParent()) parent->OnLButtonClk(Base::GetIDItem(), param);
    return 1;
}

// The member bodies are in this .cpp, so each base needs its instantiation here; a tip over
// another base would fail to link without a line of its own.
template class ConfirmTip<Kite2DPopDialog>;
template class ConfirmTip<Kite2DDialog>;
