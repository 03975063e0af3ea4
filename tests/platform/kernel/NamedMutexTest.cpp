// Named mutexes are one object per name in a process and exclude other processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CreatedProcess.h"
#include "platform/Win32.h"

namespace {

// The process id in the name keeps runs going on at the same time apart. The spaces are part of
// the name, so a caller must quote it on a command line.
std::wstring UniqueName(const char* what) {
    return L"kq-test " + platform::ToWide(what) + L" " + std::to_wstring(getpid());
}

// Runs the child to its end and gives back its exit code, the only thing the callers compare.
DWORD RunChild(const std::wstring& commandLine) {
    CreatedProcess child;
    EXPECT_TRUE(child.Start(commandLine));
    return child.Wait();
}

TEST(NamedMutexes, ASecondCreateInTheProcessGivesTheSameMutex) {
    std::wstring name = UniqueName("same");
    HANDLE first = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The second create did not take it again: one release through either handle frees it.
    EXPECT_TRUE(ReleaseMutex(second));
    // The mutex has no owner after the release through the other handle, so a further release must
    // fail though this handle is still open.
    EXPECT_FALSE(ReleaseMutex(first));
    HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    EXPECT_NE(opened, nullptr);
    CloseHandle(opened);
    CloseHandle(second);
    CloseHandle(first);

    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, UniqueName("never made").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedMutexes, ExcludeASecondProcess) {
    std::wstring name = UniqueName("held here");
    // The quotes keep the name, which holds spaces, as one argument; unquoted, the child would
    // take only the part before the first space.
    std::wstring probe = L"PlatformChild.exe probe-mutex \"" + name + L"\"";
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    // 3 is both bits of the child's code: 1 for a mutex that existed and 2 for the wait that timed
    // out.
    EXPECT_EQ(RunChild(probe), 3u) << "the child must see it existing and fail to take it";
    ASSERT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(RunChild(probe), 1u) << "released: the child takes it, but it still exists";
    CloseHandle(mutex);
    // No handle is left, so the name is gone too; neither bit is set.
    EXPECT_EQ(RunChild(probe), 0u) << "closed everywhere: the child makes it anew";
}

TEST(NamedMutexes, AreExcludedByASecondProcessUntilItEnds) {
    std::wstring name = UniqueName("held there");
    CreatedProcess child;
    ASSERT_TRUE(child.Start(L"PlatformChild.exe hold-mutex \"" + name + L"\""));
    // The child prints this only once it owns the mutex. Without waiting for it, this process
    // could create the name first and the child would give up with code 100.
    ASSERT_EQ(child.ReadLine(), "ready");

    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(mutex, 20), WAIT_TIMEOUT);

    EXPECT_EQ(child.Wait(), 0u);  // it ends without releasing; its lock goes with it
    // A plain WAIT_OBJECT_0 is expected although the owner ended while holding it, where Windows
    // itself would report WAIT_ABANDONED.
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(NamedMutexes, LiveInAPrivateFolder) {
    std::string folder = platform::RuntimeFolder();
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: everything for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

}  // namespace
