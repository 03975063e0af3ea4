/*
 * Plays a queue of animations, one timer step at a time. The Add methods append entries; OnTimer,
 * under m_lock, either starts the front entry or runs the step function of the kind in play, and
 * OnPaint draws from the position, scale and pattern these leave behind. The front entry stays
 * queued while it plays and is popped by EndCurrent or CountedStep when m_playing is cleared.
 * OnCreate has to come first, as it makes the children and loads the sprites and count patterns.
 */
#include "ui/AniRendering.h"

#include "ui/KQLevelUpDlg.h"
#include "panel/RoomPanels.h"

#include "common/LogWriter.h"
#include "kite2d/Kite2DDevice.h"

namespace {

struct BigGift {
    int giftId;
    int kind;
    const wchar_t* picture;
    int width, height;  // the size the picture is centred by
};

// kind is also the index into m_sprites, so a new row needs an unused number below kKinds other
// than 0, 3 and 4, which StartNext uses for other animations. Kinds 1 and 2 have no size because
// they are drawn at m_x, m_y instead of being centred.
const BigGift kBigGifts[] = {
    {3014, 1, L"Gift\\hl.png", 0, 0},
    {3015, 2, L"Gift\\lbjn.png", 0, 0},
    {3020, 5, L"Animation\\3020.png", 375, 456},
    {3021, 6, L"Animation\\3021.png", 420, 534},
    {5001, 7, L"Animation\\piano_animation.png", 550, 500},
    {5002, 8, L"Animation\\balloon_animation.png", 550, 500},
    {5003, 9, L"Animation\\castle_animation.png", 538, 504},
    {3024, 10, L"Animation\\a_big_valentineday.png", 424, 543},
    {3025, 11, L"Animation\\festival.png", 417, 505},
};

const BigGift* BigGiftOfKind(int kind) {
    for (const BigGift& g : kBigGifts)
        if (g.kind == kind) return &g;
    return nullptr;
}

// Step counters of the timed kinds, shared by the whole program and cleared only when an
// animation of their kinds ends.
int g_levelUpTicks = 0;
int g_kind5Ticks = 0;
int g_kind6Ticks = 0;
int g_bigTicks = 0;

// One axis of a flying point: 22 pixels a step, stopping on the target.
bool Fly(int16_t* value, int16_t target) {
    if (*value > target) {
        *value = static_cast<int16_t>(*value - 22);
        // From 100 to 50 the steps give 78, 56 and then 34, which is past the target and is set
        // back to 50.
        if (*value < target) {
            *value = target;
            return true;
        }
    } else if (*value < target) {
        *value = static_cast<int16_t>(*value + 22);
        if (*value > target) {
            *value = target;
            return true;
        }
    }
    // Also the result for a value that lands exactly, as 0, 22, 44 does on a target of 44; only a
    // corrected overshoot is reported.
    return false;
}

}  // namespace

constexpr int AniRendering::kCounts[8];

AniRendering::~AniRendering() {
    if (m_giftSprite) m_giftSprite->Release();
    for (Kite2DSprite* s : m_sprites)
        if (s) s->Release();
}

int AniRendering::KindOfGift(int giftId) {
    for (const BigGift& g : kBigGifts)
        if (g.giftId == giftId) return g.kind;
    // 0 is also the queue's number for count animations, so a caller has to test for it before
    // queueing, as AddGiftAni does.
    return 0;
}

int AniRendering::OnCreate() {
    Kite2DDialog::OnCreate();
    for (const BigGift& g : kBigGifts) GetKite2DEV()->System_LoadSprite(g.picture, &m_sprites[g.kind]);
    m_bannerBg = m_children.Picture(this, L"Pic\\sendgift_info_bg.png", false);
    m_bannerText = m_children.Text(this, L"", 0xFFFFFAA6, 1);
    m_userLevelUp = m_children.Add<KQLevelUpAni>(this, false);
    m_anchorLevelUp = m_children.Add<KQLevelUpAnchor>(this, false);
    InitAll();
    EnableWindow(0);
    return 1;
}

int AniRendering::OnShowWindow(int show) { return Kite2DWindows::OnShowWindow(show); }

int AniRendering::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_userLevelUp->MoveWindow(r);
    m_anchorLevelUp->MoveWindow(r);
    m_bannerBg->MoveWindow((r.Width() - 469) / 2, r.top + 80, 469, 54);
    m_bannerText->MoveWindow((r.Width() - 469) / 2 + 85, r.top + 90, 330, 20);
    return 1;
}

void AniRendering::InitAll() {
    for (int count : kCounts) {
        const std::wstring path =
            roomui::ProgramFolder() + L"Resources\\PresentPic\\" + std::to_wstring(count) + L".bmp";
        CountPattern pattern;
        const int loaded = LoadCountPattern(path, &pattern);
        if (loaded == 0) {
            // A missing file ends the loading, while a damaged one skips only itself: without
            // 188.bmp, only 50 and 99 have patterns.
            WriteLogLineTagged(L"AniRendering::InitAll", 107, L"not find bmp picture:%s", path.c_str());
            return;
        }
        if (loaded < 0) {
            WriteLogLine(L"damaged bmp picture:%s", path.c_str());
            continue;
        }
        m_patterns[count] = std::move(pattern);
    }
}

// Queues the animation count times, so gift 3015 with a count of 3 gives three entries; a gift
// outside the table or a count of 0 adds nothing.
void AniRendering::AddGiftAni(const std::wstring& text, uint16_t giftId, uint16_t count) {
    const int kind = KindOfGift(giftId);
    if (!kind) return;
    for (int i = 0; i < count; ++i) m_queue.push_back(AnimationItem{count, giftId, text, kind, {}, 0});
}

// One entry whatever the count, which here selects the shape; a count with no loaded pattern is
// dropped by StartPattern.
void AniRendering::AddCountAni(const std::wstring& text, uint16_t giftId, uint16_t count) {
    m_queue.push_back(AnimationItem{count, giftId, text, 0, {}, 0});
}

// StartNext expects kind 3 for the viewer's pop-up and 4 for the anchor's.
void AniRendering::AddLevelUpAni(const std::string& nickName, int level, int kind) {
    m_queue.push_back(AnimationItem{0, 0, {}, kind, nickName, level});
}

// The tree's render lock comes before the queue's, as on every timer tick: the other way round
// could deadlock against a tick on another thread.
void AniRendering::StopAll() {
    Kite2DRenderLock render(GetAncestor());
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_playing = 0;
    m_queue.clear();
    ShowWindow(0);
}

int AniRendering::OnTimer(unsigned int id) {
    if (id != 30) return 1;
    // Held for the whole step, so StopAll cannot empty the queue between the choice of an entry
    // and its removal.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const bool wasPlaying = m_playing;
    if (!m_playing) {
        StartNext();
    } else {
        switch (m_kind) {
        case 0: PatternStep(); break;
        case 1: SlideStep(); break;
        case 2: SwoopStep(); break;
        case 3:
        case 4: CountedStep(g_levelUpTicks, 100); break;
        case 5: CountedStep(g_kind5Ticks, 100); break;
        case 6: CountedStep(g_kind6Ticks, 120); break;
        default: CountedStep(g_bigTicks, 120); break;
        }
    }
    // Every step moves the animation, and the last one takes it away.
    if (wasPlaying || m_playing) Invalidate();
    return 1;
}

void AniRendering::StartNext() {
    if (m_queue.empty()) {
        m_playing = 0;
        ShowWindow(0);
        m_active = CountPattern();
        return;
    }
    // Copied, since the code below may pop the front entry while the item is still in use.
    const AnimationItem item = m_queue.front();
    m_kind = static_cast<int16_t>(item.kind);
    switch (m_kind) {
    case 0: StartPattern(item); break;
    case 1: StartSlide(item); break;
    case 2: StartSwoop(item); break;
    case 3:
        m_playing = 1;
        m_userLevelUp->ShowLevelUp(item.nickName, item.level);
        break;
    case 4:
        m_playing = 1;
        m_anchorLevelUp->ShowLevelUp(item.nickName, item.level);
        break;
    default:
        // Kinds 5 to 11 need no setup: CountedStep times them and OnPaint places them.
        if (m_kind >= 5 && m_kind < kKinds)
            m_playing = 1;
        else
            m_queue.pop_front();  // no such animation
        break;
    }
}

void AniRendering::StartPattern(const AnimationItem& item) {
    if (m_giftSprite) m_giftSprite->Release();
    m_giftSprite = nullptr;
    GetKite2DEV()->System_LoadSprite(roomui::Pic(L"Gift\\", item.giftId).c_str(), &m_giftSprite);
    auto it = m_patterns.find(item.count);
    if (it == m_patterns.end()) {
        // Its picture was missing at start: played as nothing, so the queue behind it goes on.
        m_queue.pop_front();
        return;
    }
    ShowBanner(item.text);
    // A copy, because PatternStep moves the points; the stored pattern keeps them at 0, 0 for the
    // next play.
    m_active = it->second;
    m_playing = 1;
    m_step = 0;
    const Kite2DRect& r = GetWindowRect();
    m_x = (r.right - m_active.width) / 2;
    m_y = (r.bottom - m_active.height) / 2;
}

void AniRendering::StartSlide(const AnimationItem& item) {
    ShowBanner(item.text);
    m_x = 0;
    const int height = m_sprites[1] ? static_cast<int>(m_sprites[1]->GetHeight()) : 0;
    m_y = (GetWindowRect().bottom - height) / 2;
    m_playing = 1;
    m_step = 0;
}

void AniRendering::StartSwoop(const AnimationItem& item) {
    m_x = 0;
    m_y = 0;
    m_playing = 1;
    m_step = 0;
    m_scale = 1.0f;
    if (m_sprites[2]) m_sprites[2]->SetFrameCur(0);
    ShowBanner(item.text);
}

void AniRendering::PatternStep() {
    bool arrived = false;
    for (PatternPoint& p : m_active.points) {
        // Fly stands before || so that it runs for each coordinate; the other way round, one
        // arrival would keep the later points from moving on this tick.
        arrived = Fly(&p.x, p.targetX) || arrived;
        arrived = Fly(&p.y, p.targetY) || arrived;
    }
    // Each arrival restarts the count, so the shape is held until 55 ticks have passed without
    // one.
    if (arrived) {
        m_step = 0;
    } else {
        roomui::AdvanceSprite(m_giftSprite, GetKite2DEV());
        ++m_step;
    }
    if (m_step >= 55) EndCurrent();
}

void AniRendering::SlideStep() {
    Kite2DSprite* sprite = m_sprites[1];
    const int width = sprite ? static_cast<int>(sprite->GetWidth()) : 0;
    const int half = (GetWindowRect().right - width) / 2;
    // With a right edge of 1000 and a sprite 200 wide, half is 400: 19 steps reach 418, 45 ticks
    // hold it there, and six steps of 100 then end at 1018, past the edge.
    if (m_x < half)
        m_x += 22;
    else
        ++m_step;
    if (m_step > 45) m_x += 100;
    roomui::AdvanceSprite(sprite, GetKite2DEV());
    if (m_x >= GetWindowRect().right) EndCurrent();
}

void AniRendering::SwoopStep() {
    Kite2DSprite* sprite = m_sprites[2];
    // An animated strip that is not playing spends this tick on being started and does not move.
    if (sprite && sprite->IsAnimation() && !sprite->IsPlaying()) {
        sprite->Play();
    } else {
        // A still picture moves as a playing strip would, so the queue behind it goes on.
        if (m_x < 180) {
            if (sprite) sprite->SetFrameCur(0);
            m_x += 14;
            m_y += 26;
        } else {
            ++m_step;
        }
        // Thirteen steps of 14 and 26 have brought the sprite to 182, 338. It rests there until
        // m_step is 47, shifts to 192, 331, and from 51 on leaves to the right, rising and
        // shrinking by 0.02 a tick.
        if (m_step == 47) {
            m_x += 10;
            m_y -= 7;
            if (sprite) sprite->SetFrameCur(1);
        }
        if (m_step > 50) {
            m_x += 100;
            m_y -= 11;
            if (sprite) sprite->SetFrameCur(2);
            m_scale -= 0.02f;
        }
    }
    if (m_x >= GetWindowRect().right) EndCurrent();
}

void AniRendering::CountedStep(int& counter, int limit) {
    // The counter climbs to limit + 1 and the call after that ends the animation, so a limit of
    // 100 takes 102 calls from zero.
    if (counter <= limit) {
        ++counter;
        return;
    }
    counter = 0;
    m_playing = 0;
    if (m_kind == 3 || m_kind == 4) {
        m_userLevelUp->ShowWindow(0);
        m_anchorLevelUp->ShowWindow(0);
    }
    if (!m_queue.empty()) m_queue.pop_front();
}

void AniRendering::ShowBanner(const std::wstring& text) {
    m_bannerText->SetText(text.c_str());
    m_bannerText->ShowWindow(1);
    m_bannerBg->ShowWindow(1);
}

// Ends kinds 0 to 2, the ones with a banner; CountedStep ends the others.
void AniRendering::EndCurrent() {
    m_playing = 0;
    m_bannerText->ShowWindow(0);
    m_bannerBg->ShowWindow(0);
    if (!m_queue.empty()) m_queue.pop_front();
}

int AniRendering::OnPaint() {
    Kite2DDialog::OnPaint();
    if (!m_playing) return 1;
    const Kite2DRect& r = GetWindowRect();
    switch (m_kind) {
    case 0:
        if (m_giftSprite)
            for (const PatternPoint& p : m_active.points) m_giftSprite->DrawStretch2(m_x + p.x, m_y + p.y, 30, 30);
        break;
    case 1:
        if (m_sprites[1]) m_sprites[1]->Draw(m_x, m_y);
        break;
    case 2:
        if (m_sprites[2]) m_sprites[2]->DrawEx(m_x, m_y, 0, m_scale, m_scale);
        break;
    case 3:
    case 4: break;  // the level-up dialogs paint themselves
    default:
        if (const BigGift* g = BigGiftOfKind(m_kind); g && m_sprites[m_kind]) {
            // Kinds 5 to 11 advance their sprite here, not in the timer step as kinds 0 and 1 do.
            roomui::AdvanceSprite(m_sprites[m_kind], GetKite2DEV());
            m_sprites[m_kind]->Draw((r.left + r.right - g->width) / 2, (r.top + r.bottom - g->height) / 2);
        }
        break;
    }
    return 1;
}
