// Paths with backslashes and the wrong case find the files; every descriptor is close-on-exec.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "TempFolder.h"
#include "platform/Win32.h"

namespace {

bool CloseOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A folder of its own per test: <tmp>/Button/Normal.PNG and <tmp>/Sub Dir/Deep/file.TXT.
class FileTest : public ::testing::Test {
protected:
    // The names mix upper and lower case and one holds a space, so a lookup in another case fails
    // on a case-sensitive file system unless the layer searches for the real name. The three bytes
    // of Normal.PNG are what the size and read checks below count on.
    void SetUp() override {
        m_root = m_folder.Path().string();
        m_wroot = platform::ToWide(m_root);
        mkdir((m_root + "/Button").c_str(), 0755);
        mkdir((m_root + "/Sub Dir").c_str(), 0755);
        mkdir((m_root + "/Sub Dir/Deep").c_str(), 0755);
        std::ofstream(m_root + "/Button/Normal.PNG") << "png";
        std::ofstream(m_root + "/Sub Dir/Deep/file.TXT") << "text";
    }

    // The root keeps its own case and slashes; only the relative part is spelled the Windows way.
    std::wstring Windows(const std::wstring& relative) const { return m_wroot + L"\\" + relative; }

    TempFolder m_folder;
    std::string m_root;
    std::wstring m_wroot;
};

TEST_F(FileTest, ResolvesBackslashesAndCase) {
    struct Case {
        std::string given;
        std::string expected;
    } cases[] = {
        {m_root + "\\button\\normal.png", m_root + "/Button/Normal.PNG"},
        {m_root + "\\SUB DIR\\deep\\FILE.txt", m_root + "/Sub Dir/Deep/file.TXT"},
        {m_root + "/Button/Normal.PNG", m_root + "/Button/Normal.PNG"},
        // A new name keeps its spelling below the folder that exists in another case.
        {m_root + "\\BUTTON\\new.txt", m_root + "/Button/new.txt"},
        {m_root + "\\missing\\Button", m_root + "/missing/Button"},
    };
    // Once a part of the path is not found, the rest keeps its spelling and only the separators
    // change. That is why `\missing\Button` becomes `/missing/Button`, although a Button folder
    // exists one level up.
    for (const Case& c : cases) EXPECT_EQ(platform::ResolvePath(c.given), c.expected) << c.given;
    // Both kinds of slash count as separators, and the folder part keeps its last one, so folder
    // and file name joined give the path again.
    EXPECT_EQ(platform::PathFolder(L"a\\b/c.png"), L"a\\b/");
    EXPECT_EQ(platform::PathFileName(L"a\\b/c.png"), L"c.png");
}

TEST_F(FileTest, OpensAndCreatesThroughWindowsPaths) {
    FILE* file = _wfopen(Windows(L"BUTTON\\NORMAL.png").c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char buffer[8] = {};
    // Eight bytes are asked for and three exist. The buffer starts zeroed, so the text is
    // terminated for the comparison below.
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, file), 3u);
    EXPECT_STREQ(buffer, "png");
    EXPECT_TRUE(CloseOnExec(fileno(file)));
    fclose(file);

    FILE* created = nullptr;
    // `button` finds the existing folder while the new file keeps the name as given, so the read
    // below must use `Made.txt` exactly.
    ASSERT_EQ(_wfopen_s(&created, Windows(L"button\\Made.txt").c_str(), L"wb+"), 0);
    fputs("made", created);
    EXPECT_TRUE(CloseOnExec(fileno(created)));
    fclose(created);
    EXPECT_EQ(ReadAll(m_root + "/Button/Made.txt"), "made");

    FILE* narrow = nullptr;
    ASSERT_EQ(fopen_s(&narrow, (m_root + "\\sub dir\\deep\\file.txt").c_str(), "rb"), 0);
    EXPECT_TRUE(CloseOnExec(fileno(narrow)));
    fclose(narrow);
    // A missing folder on the way gives a null stream and not an error of another kind.
    EXPECT_EQ(_wfopen(Windows(L"nothing\\here.txt").c_str(), L"rb"), nullptr);

    int fd = platform::OpenFile(m_root + "\\BUTTON\\normal.PNG", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(CloseOnExec(fd));
    close(fd);
}

TEST_F(FileTest, FindListsAFolderIgnoringCase) {
    std::ofstream(m_root + "/Button/second.png") << "";
    WIN32_FIND_DATAW data;
    // The pattern `*.*` matches every name here, including the `.` and `..` entries that Windows
    // lists.
    HANDLE find = FindFirstFileW(Windows(L"BUTTON\\*.*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::set<std::wstring> names;
    // FindFirstFileW has already filled `data` with the first entry, so the body must run before
    // FindNextFileW is asked for another.
    do {
        names.insert(data.cFileName);
        bool folder = std::wstring(data.cFileName) == L"." || std::wstring(data.cFileName) == L"..";
        if (folder)
            EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
        else
            EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    } while (FindNextFileW(find, &data));
    // FALSE from FindNextFileW means either the end or a failure, and only the last error tells
    // them apart. It is read before FindClose, which could change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    // A set is compared because the order of a listing is not fixed.
    EXPECT_EQ(names, (std::set<std::wstring>{L".", L"..", L"Normal.PNG", L"second.png"}));

    WIN32_FIND_DATAA narrow;
    // The folder is in the wrong case and the pattern has a wildcard. Of the two pictures only
    // Normal.PNG begins with N, so the next search step must fail.
    find = FindFirstFileA((m_root + "\\button\\N*.PNG").c_str(), &narrow);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(narrow.cFileName, "Normal.PNG");
    EXPECT_EQ(narrow.nFileSizeLow, 3u);
    EXPECT_FALSE(FindNextFileA(find, &narrow));
    FindClose(find);

    // No match gives INVALID_HANDLE_VALUE, not an empty search, so there is no handle to close.
    EXPECT_EQ(FindFirstFileW(Windows(L"Button\\*.gif").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Links read as junctions do on Windows: the target's attributes plus the reparse point, so a
// walk into plain folders (exactly 16) never follows one.
TEST_F(FileTest, SymbolicLinksCarryTheReparsePoint) {
    ASSERT_EQ(symlink((m_root + "/Sub Dir").c_str(), (m_root + "/Button/to folder").c_str()), 0);
    ASSERT_EQ(symlink((m_root + "/Button/Normal.PNG").c_str(), (m_root + "/Button/to file").c_str()), 0);
    // The target does not exist, so nothing can be learned from it; such a link is reported like a
    // link to a file.
    ASSERT_EQ(symlink((m_root + "/missing").c_str(), (m_root + "/Button/to nothing").c_str()), 0);
    // The values are 16 + 1024 = 1040 for a link to a folder and 32 + 1024 = 1056 for one to a
    // file. A test for exactly 16 therefore passes over both.
    const DWORD linkToFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    const DWORD linkToFile = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
    const std::pair<const char*, DWORD> cases[] = {
        {"to folder", linkToFolder},
        {"to file", linkToFile},
        {"to nothing", linkToFile},
        {"Normal.PNG", FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const auto& [name, attributes] : cases) {
        const std::string path = m_root + "\\Button\\" + name;
        EXPECT_EQ(GetFileAttributesA(path.c_str()), attributes) << name;
        EXPECT_EQ(GetFileAttributesW(platform::ToWide(path).c_str()), attributes) << name;
        // A search for a full name without wildcards yields the one entry, and its attributes must
        // agree with GetFileAttributes so that both ways of walking a tree treat links alike.
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(path.c_str(), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(found.dwFileAttributes, attributes) << name;
        FindClose(find);
    }
    EXPECT_EQ(GetFileAttributesA((m_root + "/Sub Dir").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // Deleting acts on the link and does not follow it, which the read of the picture on the next
    // line confirms.
    EXPECT_TRUE(DeleteFileA((m_root + "/Button/to file").c_str())) << "the link itself goes";
    EXPECT_EQ(ReadAll(m_root + "/Button/Normal.PNG"), "png");
}

TEST_F(FileTest, FolderAndFileFunctionsReportWindowsErrors) {
    // The comparison is for equality, so a plain folder may carry no further attribute bits.
    EXPECT_EQ(GetFileAttributesW(Windows(L"sub dir").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(Windows(L"none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(PathFileExistsW(Windows(L"button\\normal.png").c_str()));

    // Button exists in another case, and that counts as the same name; otherwise a second folder
    // would appear beside it on a case-sensitive file system.
    EXPECT_FALSE(CreateDirectoryW(Windows(L"BUTTON").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // CreateDirectoryW makes one level only, and a missing parent has an error of its own,
    // distinct from the one for a missing file.
    EXPECT_FALSE(CreateDirectoryW(Windows(L"no\\such\\folder").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The folder still holds Deep, so it must stay.
    EXPECT_FALSE(RemoveDirectoryW(Windows(L"sub dir").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileW(Windows(L"Button").c_str()));

    // A copied program stays runnable; an existing target is kept when asked.
    chmod((m_root + "/Button/Normal.PNG").c_str(), 0755);
    // The last argument is the fail-if-exists flag: FALSE here allows overwriting, while TRUE in
    // the second copy below refuses because copy.png is there by then.
    ASSERT_TRUE(CopyFileW(Windows(L"button\\normal.png").c_str(), Windows(L"Button\\copy.png").c_str(), FALSE));
    struct stat info {};
    ASSERT_EQ(stat((m_root + "/Button/copy.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(ReadAll(m_root + "/Button/copy.png"), "png");
    EXPECT_FALSE(CopyFileW(Windows(L"button\\normal.png").c_str(), Windows(L"Button\\copy.png").c_str(), TRUE));
    // MoveFileW has no flag for replacing, so an existing target makes it fail. The source must
    // survive that.
    EXPECT_FALSE(MoveFileW(Windows(L"button\\normal.png").c_str(), Windows(L"Button\\copy.png").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(DeleteFileW(Windows(L"BUTTON\\COPY.PNG").c_str()));
    EXPECT_FALSE(PathFileExistsW(Windows(L"button\\copy.png").c_str()));
}

// Replacing moves keep the moved file's bytes and mode over the old one; folders and unknown
// flags are refused, and without the flag an existing target stays.
TEST_F(FileTest, MoveFileExReplacesAFileInOneStep) {
    std::ofstream(m_root + "/Button/new.tmp") << "new";
    // The mode 0640 is set so that the check after the move can tell the moved file's mode from
    // that of the file it replaces.
    chmod((m_root + "/Button/new.tmp").c_str(), 0640);
    EXPECT_FALSE(MoveFileExW(Windows(L"button\\new.tmp").c_str(), Windows(L"Button\\normal.png").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The replace flag covers files only: a folder as target is refused with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(
        MoveFileExA((m_root + "\\button\\new.tmp").c_str(), (m_root + "/Sub Dir").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The target exists here too, yet the error is about the argument, so the flags are checked
    // before the target is looked at.
    EXPECT_FALSE(MoveFileExW(Windows(L"button\\new.tmp").c_str(), Windows(L"Button\\normal.png").c_str(), 0x2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // This move needs new.tmp still in place, so it also shows that the three refusals above left
    // the source alone.
    ASSERT_TRUE(MoveFileExA((m_root + "\\button\\new.tmp").c_str(), (m_root + "\\BUTTON\\NORMAL.png").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    // The target was given as `NORMAL.png`, but the existing file is the one replaced, and its
    // name keeps its case.
    EXPECT_EQ(ReadAll(m_root + "/Button/Normal.PNG"), "new");
    struct stat info {};
    ASSERT_EQ(stat((m_root + "/Button/Normal.PNG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_FALSE(PathFileExistsW(Windows(L"button\\new.tmp").c_str()));

    // With the flag set and nothing to replace, the call is a plain rename.
    ASSERT_TRUE(MoveFileExW(Windows(L"button\\normal.png").c_str(), Windows(L"button\\fresh.png").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadAll(m_root + "/Button/fresh.png"), "new");
}

TEST_F(FileTest, FileHandlesReadWriteAndSeek) {
    HANDLE file = CreateFileW(Windows(L"button\\data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    // Writing left the position at 10, so a read would find nothing. Moving back to 4 leaves the
    // six bytes `456789`.
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    char buffer[16] = {};
    DWORD read = 0;
    // Sixteen bytes are asked for and six are left. A short read is still a success, so `read`
    // must be used for the length.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "456789");
    CloseHandle(file);

    // CREATE_NEW refuses an existing file with ERROR_FILE_EXISTS, not the ERROR_ALREADY_EXISTS
    // that folders and moves report.
    EXPECT_EQ(CreateFileW(Windows(L"button\\data.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST(Folders, TempAndCurrentFollowTheWindowsForms) {
    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(length, 0u);
    // The folder ends with its separator, so callers can append a file name directly.
    EXPECT_EQ(temp[length - 1], L'/');
    wchar_t tiny[2];
    DWORD needed = GetCurrentDirectoryW(2, tiny);
    wchar_t current[MAX_PATH * 4];
    // A buffer that is too small yields the size needed with the terminator, while success yields
    // the length without it. For `/tmp` that is 5 against 4, hence the added one.
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH * 4, current) + 1, needed);
}

TEST(CloseOnExec, EveryDescriptorTheLayerOpensForNamedMutexesAndSockets) {
    // The mutex stays open until the scan below is over, because its descriptors are what the scan
    // looks for.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"kq-test cloexec " + std::to_wstring(getpid())).c_str());
    ASSERT_NE(mutex, nullptr);
    SOCKET s = platform::OpenSocket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_TRUE(CloseOnExec(s));
    closesocket(s);

    std::string folder = platform::RuntimeFolder();
    int seen = 0;
    DIR* directory = opendir("/proc/self/fd");
    // Every entry in this folder is a link from a descriptor number to what is open. Only those
    // whose target begins with the runtime folder are the layer's own; others, such as the test
    // program's, are passed over.
    while (dirent* entry = readdir(directory)) {
        char target[4096] = {};
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no terminator, so the last byte of the zeroed buffer is kept out of its
        // reach.
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind(folder, 0) == 0) {
            ++seen;
            EXPECT_TRUE(CloseOnExec(std::atoi(entry->d_name))) << target;
        }
    }
    closedir(directory);
    // Without a lower bound the test would pass when the scan found nothing at all. One named
    // mutex accounts for at least two descriptors.
    EXPECT_GE(seen, 2);
    CloseHandle(mutex);
}

}  // namespace

namespace {

// The runtime folder is chosen once per process, so each case runs in a child of its own.
class RuntimeFolderPlace : public ::testing::Test {
protected:
    RuntimeFolderPlace() : m_root(m_folder.Path().string()) {}

    // Exit code 0 when the child's runtime folder is `expected` with mode 0700.
    static void ExpectFolder(const std::string& place, const std::string& cache, const std::string& expected) {
        // Both variables must be set before the first RuntimeFolder call of the process, because
        // later calls keep the first choice.
        setenv("KQ_RUNTIME_DIR", place.c_str(), 1);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        std::string folder = platform::RuntimeFolder();
        struct stat info {};
        bool ok = folder == expected && stat(folder.c_str(), &info) == 0 && (info.st_mode & 0777) == 0700;
        // _Exit ends the child at once, without destructors or exit handlers, so the exit code
        // depends on `ok` alone.
        std::_Exit(ok ? 0 : 1);
    }

    TempFolder m_folder;
    std::string m_root;
};

TEST_F(RuntimeFolderPlace, AnOpenFolderOfOursIsMadePrivate) {
    // The threadsafe style starts the test program anew for the child and runs this test up to
    // EXPECT_EXIT. A plain fork would inherit a runtime folder that an earlier test had already
    // made the process choose.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string place = m_root + "/open";
    ASSERT_EQ(mkdir(place.c_str(), 0755), 0);
    // The umask can take bits away from the mode given to mkdir, so chmod makes sure the folder
    // really starts out as 0755.
    ASSERT_EQ(chmod(place.c_str(), 0755), 0);
    // The folder is kept, not replaced: the child must report this same place, now with mode 0700.
    EXPECT_EXIT(ExpectFolder(place, m_root + "/cache", place), ::testing::ExitedWithCode(0), "");
}

TEST_F(RuntimeFolderPlace, APlaceTakenByAFileOrAnotherUserIsRefusedForAPrivateFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string file = m_root + "/file";
    std::ofstream(file) << "in the way";
    const std::string fallback = m_root + "/cache/virlo-runtime";
    // The third argument is a pattern for the child's standard error, so the change of place must
    // be announced there as well as made.
    EXPECT_EXIT(ExpectFolder(file, m_root + "/cache", fallback), ::testing::ExitedWithCode(0),
                "runtime folder .*/file is not a private folder of this user; using .*/cache/virlo-runtime instead");
    // Only root can give a folder away, so other users skip the second half; the case with the
    // file has already run.
    if (geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    std::string theirs = m_root + "/theirs";
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    // The mode is already 0700, so the owner is the only thing wrong with this folder.
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EXIT(ExpectFolder(theirs, m_root + "/cache", fallback), ::testing::ExitedWithCode(0),
                "runtime folder .*/theirs is not a private folder of this user; using");
}

}  // namespace
