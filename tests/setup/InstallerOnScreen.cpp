/*
 * Prepares a private display, loopback servers and a freshly packed installer, then starts setup
 * programs against them. The environment is set before any of them starts, because they learn the
 * display and server addresses from it. Each start hands back an Ending, which the caller invokes
 * to wait for the exit code.
 */
#include "InstallerOnScreen.h"

#include <memory>

#include "Adopted.h"
#include "ChildProcess.h"
#include "Adopted.h"
#include "ProductProcesses.h"
#include "SetupShots.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Process.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace fs = std::filesystem;
using kqtest::Screenshot;

void InstallerOnScreen::SetUp() {
    ASSERT_FALSE(m_x.Name().empty()) << "Xvfb did not start";
    AdoptOrphans();
    setenv("DISPLAY", m_x.Name().c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("FONTCONFIG_FILE", KQ_FONTS_CONF, 1);
    setenv("KQ_STATISTICS_HOST", m_statistics.Url("").c_str(), 1);
    for (const char* server : {"KQ_UPDATE_SERVER_1", "KQ_UPDATE_SERVER_2", "KQ_PRODUCT_SITE"}) {
        setenv(server, m_updates.Url("").c_str(), 1);
    }
    m_installer = m_home.Root() / "download/KQInstall.exe";
    fs::create_directories(m_installer.parent_path());
    kqtest::ChildProcess make({KQ_MAKE_INSTALLER, KQ_BARE_INSTALLER, KQ_PRODUCT_FOLDER, "1111", m_installer.string()},
                              {}, false);
    ASSERT_EQ(make.wait(), 0);
}

void InstallerOnScreen::TearDown() { EndChildren({m_x.Pid()}); }

int InstallerOnScreen::ClickOn(const char* title, int left, int top) const {
    return kqtest::OnWindow(m_x.Name(), title,
                            {"mousemove", "--window", "%1", std::to_string(left), std::to_string(top), "click", "1"});
}

Ending InstallerOnScreen::StartProgram(const fs::path& program) const {
    // std::function needs a callable that can be copied, so the child is shared; it lives as long
    // as any copy of the Ending does.
    auto child = std::make_shared<kqtest::ChildProcess>(std::vector<std::string>{program.string()},
                                                        std::vector<std::string>{}, false);
    return [child] { return child->wait(); };
}

Ending InstallerOnScreen::StartThroughLink(const fs::path& link) const {
    const std::wstring file = platform::ToWide(link.string());
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Without this flag hProcess is not filled in and there would be nothing to wait on.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    EXPECT_TRUE(ShellExecuteExW(&info)) << link;
    HANDLE process = info.hProcess;
    // Call this Ending once only, since it closes the handle. Without a process it gives -1.
    return [process] {
        DWORD code = 0xFFFFFFFF;
        if (!process) return -1;
        WaitForSingleObject(process, INFINITE);
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        return static_cast<int>(code);
    };
}

Ending InstallerOnScreen::StartPastQuestion(const std::function<Ending()>& start, const std::string& shotName,
                                            Screenshot* shot) const {
    for (int attempt = 0; attempt < 10; ++attempt) {
        Ending ending = start();
        // Page and question share one title, so the width tells them apart: 520 is the page, 369
        // the question.
        if (!ShootUntil(m_x.Name(), kPageTitle, shotName, shot,
                        [](const Screenshot& s) { return s.Width() == kPageWidth || s.Width() == kTipWidth; })) {
            return nullptr;
        }
        if (shot->Width() == kPageWidth) return ending;
        AnswerNo();
        // Answering no must end the program with 0; this also waits for it to be gone before the
        // next attempt.
        EXPECT_EQ(ending(), 0);
        if (!AwaitNoProductProcess(std::chrono::seconds(120))) return nullptr;
    }
    return nullptr;
}
