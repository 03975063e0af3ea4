#pragma once
// The level-up pop-ups the gift animation layer shows when a viewer (KQLevelUpAni) or the
// anchor (KQLevelUpAnchor) reaches a new level. The two differ only in their look.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DSprite.h"

#include <string>

struct LevelUpLook {
    K2DCOLOR background;
    const wchar_t* picture;
    int pictureWidth, pictureHeight;
    int nameTop;
    const wchar_t* levelPrefix;
    int levelWidth, levelTop;
    int haloWidth, haloTop;
    const wchar_t* animation;
};

class KQLevelUpDlg : public Kite2DDialog {
public:
    ~KQLevelUpDlg() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;

    void ShowLevelUp(const std::string& nickName, int level);

protected:
    KQLevelUpDlg(const LevelUpLook& look, int& ticks) : m_look(look), m_ticks(ticks) {}

private:
    const LevelUpLook& m_look;
    int& m_ticks;  // shared by every dialog of the class
    bool m_active = false;
    Kite2DStatic* m_picture = nullptr;
    Kite2DStatic* m_name = nullptr;
    Kite2DStatic* m_level = nullptr;
    Kite2DStatic* m_halo = nullptr;
    Kite2DSprite* m_animation = nullptr;
    OwnedChildren m_children;
};

class KQLevelUpAni : public KQLevelUpDlg {
public:
    KQLevelUpAni();
};

class KQLevelUpAnchor : public KQLevelUpDlg {
public:
    KQLevelUpAnchor();
};
