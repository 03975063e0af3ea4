#pragma once
// Small set-up helpers for the controls the gift, seat, car and player panels hold by value.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

namespace giftui {

inline void MakeButton(Kite2DButton& button, Kite2DWindows* parent, const wchar_t* normal, const wchar_t* hover,
                       const wchar_t* pressed) {
    button.Create(parent);
    button.SetBtnPic(normal, hover, pressed);
}

inline void MakeText(Kite2DStatic& label, Kite2DWindows* parent, const wchar_t* text, K2DCOLOR color,
                     unsigned align = 0) {
    label.Create(parent);
    label.SetText(text);
    label.SetTextColor(color);
    label.SetTextAlign(align);
}

// A refusal in the light-red colour of the gift dialogs, on a dark band across its line: on the
// dialogs' white the red reads at 3.3:1 at best, on the stage's dark at 4.5:1 and more.
inline void MakeRefusal(Kite2DStatic& label, Kite2DWindows* parent, const wchar_t* text) {
    MakeText(label, parent, text, 0xfffa5050, 1);
    label.SetBgColor(0xFF1A1226);
    label.SetTextHeight(14);
}

inline void MakePicture(Kite2DStatic& label, Kite2DWindows* parent, const wchar_t* picture) {
    label.Create(parent);
    label.SetBgPic(picture);
}

// A seat holder's avatar: a file that is missing, empty or no picture (a server's error page) shows
// the default avatar, so a held seat never looks like the open seat beneath it.
inline void ShowAvatar(Kite2DStatic& avatar, const std::wstring& file) {
    if (!avatar.SetBgPic(file.c_str())) avatar.SetBgPic(L"Pic\\avatar_default.png");
}

// A digits-only amount edit in black on its input picture.
inline void MakeAmountEdit(Kite2DLineEdit& edit, Kite2DWindows* parent, int margin, int maxChars,
                           const wchar_t* picture, const wchar_t* text) {
    edit.Create(parent);
    edit.SetNumberOnly(1);
    edit.SetReadOnly(0);
    edit.SetMargin(margin, margin, margin, margin);
    edit.SetMaxLength(maxChars);
    edit.SetBgPic(picture);
    edit.SetTextColor(0xFF000000);
    edit.SetText(text);
}

// Moves `child` to x, y of its parent's rectangle `r`, at that size.
inline void PlaceIn(Kite2DWindows& child, const Kite2DRect& r, int x, int y, int width, int height) {
    child.MoveWindow(r.left + x, r.top + y, width, height);
}

}  // namespace giftui
