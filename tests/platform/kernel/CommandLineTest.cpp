// The Windows command-line rules, and child processes that see the exact line they were given.
#include <fcntl.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "CreatedProcess.h"
#include "platform/Win32.h"

namespace {

// A function of the test program itself, for its module handle.
int ReadLineOfNothing() { return 0; }

// The entries are copied into `result` before the single LocalFree, which releases the pointer
// array and the strings together. The entry after the last one must be null, as with the argv of
// main.
std::vector<std::wstring> Split(const wchar_t* line) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line, &count);
    std::vector<std::wstring> result(argv, argv + count);
    EXPECT_EQ(argv[count], nullptr);
    LocalFree(argv);
    return result;
}

struct SplitCase {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
};

TEST(CommandLineToArgvW, SplitsTheWindowsWay) {
    // Backslashes count only in front of a quote: an even run gives half as many and the quote
    // opens or closes, an odd run gives half, rounded down, and a literal quote. Three before a
    // quote thus give `\"`, while four give two and open a quoted part. A doubled quote inside a
    // quoted part gives one quote and, as the `ab" c d` row shows, the part goes on to the end of
    // the line.
    const SplitCase cases[] = {
        {L"prog", {L"prog"}},
        {L"prog  a\tb  ", {L"prog", L"a", L"b"}},
        {L"\"C:\\Program Files\\x.exe\" a", {L"C:\\Program Files\\x.exe", L"a"}},
        // The program name takes no escapes: a backslash before its closing quote stays.
        {L"\"c:\\dir\\\" a", {L"c:\\dir\\", L"a"}},
        {L"prog \"abc\" d e", {L"prog", L"abc", L"d", L"e"}},
        {L"prog a\\\\\\b d\"e f\"g h", {L"prog", L"a\\\\\\b", L"de fg", L"h"}},
        {L"prog a\\\\\\\"b c d", {L"prog", L"a\\\"b", L"c", L"d"}},
        {L"prog a\\\\\\\\\"b c\" d e", {L"prog", L"a\\\\b c", L"d", L"e"}},
        {L"prog a\"b\"\" c d", {L"prog", L"ab\" c d"}},
        {L"prog \"\" x", {L"prog", L"", L"x"}},
        {L"prog \"unterminated arg", {L"prog", L"unterminated arg"}},
        {L"prog C:\\path\\ \"D:\\a b\\\\\"", {L"prog", L"C:\\path\\", L"D:\\a b\\"}},
        {L"prog 中文 \"带 空格\"", {L"prog", L"中文", L"带 空格"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(Split(c.line), c.arguments) << platform::ToUtf8(c.line);
}

TEST(CommandLineToArgvW, AnEmptyLineGivesTheProgramPath) {
    wchar_t path[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    // The path comes back whole as the one argument, so spaces in it do not split it.
    EXPECT_EQ(Split(L""), std::vector<std::wstring>{path});
    int count = 0;
    // With no place to store the count the call fails before any array is handed out, so there is
    // nothing to free.
    EXPECT_EQ(CommandLineToArgvW(L"x", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    (void)count;
}

TEST(CommandLine, QuotingSplitsBackToTheSameArguments) {
    const std::vector<std::wstring> argv = {
        L"/opt/My Programs/KQAVClient.exe",
        L"",
        L"plain",
        L"two words",
        L"tab\there",
        L"quote\"inside",
        L"ends with backslash\\",
        L"\\\\server\\share\\",
        L"\\\"",
        L"\"",
        L"a\\\\\"b",
        L"房间 标题",
        L"trailing \\\\",
    };
    // The empty argument must come out as a pair of quotes, or it would vanish and shift all later
    // ones. The first entry follows the simpler program-name rule, so it has a space but no quote
    // inside.
    std::wstring line = platform::BuildCommandLine(argv);
    EXPECT_EQ(platform::SplitCommandLine(line), argv) << platform::ToUtf8(line);
    EXPECT_EQ(platform::QuoteArgument(L"plain"), L"plain");
    // The last backslash is doubled because a single one would escape the closing quote: `a b\`
    // becomes `"a b\\"`.
    EXPECT_EQ(platform::QuoteArgument(L"a b\\"), L"\"a b\\\\\"");
}

TEST(CommandLine, OwnLineDescribesOwnArguments) {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> argv;
    // Each argument in the file ends with a zero byte, so `start` moves one past it. For the bytes
    // `a`, 0, `b`, 0 the passes take 0 to 1 and 2 to 3, then `start` is 4 and the loop ends. An
    // empty argument gives an empty string and is kept.
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\0', start);
        argv.push_back(platform::ToWide(all.substr(start, end - start)));
        start = end + 1;
    }
    EXPECT_EQ(Split(GetCommandLineW()), argv);
}

TEST(CreateProcessW, TheChildSeesTheExactCommandLine) {
    // The runs of spaces, the tab and the needless quotes are lost once a line is split, so a
    // child that rebuilt its line from its arguments could not print this text.
    const std::wstring line = L"PlatformChild.exe   command-line  \"a b\"  c\\\\d \"e\\\"f\" \"\"  中文\t end";
    CreatedProcess child;
    ASSERT_TRUE(child.Start(line));
    EXPECT_EQ(child.ReadLine(), platform::ToUtf8(line));
    EXPECT_EQ(child.Wait(), 0u) << "1: argument count differs, 2: an argument differs";
}

TEST(CreateProcessW, ALineLeftInTheEnvironmentIsIgnoredWhenItDoesNotFit) {
    // A descendant started some other way inherits the hand-over variable of its parent.
    wchar_t own[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH * 4);
    // PathFolder keeps the trailing separator, so the name is appended directly.
    std::string program = platform::ToUtf8(platform::PathFolder(std::wstring(own, length))) + "PlatformChild.exe";
    // The variable must be set before popen, which passes the environment on, and is removed
    // straight after so that children started by later tests do not inherit it.
    setenv("KQ_PLATFORM_COMMAND_LINE", "PlatformChild.exe command-line stale", 1);
    // popen goes through the shell, so the single quotes keep `a b` together as one argument.
    FILE* pipe = popen(("'" + program + "' command-line 'a b'").c_str(), "r");
    unsetenv("KQ_PLATFORM_COMMAND_LINE");
    ASSERT_NE(pipe, nullptr);
    char line[4096] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    // The child has to build its line from its real arguments, which puts quotes around `a b`;
    // using the inherited line would print `stale` instead.
    EXPECT_EQ(std::string(line), program + " command-line \"a b\"\n");
    EXPECT_EQ(pclose(pipe), 0);
}

TEST(CreateProcessW, FindsTheProgramWithoutExtensionAndFromAnotherFolder) {
    // CreateProcessW takes a writable buffer for the line, so it is given the data of a string
    // rather than a literal.
    std::wstring line = L"PlatformChild exit 3";
    PROCESS_INFORMATION info{};
    STARTUPINFOW startup{};
    // The child's working folder is the root, so the program has to be found without looking
    // there.
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, L"/", &startup, &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST(CommandLine, InitialiseFromMainKeepsTheLine) {
    std::wstring before = GetCommandLineW();
    std::vector<std::string> texts;
    for (const std::wstring& argument : Split(before.c_str())) texts.push_back(platform::ToUtf8(argument));
    std::vector<char*> argv;
    // The pointers refer into `texts`, which is complete by now; adding to it later could move the
    // strings and leave them dangling.
    for (auto& text : texts) argv.push_back(text.data());
    // main's argv ends with a null entry that the count leaves out, so the imitation has one as
    // well.
    argv.push_back(nullptr);
    platform::Initialise(static_cast<int>(texts.size()), argv.data());
    // The arguments passed in are already split, so the original spacing and quoting can only
    // survive if the line is kept or rebuilt exactly.
    EXPECT_EQ(std::wstring(GetCommandLineW()), before);
}

TEST(CreateProcessW, TheChildGetsNoDescriptorButStandardOnes) {
    // A plain exec would hand this descriptor on, so the child can exit with 0 only if the launch
    // itself keeps it back.
    int leaky = open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    ASSERT_GE(leaky, 0);
    CreatedProcess child;
    ASSERT_TRUE(child.Start(L"PlatformChild.exe descriptors"));
    EXPECT_EQ(child.Wait(), 0u);
    close(leaky);
}

TEST(CreateProcessW, ReportsTheExitCodeOfExitProcess) {
    CreatedProcess child;
    ASSERT_TRUE(child.Start(L"PlatformChild.exe exit 7"));
    EXPECT_EQ(child.Wait(), 7u);
}

TEST(CreateProcessW, TerminateProcessEndsTheChildWithTheGivenCode) {
    CreatedProcess child;
    // The process id in the mutex name keeps two test runs at the same time from sharing the
    // mutex.
    ASSERT_TRUE(child.Start(L"PlatformChild.exe hold-mutex \"kq-test terminate " + std::to_wstring(getpid()) + L"\""));
    // Waiting for this line proves that the child is up and running before its state is read and
    // it is ended.
    ASSERT_EQ(child.ReadLine(), "ready");
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(child.Process(), &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(child.Process(), 9));
    // The wait must come before the second query, since the code may still read as STILL_ACTIVE
    // just after TerminateProcess returns.
    ASSERT_EQ(WaitForSingleObject(child.Process(), INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(child.Process(), &code));
    EXPECT_EQ(code, 9u);
    EXPECT_FALSE(TerminateProcess(child.Process(), 1)) << "it has ended already";
}

TEST(CreateProcessW, FailsForAMissingProgram) {
    std::wstring line = L"NoSuchProgram.exe a";
    PROCESS_INFORMATION info{};
    STARTUPINFOW startup{};
    // The failure has to show in the parent as FALSE, not as a child that starts and then exits
    // with an error code.
    EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Module, FileNameIsTheProgramAndTruncatesAsWindows) {
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    ASSERT_GT(length, 0u);
    std::wstring own(path, length);
    EXPECT_EQ(platform::PathFileName(own), L"platform_test");
    wchar_t small[5];
    // When the path does not fit, the result is the buffer size, not the path length: five units
    // hold four characters and the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::wstring(small), own.substr(0, 4));
    char narrow[MAX_PATH * 4];
    // The narrow form counts UTF-8 bytes, so its result can be larger than the wide length.
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, sizeof narrow), platform::ToUtf8(own).size());
    EXPECT_EQ(GetModuleHandleW(nullptr), platform::ModuleOfAddress(reinterpret_cast<const void*>(&ReadLineOfNothing)));
}

TEST(Module, ALibraryHandleNamesTheLibrary) {
    // A function no sanitizer intercepts, so its address lies in libc itself.
    HMODULE libc = platform::ModuleOfAddress(reinterpret_cast<const void*>(&gnu_get_libc_version));
    ASSERT_NE(libc, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"libc.so.6"), libc);
    wchar_t path[MAX_PATH * 4];
    ASSERT_GT(GetModuleFileNameW(libc, path, MAX_PATH * 4), 0u);
    // A search limited to position 0 is a prefix test, so whatever follows `libc.so` in the file
    // name is accepted.
    EXPECT_EQ(platform::PathFileName(path).rfind(L"libc.so", 0), 0u) << platform::ToUtf8(path);
    EXPECT_EQ(GetModuleHandleW(L"NotLoaded.dll"), nullptr);
}

}  // namespace
