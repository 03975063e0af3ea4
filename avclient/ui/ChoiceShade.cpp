/*
 * Builds and places the picture and buttons from a ChoiceLook and leaves the answers to the
 * derived class, which compares clicked ids with m_first and m_second. Only a reference to the
 * look is kept, so it has to outlive the shade.
 */
#include "ui/ChoiceShade.h"

#include "panel/RoomPanels.h"
#include "ui/PlainButton.h"

#include <vector>

int ChoiceShade::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x8F000000);
    m_picture = m_children.Picture(this, m_look.picture);
    m_first = m_children.Button(this, m_look.first[0], m_look.first[1], m_look.first[2]);
    m_second = m_children.Button(this, m_look.second[0], m_look.second[1], m_look.second[2]);
    DrawPlainlyWhenPictureLost(m_first, m_look.firstWord);
    DrawPlainlyWhenPictureLost(m_second, m_look.secondWord);
    SetDialogKeys(m_look.enterAnswers ? std::vector<Kite2DWindows*>{m_first} : std::vector<Kite2DWindows*>{},
                  {m_second});
    return 1;
}

int ChoiceShade::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    roomui::Centre(m_picture, r, m_look.pictureWidth, m_look.pictureHeight);
    // x is where one centred button would start. In a room from 0 to 1000 with buttons 125 wide it
    // is 437, which puts them at 352 and 522.
    const int x = (r.left + r.right - m_look.buttonWidth) / 2, y = roomui::Middle(r) + m_look.buttonDrop;
    m_first->MoveWindow(x - 85, y, m_look.buttonWidth, m_look.buttonHeight);
    m_second->MoveWindow(x + 85, y, m_look.buttonWidth, m_look.buttonHeight);
    return 1;
}
