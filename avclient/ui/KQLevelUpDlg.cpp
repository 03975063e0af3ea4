/*
 * Shows a nickname, a level picture and an animated sprite for one level-up at a time. ShowLevelUp
 * fills the children that OnCreate made and sets m_active; OnTimer then advances the sprite and
 * OnPaint draws it until the tick count runs out. The two classes pass in their own look and
 * counter, which live for the whole program because the base keeps only references to them.
 */
#include "ui/KQLevelUpDlg.h"

#include "panel/RoomPanels.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"

namespace {

const LevelUpLook kUserLook = {
    0xFF000000, L"Pic\\user_upgrade_bg.png",        209, 298, 105, L"Vip\\level_", 44, 215, 44,
    220,        L"Gift\\user_upgrade_animation.png"};
const LevelUpLook kAnchorLook = {
    0x33000000, L"Pic\\anchor_upgrade_bg.png",        230, 314, 97, L"Vip\\a_level_", 22, 185, 22,
    220,        L"Gift\\anchor_upgrade_animation.png"};
int g_userTicks = 0;
int g_anchorTicks = 0;

}  // namespace

KQLevelUpAni::KQLevelUpAni() : KQLevelUpDlg(kUserLook, g_userTicks) {}
KQLevelUpAnchor::KQLevelUpAnchor() : KQLevelUpDlg(kAnchorLook, g_anchorTicks) {}

KQLevelUpDlg::~KQLevelUpDlg() {
    if (m_animation) m_animation->Release();
}

int KQLevelUpDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(m_look.background);
    m_picture = m_children.Picture(this, m_look.picture);
    m_name = m_children.Text(this, L"", 0xFFFEF6C1, 1);
    m_level = m_children.Add<Kite2DStatic>(this, true);
    m_halo = m_children.Picture(this, L"Vip\\halo.png");
    GetKite2DEV()->System_LoadSprite(m_look.animation, &m_animation);
    // Centre alignment lets OnPaint pass the middle of the window without knowing the sprite's
    // size.
    if (m_animation) m_animation->SetAlignment(K2D_ALIGN_CENTER);
    return 1;
}

int KQLevelUpDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // The other tops are measured from the picture's. In a window from 0 to 768 the viewer's
    // picture, 298 high, starts at 235 and the name at 340.
    const int top = (r.top + r.bottom - m_look.pictureHeight) / 2;
    m_picture->MoveWindow((r.left + r.right - m_look.pictureWidth) / 2, top, m_look.pictureWidth, m_look.pictureHeight);
    m_name->MoveWindow((r.left + r.right - 150) / 2, top + m_look.nameTop, 150, 20);
    m_level->MoveWindow((r.left + r.right - m_look.levelWidth) / 2, top + m_look.levelTop, m_look.levelWidth, 20);
    m_halo->MoveWindow((r.left + r.right - m_look.haloWidth) / 2, top + m_look.haloTop, m_look.haloWidth, 20);
    return 1;
}

void KQLevelUpDlg::ShowLevelUp(const std::string& nickName, int level) {
    std::wstring name;
    AnsiToWide(nickName, &name);
    m_name->SetText(name.c_str());
    m_level->SetBgPic(roomui::Pic(m_look.levelPrefix, level).c_str());
    // Level 9 has no halo, level 10 is the first with one.
    m_halo->SetBgPic(level >= 10 ? L"Vip\\halo.png" : L"");
    m_active = true;
    ShowWindow(1);
}

int KQLevelUpDlg::OnTimer(unsigned int id) {
    if (id != 30) return 1;
    roomui::AdvanceSprite(m_animation, GetKite2DEV());
    if (m_active) Invalidate();  // the animation's next frame
    // Ticks are counted whether or not a level-up is showing, and ShowLevelUp does not restart
    // them, so 200 is the upper limit for a showing. AniRendering also hides the pop-up at the end
    // of its own count.
    if (++m_ticks >= 200) {
        m_ticks = 0;
        m_active = false;
        ShowWindow(0);
    }
    return 1;
}

int KQLevelUpDlg::OnPaint() {
    Kite2DDialog::OnPaint();
    const Kite2DRect& r = GetWindowRect();
    if (m_active && m_animation) m_animation->Draw((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    return 1;
}
