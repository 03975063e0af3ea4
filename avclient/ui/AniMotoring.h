#pragma once
// The car-entry animation: a welcome banner over a frame-by-frame picture sequence read from
// "Resources\tmpAni\" of the program folder, one entry of the room's queue after another.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "kite2d/Kite2DWindows.h"

#include <string>

class AniMotoring : public Kite2DWindows {
public:
    ~AniMotoring() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;

private:
    void ReleaseFrame();
    void LoadNextFrame();
    void TakeNext();

    Kite2DStatic* m_bannerBg = nullptr;
    Kite2DStatic* m_bannerText = nullptr;
    Kite2DSprite* m_sprite = nullptr;
    HTEXTURE m_texture = nullptr;
    std::wstring m_folder;
    int m_playing = 0;
    int m_categoryId = 0;
    int m_mountsTypeId = 0;
    int m_frameIndex = 0;
    std::wstring m_nickName;
    OwnedChildren m_children;
};
