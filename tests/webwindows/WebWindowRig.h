#pragma once
// The web windows run as the hall runs them: a copy of the program in a "Bin" folder of the
// test's own (beside it the product's "Resources"), a scratch HOME, a runtime folder this process
// shares (so FindWindowW here finds the children's windows), and the digest line written to a
// standard-input pipe when argument 2 is "-".

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"

// Each byte as two upper-case hex digits, as the hall writes an argument.
std::string HexArgument(const std::string& bytes);

class WebWindowRig {
public:
    WebWindowRig();
    ~WebWindowRig();  // ends every program still running

    std::filesystem::path Bin() const { return m_home.Path() / "Bin"; }
    std::filesystem::path Home() const { return m_home.Path(); }

    struct Start {
        std::string program;                    // "Kardo.exe", or a copy's name
        std::vector<std::string> arguments;     // after the program's path
        std::optional<std::string> digestLine;  // written, with a newline, to standard input
        std::string display;                    // empty: none
    };
    // Copies the built program into Bin under its name (once) and starts it there.
    pid_t Run(const Start& start);

    // The exit code as the program returned it (255 reads -1); nullopt when it did not end within `timeout`.
    std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // The program's command line as the system lists it, arguments joined by blanks.
    static std::string ListedCommandLine(pid_t pid);

private:
    struct Child {
        pid_t pid;
        int pidfd;
    };
    TempFolder m_home;
    std::vector<Child> m_children;
};

std::string ReadWholeFile(const std::filesystem::path& path);
