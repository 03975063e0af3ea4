#include "RoomScript.h"

#include "Lineup.h"

namespace {

constexpr const char* kLines[] = {"主播好美", "这首歌好听", "刷个礼物支持一下", "晚上好各位", "666", "求翻牌"};
constexpr const char* kFlyLines[] = {"主播加油!", "今晚不醉不归", "欢迎新朋友"};
constexpr int32_t kCheapGifts[] = {3001, 3001, 3001, 3002, 3003};

template <typename T, size_t N>
const T& Pick(std::mt19937& random, const T (&items)[N]) {
    return items[random() % N];
}

}  // namespace

RoomScript::RoomScript(uint32_t seed) : random_(seed), present_{"BOB"} {
    for (const CannedViewer& viewer : ScriptedViewers()) away_.push_back(viewer.account);
}

std::string RoomScript::Anyone() { return present_[random_() % present_.size()]; }

RoomAnswer RoomScript::Turn(RoomPlay& play) {
    const uint32_t roll = random_() % 20;
    if (roll < 2 && !away_.empty()) {
        const size_t who = random_() % away_.size();
        present_.push_back(away_[who]);
        away_.erase(away_.begin() + static_cast<long>(who));
        return play.Arrive(present_.back());
    }
    if (roll < 3 && present_.size() > 1) {
        const size_t who = 1 + random_() % (present_.size() - 1);  // BOB stays
        away_.push_back(present_[who]);
        present_.erase(present_.begin() + static_cast<long>(who));
        return play.Left(away_.back());
    }
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    if (roll < 8) {
        const CannedAnchor& anchor = anchors[random_() % 3];
        return play.Gift(Anyone(), anchor.account, Pick(random_, kCheapGifts), 1 + static_cast<int32_t>(random_() % 5));
    }
    if (roll < 9) return play.FlyScreen(Anyone(), Pick(random_, kFlyLines));
    if (roll < 10 && random_() % 3 == 0) return play.RedPackets(Anyone(), 500);
    if (roll < 11 && random_() % 2 == 0) {
        return play.Seat(Anyone(), static_cast<int32_t>(random_() % RoomPlay::kSeats), 400 + static_cast<int32_t>(random_() % 200));
    }
    return play.Line(Anyone(), Pick(random_, kLines));
}
