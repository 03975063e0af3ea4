#pragma once
// What the hall's pop-up dialogs share in their set-up.

#include "skin/SkinDialog.h"

// Sized, centred on the owner (or parent) and kept inside the work area of its monitor, without a
// taskbar button.
void PlaceAsPopUp(HWND dialog, int width, int height);
// The place moved (not resized) inside the work area of the monitor nearest the window `near`, so
// that a pop-up of a window half off the screen still shows whole.
RECT KeepInWorkArea(const RECT& place, HWND near);
// The frame's close button pictures "SysBtn\close_0_*.png".
void SetPopUpCloseButton(KQSkinDialog& frame);
