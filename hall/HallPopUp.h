#pragma once
// What the hall's pop-up dialogs share in their set-up.

#include "skin/SkinDialog.h"

// Sized, centred on the owner (or parent), without a taskbar button.
void PlaceAsPopUp(HWND dialog, int width, int height);
// The frame's close button pictures "SysBtn\close_0_*.png".
void SetPopUpCloseButton(KQSkinDialog& frame);
