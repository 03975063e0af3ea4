#pragma once
// The platform's paint messages for a window whose every pixel a 2D device paints.

#include "platform/Win32Window.h"

class Kite2DDevice;

// The platform asks for a paint when the window shows again or its surface was drawn over
// (restored, shown after being hidden, resized). Nothing is erased first: the device covers the
// whole window, and a fill would stand where the device's picture was until it repaints. What the
// device presented may be gone, so its next frame is the whole tree, presented whole; the paint
// itself stays the window's own (its tick). True when `message` was WM_PAINT or WM_ERASEBKGND,
// with its answer in *result.
bool AnswerPaintMessage(HWND hwnd, Kite2DDevice& device, UINT message, LRESULT* result);
