// Every picture the game panels name is in the packs the room window opens: each literal picture
// name of the games' sources, and the numbered ones they build.
#include "RoomUiRig.h"

#include "panel/RoomPanels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

std::wstring WideOf(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The picture names written as literals in the games' sources, unescaped.
std::vector<std::string> LiteralPictures() {
    std::vector<std::string> names;
    const std::regex literal(R"re(L"([^"]+\.png)")re");
    for (const auto& entry : std::filesystem::directory_iterator(KQ_GAMES_SOURCE_DIR)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            names.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\\\\)"), "\\"));
    }
    return names;
}

TEST(GamePictures, EveryNamedPictureIsInThePacks) {
    RoomUiRig rig(false);
    const std::vector<std::string> names = LiteralPictures();
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names) EXPECT_EQ(1, rig.device.Resource_Exists(WideOf(name).c_str())) << name;
    // The numbered ones: card faces, win stars, place badges.
    for (int card : {0, 1, 13, 54}) EXPECT_EQ(1, rig.device.Resource_Exists(roomui::Pic(L"Poker\\", card).c_str()));
    for (int stars = 0; stars < 4; ++stars)
        EXPECT_EQ(1, rig.device.Resource_Exists(roomui::Pic(L"GameCQ\\starteam_", stars).c_str()));
    for (int place : {1, 2, 3, 10})
        EXPECT_EQ(1, rig.device.Resource_Exists(roomui::Pic(L"Pic\\playertop_lv", place).c_str()));
}

}  // namespace
