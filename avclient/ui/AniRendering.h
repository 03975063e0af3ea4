#pragma once
// The full-window layer that plays, one after another, the animations that follow a gift or a
// level change: count animations (the gift picture drawn in the shape of the amount), big-gift
// animations and the level-up pop-ups. Steps on timer 30.

#include "ui/CountPattern.h"
#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DSprite.h"

#include <list>
#include <map>
#include <mutex>
#include <string>

class KQLevelUpAni;
class KQLevelUpAnchor;

struct AnimationItem {
    int count = 0;
    int giftId = 0;
    std::wstring text;
    int kind = 0;
    std::string nickName;
    int level = 0;
};

class AniRendering : public Kite2DDialog {
public:
    static constexpr int kKinds = 12;
    static constexpr int kCounts[8] = {50, 99, 188, 520, 999, 1314, 3344, 9999};

    ~AniRendering() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;

    void AddGiftAni(const std::wstring& text, uint16_t giftId, uint16_t count);
    void AddCountAni(const std::wstring& text, uint16_t giftId, uint16_t count);
    void AddLevelUpAni(const std::string& nickName, int level, int kind);
    void StopAll();
    void InitAll();

    // Big-gift kind of a gift id, 0 for none.
    static int KindOfGift(int giftId);

private:
    void StartNext();
    void StartPattern(const AnimationItem& item);
    void StartSlide(const AnimationItem& item);
    void StartSwoop(const AnimationItem& item);
    void PatternStep();
    void SlideStep();
    void SwoopStep();
    void CountedStep(int& counter, int limit);
    void ShowBanner(const std::wstring& text);
    void EndCurrent();
    Kite2DSprite* KindSprite(int kind) const;

    std::list<AnimationItem> m_queue;
    std::map<int, CountPattern> m_patterns;
    CountPattern m_active;
    Kite2DSprite* m_giftSprite = nullptr;
    Kite2DSprite* m_sprites[kKinds] = {};  // by kind; 0, 3 and 4 have none
    Kite2DStatic* m_bannerBg = nullptr;
    Kite2DStatic* m_bannerText = nullptr;
    KQLevelUpAni* m_userLevelUp = nullptr;
    KQLevelUpAnchor* m_anchorLevelUp = nullptr;
    int m_playing = 0;
    int m_step = -1;
    int16_t m_kind = 0;
    int m_x = 0, m_y = 0;
    float m_scale = 1.0f;
    std::recursive_mutex m_lock;
    OwnedChildren m_children;
};
