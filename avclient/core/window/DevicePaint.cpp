/*
 * Answers the platform's paint messages by marking the device for repainting; nothing is drawn
 * here.
 */
#include "core/window/DevicePaint.h"

#include "kite2d/Kite2DDevice.h"

bool AnswerPaintMessage(HWND hwnd, Kite2DDevice& device, UINT message, LRESULT* result) {
    if (message == WM_ERASEBKGND) {
        *result = 1;
        return true;
    }
    if (message != WM_PAINT) {
        return false;
    }
    PAINTSTRUCT paint;
    // The pair validates the update region; without it the platform would keep sending WM_PAINT.
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    device.Render_InvalidateShown();
    *result = 0;
    return true;
}
