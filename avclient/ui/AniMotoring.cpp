/*
 * Plays the entrance animation of arriving mounts, one at a time, with a welcome banner. Timer 50
 * drives it: each tick loads the next numbered picture from disk, and when none is playing the
 * next entry is taken from g_RoomState.mountsEnterQueue. OnPaint draws just the frame loaded last.
 */
#include "ui/AniMotoring.h"

#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

AniMotoring::~AniMotoring() { ReleaseFrame(); }

int AniMotoring::OnCreate() {
    Kite2DWindows::OnCreate();
    EnableWindow(0);
    m_bannerBg = m_children.Picture(this, L"Motoring\\auto_enter_tip_bg.png", false);
    m_bannerText = m_children.Text(this, L"欢迎小甜甜开着座驾来加油！", 0xFFFFFFFF, 1, false);
    m_folder = roomui::ProgramFolder();
    return 1;
}

int AniMotoring::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_bannerBg->MoveWindow((r.left + r.right - 593) / 2, r.top + 20, 593, 175);
    m_bannerText->MoveWindow((r.left + r.right - 400) / 2, r.top + 100, 400, 26);
    return 1;
}

int AniMotoring::OnTimer(unsigned int id) {
    if (id != 50) return 1;
    if (m_playing) LoadNextFrame();
    // This is tested again, not as an else, because LoadNextFrame may just have ended the
    // animation; the next one then starts in the same tick.
    if (!m_playing) TakeNext();
    return 1;
}

void AniMotoring::LoadNextFrame() {
    Invalidate();  // the next frame, or none at the end
    const std::wstring path = m_folder + L"Resources\\tmpAni\\" + std::to_wstring(m_categoryId) + L"_" +
                              std::to_wstring(m_mountsTypeId) + L"_" + std::to_wstring(m_frameIndex) + L".png";
    ReleaseFrame();
    Kite2DDevice* device = GetKite2DEV();
    m_texture = device->Texture_Load(path.c_str());
    // The frame count is not stored anywhere: the first number without a loadable file ends the
    // animation. With frames 0 to 29 on disk, the attempt at 30 hides the banner.
    if (!m_texture) {
        m_bannerBg->ShowWindow(0);
        m_bannerText->ShowWindow(0);
        m_playing = 0;
        m_frameIndex = 0;
        return;
    }
    if (device->System_LoadSprite(m_texture, &m_sprite) && m_sprite) ++m_frameIndex;
}

void AniMotoring::TakeNext() {
    std::list<MountsEnterEntry>& queue = g_RoomState.mountsEnterQueue;
    if (queue.empty()) return;
    // The entry is copied because pop_front destroys the original.
    const MountsEnterEntry entry = queue.front();
    queue.pop_front();
    m_frameIndex = 0;
    m_categoryId = entry.categoryId;
    m_mountsTypeId = entry.mountsTypeId;
    m_nickName = entry.nickName;
    m_playing = 1;
    m_bannerBg->ShowWindow(1);
    m_bannerText->ShowWindow(1);
    m_bannerText->SetText((L"欢迎" + m_nickName + L"开着座驾进入房间！").c_str());
}

int AniMotoring::OnPaint() {
    if (!m_sprite) return 1;
    const Kite2DRect& r = GetWindowRect();
    m_sprite->DrawStretch2((r.left + r.right - 800) / 2, (r.top + r.bottom - 450) / 2, 800, 450);
    return 1;
}

void AniMotoring::ReleaseFrame() {
    // The sprite was made from the texture, so it is released first. Both pointers are cleared,
    // which makes a repeated call harmless and lets OnPaint skip drawing.
    if (m_sprite) m_sprite->Release();
    m_sprite = nullptr;
    if (m_texture) GetKite2DEV()->Texture_Release(m_texture);
    m_texture = nullptr;
}
