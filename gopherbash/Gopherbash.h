#pragma once
// The whack-a-mole board: 18 holes whose moles rise, the names of who hit them floating away, the
// hammer at the pointer, the header with players, own hits and time, and the podium of the three
// leaders. It draws through the host's Kite2D device and turns a click on a mole into a posted
// hit. Every operation holds the board lock for its whole work.

#include "platform/Win32WindowTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class Kite2DDevice;
class Kite2DSprite;

namespace gopherbash {

inline constexpr int kHoleCount = 18;
// The inner command of a click, with the serialised HoleInfo of the hole as its body.
inline constexpr int kInnerClick = 1;

struct HoleState {
    int32_t x = 0;
    int32_t y = 0;     // the mole's base line
    int32_t rise = 0;  // pixels out of the hole, 0 to 52
    int32_t number = 0;
    int32_t up = 0;  // 1 shown; 0 once hit
    std::wstring hitter;
    int32_t nameAlpha = 0;
    int32_t nameRise = 0;
};

struct TopPlayer {
    std::wstring nickName;
    int32_t hits = 0;
    int32_t place = 0;  // 1 to 3 are drawn
};

using HoleFlags = std::array<bool, kHoleCount>;  // flag i: hole i + 1

// The game state a board shows, copied out at one moment.
struct BoardState {
    std::map<int32_t, HoleState> holes;
    std::vector<TopPlayer> topList;
    int32_t status = 0;
    int32_t leftTime = 0;
    int32_t players = 0;
    int32_t ownHits = 0;
    int32_t playType = 0;
    int32_t hitAnimation = 0;
};

// The header's time text, and the count-down digit drawn with it (-1: none).
std::wstring TimeText(int32_t status, int32_t leftTime);
int32_t CountDownDigit(int32_t status, int32_t leftTime);

class Gopherbash {
public:
    Gopherbash();
    virtual ~Gopherbash();
    Gopherbash(const Gopherbash&) = delete;
    Gopherbash& operator=(const Gopherbash&) = delete;

    // Keeps the device and loads the pictures from its packs, releasing those of an earlier call.
    int LoadSprites(Kite2DDevice* device);
    void Reset();
    void SetHoles(const HoleFlags& flags);
    void MoveWindow(const RECT& rect);
    void SetStatus(int32_t status, int32_t leftTime, int32_t players, std::vector<TopPlayer> entries);
    void SetHitName(int32_t hole, const std::wstring& nickName);
    void SetPlayType(int32_t type);
    void SetNickName(const std::wstring& name);
    void MouseMove(const POINT& point);
    void Paint();
    void Click(const POINT& point);
    void OnTimer();
    // Returns once a board operation running on another thread has finished.
    void WaitIdle();
    BoardState State() const;

protected:
    // A click on a hole: command kInnerClick with the serialised HoleInfo. Called with the board
    // lock held, so an override takes only locks that come after it.
    virtual void PostInner(int32_t command, const std::string& body) = 0;

private:
    enum Picture {
        kTitle,
        kRow1,
        kRow2,
        kRow3,
        kRow4,
        kRow5,
        kRow6,
        kHammer,
        kMole,
        kDigit0,
        kDigit1,
        kDigit2,
        kDigit3,
        kDigit4,
        kDigit5,
        kDigit6,
        kDigit7,
        kDigit8,
        kDigit9,
        kHoleQ,
        kHoleS,
        kBackground,
        kInfoBar,
        kMedal1,
        kMedal2,
        kMedal3,
        kPodium,
        kPlayersIcon,
        kClockIcon,
        kSmallMole,
        kPictureCount
    };

    bool LoadInOrder(std::initializer_list<std::pair<Picture, const wchar_t*>> pictures);
    void ReleaseSprites();
    void LayoutMoles();
    void PostHit(int32_t hole);

    // Drawing helpers: a picture that did not load is skipped and measures 0.
    void Draw(Picture picture, float x, float y) const;
    int Width(Picture picture) const;
    int Height(Picture picture) const;
    void DrawText(const std::wstring& text, int left, int top, int right, int bottom, uint32_t argb) const;
    void PaintHeader(int width) const;
    void PaintRows(int width, int* bottoms) const;
    void PaintHolePictures(int c) const;
    void PaintTime(int width) const;
    void PaintPodium(int width) const;
    void PaintMoles(int width, const int* bottoms) const;
    void PaintHammer();

    mutable std::mutex m_lock;  // the board lock
    Kite2DDevice* m_device = nullptr;
    std::array<Kite2DSprite*, kPictureCount> m_sprites{};
    std::map<int32_t, HoleState> m_holes;
    std::vector<TopPlayer> m_topList;
    int32_t m_status = 0;
    int32_t m_leftTime = 0;
    int32_t m_players = 0;
    int32_t m_ownHits = 0;
    RECT m_rect{};
    POINT m_pointer{};
    float m_hammerAngle = 0;
    int32_t m_playType = 2;
    std::wstring m_nickName;
    int32_t m_hitAnimation = 0;
    int32_t m_hitTicks = 0;  // ticks of the swing under way
};

}  // namespace gopherbash
