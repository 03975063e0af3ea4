#pragma once
// What the hall's pop-up dialogs share in their set-up.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

// Sized, centred on the owner (or parent) and kept inside the work area of its monitor, without a
// taskbar button.
void PlaceAsPopUp(HWND dialog, int width, int height);
// The place moved (not resized) inside the work area of the monitor nearest the window `near`, so
// that a pop-up of a window half off the screen still shows whole.
RECT KeepInWorkArea(const RECT& place, HWND near);
// The window moved (not resized) to the middle of its monitor's work area; one larger than the work
// area keeps its top left corner, and so its caption, on the screen.
void CentreOnWorkArea(HWND window);
// The frame's close button pictures "SysBtn\close_0_*.png".
void SetPopUpCloseButton(KQSkinDialog& frame);
// The frame of a pop-up with a caption picture: its colour, caption height, caption picture and
// close pictures, attached to the dialog.
void AttachPopUpFrame(KQSkinDialog& frame, HWND dialog, COLORREF colour, int captionHeight, LPCWSTR caption);
// The confirm (id 0) and cancel (id 1) picture buttons over the frame's back buffer, 125 x 36 at
// their places. Enter presses confirm: the cancel button's id is IDOK's.
void MakeConfirmAndCancel(HWND dialog, HDC back, KQSkinButton& confirm, POINT confirmAt, KQSkinButton& cancel,
                          POINT cancelAt);
