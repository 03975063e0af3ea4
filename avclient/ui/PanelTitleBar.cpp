/*
 * Manages the title band's controls without being a window itself: the controls are children of
 * the owner given to Create. The owner calls Create first, then Layout with the band's rectangle,
 * and passes clicks to OnClick and mouse presses to OnPress. The Show methods and HideAll choose
 * what is visible, and the window's own maximised state decides between the maximise and restore
 * buttons.
 */
#include "ui/PanelTitleBar.h"

#include "ui/PlainButton.h"

#include "platform/Win32Window.h"
#include "platform/Win32WindowTypes.h"

#include <initializer_list>

int PanelTitleBar::Create(Kite2DWindows* owner) {
    m_owner = owner;
    OwnedChildren& c = m_children;
    logo = c.Picture(owner, L"Pic\\lobby_logo.png");
    avatar = c.Add<Kite2DButton>(owner, true);
    avatar->SetBgPic(L"Pic\\avatar_default.png");
    anchorInfo = c.Button(owner, L"Btn\\anchorinfo_btn_normal.png", L"Btn\\anchorinfo_btn_hover.png",
                          L"Btn\\anchorinfo_btn_hover.png");
    nickName = c.Text(owner, L"用户昵称", 0xFFFFFFFF, 0);
    coinText = c.Text(owner, L"0", 0xFFFFFFFF, 0);
    coinIcon = c.Picture(owner, L"Pic\\coin_little.png");
    coinAnimation = c.Picture(owner, L"Animation\\a_coin_litte.png");
    close = c.Button(owner, L"Btn\\header_close.png", L"Btn\\header_close_hover.png", L"Btn\\header_close_active.png");
    maximise = c.Button(owner, L"Btn\\header_zoom.png", L"Btn\\header_zoom_hover.png", L"Btn\\header_zoom_active.png");
    restore = c.Button(owner, L"Btn\\header_zoomout_normal.png", L"Btn\\header_zoomout_hover.png",
                       L"Btn\\header_zoomout_down.png");
    minimise = c.Button(owner, L"Btn\\header_minimum.png", L"Btn\\header_minimun_hover.png",
                        L"Btn\\header_minimun_active.png");
    skin = c.Button(owner, L"Btn\\skin_normal.png", L"Btn\\skin_hover.png", L"Btn\\skin_down.png");
    anchorListDown = c.Button(owner, L"Btn\\header_anchor_normal.png", L"Btn\\header_anchor_hover.png",
                              L"Btn\\header_anchor_down.png");
    anchorListUp = c.Button(owner, L"Btn\\header_anchor_up_normal.png", L"Btn\\header_anchor_up_hover.png",
                            L"Btn\\header_anchor_up_down.png", false);
    // The band's pictures and texts are part of the ground the window is dragged by.
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{logo, nickName, coinText, coinIcon, coinAnimation})
        w->SetMouseThrough(true);
    // These four get a sign to fall back on, so the window can still be controlled when their
    // pictures are lost.
    DrawPlainlyWhenPictureLost(close, L"×");
    DrawPlainlyWhenPictureLost(maximise, L"□");
    DrawPlainlyWhenPictureLost(restore, L"❐");
    DrawPlainlyWhenPictureLost(minimise, L"—");
    return 1;
}

void PanelTitleBar::Layout(const Kite2DRect& band) {
    // Kept for later calls: PlaceLogo positions the logo by it and OnPress tests the mouse against
    // it.
    m_band = band;
    const int L = band.left, T = band.top, R = band.right;
    // Goes through PlaceLogo so that a resize keeps the shift chosen earlier.
    PlaceLogo(m_logoShifted);
    nickName->MoveWindow(R - 280, T + 3, 200, 18);
    coinText->MoveWindow(R - 260, T + 18, 200, 18);
    coinIcon->MoveWindow(R - 280, T + 19, 15, 15);
    coinAnimation->MoveWindow(R - 282, T + 17, 19, 19);
    // The frame buttons are packed from the right edge. With R at 1200, close covers 1178 to 1200,
    // maximise 1154 to 1178 and minimise 1130 to 1154.
    close->MoveWindow(R - 22, 0, 22, 20);
    avatar->MoveWindow(R - 328, T + 4, 30, 30);
    anchorInfo->MoveWindow(R - 298, T + 4, 14, 30);
    maximise->MoveWindow(R - 46, 0, 24, 20);
    // The same place as maximise, so only one of the two should be visible at a time; the two
    // anchor list buttons below share a place in the same way.
    restore->MoveWindow(R - 46, 0, 24, 20);
    minimise->MoveWindow(R - 70, 0, 24, 20);
    skin->MoveWindow(R - 90, 4, 14, 12);
    anchorListDown->MoveWindow(L + 365, 0, 130, 40);
    anchorListUp->MoveWindow(L + 365, 0, 130, 40);
}

void PanelTitleBar::HideAll() {
    // The casts give the list one element type, which a braced list in a range-for needs.
    for (Kite2DWindows* w : {static_cast<Kite2DWindows*>(logo), static_cast<Kite2DWindows*>(nickName),
                             static_cast<Kite2DWindows*>(coinText), static_cast<Kite2DWindows*>(coinIcon),
                             static_cast<Kite2DWindows*>(coinAnimation), static_cast<Kite2DWindows*>(close),
                             static_cast<Kite2DWindows*>(avatar), static_cast<Kite2DWindows*>(anchorInfo),
                             static_cast<Kite2DWindows*>(maximise), static_cast<Kite2DWindows*>(restore),
                             static_cast<Kite2DWindows*>(minimise), static_cast<Kite2DWindows*>(skin),
                             static_cast<Kite2DWindows*>(anchorListDown), static_cast<Kite2DWindows*>(anchorListUp)})
        w->ShowWindow(0);
}

void PanelTitleBar::ShowFrameButtons() {
    logo->ShowWindow(1);
    close->ShowWindow(1);
    minimise->ShowWindow(1);
    skin->ShowWindow(1);
    // Asked from the window on each call, so the right button appears even if the size was changed
    // by other means.
    const bool maximised = WindowMaximised();
    maximise->ShowWindow(maximised ? 0 : 1);
    restore->ShowWindow(maximised ? 1 : 0);
}

void PanelTitleBar::ShowAnchorListButton() {
    anchorListDown->ShowWindow(1);
    anchorListUp->ShowWindow(0);
}

void PanelTitleBar::ShowUserInfo() {
    avatar->ShowWindow(1);
    anchorInfo->ShowWindow(1);
    nickName->ShowWindow(1);
    coinText->ShowWindow(1);
    coinIcon->ShowWindow(1);
    // Stays hidden with the rest of the user's details until ShowCoinAnimation asks for it, as it
    // lies over the coin icon.
    coinAnimation->ShowWindow(0);
}

void PanelTitleBar::PlaceLogo(int shifted) {
    m_logoShifted = shifted;
    // The shift is 60 pixels or none, whatever non-zero value is passed.
    logo->MoveWindow(m_band.left + (shifted ? 60 : 0), m_band.top, 113, 40);
}

void PanelTitleBar::ShowCoinAnimation(int show) { coinAnimation->ShowWindow(show); }

// Returns 1 for the minimise, maximise and restore buttons. For other ids, close and skin among
// them, it returns 0 and leaves the click to the caller.
int PanelTitleBar::OnClick(unsigned int id) {
    HWND window = static_cast<HWND>(m_owner->GetMasterHwnd());
    if (id == minimise->GetIDItem()) {
        SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 1;
    }
    if (id == maximise->GetIDItem() || id == restore->GetIDItem()) {
        // Taken from the clicked button, not from the window: after maximise the restore button is
        // shown, and the reverse.
        const bool toRestore = id == maximise->GetIDItem();
        ToggleMaximised();
        restore->ShowWindow(toRestore ? 1 : 0);
        maximise->ShowWindow(toRestore ? 0 : 1);
        return 1;
    }
    return 0;
}

int PanelTitleBar::OnPress(Kite2DPoint point) {
    // A maximised window is not dragged, so such a press is reported as unhandled, like one
    // outside the band.
    if (!m_band.Contains(point.x, point.y) || WindowMaximised()) return 0;
    // SC_MOVE combined with HTCAPTION starts the system's own mouse move, as if a real caption had
    // been pressed. The call returns when the drag is over.
    SendMessageW(static_cast<HWND>(m_owner->GetMasterHwnd()), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return 1;
}

bool PanelTitleBar::WindowMaximised() { return IsZoomed(static_cast<HWND>(m_owner->GetMasterHwnd())) != 0; }

void PanelTitleBar::ToggleMaximised() {
    HWND window = static_cast<HWND>(m_owner->GetMasterHwnd());
    // The state is read before the command is sent, so a maximised window gets SC_RESTORE and any
    // other SC_MAXIMIZE.
    SendMessageW(window, WM_SYSCOMMAND, WindowMaximised() ? SC_RESTORE : SC_MAXIMIZE, 0);
}
