// The installer's steps around extraction, headless: which folder it accepts, the links and the
// uninstall entry in a scratch user's folders, the CompanyID read back, and the running-product
// scan.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "ChildProcess.h"
#include "PayloadFiles.h"
#include "SetupHome.h"
#include "install/FolderRule.h"
#include "install/InstallState.h"
#include "install/InstallSteps.h"
#include "install/payload/Payload.h"
#include "platform/Win32Text.h"
#include "shared/RunningProduct.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned long kExt4 = 0xEF53;

// The probe answers with these fixed facts and never looks at the disk. It keeps a copy of the
// `asked` pointer, so that string must outlive the probe; after a call it holds the folder that
// was asked about.
FolderProbe Facts(unsigned long type, bool removable, std::string* asked = nullptr) {
    return [=](const std::string& folder, FolderFacts* facts) {
        if (asked) *asked = folder;
        facts->fileSystemType = type;
        facts->removable = removable;
        return true;
    };
}

// Returns the whole line, key included and newline excluded, or "" when the key is absent. The
// search starts at a newline, so a key on the very first line is not found. In "[Desktop
// Entry]\nExec=a\n" the match is at 15 and the next newline at 22, giving the 6 characters
// "Exec=a". A last line without a newline runs to the end of the text.
std::string Line(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

}  // namespace

TEST(FolderRule, AcceptsAbsoluteFoldersOnLocalFixedFileSystems) {
    // The facts given here would be acceptable, so only the form of the text can cause the
    // refusal: empty, relative, a network share with either slash, a drive letter, or a leading
    // backslash.
    for (const wchar_t* text :
         {L"", L"Games", L"//server/share", L"\\\\server\\share", L"c:\\Games", L"C:/Games", L"\\Games"}) {
        EXPECT_FALSE(AcceptsInstallFolder(text, Facts(kExt4, false))) << platform::ToUtf8(text);
    }
    // The path and the removable flag stay the same as in the accepted cases below, so the file
    // system type alone decides. The names only label a failure.
    const std::pair<unsigned long, const char*> refused[] = {
        {0x6969, "nfs"}, {0xFF534D42, "cifs"}, {0x01021997, "9p"}, {0x9660, "iso9660"}, {0x15013346, "udf"}};
    for (const auto& [type, name] : refused) EXPECT_FALSE(AcceptsInstallFolder(L"/srv", Facts(type, false))) << name;
    // The type is one that passes on a fixed disk, so the removable flag alone turns the answer.
    EXPECT_FALSE(AcceptsInstallFolder(L"/media/stick", Facts(kExt4, true))) << "removable";
    const std::pair<unsigned long, const char*> accepted[] = {
        {kExt4, "ext4"}, {0x58465342, "xfs"}, {0x9123683E, "btrfs"}, {0x01021994, "tmpfs"}};
    for (const auto& [type, name] : accepted) EXPECT_TRUE(AcceptsInstallFolder(L"/srv", Facts(type, false))) << name;

    SetupHome home;
    std::string asked;
    // Three levels are missing here, so the rule has to climb from "there" past "yet" and "not" to
    // the scratch root before it asks the probe.
    const fs::path deep = home.Root() / "not/yet/there";
    EXPECT_TRUE(AcceptsInstallFolder(deep.wstring(), Facts(kExt4, false, &asked)));
    EXPECT_EQ(asked, home.Root().string()) << "the nearest existing folder is judged";
    // A probe that cannot tell the facts means refusal, not the benefit of the doubt.
    EXPECT_FALSE(AcceptsInstallFolder(L"/nowhere", [](const std::string&, FolderFacts*) { return false; }));
    // No probe is passed, so the default one asks the real system. This line needs the scratch
    // folder to lie on a file system the rule accepts.
    EXPECT_TRUE(AcceptsInstallFolder(home.Root().wstring())) << "the test's own folder, as the system reports it";
}

TEST(InstallFolder, DefaultsToTheUserDataFolder) {
    SetupHome home;
    EXPECT_EQ(DefaultInstallFolder(), home.Data().wstring());
    // The result ends in a slash and has no doubled one, even for the root, so callers can append
    // a file name directly.
    EXPECT_EQ(ProductFolderOf(L"/opt/games/"), "/opt/games/Virlo_Entertainment/");
    EXPECT_EQ(ProductFolderOf(L"/"), "/Virlo_Entertainment/");
}

TEST(InstallLinks, LinksAndUninstallEntryPointAtTheProductFolder) {
    // The uninstall entry's Comments and Publisher are expected to carry these two values, so they
    // must be set before it is written.
    setenv("KQ_PRODUCT_SITE", "http://site.test", 1);
    setenv("KQ_PUBLISHER", "Test Publisher", 1);
    // Each round gets a fresh user. The round without a desktop link shows that the two program
    // shortcuts put nothing on the desktop by themselves.
    for (const bool desktop : {true, false}) {
        SetupHome fresh;
        const std::string product = (fresh.Root() / "games/Virlo_Entertainment").string() + "/";
        if (desktop) CreateDesktopShortcut(product, nullptr);
        CreateProgramsShortcut(product, "KQUpdate.exe", "澜果视频秀.lnk", nullptr);
        CreateProgramsShortcut(product, "KQUnInstall.exe", "卸载澜果.lnk", nullptr);
        const fs::path links = fresh.Programs() / "Virlo_Entertainment";
        // The shortcuts are asked for with a .lnk name but are found on disk with the .desktop
        // ending.
        const std::string updater = ReadBytes(links / "澜果视频秀.desktop");
        // Exec carries quotes around the program, while Path is the bare folder with its trailing
        // slash.
        EXPECT_EQ(Line(updater, "Exec"), "Exec=\"" + product + "KQUpdate.exe\"");
        EXPECT_EQ(Line(updater, "Path"), "Path=" + product);
        EXPECT_EQ(Line(ReadBytes(links / "卸载澜果.desktop"), "Exec"), "Exec=\"" + product + "KQUnInstall.exe\"");
        // The menus show the product's icon and file the launchers under its kind.
        for (const char* link : {"澜果视频秀.desktop", "卸载澜果.desktop"}) {
            const std::string entry = ReadBytes(links / link);
            EXPECT_EQ(Line(entry, "Icon"), "Icon=" + product + "Bin/Resources/KQClientHall.png") << link;
            EXPECT_EQ(Line(entry, "Categories"), "Categories=AudioVideo;Video;Game;") << link;
            // The search starts at 1 to pass over the bracket that opens the group header. Any
            // later bracket fails, which rules out a second group as well as keys with a language
            // in brackets.
            EXPECT_EQ(entry.find("[", 1), std::string::npos) << link << ": one group, the entry's own";
        }
        EXPECT_EQ(fs::exists(fresh.Desktop() / "澜果视频秀.desktop"), desktop);
        if (desktop) {
            EXPECT_EQ(ReadBytes(fresh.Desktop() / "澜果视频秀.desktop"), updater);
        }
    }

    SetupHome home;
    // Both rounds write for the same user, so the second must replace the first. Were it appended
    // instead, the second UninstallString would be found behind the first DisplayName and the
    // order check would fail.
    for (const char* folder : {"/first/Virlo_Entertainment/", "/second/Virlo_Entertainment/"}) {
        WriteUninstallEntry(folder);
        const std::string values = ReadBytes(home.EntryValues());
        const std::string expected[] = {std::string("UninstallString=") + folder + "KQUnInstall.exe",
                                        "DisplayName=澜果娱乐平台",
                                        std::string("DisplayIcon=") + folder + "KQUpdate.exe",
                                        "Comments=http://site.test", "Publisher=Test Publisher"};
        size_t at = 0;
        for (const std::string& value : expected) {
            // A missing value gives npos, the largest size_t. It passes the order check itself,
            // but then makes each later value that is found fail it, so read the first failure
            // first.
            const size_t found = values.find(value);
            EXPECT_NE(found, std::string::npos) << value << " in\n" << values;
            EXPECT_GE(found, at) << value << ": in order";
            at = found;
        }
    }
}

TEST(InstallReport, CompanyIdComesFromTheInstalledWebNeedXml) {
    SetupHome home;
    const std::string product = home.Root().string() + "/Virlo_Entertainment/";
    EXPECT_EQ(ReadWebNeedCompanyId(product, L"XXXX"), L"XXXX") << "no file";
    WriteBytes(product + "Bin/Resources/WebNeed.xml", WebNeedXmlText(1111));
    EXPECT_EQ(ReadWebNeedCompanyId(product, L"XXXX"), L"1111");
    // An element without its data attribute reads as empty. The fallback is returned only when the
    // file or the element itself is missing.
    WriteBytes(product + "Bin/Resources/WebNeed.xml", "<config><CompanyID /></config>");
    EXPECT_EQ(ReadWebNeedCompanyId(product, L"XXXX"), L"") << "no data";
    WriteBytes(product + "Bin/Resources/WebNeed.xml", "<config><Other data=\"1\"/></config>");
    EXPECT_EQ(ReadWebNeedCompanyId(product, L"XXXX"), L"XXXX") << "no CompanyID element";
}

TEST(RunningProduct, RecordsUpToFourOfTheUsersOwnProcessesAfterTheFirstEntry) {
    TempFolder folder;
    const std::string product = (folder.Path() / "Virlo_Entertainment").string();
    fs::create_directories(product);
    const uid_t self = getuid();
    // The order matters, since the table is filled in snapshot order. Each entry that must be
    // passed over differs from a match in one way: its place, folder, owner or name.
    const std::vector<SnapshotEntry> snapshot = {{1, L"Hall.exe"},  // the idle process' place: never compared
                                                 {8, L"Hall.exe"},
                                                 {9, L"Hall.exe"},
                                                 {10, L"Hall.exe"},
                                                 {11, L"kqavclient.exe"},
                                                 {12, L"KQAVClient.exe"},
                                                 {13, L"Other.exe"},
                                                 {14, L"KQLordGameClient.exe"},
                                                 {15, L"KQMediaProj.exe"},
                                                 {16, L"Hall.exe"}};
    auto owner = [self](DWORD id, uid_t* user) {
        *user = id == 12 ? self + 1 : self;  // 12 belongs to another user
        return true;
    };
    // 8 runs from elsewhere, 9 from a folder whose name only starts with the product folder's.
    auto program = [&](DWORD id, std::string* path) {
        *path = id == 8 ? "/usr/games/Hall.exe" : id == 9 ? product + "2/Bin/Hall.exe" : product + "/Bin/x.exe";
        return true;
    };
    RunningProductTable table;
    // Only Hall.exe is passed in, yet 14 and 15 are recorded too, so the scan knows further
    // product names itself. 1 is skipped by place, 8 and 9 by folder, 11 by letter case, 12 by
    // owner and 13 by name, which leaves 10, 14, 15 and 16.
    EXPECT_TRUE(FindRunningProduct(
        L"Hall.exe", product, &table, [&] { return snapshot; }, owner, program));
    EXPECT_EQ(std::vector<DWORD>(table.ids, table.ids + 4), (std::vector<DWORD>{10, 14, 15, 16}));

    RunningProductTable none;
    // These are the ids 1, 8, 9, 10, 11 and 12. With the lower-case name asked for, 10 no longer
    // matches and nothing is left to record; an id of 0 marks an empty slot.
    const auto firstSix = [&] { return std::vector<SnapshotEntry>(snapshot.begin(), snapshot.begin() + 6); };
    EXPECT_FALSE(FindRunningProduct(L"hall.exe", product, &none, firstSix, owner, program));
    EXPECT_EQ(none.ids[0], 0u);
}

TEST(RunningProduct, EndsTheFirstFourRunningCopies) {
    TempFolder folder;
    // The process id keeps the name apart from that of a test process running at the same time.
    const std::string name = "KQScan" + std::to_string(getpid()) + ".exe";
    const fs::path program = folder.Path() / name;
    fs::copy_file("/bin/sleep", program);
    std::vector<pid_t> copies;
    for (int i = 0; i < 5; ++i) {
        pid_t pid = 0;
        // The 60 seconds bound how long a copy stays behind if an assertion leaves the test before
        // the loop that reaps them.
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        copies.push_back(pid);
    }
    // The real snapshot with only the test's own copies in it: a room client of a test running
    // beside this one is never recorded, let alone ended.
    const std::wstring wideName = platform::ToWide(name);
    const auto ownCopies = [&] {
        const std::vector<SnapshotEntry> all = TakeProcessSnapshot();
        // The scan passes over the first entry, so the real one is kept in that place. Without it
        // the first own copy would stand there and go unrecorded. The minimum covers an empty
        // snapshot.
        std::vector<SnapshotEntry> own(all.begin(), all.begin() + std::min<size_t>(1, all.size()));
        for (size_t i = 1; i < all.size(); ++i) {
            if (all[i].exeName == wideName) own.push_back(all[i]);
        }
        return own;
    };
    RunningProductTable table;
    ASSERT_TRUE(FindRunningProduct(wideName, folder.Path().string(), &table, ownCopies));
    EndRunningProduct(table, folder.Path().string());
    int ended = 0;
    for (const pid_t pid : copies) {
        // The snapshot need not list the copies in the order they were started, so the table tells
        // which four to expect dead.
        const bool recorded = std::find(std::begin(table.ids), std::end(table.ids), DWORD(pid)) != std::end(table.ids);
        int status = 0;
        if (recorded) {
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // Death by a signal is required, because a copy whose sleep simply ran out would also
            // be reaped here.
            EXPECT_TRUE(WIFSIGNALED(status)) << pid;
            ++ended;
        } else {
            // With WNOHANG, 0 means the child exists and has not ended. It is then killed and
            // reaped so that nothing outlives the test.
            EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the fifth runs on";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    EXPECT_EQ(ended, 4);
}

namespace {

// A copy of the shell named as a product program below `folder`, waiting until a line is written
// into its pipe, then becoming another program (the shell from its own place) that says "moved".
std::unique_ptr<kqtest::ChildProcess> StartWaitingCopy(const fs::path& folder, const std::string& name,
                                                       const fs::path& pipe) {
    fs::create_directories(folder / "Bin");
    const fs::path program = folder / "Bin" / name;
    if (!fs::exists(program)) fs::copy_file("/bin/sh", program);
    if (!fs::exists(pipe)) mkfifo(pipe.c_str(), 0600);
    // Opening the pipe for reading blocks until a writer opens it, which holds the copy in place.
    // Both exec calls keep the process id while the program behind it changes, and that is what
    // the last test relies on.
    const std::string script =
        "echo started; read line < '" + pipe.string() + "'; exec /bin/sh -c 'echo moved; exec sleep 60'";
    return std::make_unique<kqtest::ChildProcess>(std::vector<std::string>{program.string(), "-c", script});
}

// Ends the process with SIGTERM and tells the signal it died of: SIGKILL when it had already been
// ended. The process stays to be reaped by its owner.
int SignalItDiesOf(pid_t pid) {
    // A signal to a process that has ended but is not reaped has no effect, so the status of its
    // earlier death is what gets read below.
    kill(pid, SIGTERM);
    siginfo_t info{};
    if (waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0) return 0;
    // si_status is a signal number only for these two codes. After a normal exit it would be the
    // exit code, so that case gives 0.
    return info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED ? info.si_status : 0;
}

}  // namespace

TEST(RunningProduct, OnlyCopiesInTheProductFolderAreAskedAboutAndEnded) {
    TempFolder folder;
    const fs::path product = folder.Path() / "games/Virlo_Entertainment";
    const std::string name = "KQScan" + std::to_string(getpid()) + ".exe";
    auto inside = StartWaitingCopy(product, name, folder.Path() / "inside.pipe");
    auto outside = StartWaitingCopy(folder.Path() / "elsewhere", name, folder.Path() / "outside.pipe");
    // Once "started" is printed the copied program is surely the one running, so its path can be
    // judged by the scan.
    ASSERT_TRUE(inside->await("started"));
    ASSERT_TRUE(outside->await("started"));

    RunningProductTable table;
    ASSERT_TRUE(FindRunningProduct(platform::ToWide(name), product.string(), &table));
    // Both copies share name and user, so the folder alone keeps the outside one out. Unused slots
    // stay 0.
    EXPECT_EQ(std::vector<DWORD>(table.ids, table.ids + 4), (std::vector<DWORD>{DWORD(inside->pid()), 0, 0, 0}));
    EndRunningProduct(table, product.string());
    EXPECT_EQ(SignalItDiesOf(inside->pid()), SIGKILL);
    EXPECT_EQ(SignalItDiesOf(outside->pid()), SIGTERM) << "the copy run from elsewhere survives the question";
}

TEST(RunningProduct, AProcessThatLeftTheFolderSinceTheQuestionIsNotEnded) {
    TempFolder folder;
    const fs::path product = folder.Path() / "Virlo_Entertainment";
    const std::string name = "KQScan" + std::to_string(getpid()) + ".exe";
    const fs::path pipe = folder.Path() / "go.pipe";
    auto copy = StartWaitingCopy(product, name, pipe);
    ASSERT_TRUE(copy->await("started"));
    RunningProductTable table;
    ASSERT_TRUE(FindRunningProduct(platform::ToWide(name), product.string(), &table));

    // Opening the pipe waits for the reader, and the temporary stream flushes and closes at the
    // end of this statement, which lets the shell's read finish.
    std::ofstream(pipe) << "go\n";
    ASSERT_TRUE(copy->await("moved")) << "the recorded id now runs the shell from its own place";
    EndRunningProduct(table, product.string());
    // The id is still in the table, so surviving until SIGTERM shows that the folder is checked
    // again just before ending.
    EXPECT_EQ(SignalItDiesOf(copy->pid()), SIGTERM);
}
