/*
 * Builds the shared look of the setup windows and runs their message loop. SetUpFrame comes first
 * for a page, as the buttons need the back buffer it returns. RunSetupMessageLoop offers each
 * message to TakePageKey before normal dispatch; Escape there relies on the id that
 * NameCancelButton stored on the window. A worker reports progress through SendBarPosition, which
 * leaves the bar itself to the page's thread.
 */
#include "shared/SetupFrame.h"
#include "shared/SetupPage.h"

#include "platform/Win32Dialog.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32WindowSend.h"

namespace {

void CentreOnOwner(HWND window) {
    RECT own{};
    GetWindowRect(window, &own);
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // An owner's rectangle replaces the screen's. For an owner from 100 to 900 and a window 369
    // wide, the left edge is 100 + (800 - 369) / 2 = 315.
    if (HWND owner = GetWindow(window, GW_OWNER)) GetWindowRect(owner, &around);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    SetWindowPos(window, nullptr, around.left + (around.right - around.left - width) / 2,
                 around.top + (around.bottom - around.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Stored one higher because GetPropW returns null for a missing property: id 0 is kept as 1, and a
// missing one reads back as -1.
constexpr const wchar_t* kCancelProperty = L"kq.setup.cancel";  // the cancel's id + 1

// The page's default button's id, or -1 when it names none.
int DefaultId(HWND page) {
    const LRESULT found = SendMessageW(page, DM_GETDEFID, 0, 0);
    return HIWORD(found) == DC_HASDEFID ? LOWORD(found) : -1;
}

int CancelId(HWND page) { return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(page, kCancelProperty))) - 1; }

// The page's keys: Enter and Tab through the dialog manager where the page names a default
// button, Escape as a click on the page's cancel. True when the key was taken.
bool TakePageKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !msg.hwnd) return false;
    HWND page = GetAncestor(msg.hwnd, GA_ROOT);
    if (!page) return false;
    if (msg.wParam == VK_ESCAPE) {
        const int cancel = CancelId(page);
        if (cancel < 0) return false;
        HWND control = GetDlgItem(page, cancel);
        // While the cancel button is disabled, Escape is swallowed, so it cannot cancel where a
        // click could not.
        if (control && !IsWindowEnabled(control)) return true;
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(cancel, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return true;
    }
    if (msg.wParam != VK_RETURN && msg.wParam != VK_TAB) return false;
    // Without a default button the key goes on to normal dispatch.
    if (DefaultId(page) < 0) return false;
    MSG key = msg;
    return IsDialogMessageW(page, &key) != FALSE;
}

}  // namespace

HDC SetUpFrame(HWND window, KQSkinDialog* skin, const SetupFrameLook& look) {
    // Sized before centring, because CentreOnOwner measures the window as it stands.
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
    // Ends on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A taken key is neither translated nor dispatched, so it does not act twice.
        if (TakePageKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void NameCancelButton(HWND page, int id) {
    SetPropW(page, kCancelProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(id) + 1));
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

void SendBarPosition(HWND page, float percent, HANDLE cancel) {
    // Sent as whole hundredths, rounded to the nearest: 33.337 percent becomes 3334. The rounding
    // suits values from zero up.
    SendMessageCancellableW(page, kMoveBarMessage, static_cast<WPARAM>(percent * 100 + 0.5f), 0, cancel, nullptr);
}

bool FirstSetupInstance(const wchar_t* mutexName) {
    // The handle stays open until the process ends.
    CreateMutexW(nullptr, FALSE, mutexName);
    // Read straight after the mutex call, before another call can change the error. Any other
    // outcome, even a failed creation, counts as the first instance.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
    MessageBoxW(nullptr, L"当前已有相同安装程序运行!", nullptr, MB_OK);
    return false;
}
