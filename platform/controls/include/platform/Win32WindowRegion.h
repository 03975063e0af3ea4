#pragma once
// Window regions: a window drawn and hit only inside a GDI region (round corners of skinned
// windows). They join the window layer and GDI, so they live with the controls.

#include "platform/Win32Gdi.h"

// After a successful call the window owns `region` (the handle is no longer the caller's); null
// gives the window its whole rectangle back. Window coordinates. `redraw` repaints what changed.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window's region into `region`; RGN_ERROR when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);
