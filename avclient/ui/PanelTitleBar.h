#pragma once
// The 40-pixel band at the top of the room window: logo, own avatar, nickname and coins, the
// anchor-list button and the window buttons. A record inside the root panel whose controls are
// direct children of the root.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DStatic.h"

class PanelTitleBar {
public:
    int Create(Kite2DWindows* owner);
    void Layout(const Kite2DRect& band);
    void HideAll();
    void ShowFrameButtons();
    void ShowAnchorListButton();
    void ShowUserInfo();
    void PlaceLogo(int shifted);
    void ShowCoinAnimation(int show);
    // 1 when the id was a window button (minimise, maximise, restore).
    int OnClick(unsigned int id);
    // A press on the band's bare ground starts moving the window with the pointer, as a caption
    // does, unless the window is maximised; 1 when it did.
    int OnPress(Kite2DPoint point);

    Kite2DStatic* logo = nullptr;
    Kite2DStatic* nickName = nullptr;
    Kite2DStatic* coinText = nullptr;
    Kite2DStatic* coinIcon = nullptr;
    Kite2DStatic* coinAnimation = nullptr;
    Kite2DButton* close = nullptr;
    Kite2DButton* avatar = nullptr;
    Kite2DButton* anchorInfo = nullptr;
    Kite2DButton* maximise = nullptr;
    Kite2DButton* restore = nullptr;
    Kite2DButton* minimise = nullptr;
    Kite2DButton* skin = nullptr;
    Kite2DButton* anchorListDown = nullptr;
    Kite2DButton* anchorListUp = nullptr;

private:
    bool WindowMaximised();
    void ToggleMaximised();

    Kite2DWindows* m_owner = nullptr;
    Kite2DRect m_band;
    int m_logoShifted = 0;
    OwnedChildren m_children;
};
