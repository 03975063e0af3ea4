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

RoomScript::RoomScript(uint32_t seed) : m_random(seed), m_present{"BOB"} {
    for (const CannedViewer& viewer : ScriptedViewers()) m_away.push_back(viewer.account);
}

RoomAnswer RoomScript::Begin(RoomPlay& play) {
    RoomAnswer answer;
    for (const std::string& account : m_present) {
        const RoomAnswer arrived = play.Arrive(account);
        answer.toAll.insert(answer.toAll.end(), arrived.toAll.begin(), arrived.toAll.end());
        answer.toAccount.insert(answer.toAccount.end(), arrived.toAccount.begin(), arrived.toAccount.end());
    }
    return answer;
}

std::string RoomScript::Anyone() { return m_present[m_random() % m_present.size()]; }

RoomAnswer RoomScript::Turn(RoomPlay& play) {
    const uint32_t roll = m_random() % 20;
    if (roll < 2 && !m_away.empty()) {
        const size_t who = m_random() % m_away.size();
        m_present.push_back(m_away[who]);
        m_away.erase(m_away.begin() + static_cast<long>(who));
        return play.Arrive(m_present.back());
    }
    if (roll < 3 && m_present.size() > 1) {
        const size_t who = 1 + m_random() % (m_present.size() - 1);  // BOB stays
        m_away.push_back(m_present[who]);
        m_present.erase(m_present.begin() + static_cast<long>(who));
        return play.Left(m_away.back());
    }
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    if (roll < 8) {
        const CannedAnchor& anchor = anchors[m_random() % 3];
        return play.Gift(Anyone(), anchor.account, Pick(m_random, kCheapGifts),
                         1 + static_cast<int32_t>(m_random() % 5));
    }
    if (roll < 9) return play.FlyScreen(Anyone(), Pick(m_random, kFlyLines));
    if (roll < 10 && m_random() % 3 == 0) return play.RedPackets(Anyone(), 500);
    if (roll < 11 && m_random() % 2 == 0) {
        return play.Seat(Anyone(), static_cast<int32_t>(m_random() % RoomPlay::kSeats),
                         400 + static_cast<int32_t>(m_random() % 200));
    }
    return play.Line(Anyone(), Pick(m_random, kLines));
}
