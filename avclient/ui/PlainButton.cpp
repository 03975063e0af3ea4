/*
 * Gives a button without pictures a grey ground and white label, leaving others untouched.
 */
#include "ui/PlainButton.h"

#include "kite2d/Kite2DButton.h"

void DrawPlainlyWhenPictureLost(Kite2DButton* button, const wchar_t* label) {
    if (button->HasBtnPic()) return;
    button->SetBgColor(0xFF505050);
    button->SetTextColor(0xFFFFFFFF);
    button->SetTextHeight(14);
    button->SetText(label);
}
