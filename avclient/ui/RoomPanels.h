#pragma once
// Process-wide values of the room window's panels: the command queue every panel posts to, the
// program folder the loose animation files are read from, and the room state's one instance.

#include <cstdint>
#include <string>

class Kite2DDevice;
class Kite2DProgressCtrl;
class Kite2DSprite;
class Kite2DWindows;
struct Kite2DRect;
class MessageDispatch;

namespace roomui {

void SetMessageDispatch(MessageDispatch* dispatch);
// Posts (code, body) to the worker while `from` belongs to a tree with a master window; 1 when
// posted.
int PostCommand(Kite2DWindows* from, uint32_t code, const std::string& body = std::string());

// The room window's root panel while it exists: the room state is kept under its render lock.
void SetRootWindow(Kite2DWindows* root);
Kite2DWindows* RootWindow();

// The program folder with a trailing separator; taken from the program file unless set.
const std::wstring& ProgramFolder();
void SetProgramFolder(const std::wstring& folder);

// Decimal text of a number inside a picture name ("Vip\level_" + 12 + ".png").
std::wstring Pic(const wchar_t* prefix, long long number, const wchar_t* suffix = L".png");

// A level bar at `value` of `need`, with the text "还差" + the money still missing + "升级"; past
// the next level nothing is missing any more (0, the bar full).
void ShowLevelProgress(Kite2DProgressCtrl* bar, int64_t value, int64_t need);

// Moves `child` to the middle of `r` at the given size; the vertical middle of `r`.
void Centre(Kite2DWindows* child, const Kite2DRect& r, int width, int height);
int Middle(const Kite2DRect& r);

// Before a panel hides the control that was clicked: the panel keeps the activation, so that the
// pop-up it lies in does not take the hiding for a click elsewhere and close.
void KeepActivation(Kite2DWindows* panel);

// Moves an animated sprite on by the device's frame time, starting it when it stands.
void AdvanceSprite(Kite2DSprite* sprite, Kite2DDevice* device);

}  // namespace roomui
