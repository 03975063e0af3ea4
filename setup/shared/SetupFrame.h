#pragma once
// The frame every page of the setup tools shares: sized without moving, centred on its owner (the
// screen without one), and skinned with a background colour, a page picture, a caption band and
// the close button's three pictures, all resources of the program.

#include "skin/ProgressDiy.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

struct SetupFrameLook {
    int width;
    int height;
    COLORREF background;
    UINT picture;
    int captionHeight;
    UINT close[3];  // normal, hover, pressed
};

// Returns the frame's back buffer, which every control of the page paints over.
HDC SetUpFrame(HWND window, KQSkinDialog* skin, const SetupFrameLook& look);

// The product's colours, as the pages name them.
constexpr COLORREF SetupRgb(int r, int g, int b) { return static_cast<COLORREF>(r | g << 8 | b << 16); }

// A push button of the page: its pictures (normal, hover, pressed) painted over the back buffer,
// placed at (left, top) with the size (right, bottom), shown.
void SetUpPictureButton(KQSkinButton* button, HWND parent, UINT id, const UINT (&pictures)[3], HDC back, RECT place);

// The progress page's bar: no control id, 0 to 100, at the foot of the page.
void SetUpPageBar(CProgressDiy* bar, HWND parent);
// The bar at `percent`, repainted at once; on the page's own thread.
void MoveBar(CProgressDiy* bar, float percent);
// From the worker: the page moves its bar to `percent` on its own thread (kMoveBarMessage, the
// percent in hundredths). `cancel`, when given, takes the message back once it is set: the page's
// thread no longer takes messages while it waits for the worker to end.
inline constexpr UINT kMoveBarMessage = WM_APP + 1;
void SendBarPosition(HWND page, float percent, HANDLE cancel = nullptr);

// Names the page's cancel button, which Escape then clicks; pages without one name none.
void NameCancelButton(HWND page, int id);

// The single-instance guard of the installer and the uninstaller: false, after the box
// "当前已有相同安装程序运行!", when another copy holds `mutexName`.
bool FirstSetupInstance(const wchar_t* mutexName);
