#include "skin/WindowIcons.h"

#include "platform/Win32Kernel.h"

namespace {

HICON LoadProgramIcon(int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(WindowIcons::kIconId), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                         LR_DEFAULTCOLOR));
}

}  // namespace

void WindowIcons::Set(HWND hwnd) {
    Release();
    big_ = LoadProgramIcon(SM_CXICON, SM_CYICON);
    small_ = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
}

void WindowIcons::Release() {
    for (HICON* icon : {&big_, &small_}) {
        if (*icon != nullptr) {
            DestroyIcon(*icon);
            *icon = nullptr;
        }
    }
}
