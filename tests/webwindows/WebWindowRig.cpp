/*
 * Runs the web window programs as child processes in a scratch folder and collects their exit
 * codes. The constructor lays out the folder, Run copies a program in, starts it with its own
 * environment and a pipe as standard input, and records the child with a pidfd. WaitExit looks the
 * child up by pid, reaps it and drops the record, so the destructor kills and reaps just those
 * still recorded.
 */
#include "WebWindowRig.h"

#include "PrivateRuntimeFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace {

// Matches by prefix, so a renamed copy such as "KQWebBrowser2.exe" still comes from the browser
// build; any other name gets the Kardo build.
std::filesystem::path BuiltProgram(const std::string& name) {
    return name.rfind("KQWebBrowser", 0) == 0 ? KQ_WEB_BROWSER_PATH : KQ_KARDO_PATH;
}

}  // namespace

std::string HexArgument(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        text += kHex[c >> 4];
        text += kHex[c & 0xF];
    }
    return text;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

WebWindowRig::WebWindowRig() {
    std::filesystem::create_directories(Bin());
    std::filesystem::create_directory_symlink(KQ_RESOURCES_DIR, Bin() / "Resources");
    kqtest::UsePrivateRuntimeFolder();
}

WebWindowRig::~WebWindowRig() {
    for (const Child& child : m_children) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        close(child.pidfd);
    }
}

pid_t WebWindowRig::Run(const Start& start) {
    const std::filesystem::path program = Bin() / start.program;
    if (!std::filesystem::exists(program)) std::filesystem::copy_file(BuiltProgram(start.program), program);

    std::vector<std::string> settings{"HOME=" + Home().string(),
                                      "XDG_CONFIG_HOME=" + (Home() / "config").string(),
                                      "XDG_CACHE_HOME=" + (Home() / "cache").string(),
                                      "XDG_DATA_HOME=" + (Home() / "data").string(),
                                      "FONTCONFIG_FILE=" KQ_FONTS_CONF,
                                      "GDK_BACKEND=x11",
                                      "GTK_IM_MODULE=gtk-im-context-simple",
                                      "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"};
    if (!start.display.empty()) settings.push_back("DISPLAY=" + start.display);
    std::vector<char*> env;
    // These pointers reach into the strings of `settings`, which must not grow or change from here
    // until the spawn.
    for (std::string& s : settings) env.push_back(s.data());
    // Inherited display, HOME and XDG_ entries are dropped, so an empty `start.display` really
    // leaves the child without a DISPLAY.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("KQ_LOG_FOLDER=", 0) != 0 && entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(nullptr);

    int input[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; if it inherited the writing
    // end, its standard input would never reach end of file.
    EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, Bin().c_str());
    std::vector<std::string> args{program.string()};
    args.insert(args.end(), start.arguments.begin(), start.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // Without a digest line the pipe is closed unwritten, and the child reads end of file at once.
    if (start.digestLine) {
        const std::string line = *start.digestLine + "\n";
        EXPECT_EQ(write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    close(input[1]);
    // A pidfd turns readable when its process ends, which lets WaitExit poll with a timeout that
    // waitpid lacks.
    m_children.push_back({pid, static_cast<int>(syscall(SYS_pidfd_open, pid, 0))});
    return pid;
}

std::optional<int> WebWindowRig::WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    for (auto child = m_children.begin(); child != m_children.end(); ++child) {
        if (child->pid != pid) continue;
        pollfd entry{child->pidfd, POLLIN, 0};
        // On a timeout the record stays, so the caller may wait again; a timeout of 0 just asks
        // whether the program has ended.
        if (poll(&entry, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
        int status = 0;
        const bool reaped = waitpid(pid, &status, 0) == pid;
        close(child->pidfd);
        m_children.erase(child);
        if (!reaped || !WIFEXITED(status)) return std::nullopt;
        // The system keeps the low 8 bits of an exit code: -1 arrives as 255, and the signed cast
        // turns it back into -1.
        return static_cast<int>(static_cast<int8_t>(WEXITSTATUS(status)));
    }
    return std::nullopt;
}

std::string WebWindowRig::ListedCommandLine(pid_t pid) {
    std::string line = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line) {
        // Each argument in /proc ends with a NUL, so the last one leaves a trailing blank.
        if (c == '\0') c = ' ';
    }
    return line;
}
