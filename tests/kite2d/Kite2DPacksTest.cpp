// The generated packs and files hold every picture the programs load, in a form Kite2D reads.
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the manifest. place is a pack's file name ending in ".pk", or "Skin0" or "loose" for
// pictures outside the packs; the tests choose how to load a picture by it.
struct Picture {
    std::string place, name;
    int width = 0, height = 0, frames = 1;
};

// Widens char by char, so it is right for ASCII names only.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Each row is five tab-separated fields: place, name, width, height, frames. A row with fewer is
// skipped, and a file that does not open gives an empty list, which SetUp's count check turns into
// a failure.
std::vector<Picture> ReadManifest() {
    std::vector<Picture> pictures;
    std::ifstream in(KITE2D_PICTURES_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Picture p;
        std::string w, h, f;
        if (std::getline(fields, p.place, '\t') && std::getline(fields, p.name, '\t') &&
            std::getline(fields, w, '\t') && std::getline(fields, h, '\t') && std::getline(fields, f, '\t')) {
            // std::stoi throws on a field that does not start with a number, so a malformed row
            // fails the test instead of passing as 0.
            p.width = std::stoi(w);
            p.height = std::stoi(h);
            p.frames = std::stoi(f);
            pictures.push_back(p);
        }
    }
    return pictures;
}

class PacksTest : public ::testing::Test {
protected:
    // The folder change holds for the whole process and comes before the manifest is read, so a
    // relative manifest path would be resolved from the program folder.
    void SetUp() override {
        // The room window opens its packs by paths relative to the program folder.
        ASSERT_EQ(0, chdir(KITE2D_PRODUCT_BIN));
        ASSERT_EQ(1, device.System_Initialize(nullptr, 64, 64));
        pictures = ReadManifest();
        ASSERT_GT(pictures.size(), 1000u);
    }
    Kite2DDevice device;
    std::vector<Picture> pictures;
};

TEST_F(PacksTest, EveryPackThePanelsOpenExists) {
    const char* packs[] = {"Btn",       "CJ",        "Pic",      "Skin",       "Vip",       "ScrollBar",
                           "Animation", "FaceSmall", "Gift",     "Poker",      "Molekins",  "GameCQ",
                           "GameGB",    "RedPacket", "PayTable", "BossErrand", "SysNotice", "TransportTaxi",
                           "Card",      "Motoring",  "Volume",   "RBTip"};
    for (const char* pack : packs)
        EXPECT_EQ(1, device.Resource_LoadZIP(Wide(std::string("Resources\\") + pack + ".pk").c_str())) << pack;
}

TEST_F(PacksTest, EveryPackPictureLoadsAtItsSizeAndFrames) {
    // Each pack once: a pack opened again is searched again for every picture after it.
    std::set<std::string> packs;
    // The length check comes first because size() - 3 would wrap round for a shorter place and
    // substr would throw.
    for (const Picture& p : pictures)
        if (p.place.size() > 3 && p.place.substr(p.place.size() - 3) == ".pk") packs.insert(p.place);
    for (const std::string& pack : packs) ASSERT_EQ(1, device.Resource_LoadZIP(Wide("Resources\\" + pack).c_str()));
    int checked = 0;
    for (const Picture& p : pictures) {
        // What remains lies in a pack and is asked for by name alone, so all packs must be open
        // before this loop.
        if (p.place == "Skin0" || p.place == "loose") continue;
        Kite2DSprite* sprite = nullptr;
        ASSERT_EQ(1, device.System_LoadSprite(Wide(p.name).c_str(), &sprite)) << p.name;
        EXPECT_EQ(p.width, sprite->GetWidth()) << p.name;
        EXPECT_EQ(p.height, sprite->GetHeight()) << p.name;
        EXPECT_EQ(p.frames, sprite->GetFrames()) << p.name;
        sprite->Release();
        ++checked;
    }
    // Guards against a pass in which nearly every row was skipped.
    EXPECT_GT(checked, 1000);
}

TEST_F(PacksTest, SkinFolderAndLooseFilesLoadByTheirWindowsPaths) {
    int checked = 0;
    for (const Picture& p : pictures) {
        // A picture from a pack gets an empty path and is skipped; "a.png" in Skin0 becomes
        // "Resources\Skin0\a.png", while a loose name is already the path.
        std::string path = p.place == "Skin0" ? "Resources\\Skin0\\" + p.name : p.place == "loose" ? p.name : "";
        if (path.empty()) continue;
        HTEXTURE texture = device.Texture_Load(Wide(path).c_str());
        ASSERT_NE(nullptr, texture) << path;
        EXPECT_EQ(p.width, device.Texture_Width(texture)) << path;
        device.Texture_Release(texture);
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST_F(PacksTest, EveryListedNameIsGenerated) {
    std::ifstream in(KITE2D_PICTURES_LIST);
    std::string line;
    int literal = 0;
    while (std::getline(in, line)) {
        // rfind from position 0 matches only at the start of the line, which drops the heading
        // row.
        if (line.empty() || line[0] == '#' || line.rfind("name\t", 0) == 0) continue;
        // Without a tab, find gives npos and the whole line is the name.
        std::string name = line.substr(0, line.find('\t'));
        if (name.find("{n}") != std::string::npos) continue;
        bool found = false;
        for (const Picture& p : pictures) found = found || p.name == name;
        EXPECT_TRUE(found) << name;
        ++literal;
    }
    EXPECT_GT(literal, 600);
}

}  // namespace
