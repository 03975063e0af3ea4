// Shell stand-ins in a temporary home: links, the uninstall entry, spawned programs and their
// exact command lines, the process snapshot and ending a process found in it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace fs = std::filesystem;

namespace {

// Runs the shell, link, registry and process calls against real files and real child processes.
// SetUp points HOME at a temporary folder and places a copy of the echo program there; run starts
// a program or link, the child writes its command line to the file named in the environment, and
// echoed reads it back. run waits for the child before returning, so the file is complete by then,
// unless the child is kept, in which case TearDown ends it. The machine identity test stands apart
// and reads the host itself.
class Shell : public ::testing::Test {
protected:
    // The environment is set before anything is started because children inherit it. With the XDG
    // variables unset, folder lookups fall back to the defaults below HOME instead of those of the
    // user running the tests.
    void SetUp() override {
        fs::create_directories(m_home / "bin");
        setenv("HOME", m_home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        m_echo = (m_home / "echo.txt").string();
        setenv("KQ_ECHO_FILE", m_echo.c_str(), 1);
        // The program under a name longer than the kernel's 15-character process name, and of this
        // test process alone: tests running at the same time must not find each other's children.
        m_name = "KQLongProgramNameForTests" + std::to_string(getpid()) + ".exe";
        m_program = (m_home / "bin" / m_name).string();
        fs::copy_file(ECHO_PROGRAM_PATH, m_program);
    }
    // A kept child would wait forever, so it is ended here. Waiting for it makes sure it is gone
    // before the fixture's temporary folder is destroyed. The handle stays usable even when the
    // test has already ended the process.
    void TearDown() override {
        if (m_running) {
            TerminateProcess(m_running, 0);
            WaitForSingleObject(m_running, INFINITE);
            CloseHandle(m_running);
        }
    }

    // A file that was never written reads as an empty string, so a missing launch shows up as a
    // mismatch.
    std::string echoed() const {
        std::ifstream in(m_echo);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // ShellExecuteExW, waiting for the started process unless it is to keep running.
    bool run(const std::wstring& file, const wchar_t* parameters, const wchar_t* folder, bool keep = false) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // Asks for the process handle in hProcess, which this function must then close or hand to
        // m_running.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = file.c_str();
        info.lpParameters = parameters;
        info.lpDirectory = folder;
        info.nShow = 5;
        if (!ShellExecuteExW(&info)) return false;
        // By the old ShellExecute convention values above 32 mean success and lower ones are error
        // codes.
        EXPECT_GT(reinterpret_cast<ULONG_PTR>(info.hInstApp), 32u);
        if (keep) {
            m_running = info.hProcess;
            return true;
        }
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
        CloseHandle(info.hProcess);
        return true;
    }

    std::wstring wide(const fs::path& p) const { return platform::ToWide(p.string()); }

    TempFolder m_folder;
    // Initialised from m_folder, so it must stay declared after it.
    const fs::path m_home = m_folder.Path();
    std::string m_echo;
    std::string m_name;
    std::string m_program;
    // Null means there is no child for TearDown to end.
    HANDLE m_running = nullptr;
};

}  // namespace

TEST_F(Shell, FoldersFollowTheXdgSettings) {
    wchar_t path[MAX_PATH];
    // No user-dirs.dirs exists yet, so this is the default name; with FALSE the folder need not
    // exist.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOP, FALSE));
    EXPECT_EQ(std::wstring(path), wide(m_home / "Desktop"));

    fs::create_directories(m_home / ".config");
    // Written after the first lookup, so the next one passes only if the setting is read afresh
    // and $HOME is expanded.
    std::ofstream(m_home / ".config" / "user-dirs.dirs")
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n";
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOP, TRUE));
    EXPECT_EQ(std::wstring(path), wide(m_home / "桌面"));
    EXPECT_TRUE(fs::is_directory(m_home / "桌面"));

    char narrow[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, narrow, CSIDL_PROGRAMS, TRUE));
    EXPECT_EQ(std::string(narrow), (m_home / ".local/share/applications").string());
    EXPECT_TRUE(fs::is_directory(narrow));
    // An unknown folder number fails instead of yielding some default.
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, 0x7777, FALSE));
}

TEST_F(Shell, LinkIsWrittenAsDesktopFileAndReadBack) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    IPersistFile* file = nullptr;
    // Both pointers refer to one object but each holds its own reference, hence the two releases
    // after saving.
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    std::wstring target = wide(m_home) + L"\\bin\\" + platform::ToWide(m_name);  // as the product writes it
    link->SetPath(target.c_str());
    link->SetWorkingDirectory((wide(m_home) + L"\\bin\\").c_str());
    // Quotes and the percent sign have meaning in the Exec line of a desktop file, so they test
    // that arguments are escaped on saving and restored on loading.
    link->SetArguments(L"start \"two words\" 100%");
    fs::create_directories(m_home / "Desktop");
    std::wstring linkPath = wide(m_home) + L"\\Desktop\\澜果视频秀.lnk";
    // The caller names a .lnk file with backslashes; what appears on disk is a .desktop file of
    // the same base name.
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    file->Release();
    link->Release();
    ASSERT_TRUE(fs::exists(m_home / "Desktop" / "澜果视频秀.desktop"));
    std::ifstream desktop(m_home / "Desktop" / "澜果视频秀.desktop");
    std::string text((std::istreambuf_iterator<char>(desktop)), {});
    EXPECT_NE(text.find("Name=澜果视频秀"), std::string::npos) << text;
    EXPECT_NE(text.find("Type=Application"), std::string::npos) << text;

    // A fresh object, so the values read below can come only from the file.
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                               reinterpret_cast<void**>(&file)),
              S_OK);
    ASSERT_EQ(file->Load(linkPath.c_str(), STGM_READ), S_OK);
    ASSERT_EQ(file->QueryInterface(IID_IShellLinkW, reinterpret_cast<void**>(&link)), S_OK);
    wchar_t value[MAX_PATH];
    link->GetPath(value, MAX_PATH, nullptr, 0);
    // The target was set with backslashes and comes back with forward slashes.
    EXPECT_EQ(std::wstring(value), platform::ToWide(m_program));
    link->GetWorkingDirectory(value, MAX_PATH);
    // The trailing separator survives, converted as well.
    EXPECT_EQ(std::wstring(value), wide(m_home / "bin") + L"/");
    link->GetArguments(value, MAX_PATH);
    EXPECT_EQ(std::wstring(value), L"start \"two words\" 100%");
    link->Release();
    file->Release();
    CoUninitialize();

    // Opening the link starts its target in its folder.
    ASSERT_TRUE(run(linkPath, nullptr, nullptr));
    // The program path is quoted and the arguments follow unchanged after one space.
    EXPECT_EQ(echoed(), "\"" + m_program + "\" start \"two words\" 100%");
}

// The shortcuts as the setup tools make them: saved under ".lnk" names on the desktop and in the
// Programs folder, opened by that name, and deleted by it again.
TEST_F(Shell, LinksSavedUnderLnkNamesAreOpenedAndDeletedByThoseNames) {
    char desktop[MAX_PATH], programs[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOP, TRUE));
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, TRUE));
    // The path mixes both separators: the folder lookup gives slashes and the rest is added with
    // backslashes.
    std::string folder = std::string(programs) + "\\Virlo_Entertainment\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string links[] = {std::string(desktop) + "\\澜果视频秀.lnk", folder + "澜果视频秀.lnk",
                                 folder + "卸载澜果.lnk"};
    for (const std::string& name : links) {
        IShellLinkW* link = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)),
                  S_OK);
        link->SetPath(platform::ToWide(m_program).c_str());
        link->SetWorkingDirectory(wide(m_home / "bin").c_str());
        IPersistFile* file = nullptr;
        ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
        EXPECT_EQ(file->Save(platform::ToWide(name).c_str(), TRUE), S_OK) << name;
        file->Release();
        link->Release();
    }
    EXPECT_TRUE(fs::exists(m_home / "Desktop" / "澜果视频秀.desktop"));
    EXPECT_TRUE(fs::exists(m_home / ".local/share/applications/Virlo_Entertainment/卸载澜果.desktop"));

    ASSERT_TRUE(run(platform::ToWide(links[0]), nullptr, nullptr));
    EXPECT_EQ(echoed(), "\"" + m_program + "\"");

    std::ofstream(m_home / "Desktop" / "notes.txt") << "kept";
    // DeleteLink must not turn into a general file deletion, so an existing file without a link
    // name is refused and kept.
    EXPECT_FALSE(platform::shell::DeleteLink((m_home / "Desktop" / "notes.txt").string())) << "not a link name";
    EXPECT_TRUE(fs::exists(m_home / "Desktop" / "notes.txt"));
    EXPECT_TRUE(platform::shell::DeleteLink(links[0]));
    // The wide overload has to resolve to the same file as the narrow one.
    EXPECT_TRUE(platform::shell::DeleteLink(platform::ToWide(links[1])));
    EXPECT_TRUE(platform::shell::DeleteLink(links[2]));
    EXPECT_FALSE(platform::shell::DeleteLink(links[2])) << "already gone";
    EXPECT_FALSE(fs::exists(m_home / "Desktop" / "澜果视频秀.desktop"));
    // A directory can be removed only when empty, so success also shows that no stray file was
    // left beside the links.
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << "the Programs folder of the product is empty again";
}

// cmd.exe is never run: only a program deleting one file of its own is done, directly.
TEST_F(Shell, CommandProcessorDeletesExactlyTheQuotedFileAndRefusesAnyOtherCommand) {
    fs::path folder = m_home / "Virlo Entertainment" / "更新";
    fs::create_directories(folder / "sub");
    // Creates the file, or creates it again after a deletion, and returns its path with forward
    // slashes.
    auto make = [&](const char* name) {
        std::ofstream(folder / name) << "x";
        return (folder / name).string();
    };
    std::string self = make("_update.exe");
    std::string other = make("other.exe");
    auto windowsPath = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    // Returns the raw result: above 32 is success, SE_ERR_FNF a missing file.
    auto cmd = [](const char* file, const std::string& parameters) {
        return reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "open", file, parameters.c_str(), nullptr, 0));
    };

    EXPECT_GT(cmd("cmd.exe", "/c del /q \"" + windowsPath(self) + "\""), 32u);
    EXPECT_FALSE(fs::exists(self));
    EXPECT_TRUE(fs::exists(other));
    self = make("_update.exe");
    // The command processor is recognised with a full path and in capitals too, and the file may
    // be given with forward slashes.
    EXPECT_GT(cmd("C:\\Windows\\System32\\CMD.EXE", "/c del /q \"" + self + "\""), 32u);
    EXPECT_FALSE(fs::exists(self));
    EXPECT_EQ(cmd("cmd.exe", "/c del /q \"" + self + "\""), static_cast<ULONG_PTR>(SE_ERR_FNF)) << "already gone";

    self = make("_update.exe");
    // Each entry breaks the one accepted form, /c del /q and a single quoted file, in its own way:
    // a second command, a missing or unclosed quote, a wildcard, another command, an empty name,
    // another switch or no text at all.
    const std::string refused[] = {
        "/c del /q \"" + self + "\" & del /q \"" + other + "\"",
        "/c del /q \"" + self + "\" & rm " + other,
        "/c del /q \"" + self,
        "/c del /q " + self,
        "/c del /q \"" + (folder / "*.exe").string() + "\"",
        "/c del /q \"" + (folder / "_update.ex?").string() + "\"",
        "/c copy \"" + self + "\" \"" + other + "\"",
        "/c rmdir /s /q \"" + folder.string() + "\"",
        "/c del /q \"\"",
        "/k del /q \"" + self + "\"",
        "",
    };
    for (const std::string& parameters : refused) {
        EXPECT_LE(cmd("cmd.exe", parameters), 32u) << parameters;
        // Checked after each entry, so a failure names the command that did the damage.
        EXPECT_TRUE(fs::exists(self)) << parameters;
        EXPECT_TRUE(fs::exists(other)) << parameters;
    }
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecuteA(nullptr, "open", "cmd.exe", nullptr, nullptr, 0)), 32u);
    // A folder is not deleted, and nothing in the path runs.
    EXPECT_EQ(cmd("cmd.exe", "/c del /q \"" + (folder / "sub").string() + "\""), static_cast<ULONG_PTR>(SE_ERR_FNF));
    EXPECT_TRUE(fs::exists(folder / "sub"));
    // The substitutions are valid characters in a file name and must be taken literally; no such
    // file exists, so the answer is the same as for a missing one.
    std::string injected = "/c del /q \"" + (folder / "$(touch pwned)`touch pwned2`").string() + "\"";
    EXPECT_EQ(cmd("cmd.exe", injected), static_cast<ULONG_PTR>(SE_ERR_FNF));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned2"));
    EXPECT_TRUE(fs::exists(self));
}

TEST_F(Shell, UninstallEntryRoundTripsThroughItsKeyFile) {
    const char* uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    HKEY parent = nullptr, entry = nullptr;
    // Opening the parent succeeds in a fresh home, before the test has stored anything.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall, 0, KEY_SET_VALUE, &parent), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyA(parent, "澜果娱乐平台", &entry), ERROR_SUCCESS);
    // The publisher holds an equals sign, brackets and a backslash, characters that a key file
    // reader could mistake for syntax.
    const struct {
        const char* name;
        std::string value;
    } values[] = {{"DisplayName", "澜果娱乐平台"},
                  {"UninstallString", (m_home / "Virlo_Entertainment" / "KQUnInstall.exe").string()},
                  {"Publisher", "a = b [c] \\ d"}};
    for (const auto& v : values) {
        // The size of a REG_SZ value counts its terminator, hence the added 1.
        ASSERT_EQ(RegSetValueExA(entry, v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.value.c_str()),
                                 static_cast<DWORD>(v.value.size() + 1)),
                  ERROR_SUCCESS);
    }
    RegCloseKey(entry);
    RegCloseKey(parent);
    // Each part of the key becomes a folder, and the values of a key lie in one file inside it.
    EXPECT_TRUE(fs::exists(m_home / ".config/kq-registry/HKLM/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall" /
                           "澜果娱乐平台" / "values"));

    // Written through the narrow calls and read through the wide ones, after the first handles are
    // closed, so the text must survive both the file and the conversion.
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\澜果娱乐平台", 0,
                      KEY_READ, &entry),
        ERROR_SUCCESS);
    for (const auto& v : values) {
        wchar_t data[MAX_PATH];
        // The size goes in as the buffer's bytes and comes back as the bytes used, so it is set
        // anew for each value.
        DWORD size = sizeof data, type = 0;
        ASSERT_EQ(RegQueryValueExW(entry, platform::ToWide(v.name).c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(platform::ToUtf8(data), v.value);
        // The publisher has 13 characters; with the terminator that is 14, or 56 bytes where
        // wchar_t takes four.
        EXPECT_EQ(size, (wcslen(data) + 1) * sizeof(wchar_t));
    }
    // Two bytes cannot hold the name, so the call reports ERROR_MORE_DATA.
    DWORD small = 2;
    wchar_t tiny[1];
    EXPECT_EQ(RegQueryValueExW(entry, L"DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(tiny), &small),
              ERROR_MORE_DATA);
    RegCloseKey(entry);

    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall, 0, KEY_SET_VALUE, &parent), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(parent, "澜果娱乐平台"), ERROR_SUCCESS);
    // Keys are folders on disk, so a name that climbs out of the tree is refused as invalid, not
    // looked up.
    EXPECT_EQ(RegDeleteKeyA(parent, "..\\..\\x"), ERROR_INVALID_PARAMETER);
    RegCloseKey(parent);
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\澜果娱乐平台", 0,
                      KEY_READ, &entry),
        ERROR_FILE_NOT_FOUND);
}

TEST_F(Shell, ProgramReceivesItsExactCommandLine) {
    // The double spaces and the unbalanced quote would be lost if the line were split into
    // arguments and joined again. Null parameters must not leave a trailing space.
    const struct {
        const wchar_t* parameters;
        std::string tail;
    } cases[] = {{L"start", " start"}, {L"qatest  \"a b\"  c\\\\\"d", " qatest  \"a b\"  c\\\\\"d"}, {nullptr, ""}};
    for (const auto& c : cases) {
        // Removed so that the previous case's output cannot pass for this one's.
        fs::remove(m_echo);
        ASSERT_TRUE(run(platform::ToWide(m_program), c.parameters, wide(m_home).c_str()));
        EXPECT_EQ(echoed(), "\"" + m_program + "\"" + c.tail);
    }
    // A name relative to the folder given, written the Windows way.
    fs::remove(m_echo);
    // The name is resolved against the folder given, and the child sees the full path.
    ASSERT_TRUE(run(platform::ToWide("bin\\" + m_name), L"start", wide(m_home).c_str()));
    EXPECT_EQ(echoed(), "\"" + m_program + "\" start");
}

TEST_F(Shell, OnlyWebAddressesGoToTheBrowser) {
    std::string opener = (m_home / "bin" / "xdg-open").string();
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$*\" > \"$KQ_ECHO_FILE\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::string path = (m_home / "bin").string() + ":" + getenv("PATH");
    setenv("PATH", path.c_str(), 1);

    // An ampersand would end a command in a shell, so the whole address arriving shows that it was
    // passed as one plain argument.
    ASSERT_TRUE(run(L"https://example.com/pay?id=1&x=2", nullptr, nullptr));
    EXPECT_EQ(echoed(), "https://example.com/pay?id=1&x=2");
    fs::remove(m_echo);
    // The last of these has an accepted scheme but contains a line break.
    for (const wchar_t* refused :
         {L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://example.com/", L"http://a\nb"}) {
        EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecuteW(nullptr, L"open", refused, nullptr, nullptr, 5)), 32u);
    }
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(ShellExecuteW(nullptr, L"open", L"/no/such/program", nullptr, nullptr, 5)),
              32u);
    // The file was removed after the accepted address, so its absence shows that none of the
    // refused ones reached the opener.
    EXPECT_FALSE(fs::exists(m_echo));
}

TEST_F(Shell, SnapshotFindsProcessByLongNameAndItIsEnded) {
    // The child is kept running, since it has to be alive while the snapshot is taken.
    ASSERT_TRUE(run(platform::ToWide(m_program), L"wait", nullptr, true));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32W entry{};
    // The structure's size must be filled in before the first call.
    entry.dwSize = sizeof entry;
    ASSERT_TRUE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(entry.th32ProcessID, 0u) << "the idle process comes first";
    DWORD found = 0, own = 0;
    while (Process32NextW(snapshot, &entry)) {
        // The name has at least 30 characters, so a match shows that the entry is not cut to the
        // kernel's 15.
        if (platform::ToUtf8(entry.szExeFile) == m_name) found = entry.th32ProcessID;
        if (entry.th32ProcessID == static_cast<DWORD>(getpid())) own = entry.th32ProcessID;
    }
    // Tells the normal end of the list from a failure; read before CloseHandle, which could change
    // the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    CloseHandle(snapshot);
    ASSERT_NE(found, 0u);
    EXPECT_NE(own, 0u);

    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, found);
    ASSERT_NE(process, nullptr);
    // A zero timeout only polls: the process has not ended yet.
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(TerminateProcess(process, 0));
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    // The handle from the launch refers to the same process, so it must be signalled as well.
    EXPECT_EQ(WaitForSingleObject(m_running, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process);
    // The idle process appears in the snapshot but cannot be opened.
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
}

TEST(MachineIdentity, UuidComesFromTheMachineIdAndTheMacFromAnAdapter) {
    std::string id;
    std::ifstream("/etc/machine-id") >> id;
    std::wstring uuid = platform::shell::MachineUuid();
    // Without a 32-digit machine id there is nothing to compare with, and the check is skipped.
    if (id.size() == 32) {
        ASSERT_EQ(uuid.size(), 36u);
        std::string expected;
        for (char c : id) expected += static_cast<char>(toupper(c));
        // Inserted from the back so that the earlier offsets stay valid. The 32 digits fall into
        // groups of 8, 4, 4, 4 and 12, which with four dashes makes 36 characters.
        expected.insert(20, "-").insert(16, "-").insert(12, "-").insert(8, "-");
        EXPECT_EQ(platform::ToUtf8(uuid), expected);
    }
    BYTE mac[6];
    // A machine may have no suitable adapter, which is not a failure.
    if (platform::shell::FirstAdapterMac(mac)) {
        char text[18];
        // Lowercase digits with colons, as the kernel lists addresses: 17 characters and the
        // terminator fill the 18.
        snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
        bool listed = false;
        for (const auto& e : fs::directory_iterator("/sys/class/net")) {
            std::string address;
            std::ifstream(e.path() / "address") >> address;
            listed |= address == text;
        }
        EXPECT_TRUE(listed) << text;
    }
}
