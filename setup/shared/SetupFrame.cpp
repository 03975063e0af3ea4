#include "shared/SetupFrame.h"
#include "shared/SetupPage.h"

#include "platform/Win32Kernel.h"

namespace {

void CentreOnOwner(HWND window) {
    RECT own{};
    GetWindowRect(window, &own);
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetWindow(window, GW_OWNER)) GetWindowRect(owner, &around);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    SetWindowPos(window, nullptr, around.left + (around.right - around.left - width) / 2,
                 around.top + (around.bottom - around.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

HDC SetUpFrame(HWND window, KQSkinDialog* skin, const SetupFrameLook& look) {
    SetWindowPos(window, nullptr, 0, 0, look.width, look.height, SWP_NOMOVE | SWP_NOZORDER);
    CentreOnOwner(window);
    skin->SetBkColor(look.background);
    skin->SetTitleImage(look.picture, L"PNG");
    skin->SetCaptionHeight(look.captionHeight);
    skin->SetCloseButtonImages(look.close[0], look.close[1], look.close[2], L"PNG");
    skin->SubclassWindow(window);
    return skin->GetMemDC();
}

int RunSetupMessageLoop() {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void SetUpPictureButton(KQSkinButton* button, HWND parent, UINT id, const UINT (&pictures)[3], HDC back, RECT place) {
    button->Create(parent, 0, id);
    button->SetParentBackground(1, back);
    button->SetImages(pictures[0], pictures[1], pictures[2], 0, L"PNG");
    button->MoveWindow(place.left, place.top, place.right, place.bottom);
    button->ShowWindow(SW_SHOW);
}

void SetUpPageBar(CProgressDiy* bar, HWND parent) {
    bar->Create(parent, 0, 0);
    bar->SetRange(0, 100);
    bar->SetPos(0.0f);
    bar->MoveWindow(15, 320, 485, 15);
}

void MoveBar(CProgressDiy* bar, float percent) {
    bar->SetPos(percent);
    bar->Invalidate(FALSE);
}

void SendBarPosition(HWND page, float percent) {
    SendMessageW(page, kMoveBarMessage, static_cast<WPARAM>(percent * 100 + 0.5f), 0);
}

bool FirstSetupInstance(const wchar_t* mutexName) {
    // The handle stays open until the process ends.
    CreateMutexW(nullptr, FALSE, mutexName);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
    MessageBoxW(nullptr, L"当前已有相同安装程序运行!", nullptr, MB_OK);
    return false;
}
