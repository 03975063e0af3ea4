// The hall's XML files: what is read, what is written, and when.
#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "RefusedFiles.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "common/XmlFile.h"

#include "LogFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Binary mode keeps the bytes as they are, so the tests can compare whole files. A file that can't
// be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the caller goes on to read it.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each test gets its own fixture object, and with it its own m_folder, so files written by one
// test are not met by another.
class ConfigFilesTest : public ::testing::Test {
protected:
    // No separator is added between the two parts, so Narrow() has to end in one for the file to
    // land inside the folder.
    std::string Path(const char* name) const { return m_folder.Narrow() + name; }

    TempFolder m_folder;
};

TEST_F(ConfigFilesTest, MaintainNoticeBlocksOnlyForExactlyTrue) {
    const std::string path = Path("maintain.xml");
    std::wstring tips;
    EXPECT_EQ(0, ReadMaintainNotice(path, &tips));  // no file
    const struct {
        const char* start;
        int blocks;
    } cases[] = {{"true", 1}, {"True", 0}, {"true ", 0}, {"false", 0}, {"", 0}};
    for (const auto& c : cases) {
        // The file has no XML declaration, so its text counts as UTF-8. The tips go in as bytes,
        // three for each character, and must come back as wide characters.
        WriteAll(path, std::string("<config><maintain start=\"") + c.start +
                           "\" tips=\"\xE7\xBB\xB4\xE6\x8A\xA4\xE4\xB8\xAD\"/></config>");
        // The "true" row fills tips. Without this, its text could still stand there when the next
        // row expects none.
        tips.clear();
        EXPECT_EQ(c.blocks, ReadMaintainNotice(path, &tips)) << c.start;
        EXPECT_EQ(c.blocks ? L"维护中" : L"", tips);
    }
    // The start value is complete but the document is cut off after it. A notice that doesn't
    // parse must not block the hall.
    WriteAll(path, "<config><maintain start=\"true\"");
    EXPECT_EQ(0, ReadMaintainNotice(path, &tips));
}

TEST_F(ConfigFilesTest, HallConfigStopsAtTheFirstMissingElement) {
    const std::string path = Path("hallconfig.xml");
    // The order in the file differs from the order of reading: recharge stands before account and
    // is still found. There is no notice element, while sign, which is read after notice, is
    // present.
    WriteAll(path,
             "<config><account url=\"before-host\"/><host ip=\"10.1.2.3\" port=\"20001\"/>"
             "<kardohost ip=\"10.1.2.4\" port=\"20901\"/><recharge url=\"r\"/><account url=\"a\"/>"
             "<dealwith url=\"d\"/><sign url=\"s\"/></config>");
    HallGlobalState state;
    // A mark to tell "left alone" from "set to empty": help is read after the missing notice, so
    // its old value must survive.
    state.web[kHelpUrl] = "kept";
    LoadCommConfig(path, state);
    EXPECT_EQ("10.1.2.3", state.serverAddress);
    EXPECT_EQ("20001", state.serverPort);
    EXPECT_EQ("10.1.2.4", state.pokerAddress);
    EXPECT_EQ("20901", state.pokerPort);
    EXPECT_EQ("a", state.web[kAccountUrl]);  // the sibling after host, not the one before it
    EXPECT_EQ("r", state.web[kRechargeUrl]);
    EXPECT_EQ("d", state.web[kDealwithUrl]);
    EXPECT_EQ("", state.web[kNoticeUrl]);  // missing: the reading stops here
    // The file does have a sign element with "s". It stays empty because the reading ended at
    // notice.
    EXPECT_EQ("", state.web[kSignUrl]);
    EXPECT_EQ("kept", state.web[kHelpUrl]);

    HallGlobalState empty;
    LoadCommConfig(Path("missing.xml"), empty);
    EXPECT_EQ("", empty.serverAddress);
}

TEST_F(ConfigFilesTest, HallConfigReadsEveryAddress) {
    const std::string path = Path("hallconfig.xml");
    // After host, the addresses stand in exactly the reverse of the order expected below, so
    // reading them all shows that their order in the file doesn't matter. CompanyID carries its
    // value in data, not in url.
    WriteAll(path,
             "<config><host ip=\"h\" port=\"1\"/><CompanyID data=\"77\"/><regedit url=\"reg\"/>"
             "<transaction url=\"tr\"/><feedback url=\"fb\"/><ie url=\"ie\"/><item url=\"it\"/>"
             "<ranklist url=\"rl\"/><changelogo url=\"cl\"/><personinfo url=\"pi\"/><service url=\"sv\"/>"
             "<help url=\"hp\"/><sign url=\"sg\"/><notice url=\"nt?s1=\"/><dealwith url=\"dw\"/>"
             "<recharge url=\"rc\"/><account url=\"ac\"/><kardohost ip=\"k\" port=\"2\"/></config>");
    HallGlobalState state;
    LoadCommConfig(path, state);
    // The position is the index into state.web, so this list must follow the order of the address
    // constants. If kWebAddressCount grows, the unfilled entries here are null pointers, so a new
    // address needs an entry here and an element in the file above.
    const char* expected[kWebAddressCount] = {"ac", "rc", "dw", "nt?s1=", "sg", "hp", "sv",  "pi",
                                              "cl", "rl", "it", "ie",     "fb", "tr", "reg", "77"};
    for (int i = 0; i < kWebAddressCount; ++i) {
        EXPECT_EQ(expected[i], state.web[i]) << i;
    }
}

// What the main window learns of the file: only a file naming the hall service's address and port
// lets it connect; the rest is told apart for the login dialog's status line.
TEST_F(ConfigFilesTest, HallConfigSaysWhetherItNamesTheService) {
    const std::string path = Path("hallconfig.xml");
    const struct {
        const char* text;  // null: no file
        HallConfigRead read;
    } cases[] = {
        {nullptr, HallConfigRead::Missing},
        {"", HallConfigRead::Damaged},
        {"<config><host ip=\"10.1.2.3\" port=\"20001\"/><kardohost ip=", HallConfigRead::Damaged},
        {"<config/>", HallConfigRead::Damaged},
        {"<other><host ip=\"10.1.2.3\" port=\"20001\"/></other>", HallConfigRead::Damaged},
        {"<config><host ip=\"\" port=\"20001\"/></config>", HallConfigRead::Damaged},
        {"<config><host ip=\"10.1.2.3\"/></config>", HallConfigRead::Damaged},
        // Later elements missing: logged, but the service is known.
        {"<config><host ip=\"10.1.2.3\" port=\"20001\"/></config>", HallConfigRead::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        // Starts every row without a file, so the row with null text really finds none.
        std::remove(path.c_str());
        // Null and "" differ: "" writes a file of zero bytes, which must be reported as Damaged,
        // not Missing.
        if (c.text != nullptr) {
            WriteAll(path, c.text);
        }
        HallGlobalState state;
        EXPECT_EQ(c.read, LoadCommConfig(path, state));
    }
}

// Adds the round trip for userinfo.xml: Loaded and Save work on the same path, so a test can save
// one state and check the result through a fresh one.
class UserInfoTest : public ConfigFilesTest {
protected:
    // Reads the file into a fresh state, as the main window does at its set-up.
    HallGlobalState Loaded() {
        HallGlobalState state;
        // This is more than a read: a file that is refused is moved into "refused" or removed, so
        // a second call may find nothing there.
        LoadUserInfo(Path("userinfo.xml"), state);
        return state;
    }
    // A successful login as the login dialog leaves it.
    static void LogIn(HallGlobalState& state, const std::string& account, const std::string& typed, int remember) {
        // passwordDigest is not set here. A test that logs in with the placeholder has to set it
        // itself, since that digest is what gets saved.
        state.account = account;
        state.typedPassword = typed;
        state.remember = remember;
        // SaveUserInfo writes only for a logged-in state; without this flag the file stays as it
        // was.
        state.loggedIn = 1;
    }
    void Save(HallGlobalState& state) { SaveUserInfo(Path("userinfo.xml"), state); }
    static std::string Digest(const std::string& password) {
        std::string digest;
        Md5HexUpperNarrow(password, &digest);
        return digest;
    }
    // The files of the "refused" folder, by name.
    std::vector<std::string> KeptFiles() const {
        std::vector<std::string> files;
        // With the error code, a folder that doesn't exist gives an empty list instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Path("refused"), error)) {
            files.push_back(entry.path().string());
        }
        // Directory order is unspecified. Sorted by name, the file set aside first is expected
        // first, which the tests rely on when they index the result.
        std::sort(files.begin(), files.end());
        return files;
    }
    static unsigned Mode(const std::string& path) {
        // Zeroed first, so that a failed stat gives mode 0, which matches none of the expected
        // modes.
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 0777u;
    }
};

// A file larger than the bound (here one huge account name) or nested past the parser's depth is
// not used: no remembered account, and one log line with the file's name and why.
TEST_F(UserInfoTest, AnOversizedOrDeeplyNestedFileIsRefusedWithOneLogLine) {
    // Has to come before OpenLogFile, so that the log is opened in this test's folder, where it is
    // read back.
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("hall.log");
    // One complete remembered account comes before the nesting. The count of 0 below thus shows
    // that nothing read ahead of the error is used.
    std::string nested = "<config><user id=\"ALICE\" remember=\"1\"/>";
    for (int i = 0; i < 10000; ++i) {
        nested += "<user>";
    }
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"<config><user id=\"" + std::string(kMaxXmlFileBytes, 'A') + "\" remember=\"1\"/></config>", "1048576"},
        {nested, "XML_ELEMENT_DEPTH_EXCEEDED"},
    };
    // Kept across the rows because the log grows: the file's name must stand in it once after the
    // first row and twice after the second.
    size_t lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteAll(Path("userinfo.xml"), c.text);
        const HallGlobalState state = Loaded();
        EXPECT_EQ(0, state.rememberedCount);
        EXPECT_EQ("", state.account);
        const std::string log = kqtest::ReadLogFile(Path("hall.log"));
        EXPECT_NE(std::string::npos, log.find(c.why)) << log.substr(0, 300);
        size_t named = 0;
        for (size_t at = log.find("userinfo.xml"); at != std::string::npos; at = log.find("userinfo.xml", at + 1)) {
            ++named;
        }
        EXPECT_EQ(++lines, named);
    }
    // The variable belongs to the whole process and would otherwise still point later tests at
    // this folder.
    unsetenv("KQ_LOG_FOLDER");
}

// A file cut short is refused, and no login may wipe the accounts it holds: at its reading it
// goes, under a name of its own, into the "refused" folder beside it, readable by the user alone,
// with a log line; the login says so and where. A second refused file keeps the first, and a
// saved login then writes a new file.
TEST_F(UserInfoTest, RefusedFilesAreEachKeptAsideAtTheirReading) {
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("hall.log");
    const std::string whole =
        "<config><user id=\"BOB\" key=\"K1\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"1\" isnew=\"1\"/>"
        "<user id=\"CAROL\" key=\"K2\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"0\" isnew=\"0\"/></config>";
    // Both cuts end inside CAROL's element and leave BOB's whole: 30 characters off ends the text
    // after bosskey="0" and a space, 10 off ends it at the slash of the closing "/>". The
    // differing lengths let the kept files be told apart.
    const std::string firstCut = whole.substr(0, whole.size() - 30);
    const std::string secondCut = whole.substr(0, whole.size() - 10);

    WriteAll(Path("userinfo.xml"), firstCut);
    const HallGlobalState first = Loaded();
    EXPECT_EQ(0, first.rememberedCount);
    EXPECT_FALSE(std::ifstream(Path("userinfo.xml")).good()) << "set aside at once";
    const std::vector<std::wstring> notice = UserInfoNotice(first);
    ASSERT_EQ(2u, notice.size());
    EXPECT_EQ(L"记住的账号无法读取,请重新输入", notice[0]);
    EXPECT_NE(std::wstring::npos, notice[1].find(L"Resources/refused")) << notice[1];

    WriteAll(Path("userinfo.xml"), secondCut);
    HallGlobalState second = Loaded();
    const std::vector<std::string> kept = KeptFiles();
    ASSERT_EQ(2u, kept.size());
    EXPECT_EQ(firstCut, ReadAll(kept[0]));
    EXPECT_EQ(secondCut, ReadAll(kept[1]));
    EXPECT_EQ(second.userInfoKept, kept[1]);
    for (const std::string& file : kept) {
        // A search from position 0 that returns 0 means the path begins with this prefix.
        EXPECT_EQ(0u, file.rfind(Path("refused/userinfo-"), 0)) << file;
        EXPECT_EQ(0600u, Mode(file)) << file;
    }
    EXPECT_EQ(0700u, Mode(Path("refused")));
    const std::string log = kqtest::ReadLogFile(Path("hall.log"));
    EXPECT_NE(std::string::npos, log.find(kept[1])) << log;

    LogIn(second, "ALICE", "alice123", 1);
    Save(second);
    const HallGlobalState again = Loaded();
    // Only the new login is there: BOB and CAROL stay in the kept files and are not merged back.
    ASSERT_EQ(1, again.rememberedCount);
    EXPECT_EQ("ALICE", again.account);
    EXPECT_TRUE(UserInfoNotice(again).empty());
    // Neither the save nor the reading of a good file adds to the kept files or removes one.
    EXPECT_EQ(kept, KeptFiles());
    unsetenv("KQ_LOG_FOLDER");
}

// A refused file that cannot be set aside (here a file stands where the folder would) stays as it
// is, and no save writes over it; one too large to keep holds nothing to mend and is removed. Either
// way the login says only that the accounts could not be read.
TEST_F(UserInfoTest, ARefusedFileNotSetAsideIsSaidWithoutAPlace) {
    const struct {
        const char* what;
        std::string text;
        bool stays;
    } cases[] = {
        {"no folder to keep it in", "<config><user id=\"BOB\" key=\"K1\"", true},
        {"too large to keep", "<config>" + std::string(kMaxKeptBytes, ' '), false},
    };
    // A plain file under the folder's name keeps the folder from being created, for both rows.
    WriteAll(Path("refused"), "not a folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(Path("userinfo.xml"), c.text);
        HallGlobalState state = Loaded();
        EXPECT_EQ(std::vector<std::wstring>{L"记住的账号无法读取,请重新输入"}, UserInfoNotice(state));
        LogIn(state, "ALICE", "alice123", 1);
        Save(state);
        if (c.stays) {
            // The login is not saved in this case: the unreadable file takes precedence over the
            // new account.
            EXPECT_EQ(c.text, ReadAll(Path("userinfo.xml")));
        } else {
            // The oversized file was removed at its reading, which left the path free for the
            // save.
            EXPECT_EQ("ALICE", Loaded().account);
        }
    }
}

TEST_F(UserInfoTest, ARememberedAccountLoggedInAgainComesFirstOnce) {
    WriteAll(Path("userinfo.xml"),
             "<config><user id=\"BOB\" key=\"K1\" auto=\"0\" remember=\"1\" bosskey=\"0\" nodlg=\"1\" isnew=\"1\"/>"
             "<user id=\"ALICE\" key=\"K2\" auto=\"1\" remember=\"1\" bosskey=\"1\" nodlg=\"0\" isnew=\"0\"/>"
             "<user id=\"CAROL\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"0\" nodlg=\"0\" isnew=\"0\"/></config>");
    HallGlobalState state = Loaded();
    ASSERT_EQ(3, state.rememberedCount);
    // The first user in the file fills the state's current account, digest and options; the others
    // are only listed.
    EXPECT_EQ("BOB", state.account);
    EXPECT_EQ("K1", state.passwordDigest);
    EXPECT_EQ(1, state.noQuitDialog);
    // The placeholder means the password was not typed anew, so the save takes the digest in the
    // state instead of digesting this text.
    LogIn(state, "ALICE", kRememberedPasswordPlaceholder, 1);
    state.passwordDigest = "K2";
    state.bossKey = 1;
    Save(state);

    HallGlobalState again = Loaded();
    ASSERT_EQ(3, again.rememberedCount);
    // ALICE moves from second place to first and her old entry goes, so the count stays 3 and the
    // other two keep their order.
    const char* order[] = {"ALICE", "BOB", "CAROL"};
    const char* keys[] = {"K2", "K1", ""};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(order[i], again.remembered[i].account);
        EXPECT_EQ(keys[i], again.remembered[i].digest);
    }
    // ALICE's entry had isnew="0" before; the save sets it to 1.
    EXPECT_EQ(1, again.remembered[0].isNew);
    EXPECT_EQ(1, again.bossKey);
    const std::string text = ReadAll(Path("userinfo.xml"));
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"gb2312\"?>")) << text;
    // The options come from the state at the save, not from ALICE's old entry: nodlg is 1 as
    // loaded with BOB, though hers was 0, and auto is 0 though hers was 1.
    EXPECT_NE(
        std::string::npos,
        text.find("<user id=\"ALICE\" key=\"K2\" auto=\"0\" remember=\"1\" bosskey=\"1\" nodlg=\"1\" isnew=\"1\"/>"))
        << text;
}

TEST_F(UserInfoTest, SixAccountsReadAsFiveAndANewLoginKeepsTheNewAndTheFirstFour) {
    std::string text = "<config>";
    for (int i = 1; i <= 6; ++i) {
        text += "<user id=\"U" + std::to_string(i) +
                "\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"0\" nodlg=\"0\" isnew=\"0\"/>";
    }
    WriteAll(Path("userinfo.xml"), text + "</config>");
    HallGlobalState state = Loaded();
    // U6 is already dropped at the reading.
    EXPECT_EQ(5, state.rememberedCount);
    LogIn(state, "NEW", "secret", 0);
    Save(state);
    HallGlobalState again = Loaded();
    ASSERT_EQ(5, again.rememberedCount);
    // NEW takes the first of the five places, which pushes out U5. It is listed although remember
    // is 0; that setting governs the key, not the entry.
    const char* order[] = {"NEW", "U1", "U2", "U3", "U4"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(order[i], again.remembered[i].account);
    }
}

TEST_F(UserInfoTest, TheKeyIsTheTypedPasswordsDigestOrTheStoredOneAndOnlyWhenRemembered) {
    const struct {
        const char* typed;
        int remember;
        std::string key;
    } cases[] = {
        {kRememberedPasswordPlaceholder, 1, "STORED"},
        {"alice123", 1, Digest("alice123")},
        {"alice123", 0, ""},
    };
    for (const auto& c : cases) {
        HallGlobalState state;
        LogIn(state, "ALICE", c.typed, c.remember);
        // A value no digest could equal, so the key read back shows which source the save used.
        state.passwordDigest = "STORED";
        Save(state);
        EXPECT_EQ(c.key, Loaded().passwordDigest) << c.typed << " " << c.remember;
    }
    struct stat info {};
    ASSERT_EQ(0, stat(Path("userinfo.xml").c_str(), &info));
    // The file holds password digests, so the save must leave it readable and writable by its
    // owner alone.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(UserInfoTest, AGuestOrAFailedLoginLeavesTheFileUntouched) {
    // Written without an XML declaration, which a save would add, so even a rewrite with the same
    // account would show in the comparison.
    const std::string before = "<config><user id=\"BOB\" key=\"K1\" remember=\"1\"/></config>";
    WriteAll(Path("userinfo.xml"), before);
    HallGlobalState state = Loaded();
    state.account = "GUEST0001";
    state.guest = 1;  // a guest login sets no logged-in flag
    Save(state);
    state.account = "ALICE";  // nor does a refused one
    Save(state);
    EXPECT_EQ(before, ReadAll(Path("userinfo.xml")));
}

TEST(Md5HexUpperNarrowTest, StandardDigestsInUpperCase) {
    // Not empty at the start, so the first comparison also shows that the result replaces the old
    // text instead of being appended to it.
    std::string digest = "old";
    EXPECT_EQ(1, Md5HexUpperNarrow("", &digest));
    EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", digest);
    EXPECT_EQ(1, Md5HexUpperNarrow("abc", &digest));
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", digest);
}

}  // namespace
