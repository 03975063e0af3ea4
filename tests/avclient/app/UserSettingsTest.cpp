#include "core/app/UserSettings.h"

#include "core/session/ClientState.h"

#include "RecordingPanel.h"
#include "TempFolder.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class UserSettingsTest : public testing::Test {
protected:
    UserSettingsTest() : settings_(folder_.Wide(), L"KQAVClient") { state_.account = "alice"; }

    std::filesystem::path FileOf(const std::string& account) const {
        return folder_.Path() / account / "KQAVClient.db";
    }

    void WriteFile(const std::string& bytes) {
        std::filesystem::create_directories(folder_.Path() / "alice");
        std::ofstream(FileOf("alice"), std::ios::binary) << bytes;
    }

    void WriteItems(const std::vector<std::pair<std::string, std::string>>& items) {
        PtInner::ConfigInfo config;
        for (const auto& [key, value] : items) {
            PtInner::ConfigInfo::Item* item = config.add_listcfg();
            item->set_key(key);
            item->set_value(value);
        }
        WriteFile(config.SerializeAsString());
    }

    std::vector<std::pair<std::string, std::string>> ReadItems(const std::string& account) const {
        std::ifstream in(FileOf(account), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PtInner::ConfigInfo config;
        EXPECT_TRUE(config.ParseFromString(bytes));
        std::vector<std::pair<std::string, std::string>> items;
        for (const auto& item : config.listcfg()) {
            items.emplace_back(item.key(), item.value());
        }
        return items;
    }

    TempFolder folder_;
    UserSettings settings_;
    ClientState state_;
    RecordingPanel panel_;
};

TEST_F(UserSettingsTest, AnAnchorsSettingsRoundTripInKeyOrder) {
    state_.userType = 1;
    state_.cameraId = 2;
    state_.audioInputId = 1;
    state_.startNumber = 4;
    panel_.SetSkinID(3);
    panel_.SetNewPlayerHelp(1);
    panel_.SetChatTextHeight(14);
    panel_.SetChatTextColor(0xFF00FF00u);
    EXPECT_EQ(1, settings_.Save(state_, panel_));

    const std::vector<std::pair<std::string, std::string>> expected{
        {"AudioInputID", "1"}, {"CameraID", "2"},     {"ChatTextColor", "4278255360"}, {"ChatTextHeight", "14"},
        {"NewPlayerHelp", "1"}, {"SkinID", "3"}, {"StartNumber", "5"}};
    EXPECT_EQ(expected, ReadItems("alice"));

    ClientState next;
    next.account = "alice";
    RecordingPanel shown;
    EXPECT_EQ(1, settings_.Load(next, shown));
    EXPECT_EQ((std::vector<std::string>{"3"}), shown.ArgsOf("SetSkinID"));
    EXPECT_EQ((std::vector<std::string>{"1"}), shown.ArgsOf("SetNewPlayerHelp"));
    EXPECT_EQ((std::vector<std::string>{"14"}), shown.ArgsOf("SetChatTextHeight"));
    EXPECT_EQ((std::vector<std::string>{"4278255360"}), shown.ArgsOf("SetChatTextColor"));
    EXPECT_EQ((std::vector<std::string>{"2"}), shown.ArgsOf("SetCameraID"));
    EXPECT_EQ((std::vector<std::string>{"1"}), shown.ArgsOf("SetAudioInputID"));
    EXPECT_EQ(2, next.cameraId);
    EXPECT_EQ(1, next.audioInputId);
    EXPECT_EQ(5, next.startNumber);
    EXPECT_EQ(80, next.volume);
}

TEST_F(UserSettingsTest, AViewerKeepsOnlySkinHelpAndCounter) {
    WriteItems({{"CameraID", "3"}, {"ChatTextHeight", "20"}, {"SkinID", "2"}, {"StartNumber", "1"}});
    ASSERT_EQ(1, settings_.Load(state_, panel_));
    settings_.Save(state_, panel_);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"NewPlayerHelp", "0"}, {"SkinID", "2"}, {"StartNumber", "2"}};
    EXPECT_EQ(expected, ReadItems("alice"));
}

TEST_F(UserSettingsTest, AMissingFileGivesDefaultsAndAppliesNothing) {
    state_.cameraId = 5;
    state_.startNumber = 9;
    EXPECT_EQ(1, settings_.Load(state_, panel_));
    EXPECT_TRUE(panel_.Calls().empty());
    EXPECT_EQ(0, state_.cameraId);
    EXPECT_EQ(0, state_.startNumber);
    EXPECT_EQ(80, state_.volume);
}

TEST_F(UserSettingsTest, ABrokenOrOversizedFileIsIgnored) {
    PtInner::ConfigInfo big;
    PtInner::ConfigInfo::Item* item = big.add_listcfg();
    item->set_key("SkinID");
    item->set_value(std::string(UserSettings::kMaxFileBytes, '7'));
    for (const std::string& bytes : {std::string("\xFF\xFF\xFF\xFF garbage"), big.SerializeAsString()}) {
        WriteFile(bytes);
        state_.volume = 33;
        state_.cameraId = 4;
        EXPECT_EQ(0, settings_.Load(state_, panel_));
        EXPECT_TRUE(panel_.Calls().empty());
        EXPECT_EQ(33, state_.volume);
        EXPECT_EQ(4, state_.cameraId);
    }
}

TEST_F(UserSettingsTest, NumbersReadAsTheCLibraryReadsThemAndTheFirstKeyWins) {
    WriteItems({{"SkinID", " 42abc"},
                {"SkinID", "5"},
                {"NewPlayerHelp", ""},
                {"ChatTextHeight", "99999999999"},
                {"CameraID", "-7"},
                {"StartNumber", "x"}});
    ASSERT_EQ(1, settings_.Load(state_, panel_));
    EXPECT_EQ((std::vector<std::string>{"42"}), panel_.ArgsOf("SetSkinID"));
    EXPECT_EQ((std::vector<std::string>{"0"}), panel_.ArgsOf("SetNewPlayerHelp"));
    EXPECT_EQ((std::vector<std::string>{"2147483647"}), panel_.ArgsOf("SetChatTextHeight"));
    EXPECT_EQ(-7, state_.cameraId);
    EXPECT_EQ(0, state_.startNumber);
}

TEST_F(UserSettingsTest, AnAccountThatWouldLeaveTheProgramFolderIsNeitherReadNorWritten) {
    for (const char* account : {"..", ".", "../evil", "a/b", "a\\b", "x\ny"}) {
        state_.account = account;
        std::wstring folder;
        std::wstring file;
        EXPECT_FALSE(settings_.PathsFor(account, &folder, &file)) << account;
        EXPECT_EQ(0, settings_.Load(state_, panel_));
        EXPECT_EQ(1, settings_.Save(state_, panel_));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
    EXPECT_TRUE(panel_.Calls().empty());
}

TEST_F(UserSettingsTest, AnEmptyAccountNamesTheFileInTheProgramFolder) {
    std::wstring folder;
    std::wstring file;
    ASSERT_TRUE(settings_.PathsFor("", &folder, &file));
    EXPECT_EQ(folder_.Wide() + L"/KQAVClient.db", file);
}

}  // namespace

namespace {

std::filesystem::perms ModeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// The per-user file and its folder are the user's alone, also when an older run left them open.
TEST_F(UserSettingsTest, TheFileAndItsFolderAreTheUsersAloneAndCorrectedWhenOpen) {
    using std::filesystem::perms;
    const perms folderMode = perms::owner_all;
    const perms fileMode = perms::owner_read | perms::owner_write;
    EXPECT_EQ(1, settings_.Save(state_, panel_));
    EXPECT_EQ(folderMode, ModeOf(folder_.Path() / "alice"));
    EXPECT_EQ(fileMode, ModeOf(FileOf("alice")));

    std::filesystem::permissions(folder_.Path() / "alice", perms::owner_all | perms::group_read | perms::group_exec |
                                                               perms::others_read | perms::others_exec);
    std::filesystem::permissions(FileOf("alice"), fileMode | perms::group_read | perms::others_read);
    EXPECT_EQ(1, settings_.Save(state_, panel_));
    EXPECT_EQ(folderMode, ModeOf(folder_.Path() / "alice"));
    EXPECT_EQ(fileMode, ModeOf(FileOf("alice")));
    EXPECT_FALSE(ReadItems("alice").empty());
}

}  // namespace
