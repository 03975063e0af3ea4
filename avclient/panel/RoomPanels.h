#pragma once
// What the room window's panels share: the program folder the loose animation files are read
// from, the room state's one instance and small helpers of layout and drawing.

#include <cstdint>
#include <string>

class Kite2DDevice;
class Kite2DProgressCtrl;
class Kite2DSprite;
class Kite2DWindows;
struct Kite2DRect;

namespace roomui {

// The program folder with a trailing separator; taken from the program file unless set.
const std::wstring& ProgramFolder();
void SetProgramFolder(const std::wstring& folder);

// Decimal text of a number inside a picture name ("Vip\level_" + 12 + ".png").
std::wstring Pic(const wchar_t* prefix, long long number, const wchar_t* suffix = L".png");

// Creates a card's level bar with its placeholder text. Its track and bar are deep shades of grey
// and coral under the near-white text, so that the text reads at 4.5:1 over both.
void CreateLevelProgress(Kite2DProgressCtrl* bar, Kite2DWindows* parent);

// A level bar at `value` of `need`, with the text "还差" + the money still missing + "升级"; past
// the next level nothing is missing any more (0, the bar full).
void ShowLevelProgress(Kite2DProgressCtrl* bar, int64_t value, int64_t need);

// Moves `child` to the middle of `r` at the given size; the vertical middle of `r`.
void Centre(Kite2DWindows* child, const Kite2DRect& r, int width, int height);
int Middle(const Kite2DRect& r);

// Before a panel hides the control that was clicked: the panel keeps the activation, so that the
// pop-up it lies in does not take the hiding for a click elsewhere and close.
void KeepActivation(Kite2DWindows* panel);

// The panel's labels and pictures let the pointer through: many lie over the buttons they mark or
// name, and a click there is the button's.
void PassClicksThroughLabels(Kite2DWindows* panel);

// Moves an animated sprite on by the device's frame time, starting it when it stands.
void AdvanceSprite(Kite2DSprite* sprite, Kite2DDevice* device);

}  // namespace roomui
