/*
 * Exercises UserSettings, which keeps a user's preferences as protobuf items in a file under a
 * folder named for the account. Tests either save a state and a recording panel and read the items
 * back, or write a file by hand, load it and look at which panel setters ran and what the state
 * holds. The hand-written files bring in duplicate keys, odd numbers and broken bytes. The last
 * test looks at the access modes of the file and its folder.
 */
#include "core/app/UserSettings.h"

#include "core/state/ClientState.h"

#include "RecordingPanel.h"
#include "TempFolder.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class UserSettingsTest : public testing::Test {
protected:
    UserSettingsTest() : m_settings(m_folder.Wide(), L"KQAVClient") { m_state.account = "alice"; }

    std::filesystem::path FileOf(const std::string& account) const {
        return m_folder.Path() / account / "KQAVClient.db";
    }

    void WriteFile(const std::string& bytes) {
        std::filesystem::create_directories(m_folder.Path() / "alice");
        // The stream is a temporary, closed at the end of the statement, so a Load right after it
        // sees the whole file. Opening it also truncates what an earlier loop pass wrote.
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
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PtInner::ConfigInfo config;
        EXPECT_TRUE(config.ParseFromString(bytes));
        std::vector<std::pair<std::string, std::string>> items;
        for (const auto& item : config.listcfg()) {
            items.emplace_back(item.key(), item.value());
        }
        return items;
    }

    // Declared before m_settings, whose constructor takes its path: members are built in this
    // order, whatever the initializer list says.
    TempFolder m_folder;
    UserSettings m_settings;
    ClientState m_state;
    RecordingPanel m_panel;
};

TEST_F(UserSettingsTest, AnAnchorsSettingsRoundTripInKeyOrder) {
    m_state.userType = 1;
    m_state.cameraId = 2;
    m_state.audioInputId = 1;
    m_state.startNumber = 4;
    m_panel.SetSkinID(3);
    m_panel.SetNewPlayerHelp(1);
    m_panel.SetChatTextHeight(14);
    m_panel.SetChatTextColor(0xFF00FF00u);
    EXPECT_EQ(1, m_settings.Save(m_state, m_panel));

    // The start number goes out one higher than the state holds, 4 becoming 5, and the colour as
    // unsigned decimal: 0xFF00FF00 is 4278255360.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"AudioInputID", "1"},    {"CameraID", "2"},      {"ChatTextColor", "4278255360"},
        {"ChatTextHeight", "14"}, {"NewPlayerHelp", "1"}, {"SkinID", "3"},
        {"StartNumber", "5"}};
    EXPECT_EQ(expected, ReadItems("alice"));

    ClientState next;
    // The account picks the folder, so the fresh state needs the same one. Its userType stays at
    // the default, and the camera and audio input still load.
    next.account = "alice";
    RecordingPanel shown;
    EXPECT_EQ(1, m_settings.Load(next, shown));
    EXPECT_EQ((std::vector<std::string>{"3"}), shown.ArgsOf("SetSkinID"));
    EXPECT_EQ((std::vector<std::string>{"1"}), shown.ArgsOf("SetNewPlayerHelp"));
    EXPECT_EQ((std::vector<std::string>{"14"}), shown.ArgsOf("SetChatTextHeight"));
    EXPECT_EQ((std::vector<std::string>{"4278255360"}), shown.ArgsOf("SetChatTextColor"));
    EXPECT_EQ((std::vector<std::string>{"2"}), shown.ArgsOf("SetCameraID"));
    EXPECT_EQ((std::vector<std::string>{"1"}), shown.ArgsOf("SetAudioInputID"));
    EXPECT_EQ(2, next.cameraId);
    EXPECT_EQ(1, next.audioInputId);
    // Loading takes the number as stored, since the step up belongs to Save. The volume has no
    // item in the file and comes out as 80.
    EXPECT_EQ(5, next.startNumber);
    EXPECT_EQ(80, next.volume);
}

TEST_F(UserSettingsTest, AViewerKeepsOnlySkinHelpAndCounter) {
    // Save rewrites the file instead of merging into it: the camera and text height are gone
    // afterwards, NewPlayerHelp appears as 0 though no item gave it, and the counter goes from 1
    // to 2.
    WriteItems({{"CameraID", "3"}, {"ChatTextHeight", "20"}, {"SkinID", "2"}, {"StartNumber", "1"}});
    ASSERT_EQ(1, m_settings.Load(m_state, m_panel));
    m_settings.Save(m_state, m_panel);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"NewPlayerHelp", "0"}, {"SkinID", "2"}, {"StartNumber", "2"}};
    EXPECT_EQ(expected, ReadItems("alice"));
}

TEST_F(UserSettingsTest, AMissingFileGivesDefaultsAndAppliesNothing) {
    // Stale values on purpose: a missing file counts as success, and Load still has to put the
    // state back to its defaults.
    m_state.cameraId = 5;
    m_state.startNumber = 9;
    EXPECT_EQ(1, m_settings.Load(m_state, m_panel));
    EXPECT_TRUE(m_panel.Calls().empty());
    EXPECT_EQ(0, m_state.cameraId);
    EXPECT_EQ(0, m_state.startNumber);
    EXPECT_EQ(80, m_state.volume);
}

TEST_F(UserSettingsTest, ABrokenOrOversizedFileIsIgnored) {
    PtInner::ConfigInfo big;
    PtInner::ConfigInfo::Item* item = big.add_listcfg();
    item->set_key("SkinID");
    // The value alone is as long as the limit, so the key and field headers push the file over it.
    // The message is well formed, which leaves its size as the reason to refuse it.
    item->set_value(std::string(UserSettings::kMaxFileBytes, '7'));
    for (const std::string& bytes : {std::string("\xFF\xFF\xFF\xFF garbage"), big.SerializeAsString()}) {
        WriteFile(bytes);
        // Set afresh for each file, since a refused file must leave the state as it was, unlike a
        // missing one, which resets it.
        m_state.volume = 33;
        m_state.cameraId = 4;
        EXPECT_EQ(0, m_settings.Load(m_state, m_panel));
        EXPECT_TRUE(m_panel.Calls().empty());
        EXPECT_EQ(33, m_state.volume);
        EXPECT_EQ(4, m_state.cameraId);
    }
}

TEST_F(UserSettingsTest, NumbersReadAsTheCLibraryReadsThemAndTheFirstKeyWins) {
    // Leading blanks are skipped and reading stops at the first non-digit, so " 42abc" is 42. Text
    // without digits is 0, and a number too large for an int stops at 2147483647.
    WriteItems({{"SkinID", " 42abc"},
                {"SkinID", "5"},
                {"NewPlayerHelp", ""},
                {"ChatTextHeight", "99999999999"},
                {"CameraID", "-7"},
                {"StartNumber", "x"}});
    ASSERT_EQ(1, m_settings.Load(m_state, m_panel));
    EXPECT_EQ((std::vector<std::string>{"42"}), m_panel.ArgsOf("SetSkinID"));
    EXPECT_EQ((std::vector<std::string>{"0"}), m_panel.ArgsOf("SetNewPlayerHelp"));
    EXPECT_EQ((std::vector<std::string>{"2147483647"}), m_panel.ArgsOf("SetChatTextHeight"));
    EXPECT_EQ(-7, m_state.cameraId);
    EXPECT_EQ(0, m_state.startNumber);
}

TEST_F(UserSettingsTest, AnAccountThatWouldLeaveTheProgramFolderIsNeitherReadNorWritten) {
    for (const char* account : {"..", ".", "../evil", "a/b", "a\\b", "x\ny"}) {
        m_state.account = account;
        std::wstring folder;
        std::wstring file;
        EXPECT_FALSE(m_settings.PathsFor(account, &folder, &file)) << account;
        EXPECT_EQ(0, m_settings.Load(m_state, m_panel));
        // Save answers 1 even when the account is refused, so its result does not tell whether a
        // file was written; the check for an empty folder after the loop does.
        EXPECT_EQ(1, m_settings.Save(m_state, m_panel));
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
    EXPECT_TRUE(m_panel.Calls().empty());
}

TEST_F(UserSettingsTest, AnEmptyAccountNamesTheFileInTheProgramFolder) {
    std::wstring folder;
    std::wstring file;
    ASSERT_TRUE(m_settings.PathsFor("", &folder, &file));
    EXPECT_EQ(m_folder.Wide() + L"/KQAVClient.db", file);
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
    EXPECT_EQ(1, m_settings.Save(m_state, m_panel));
    EXPECT_EQ(folderMode, ModeOf(m_folder.Path() / "alice"));
    EXPECT_EQ(fileMode, ModeOf(FileOf("alice")));

    // Opens the folder to 0755 and the file to 0644, so the second Save has to tighten what
    // already exists and not only what it creates.
    std::filesystem::permissions(m_folder.Path() / "alice", perms::owner_all | perms::group_read | perms::group_exec |
                                                                perms::others_read | perms::others_exec);
    std::filesystem::permissions(FileOf("alice"), fileMode | perms::group_read | perms::others_read);
    EXPECT_EQ(1, m_settings.Save(m_state, m_panel));
    EXPECT_EQ(folderMode, ModeOf(m_folder.Path() / "alice"));
    EXPECT_EQ(fileMode, ModeOf(FileOf("alice")));
    EXPECT_FALSE(ReadItems("alice").empty());
}

}  // namespace
