/*
 * Builds the fixed data the platform serves: anchors, scripted viewers, families, gifts and the
 * picture paths that go with them. The functions keep no state and give the same values at each
 * call, so a list and its pictures stay matched by index, account or id. Anchor indexes count from
 * 0, while the accounts, tables and picture files made from them count from 1.
 */
#include "Lineup.h"

namespace {

// PlatformAnchors indexes this by an anchor's position, so raising kRecommendedAnchors above 10
// needs more numerals here.
constexpr const char* kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

std::string Numbered(const char* prefix, size_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%03zu", prefix, number);
    return text;
}

}  // namespace

std::vector<CannedAnchor> PlatformAnchors() {
    std::vector<CannedAnchor> anchors;
    for (size_t i = 0; i < kRecommendedAnchors; ++i) {
        // Table T3 is a VIP room: the anchor list marks it so, and a first visit asks for tickets.
        const int32_t type = i + 1 == kVipTableNumber ? 3 : 1;
        // Index 2, for example, gives ANCHOR003, named 主播三, at table T3 with type 3.
        anchors.push_back(
            {Numbered("ANCHOR", i + 1), std::string("主播") + kNumerals[i], "T" + std::to_string(i + 1), type, true});
    }
    // Off duty: the reception hosts a table, but neither the anchor list nor the PK chooser offers it.
    anchors.push_back({"RECEPT01", "招待", "T99", 2, false});
    return anchors;
}

std::vector<CannedViewer> ScriptedViewers() {
    return {{"CAROL", "carol123", "卡罗"}, {"DAVE", "dave123", "大卫"}, {"ERIN", "erin123", "艾琳"}};
}

// Levels go round from 1 to 5: index 4 gives 5, index 5 gives 1 again.
int32_t AnchorLevel(size_t index) { return static_cast<int32_t>(index % 5 + 1); }

// Both results must be ids that PlatformFamilies lists.
int32_t AnchorFamily(size_t index) { return index % 2 == 0 ? 7 : 9; }

std::vector<CannedFamily> PlatformFamilies() {
    return {{7, 701, "星光家族", 11, "经纪人甲", "2014-03-01", "唱歌跳舞的家族", "2014-05-01"},
            {9, 702, "月亮家族", 12, "经纪人乙", "2014-04-01", "聊天的家族", "2014-06-01"}};
}

std::string RecommendedPicturePath(size_t index) {
    return "/pictures/recommended/" + std::to_string(index + 1) + ".png";
}

std::string PreviewPicturePath(size_t index) { return "/pictures/preview/" + std::to_string(index + 1) + ".png"; }

std::string AvatarPath(const std::string& account) { return "/pictures/avatar/" + account + ".png"; }

std::string FamilyPicturePath(int32_t familyId) { return "/pictures/family/" + std::to_string(familyId) + ".png"; }

std::vector<ShelfGift> PlatformGifts() {
    return {{3001, "玫瑰", "朵", 10, "🌹"},     {3002, "飞吻", "个", 50, "💋"},    {3003, "蛋糕", "个", 200, "🎂"},
            {3004, "钻戒", "枚", 1000, "💍"},   {3005, "火箭", "支", 10000, "🚀"}, {kTimedGift, "人气礼物", "个", 0, "🔥"},
            {5001, "座驾礼物", "辆", 100, "🚗"}};
}

std::string GiftPicturePath(int32_t giftId) { return "/pictures/gifts/" + std::to_string(giftId) + ".png"; }
