#pragma once
// The packaged installer tried as a new user would, on a private X server: a scratch user, the
// statistics host and the update servers as loopback peers, and the installer file packed from the
// build's product folder with CompanyID 1111. Setup programs are started, clicked and shot here.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SetupHome.h"
#include "Xvfb.h"
#include "peer/HttpPeer.h"

inline const char* const kPageTitle = "^澜果娱乐平台$";
inline constexpr uint32_t kBarColour = 0x6A5E9E;  // RGB(106, 94, 158)
inline constexpr int kTipWidth = 369;
inline constexpr int kPageWidth = 520;

// A started program: waits for its end and gives its exit code.
using Ending = std::function<int()>;

class InstallerOnScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Product() const { return m_home.Data() / "Virlo_Entertainment"; }
    std::filesystem::path UninstallLink() const { return m_home.Programs() / "Virlo_Entertainment/卸载澜果.lnk"; }

    // Clicks the visible window whose title matches at a point of its client area.
    int ClickOn(const char* title, int left, int top) const;
    // On the setup program's page.
    int Click(int left, int top) const { return ClickOn(kPageTitle, left, top); }
    // "No" in the running-product question.
    void AnswerNo() const { Click(185 + 60, 145 + 20); }

    Ending StartInstaller() const { return StartProgram(m_installer); }
    Ending StartProgram(const std::filesystem::path& program) const;
    // Opened through the link as the shell would: the target in its folder.
    Ending StartThroughLink(const std::filesystem::path& link) const;
    // Starts a setup program until its first page shows (saved as `shotName`). Room clients of
    // other tests may run meanwhile: their question is answered no, which ends the program without
    // touching them, and it starts again once they have ended. Null when the page never shows.
    Ending StartPastQuestion(const std::function<Ending()>& start, const std::string& shotName,
                             kqtest::Screenshot* shot) const;

    kqtest::XvfbDisplay m_x{"1280x1024x24"};  // room for the hall and the room window
    SetupHome m_home;
    kqpeer::HttpPeer m_statistics;
    kqpeer::HttpPeer m_updates;
    std::filesystem::path m_installer;
};
