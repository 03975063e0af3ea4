#pragma once
// The base of the room shades that ask a question with two buttons.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

// A shade over the room with a picture in the middle and two buttons side by side under it.
struct ChoiceLook {
    const wchar_t* picture;
    int pictureWidth, pictureHeight;
    const wchar_t* first[3];
    const wchar_t* second[3];
    const wchar_t* firstWord;   // the first button's, shown when its pictures are lost
    const wchar_t* secondWord;  // the second's
    int buttonWidth, buttonHeight, buttonDrop;
    bool enterAnswers;  // Enter presses the first button; Escape always presses the second
};

class ChoiceShade : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;

protected:
    explicit ChoiceShade(const ChoiceLook& look) : m_look(look) { SetUserDialog(true); }
    Kite2DButton* m_first = nullptr;
    Kite2DButton* m_second = nullptr;

private:
    const ChoiceLook& m_look;
    Kite2DStatic* m_picture = nullptr;
    OwnedChildren m_children;
};
