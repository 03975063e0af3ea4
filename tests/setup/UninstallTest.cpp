// The uninstaller's removal, headless: the walk over a product folder with links in it, the folder
// name rule, the links and the entry, its own file, and its path functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include "PayloadFiles.h"
#include "SetupHome.h"
#include "install/InstallSteps.h"
#include "platform/Win32File.h"
#include "platform/Win32Text.h"
#include "shared/SelfDeletion.h"
#include "uninstall/PathFunctions.h"
#include "uninstall/UninstallWalk.h"

namespace fs = std::filesystem;

namespace {

// Walks twice over the same counters: the first pass only counts, the second deletes and sets its
// progress against that total. Returns the positions reported, in order.
std::vector<float> Walk(const fs::path& folder) {
    WalkCounters counters;
    std::vector<float> positions;
    const auto progress = [&](float percent) { positions.push_back(percent); };
    WalkFolder(folder.string(), true, &counters, progress);
    WalkFolder(folder.string(), false, &counters, progress);
    return positions;
}

}  // namespace

TEST(UninstallWalk, RemovesTheProductButNeverFollowsALink) {
    TempFolder folder;
    const fs::path product = folder.Path() / "Virlo_Entertainment";
    const fs::path outside = folder.Path() / "outside";
    WriteBytes(product / "KQUpdate.exe", "updater");
    WriteBytes(product / "Bin/KQClientHall.exe", "hall");
    WriteBytes(product / "Bin/Resources/Deep/a.pk", "pack");
    WriteBytes(outside / "kept/inside.txt", "kept");
    WriteBytes(outside / "target.txt", "target");
    // Had the walk gone through this link, kept/inside.txt outside the product would be gone.
    fs::create_directory_symlink(outside / "kept", product / "Bin/linked folder");
    fs::create_symlink(outside / "target.txt", product / "Bin/linked file");
    const std::string longName(200, 'n');
    // The two names alone take 200 + 1 + 70 = 271 characters, so the path is beyond 260 wherever
    // the scratch folder lies, while each name by itself is short enough to create.
    WriteBytes(product / longName / longName.substr(0, 70), "beyond 260");

    const std::vector<float> positions = Walk(product);
    EXPECT_EQ(ReadBytes(outside / "kept/inside.txt"), "kept");
    EXPECT_EQ(ReadBytes(outside / "target.txt"), "target");
    EXPECT_TRUE(fs::is_symlink(product / "Bin/linked folder")) << "a link to a folder stays untouched";
    EXPECT_FALSE(fs::exists(fs::symlink_status(product / "Bin/linked file"))) << "a link to a file is removed";
    EXPECT_TRUE(fs::exists(product / longName / longName.substr(0, 70))) << "a path beyond 260 is skipped, never cut";
    EXPECT_FALSE(fs::exists(product / "KQUpdate.exe"));
    EXPECT_FALSE(fs::exists(product / "Bin/Resources"));
    ASSERT_FALSE(positions.empty());
    EXPECT_FLOAT_EQ(positions.back(), 100.f);
    // KQUpdate.exe, KQClientHall.exe, a.pk and the file link. The folder link and the overlong
    // path must stay out of the total, or the last position would fall short of 100.
    EXPECT_EQ(positions.size(), 4u) << "four files counted and deleted: three files and the file link";
}

TEST(UninstallWalk, OnlyAFolderNamedExactlyVirloEntertainmentIsTheProduct) {
    EXPECT_TRUE(IsProductFolder("/games/Virlo_Entertainment"));
    // Another case, a longer name, a name without a folder before it, and a folder inside the
    // product are all refused.
    for (const char* folder : {"/games/virlo_entertainment", "/games/Virlo_Entertainment2", "Virlo_Entertainment",
                               "/games/Virlo_Entertainment/Bin"}) {
        EXPECT_FALSE(IsProductFolder(folder)) << folder;
    }
}

TEST(UninstallWalk, AFolderWithOnlyTheUninstallerEndsAtOneHundred) {
    TempFolder folder;
    WriteBytes(folder.Path() / "Virlo_Entertainment/KQUnInstall.exe", "uninstaller", 0755);
    // Exactly one report is expected, so the bar still reaches its end when the uninstaller is the
    // only file there.
    EXPECT_EQ(Walk(folder.Path() / "Virlo_Entertainment"), std::vector<float>{100.f});
}

TEST(UninstallWalk, RemovesTheLinksAndTheEntryTheInstallerMade) {
    // Must come before the calls below, which find the desktop, the programs folder and the
    // registry through the environment it sets.
    SetupHome home;
    const std::string product = (home.Root() / "games/Virlo_Entertainment").string() + "/";
    CreateDesktopShortcut(product, nullptr);
    CreateProgramsShortcut(product, "KQUpdate.exe", "澜果视频秀.lnk", nullptr);
    CreateProgramsShortcut(product, "KQUnInstall.exe", "卸载澜果.lnk", nullptr);
    WriteUninstallEntry(product);
    WriteBytes(home.Programs() / "other.desktop", "someone else's");
    ASSERT_TRUE(fs::exists(home.EntryValues()));
    // The product path is passed with a trailing slash, but the entry gives it back without one.
    EXPECT_EQ(UninstallEntryFolder(), product.substr(0, product.size() - 1));
    // "Bin/.." names an existing folder only once Bin itself exists.
    fs::create_directories(product + "Bin");
    EXPECT_TRUE(SameFolder(UninstallEntryFolder(), product + "Bin/.."));
    // A second copy in a folder of the same name must not pass for the installed one.
    EXPECT_FALSE(SameFolder(UninstallEntryFolder(), (home.Root() / "copies/Virlo_Entertainment").string()));
    EXPECT_TRUE(RemoveShortcutsAndEntry());
    EXPECT_FALSE(fs::exists(home.Desktop() / "澜果视频秀.desktop"));
    EXPECT_FALSE(fs::exists(home.Programs() / "Virlo_Entertainment"));
    EXPECT_FALSE(fs::exists(home.Root() / "config/kq-registry")) << "no empty chain of keys stays";
    EXPECT_EQ(ReadBytes(home.Programs() / "other.desktop"), "someone else's");
    EXPECT_EQ(UninstallEntryFolder(), "");
    // The result tells whether anything was removed, so a second run reports false.
    EXPECT_FALSE(RemoveShortcutsAndEntry()) << "nothing left: nothing removed";
}

TEST(UninstallWalk, SelfDeletionLeavesNeitherTheFileNorTheFolder) {
    TempFolder folder;
    const fs::path product = folder.Path() / "Virlo_Entertainment";
    WriteBytes(product / "KQUnInstall.exe", "uninstaller", 0755);
    DeleteOwnFile((product / "KQUnInstall.exe").string());
    // Removing a directory succeeds only when it is empty, so this also shows that the file went
    // first.
    EXPECT_TRUE(RemoveDirectoryA((product.string() + "/").c_str()));
    EXPECT_FALSE(fs::exists(product));
}

TEST(PathFunctions, SplitAtEitherSeparator) {
    // The root comes back with a forward slash, whereas the folder part below keeps the separators
    // it was given.
    EXPECT_EQ(GetPathRoot(L"C:\\a\\b"), L"C:/");
    EXPECT_EQ(GetPathRoot(L"/usr/lib"), L"/");
    EXPECT_EQ(GetPathRoot(L""), L"");
    EXPECT_EQ(GetFolderPart(L"a\\b/c.txt"), L"a\\b/");
    // Without a separator the whole text comes back, not an empty one.
    EXPECT_EQ(GetFolderPart(L"c.txt"), L"c.txt");
    EXPECT_EQ(GetFileNamePart(L"a/b\\c.txt"), L"c.txt");
    // Only the last dot splits: "b.tar.gz" gives "b.tar" and "gz".
    EXPECT_EQ(GetNameWithoutExtension(L"/a/b.tar.gz"), L"b.tar");
    EXPECT_EQ(GetExtension(L"/a/b.tar.gz"), L"gz");
    EXPECT_EQ(GetExtension(L"/a/b"), L"");
    // A drive letter makes the path absolute, and it is returned unchanged.
    EXPECT_EQ(MakeAbsolutePath(L"D:\\x"), L"D:\\x");
    EXPECT_EQ(MakeAbsolutePath(L"/x"),
              L"/"
              L"/x")
        << "the module folder's root, then the path";
    EXPECT_EQ(MakeAbsolutePath(L"x"), GetModuleFolder() + L"x");
    EXPECT_EQ(GetModuleFolder().back(), L'/');
    EXPECT_EQ(CreateParentFolders(L"", nullptr), 0);
}

TEST(PathFunctions, FreeFileNamesStartAtTwoAndEndAfter9999) {
    TempFolder folder;
    const std::wstring base = folder.Wide();  // with its trailing separator; none is added
    // The number goes before the extension and starts at 2 even though log.txt itself does not
    // exist.
    EXPECT_EQ(GetFreeFileName(base, L"log.txt"), base + L"log2.txt");
    EXPECT_EQ(GetFreeFileName(base, L"log"), base + L"log2");
    // With no trailing separator the name is glued to the folder's own, so the result lies beside
    // the folder and not in it.
    EXPECT_EQ(GetFreeFileName(folder.Path().wstring(), L"log.txt"), folder.Path().wstring() + L"log2.txt");
    WriteBytes(folder.Path() / "log2.txt", "");
    EXPECT_EQ(GetFreeFileName(base, L"log.txt"), base + L"log3.txt");
    // Together with log2.txt this takes every number from 2 to 9999, and the empty result means
    // that no name is free.
    for (int n = 3; n <= 9999; ++n) WriteBytes(folder.Path() / ("log" + std::to_string(n) + ".txt"), "");
    EXPECT_EQ(GetFreeFileName(base, L"log.txt"), L"");
    // A folder that does not exist is replaced by the module folder.
    EXPECT_EQ(GetFreeFileName(L"/no/such/folder/", L"x"), GetModuleFolder() + L"x2");
    // The last part counts as a file name, so only "made" and "deeper" are created.
    EXPECT_EQ(CreateParentFolders(base + L"made\\deeper\\file", nullptr), 1);
    EXPECT_TRUE(fs::is_directory(folder.Path() / "made/deeper"));
    EXPECT_TRUE(FolderExists(base + L"made"));
    EXPECT_FALSE(FolderExists(base + L"log2.txt"));
}
