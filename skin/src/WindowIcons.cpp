/*
 * Gives a window its big and small program icons and keeps both handles, so that they can be
 * destroyed on replacement or release.
 */
#include "skin/WindowIcons.h"

#include "platform/Win32Kernel.h"

namespace {

HICON LoadProgramIcon(int widthMetric, int heightMetric) {
    // Loaded without LR_SHARED, so the caller owns the icon and Release may destroy it.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(WindowIcons::kIconId), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                         LR_DEFAULTCOLOR));
}

}  // namespace

void WindowIcons::Set(HWND hwnd) {
    Release();
    m_big = LoadProgramIcon(SM_CXICON, SM_CYICON);
    m_small = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_small));
}

void WindowIcons::Release() {
    for (HICON* icon : {&m_big, &m_small}) {
        // Cleared once destroyed, so a repeated Release does nothing.
        if (*icon != nullptr) {
            DestroyIcon(*icon);
            *icon = nullptr;
        }
    }
}
