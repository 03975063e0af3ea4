// Files are replaced by renaming a finished temporary file over them: a replaced file keeps its
// mode, a new one takes the given mode, and nothing uncommitted is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "TempFolder.h"
#include "shared/StagedFile.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only the permission bits, so that a result compares directly with a literal such as 0750.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

size_t Entries(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(StagedFile, ReplacesKeepingModeAndCreatesWithTheGivenOne) {
    TempFolder folder;
    const auto old = folder.Path() / "Tool.exe";
    std::ofstream(old) << "old";
    chmod(old.c_str(), 0750);
    {
        // The scope ends the staged file's life before the results are read.
        setup::StagedFile file;
        ASSERT_TRUE(file.Create(folder.Narrow() + "tool.EXE")) << "found ignoring case, like every product path";
        EXPECT_EQ(Read(old), "old") << "untouched while written";
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Finish());
        // The given 0644 must lose to the 0750 of the file being replaced.
        ASSERT_TRUE(file.Commit(0644));
    }
    EXPECT_EQ(Read(old), "new");
    EXPECT_EQ(ModeOf(old), 0750u);

    setup::StagedFile fresh;
    // 252 letters and the three of ".so" make 255, so a temporary name made by lengthening the
    // target's would not fit.
    const std::string longest(255 - 3, 'x');
    ASSERT_TRUE(fresh.Create(folder.Narrow() + longest + ".so")) << "a name as long as the folder allows";
    ASSERT_TRUE(fresh.Finish());
    ASSERT_TRUE(fresh.Commit(0755));
    EXPECT_EQ(ModeOf(folder.Path() / (longest + ".so")), 0755u);
    // Tool.exe and the long name: a second spelling of the tool or a leftover temporary file would
    // raise the count.
    EXPECT_EQ(Entries(folder.Path()), 2u);
}

TEST(StagedFile, UncommittedFilesLeaveNothing) {
    TempFolder folder;
    std::ofstream(folder.Path() / "keep.xml") << "good";
    {
        setup::StagedFile file;
        ASSERT_TRUE(file.Create(folder.Narrow() + "keep.xml"));
        ASSERT_TRUE(file.Write("bad", 3));
        // keep.xml and the temporary file, which is staged in the target's own folder.
        EXPECT_EQ(Entries(folder.Path()), 2u);
    }
    // Leaving the scope without a Commit has removed the temporary file.
    EXPECT_EQ(Entries(folder.Path()), 1u);
    EXPECT_EQ(Read(folder.Path() / "keep.xml"), "good");

    setup::StagedFile nowhere;
    EXPECT_FALSE(nowhere.Create(folder.Narrow() + "no/such/folder/x"));
    // A Commit after a failed Create must fail too.
    EXPECT_FALSE(nowhere.Commit(0644));
}
