/*
 * Keeps the state of a whack-a-mole board, draws it and reports the player's hits. Setters store
 * what they are told, OnTimer moves the animations on, Paint draws the state as it stands, and
 * Click looks for the struck hole and posts its number. These public methods may meet on different
 * threads, so each takes m_lock; the private helpers rely on their caller for it and must not lock
 * again, as the mutex is not recursive. Sprites have to be loaded before the holes are set,
 * because loading empties the holes and the layout uses a sprite's width.
 */
#include "Gopherbash.h"

#include "gopherbash/PtInner.pb.h"

#include "common/LogWriter.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "platform/Win32.h"

namespace gopherbash {

namespace {

// Where one hole lies and how it looks. xOffset counts from the left edge of the first row strip,
// centred in the window. Hole numbers start at 1, so hole n is entry n - 1 of the table.
struct HolePlace {
    int xOffset;
    int baseY;    // the mole's base line
    bool smallS;  // hole picture S, else Q
    int rowY;
    int row;  // 0 to 4: the field row, whose strip (row + 2) covers the mole's foot
};

// Rows of 4, 3, 4, 3 and 4 holes, numbered row by row from the left.
constexpr HolePlace kPlaces[kHoleCount] = {
    {37, 207, false, 164, 0},  {185, 207, true, 164, 0},  {335, 207, false, 164, 0}, {480, 207, true, 164, 0},
    {111, 314, false, 271, 1}, {260, 314, true, 271, 1},  {406, 314, false, 271, 1}, {37, 424, false, 381, 2},
    {186, 424, true, 381, 2},  {335, 424, false, 381, 2}, {480, 424, true, 381, 2},  {111, 529, false, 486, 3},
    {260, 529, true, 486, 3},  {406, 529, false, 486, 3}, {37, 631, false, 588, 4},  {186, 631, true, 588, 4},
    {335, 631, false, 588, 4}, {480, 631, true, 588, 4},
};

constexpr int kRowStrips = 6;
// The rise grows by 2 a tick, so a mole starting at 0 is fully up after 26 ticks.
constexpr int kMaxRise = 52;
constexpr int kNameRiseEnd = 100;
constexpr int kCoolDownTicks = 40;
constexpr float kHammerRest = 0.7853982f;  // a quarter turn
// Added once per paint: from 0, 15 steps give 0.75, still below the rest angle, and the 16th ends
// the swing at about 0.8.
constexpr float kHammerStep = 0.05f;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr unsigned kCentred = 1;
constexpr const wchar_t* kPictureFolder = L"Molekins\\Pic\\";

}  // namespace

// The time is shown in status 2 alone; in any other status the text ends in 0. The fixed words and
// the longest 32-bit number fit in the 64 characters.
std::wstring TimeText(int32_t status, int32_t leftTime) {
    wchar_t text[64];
    _snwprintf(text, 64, L"剩余时间: %d", status == 2 ? leftTime : 0);
    return text;
}

// The digit to show large in the middle of the board, or -1 for none. In status 1 a time of 9
// gives 9, while 10 gives -1, as there are pictures for single digits only.
int32_t CountDownDigit(int32_t status, int32_t leftTime) {
    return status == 1 && leftTime >= 0 && leftTime <= 9 ? leftTime : -1;
}

Gopherbash::Gopherbash() = default;

Gopherbash::~Gopherbash() { ReleaseSprites(); }

// Each pointer is set to null after its release, so a second call, from a reload or the
// destructor, does not release a sprite twice.
void Gopherbash::ReleaseSprites() {
    for (Kite2DSprite*& sprite : m_sprites) {
        if (sprite != nullptr) {
            sprite->Release();
            sprite = nullptr;
        }
    }
}

// Loads the pictures in order and stops at the first that fails; true when all loaded.
bool Gopherbash::LoadInOrder(std::initializer_list<std::pair<Picture, const wchar_t*>> pictures) {
    for (const auto& [picture, name] : pictures) {
        const std::wstring path = std::wstring(kPictureFolder) + name;
        if (m_device->System_LoadSprite(path.c_str(), &m_sprites[picture]) == 0) {
            // The pictures loaded so far are kept. Those after the failure stay null, which Draw,
            // Width and Height take as a picture of no size.
            return false;
        }
    }
    return true;
}

// Loads the pictures in groups. A missing row strip ends only the strips, but a failure among the
// field pictures also leaves out the icons, and the digits need the icons. The result is 1 whether
// or not everything loaded.
int Gopherbash::LoadSprites(Kite2DDevice* device) {
    std::lock_guard<std::mutex> guard(m_lock);
    ReleaseSprites();
    m_device = device;
    for (int i = 0; i < kRowStrips; ++i) {
        // File names count from 1 and the index from 0, so i = 0 puts "row_1.png" in kRow1. The
        // cast needs the six row values of Picture to be consecutive, as the digits must be below.
        const std::wstring name = L"row_" + std::to_wstring(i + 1) + L".png";
        if (!LoadInOrder({{static_cast<Picture>(kRow1 + i), name.c_str()}})) {
            break;
        }
    }
    const bool fieldLoaded = LoadInOrder({{kInfoBar, L"gameinfo_bg.png"},
                                          {kBackground, L"zoomout_bg.png"},
                                          {kTitle, L"dishu_toptitle.png"},
                                          {kHoleS, L"hole_s.png"},
                                          {kHoleQ, L"hole_q.png"},
                                          {kMedal1, L"clearing_1_pic.png"},
                                          {kMedal2, L"clearing_2_pic.png"},
                                          {kMedal3, L"clearing_3_pic.png"}});
    const bool iconsLoaded = fieldLoaded && LoadInOrder({{kPodium, L"userlist_bg.png"},
                                                         {kPlayersIcon, L"renshu_ico.png"},
                                                         {kClockIcon, L"jishi_ico.png"},
                                                         {kSmallMole, L"dishu_small.png"},
                                                         {kMole, L"dishu_ico.png"},
                                                         {kHammer, L"hummer_ico.png"}});
    if (iconsLoaded) {
        // Each digit is a list of its own, so one that fails does not keep the others from
        // loading.
        for (int i = 0; i < 10; ++i) {
            const std::wstring name = L"numb_" + std::to_wstring(i) + L".png";
            LoadInOrder({{static_cast<Picture>(kDigit0 + i), name.c_str()}});
        }
        m_sprites[kHammer]->SetAlignment(8, 0, 0);
    }
    m_topList.clear();
    m_holes.clear();
    return 1;
}

void Gopherbash::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_status = 0;
    m_leftTime = 0;
    m_players = 0;
    m_ownHits = 0;
    m_hitAnimation = 0;
    m_hitTicks = 0;
    // Play type 2 hides the hammer and makes Click return early, as both need type 1. The
    // nickname, window rectangle and sprites outlast a reset.
    m_playType = 2;
    m_holes.clear();
    m_topList.clear();
}

// Replaces the whole set of holes, so names still rising from the last one vanish. Only flagged
// holes enter the map: flags[4] makes hole 5, and a later hit name for an unflagged hole finds
// nothing.
void Gopherbash::SetHoles(const HoleFlags& flags) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_holes.clear();
    for (int i = 0; i < kHoleCount; ++i) {
        if (flags[i]) {
            HoleState hole;
            hole.number = i + 1;
            hole.up = 1;
            hole.nameAlpha = 255;
            m_holes.emplace(hole.number, hole);
        }
    }
    LayoutMoles();
}

// Puts each hole at its table place, moved right by the margin that centres the first row strip.
// In a window 700 wide with a strip of 600 the margin is 50, so hole 5 gets x = 111 + 50 = 161 and
// y = 314. The numbers must be 1 to kHoleCount, which SetHoles ensures.
void Gopherbash::LayoutMoles() {
    const int c = (m_rect.right - m_rect.left - Width(kRow1)) / 2;
    for (auto& [number, hole] : m_holes) {
        const HolePlace& place = kPlaces[number - 1];
        hole.x = c + place.xOffset;
        hole.y = place.baseY;
    }
}

void Gopherbash::MoveWindow(const RECT& rect) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_rect = rect;
    // The centring margin depends on the window's width, so the stored positions are worked out
    // anew.
    LayoutMoles();
}

void Gopherbash::SetStatus(int32_t status, int32_t leftTime, int32_t players, std::vector<TopPlayer> entries) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_status = status;
    m_leftTime = leftTime;
    m_players = players;
    m_topList = std::move(entries);
    for (const TopPlayer& entry : m_topList) {
        // The player's own count is taken from the list by nickname. When the name is not in it,
        // the earlier count stays.
        if (entry.nickName == m_nickName) {
            m_ownHits = entry.hits;
        }
    }
}

void Gopherbash::SetHitName(int32_t hole, const std::wstring& nickName) {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_holes.find(hole);
    if (found != m_holes.end()) {
        found->second.hitter = nickName;
        // Lowers the mole: Paint no longer draws it and OnTimer no longer raises it. The hole
        // stays in the map, because the hitter's name has yet to rise from it.
        found->second.up = 0;
    }
}

void Gopherbash::SetPlayType(int32_t type) {
    std::lock_guard<std::mutex> guard(m_lock);
    WriteLogLine(L"playtype:[%d] ", type);
    m_playType = type;
}

void Gopherbash::SetNickName(const std::wstring& name) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nickName = name;
}

void Gopherbash::MouseMove(const POINT& point) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pointer = point;
}

// Taking the lock and giving it back waits for a call that holds it to finish. It does not keep
// new calls from starting afterwards.
void Gopherbash::WaitIdle() { std::lock_guard<std::mutex> guard(m_lock); }

BoardState Gopherbash::State() const {
    // The board is copied under the lock, so the caller gets values that belong together and may
    // read them without it.
    std::lock_guard<std::mutex> guard(m_lock);
    return BoardState{m_holes, m_topList, m_status, m_leftTime, m_players, m_ownHits, m_playType, m_hitAnimation};
}

void Gopherbash::Draw(Picture picture, float x, float y) const {
    if (m_sprites[picture] != nullptr) {
        m_sprites[picture]->Draw(x, y);
    }
}

int Gopherbash::Width(Picture picture) const {
    return m_sprites[picture] != nullptr ? static_cast<int>(m_sprites[picture]->GetWidth()) : 0;
}

int Gopherbash::Height(Picture picture) const {
    return m_sprites[picture] != nullptr ? static_cast<int>(m_sprites[picture]->GetHeight()) : 0;
}

// Uses m_device unchecked; Paint has returned before this point when there is none.
void Gopherbash::DrawText(const std::wstring& text, int left, int top, int right, int bottom, uint32_t argb) const {
    Kite2DRect box(left, top, right, bottom);
    m_device->Render_Text(text.c_str(), &box, kCentred, argb);
}

// Paints from back to front, so the order decides what covers what: moles come after the rows and
// holes, and the hammer lies over everything. PaintRows must also run before PaintMoles, which
// needs the strip bottoms it fills in.
void Gopherbash::Paint() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_device == nullptr) {
        return;
    }
    const int width = m_rect.right - m_rect.left;
    if (m_sprites[kBackground] != nullptr) {
        m_sprites[kBackground]->DrawTiled(Kite2DRect(m_rect));
    }
    PaintHeader(width);
    int bottoms[kRowStrips] = {};
    PaintRows(width, bottoms);
    PaintHolePictures((width - Width(kRow1)) / 2);
    PaintTime(width);
    PaintPodium(width);
    PaintMoles(width, bottoms);
    PaintHammer();
}

void Gopherbash::PaintHeader(int width) const {
    const int left = m_rect.left;
    const int top = m_rect.top;
    for (Picture band : {kTitle, kInfoBar}) {
        if (m_sprites[band] != nullptr) {
            m_sprites[band]->DrawStretch(Kite2DRect(left, top, width, Height(band)));
        }
    }
    const int textBottom = top + 8 + Height(kInfoBar);
    wchar_t text[64];
    Draw(kPlayersIcon, left, top);
    m_device->Render_SetTextConfig(20, 0);
    _snwprintf(text, 64, L"参与游戏人数: %d ", m_players);
    DrawText(text, left, top + 8, left + 150, textBottom, kBlack);
    Draw(kSmallMole, width - 200, top);
    _snwprintf(text, 64, L"我打地鼠数: %d", m_ownHits);
    DrawText(text, width - 200, top + 8, width - 50, textBottom, kBlack);
}

// Draws the six bands of the field below the title; bottoms[k] receives the bottom of strip k + 1.
void Gopherbash::PaintRows(int width, int* bottoms) const {
    int y = m_rect.top + Height(kTitle);
    for (int k = 0; k < kRowStrips; ++k) {
        const Picture strip = static_cast<Picture>(kRow1 + k);
        Draw(strip, (width - Width(strip)) / 2, y);
        y += Height(strip);
        // This is also where the next strip begins, and PaintMoles draws that strip again at this
        // height.
        bottoms[k] = y;
    }
}

// The margin c is worked out as in LayoutMoles, which keeps the hole pictures in line with their
// moles.
void Gopherbash::PaintHolePictures(int c) const {
    for (const HolePlace& place : kPlaces) {
        const Picture picture = place.smallS ? kHoleS : kHoleQ;
        Draw(picture, c + place.xOffset, Height(picture) + place.rowY);
    }
}

void Gopherbash::PaintTime(int width) const {
    const int top = m_rect.top;
    Draw(kClockIcon, (width - Width(kClockIcon)) / 2 - 60, top);
    DrawText(TimeText(m_status, m_leftTime), width / 2 - 60, top + 8, width / 2 + 40, top + 8 + Height(kInfoBar),
             kBlack);
    const int32_t digit = CountDownDigit(m_status, m_leftTime);
    // The check keeps -1 out of the cast, which would otherwise name a picture before the first
    // digit.
    if (digit >= 0) {
        const Picture picture = static_cast<Picture>(kDigit0 + digit);
        Draw(picture, (width - Width(picture)) / 2, (m_rect.bottom - top - Height(picture)) / 2);
    }
}

void Gopherbash::PaintPodium(int width) const {
    const int podiumLeft = (width - Width(kPodium)) / 2;
    const int y = m_rect.top + Height(kTitle) - Height(kPodium) + 5;
    Draw(kPodium, podiumLeft, y - 5);
    Draw(kMedal1, podiumLeft, y);
    Draw(kMedal2, width / 2 - 90, y);
    Draw(kMedal3, Width(kPodium) + podiumLeft - 170, y);
    for (const TopPlayer& leader : m_topList) {
        int x = 0;
        switch (leader.place) {
        case 1: x = podiumLeft + Width(kMedal1); break;
        case 2: x = Width(kMedal2) + width / 2 - 90; break;
        case 3: x = Width(kMedal3) + podiumLeft + Width(kPodium) - 170; break;
        // Here continue acts on the loop, not the switch, so a player of any place but 1 to 3 is
        // not drawn.
        default: continue;
        }
        wchar_t text[160];
        _snwprintf(text, 160, L"%s(%d)", leader.nickName.c_str(), leader.hits);
        DrawText(text, x, y, x + 150, y + Height(kPodium), kWhite);
    }
}

void Gopherbash::PaintMoles(int width, const int* bottoms) const {
    for (const auto& [number, hole] : m_holes) {
        if (!hole.hitter.empty()) {
            m_device->Render_SetTextConfig(30, 0);
            // The alpha goes in the top byte over white: 255 gives 0xFFFFFFFF, and 53 gives
            // 0x35FFFFFF.
            const uint32_t colour = (static_cast<uint32_t>(hole.nameAlpha) << 24) | 0xFFFFFF;
            const int top = hole.y - hole.nameRise;
            // The white name rises over the light field: a dark plate, fading with it, keeps it read.
            const Kite2DPoint size = m_device->Render_MeasureText(hole.hitter, 30);
            // Centres the plate on the name's box of 130 and lets it stand out 10 on each side.
            // With x = 161 and a text 50 wide it runs from 191 to 261, around text from 201 to
            // 251.
            const int plateLeft = hole.x + (130 - size.x) / 2 - 10;
            m_device->Render_Fill(plateLeft, top, plateLeft + size.x + 20, top + 40,
                                  (static_cast<uint32_t>(hole.nameAlpha) * 3 / 4) << 24 | 0x1A1026);
            DrawText(hole.hitter, hole.x, top, hole.x + 130, top + 40, colour);
        }
        if (hole.up == 1) {
            Draw(kMole, hole.x + 10, hole.y - hole.rise);
            // The strip in front of the hole's row again, over the part of the mole below ground.
            const int row = kPlaces[number - 1].row;
            // The strip below row r has index r + 1 from kRow1 and begins at bottoms[r]. Row 4
            // thus needs the sixth strip, which is why five rows of holes have six strips.
            const Picture strip = static_cast<Picture>(kRow1 + row + 1);
            Draw(strip, (width - Width(strip)) / 2, bottoms[row]);
        }
    }
}

void Gopherbash::PaintHammer() {
    if (m_playType != 1 || m_sprites[kHammer] == nullptr) {
        return;
    }
    // The angle moves on with each paint, not with the timer, so the swing's speed follows the
    // paint rate. Click starts it again from 0.
    if (m_hammerAngle < kHammerRest) {
        m_hammerAngle += kHammerStep;
    }
    m_sprites[kHammer]->DrawEx(m_pointer.x + 55, m_pointer.y + Height(kHammer) + 10, m_hammerAngle, 1.0f, 0.0f);
}

// Strikes with the hammer, whether or not it meets a mole. Further clicks are ignored until
// OnTimer has ended the cool-down. The hit is only reported here; the mole stays up until
// SetHitName lowers it.
void Gopherbash::Click(const POINT& point) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_playType != 1 || m_hitAnimation != 0) {
        return;
    }
    m_hammerAngle = 0;
    m_hitAnimation = 1;
    const int moleWidth = Width(kMole);
    for (const auto& [number, hole] : m_holes) {
        // The area is as high as the mole has risen. Hole 5 at x = 161, y = 314, risen by 52 with
        // a mole 80 wide, is hit from 171 to 261 across and from 262 to 314 down.
        const Kite2DRect area(hole.x + 10, hole.y - hole.rise, hole.x + moleWidth + 20, hole.y);
        if (area.Contains(point.x, point.y)) {
            // m_lock is still held during the post, so PostInner must not call a locking method of
            // this object on the same thread. The return limits a click to one hit.
            PostHit(number);
            return;
        }
    }
}

void Gopherbash::PostHit(int32_t hole) {
    PtInner::HoleInfo info;
    info.set_id(hole);
    std::string body;
    if (info.SerializeToString(&body)) {
        PostInner(kInnerClick, body);
    }
}

void Gopherbash::OnTimer() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [number, hole] : m_holes) {
        if (hole.up == 1 && hole.rise <= kMaxRise - 2) {
            hole.rise += 2;
        }
        if (!hole.hitter.empty()) {
            // From 0 and alpha 255, the name rises for 101 ticks and fades to 255 - 202 = 53. The
            // next tick clears it, before the alpha could fall below 0.
            if (hole.nameRise > kNameRiseEnd) {
                hole.hitter.clear();
            } else {
                hole.nameRise += 1;
                hole.nameAlpha -= 2;
            }
        }
    }
    // The tick is counted only while a stroke is under way, since && skips the increment
    // otherwise. The 40th tick resets both values, and Click strikes again.
    if (m_hitAnimation == 1 && ++m_hitTicks == kCoolDownTicks) {
        m_hitTicks = 0;
        m_hitAnimation = 0;
    }
}

}  // namespace gopherbash
