/*
 * Holds the one room record and settings object that panels and root operations share, with small
 * helpers for layout and drawing. The program folder sits in a function-local static, looked up on
 * first use unless it was set before. The other helpers keep no state and act on the windows and
 * sprites passed in, so a caller repeats them for a new value, size or frame.
 */
#include "panel/RoomPanels.h"

#include "panel/RoomState.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DProgressCtrl.h"
#include "kite2d/Kite2DSprite.h"
#include "kite2d/Kite2DStatic.h"
#include "kite2d/Kite2DWindows.h"

#include <algorithm>

RoomState g_RoomState;
RoomSettings g_RoomSettings;

namespace roomui {
namespace {

std::wstring& Folder() {
    static std::wstring folder;
    return folder;
}

}  // namespace

// An empty folder means not known yet: a failed lookup leaves it empty and the next call tries
// again.
const std::wstring& ProgramFolder() {
    std::wstring& folder = Folder();
    if (folder.empty()) {
        ModulePathParts parts{};
        if (SplitModulePath(&parts)) folder = parts.folder;
    }
    return folder;
}

void SetProgramFolder(const std::wstring& folder) { Folder() = folder; }

std::wstring Pic(const wchar_t* prefix, long long number, const wchar_t* suffix) {
    return prefix + std::to_wstring(number) + suffix;
}

// The call that starts a standing sprite does not advance it; frame time counts from the next call
// on.
void AdvanceSprite(Kite2DSprite* sprite, Kite2DDevice* device) {
    if (!sprite || !sprite->IsAnimation()) return;
    if (sprite->IsPlaying())
        sprite->UpdateFrame(device->Timer_GetDelta());
    else
        sprite->Play();
}

void CreateLevelProgress(Kite2DProgressCtrl* bar, Kite2DWindows* parent) {
    bar->Create(parent);
    bar->SetTextAlign(1);
    bar->SetBgColor(0xFF5E5766);
    bar->SetBarColor(0xFFA8432A);
    bar->SetTextColor(0xFFFAFAFA);
    bar->SetText(L"还差88888888升级");
    bar->SetPos(30);
}

void ShowLevelProgress(Kite2DProgressCtrl* bar, int64_t value, int64_t need) {
    bar->SetText((std::wstring(L"还差") + FormatMoney(std::max<int64_t>(0, need - value)) + L"升级").c_str());
    bar->SetRange(0, need);
    bar->SetPos(value);
}

// Reaches the direct children present at the time of the call, so it belongs after the panel has
// created its labels.
void PassClicksThroughLabels(Kite2DWindows* panel) {
    for (Kite2DWindows* child : panel->GetChildren())
        if (dynamic_cast<Kite2DStatic*>(child)) child->SetMouseThrough(true);
}

void KeepActivation(Kite2DWindows* panel) {
    if (panel->IsActiveChild()) panel->ActiveWindow(1);
}

void Centre(Kite2DWindows* child, const Kite2DRect& r, int width, int height) {
    child->MoveWindow((r.left + r.right - width) / 2, (r.top + r.bottom - height) / 2, width, height);
}

int Middle(const Kite2DRect& r) { return (r.top + r.bottom) / 2; }

}  // namespace roomui
