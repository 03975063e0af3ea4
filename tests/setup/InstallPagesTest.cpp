// The installer's wizard in-process on the headless window layer: the pages' transitions, the
// quick path from a crafted installer file to the finish page, and the refusals that stop short
// of it with a box.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>

#include "EditKeys.h"
#include "HoldGate.h"
#include "PayloadFiles.h"
#include "SetupHome.h"
#include "TestWindow.h"
#include "install/InstallPages.h"
#include "install/InstallState.h"
#include "install/InstallSteps.h"
#include "install/payload/Payload.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"
#include "platform/Win32WindowBackend.h"
#include "skin/SkinManager.h"

namespace fs = std::filesystem;

namespace {

// Shows nothing; remembers the boxes, which may come from the extraction thread.
class RecordingBackend : public platform::window::WindowBackend {
public:
    void create(const platform::window::TopLevelInfo&) override {}
    void destroy(HWND) override {}
    void show(HWND, int) override {}
    void place(HWND, const RECT&) override {}
    void setTitle(HWND, const std::wstring&) override {}
    void setStyle(HWND, DWORD, DWORD) override {}
    void setTopmost(HWND, bool) override {}
    void activate(HWND) override {}
    void present(HWND, const RECT&) override {}
    void setCursor(HCURSOR) override {}
    void beginMove(HWND) override {}
    void beginResize(HWND, int) override {}
    int monitorCount() override { return 1; }
    bool monitorRects(int, RECT* monitor, RECT* work) override {
        *monitor = *work = RECT{0, 0, 1280, 1024};
        return true;
    }
    bool cursorPos(POINT*) override { return false; }
    bool registerHotKey(HWND, int, UINT, UINT) override { return true; }
    void unregisterHotKey(HWND, int) override {}
    void setCaret(HWND, const RECT&, bool) override {}
    int messageBox(HWND, const std::wstring& text, const std::wstring& caption, UINT) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes.push_back(caption + L"|" + text);
        return IDOK;
    }
    DWORD threadId() override { return m_thread; }

    std::vector<std::wstring> Boxes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes;
    }

private:
    DWORD m_thread = GetCurrentThreadId();
    std::mutex m_mutex;
    std::vector<std::wstring> m_boxes;
};

bool HasRedPixel(HWND top, RECT area) {
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if ((testwin::SurfacePixel(top, x, y) & 0xFFFFFF) == 0xFF0000) return true;
        }
    }
    return false;
}

class InstallPages : public ::testing::Test {
protected:
    void SetUp() override {
        platform::window::SetWindowBackend(&m_backend);
        RegisterStandardControls();
        RegisterInstallTemplates();
        SkinManager::CreateInstance(nullptr);
        setenv("KQ_STATISTICS_HOST", "http://127.0.0.1:1", 1);  // nobody listens: the report fails quietly
        Installer().installFolder = (m_home.Root() / "games").wstring();
        InstallWizard& wizard = Wizard();
        ASSERT_TRUE(CreateSetupPage(&wizard.licence, true));
        ASSERT_TRUE(CreateSetupPage(&wizard.folder, false));
        ASSERT_TRUE(CreateSetupPage(&wizard.progress, false));
        ASSERT_TRUE(CreateSetupPage(&wizard.finish, false));
    }

    // The pages go with the fixture, before the back end they were shown on.
    void TearDown() override {
        InstallWizard& wizard = Wizard();
        for (HWND page : {HWND(wizard.licence), HWND(wizard.folder), HWND(wizard.progress), HWND(wizard.finish)}) {
            if (IsWindow(page)) DestroyWindow(page);
        }
        platform::window::SetWindowBackend(nullptr);
    }

    void UseInstaller(const std::string& archive) {
        const fs::path file = m_home.Root() / "KQInstall.exe";
        WriteBytes(file, InstallerOf(archive, 1111), 0755);
        Installer().ownFile = file.string();
    }

    static void Press(HWND page, int id) { SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    fs::path Product() const { return m_home.Root() / "games/Virlo_Entertainment"; }

    SetupHome m_home;
    RecordingBackend m_backend;
};

}  // namespace

TEST_F(InstallPages, TheQuickPathInstallsLinksAndRegistersTheProduct) {
    const std::string archive = ArchiveOf({{"KQUpdate.exe", "updater", 0755}, {"Bin/KQClientHall.exe", "hall", 0755}});
    UseInstaller(archive);
    InstallWizard& wizard = Wizard();
    Press(wizard.licence, 0);
    EXPECT_FALSE(wizard.licence.IsWindowVisible());
    testwin::PumpUntil([&] { return wizard.finish.IsWindowVisible() != FALSE; });
    EXPECT_FALSE(wizard.progress.IsWindowVisible());
    EXPECT_EQ(TreeOf(Product()),
              (std::map<std::string, TreeFile>{{"KQUpdate.exe", {"updater", 0755}},
                                               {"Bin/KQClientHall.exe", {"hall", 0755}},
                                               {"Bin/Resources/WebNeed.xml", {WebNeedXmlText(1111), 0644}}}));
    EXPECT_TRUE(fs::exists(m_home.Desktop() / "澜果视频秀.desktop")) << "the quick path makes the desktop link";
    EXPECT_TRUE(fs::exists(m_home.Programs() / "Virlo_Entertainment/卸载澜果.desktop"));
    EXPECT_NE(ReadBytes(m_home.EntryValues()).find("UninstallString=" + Product().string() + "/KQUnInstall.exe"),
              std::string::npos);
    EXPECT_EQ(wizard.finish.DownloadType(), L"1111");
    EXPECT_TRUE(m_backend.Boxes().empty());
}

// Ending the installer (closing a page, finish, start now) waits for the extraction thread. Once
// the product is in place the thread runs on to its end, the report with it, so that the report
// goes out whenever the user ends the installer.
TEST_F(InstallPages, EndingTheInstallerOnTheFinishPageWaitsForTheReport) {
    UseInstaller(ArchiveOf({{"KQUpdate.exe", "updater", 0755}}));
    InstallWizard& wizard = Wizard();
    Press(wizard.licence, 0);
    testwin::PumpUntil([&] { return wizard.finish.IsWindowVisible() != FALSE; });
    wizard.progress.EndExtraction();
    EXPECT_EQ(WaitForSingleObject(wizard.progress.ExtractionThread(), 0), WAIT_OBJECT_0) << "the thread has ended";
}

// Ended while it extracts, the installer stops before the next entry, even while the thread waits
// for the page's thread (which is itself ending): the entries before it are whole and nothing of
// the closing steps happens.
TEST_F(InstallPages, EndingTheInstallerMidExtractionStopsBeforeTheNextEntry) {
    UseInstaller(ArchiveOf({{"first.txt", "first"}, {"second.txt", "second"}, {"third.txt", "third"}}));
    InstallWizard& wizard = Wizard();
    // Nothing is pumped from here on: the thread waits at its first bar position at the latest.
    Press(wizard.licence, 0);
    wizard.progress.EndExtraction();
    ASSERT_EQ(WaitForSingleObject(wizard.progress.ExtractionThread(), 0), WAIT_OBJECT_0) << "the thread has ended";
    const std::map<std::string, TreeFile> none;
    const std::map<std::string, TreeFile> first{{"first.txt", {"first", 0644}}};
    const auto tree = fs::exists(Product()) ? TreeOf(Product()) : none;
    EXPECT_TRUE(tree == none || tree == first) << "at most the first entry, whole; no staged file";
    EXPECT_FALSE(fs::exists(m_home.Programs() / "Virlo_Entertainment"));
    EXPECT_FALSE(fs::exists(m_home.EntryValues()));
    testwin::PumpPending();
    EXPECT_TRUE(wizard.progress.IsWindowVisible());
    EXPECT_FALSE(wizard.finish.IsWindowVisible());
    EXPECT_TRUE(m_backend.Boxes().empty());
}

// Ended just as its last entry fails, the installer does not wait on the failure box: the window
// thread that would show it is the one waiting for the extraction thread. The failure goes to the
// error output instead, and the end comes well within the wait's limit.
TEST_F(InstallPages, EndingTheInstallerAsTheExtractionFailsShowsNoBoxAndEndsPromptly) {
    std::string flipped = ArchiveOf({{"data.bin", "stored payload bytes", 0644, 0}});
    flipped[flipped.find("stored payload bytes")] ^= 0x01;
    UseInstaller(flipped);
    InstallWizard& wizard = Wizard();
    HoldGate gate(m_home.Root() / "gate", "data.bin");
    Press(wizard.licence, 0);
    ASSERT_TRUE(gate.AwaitArrival());
    testing::internal::CaptureStderr();
    // Nothing is pumped from here on: the entry fails its check while the installer ends.
    gate.Release();
    const auto start = std::chrono::steady_clock::now();
    wizard.progress.EndExtraction();
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(WaitForSingleObject(wizard.progress.ExtractionThread(), 0), WAIT_OBJECT_0) << "the thread has ended";
    EXPECT_LT(took, std::chrono::seconds(kInstallReportSeconds)) << "no wait for a thread that waits on the closer";
    EXPECT_NE(errors.find("澜果网: 程序异常,请重试!"), std::string::npos) << errors;
    testwin::PumpPending();
    EXPECT_TRUE(m_backend.Boxes().empty());
}

TEST_F(InstallPages, AnUntickedAgreeBoxKeepsTheLicencePageWithItsTextRed) {
    InstallWizard& wizard = Wizard();
    const RECT agree{19, 322, 149, 342};
    testwin::PumpPending();
    EXPECT_FALSE(HasRedPixel(wizard.licence, agree));
    CheckDlgButton(wizard.licence, kAgreeBox, BST_UNCHECKED);
    for (const int button : {0, 1}) {
        Press(wizard.licence, button);
        testwin::PumpPending();
        EXPECT_TRUE(wizard.licence.IsWindowVisible()) << button;
        EXPECT_FALSE(wizard.progress.IsWindowVisible()) << button;
        EXPECT_FALSE(wizard.folder.IsWindowVisible()) << button;
        EXPECT_TRUE(HasRedPixel(wizard.licence, agree)) << button;
    }
    CheckDlgButton(wizard.licence, kAgreeBox, BST_CHECKED);
    Press(wizard.licence, 1);
    testwin::PumpPending();
    EXPECT_TRUE(wizard.folder.IsWindowVisible());
    EXPECT_FALSE(HasRedPixel(wizard.licence, agree)) << "the colour is restored";
}

TEST_F(InstallPages, TheFolderPageRefusesFoldersItCannotInstallTo) {
    InstallWizard& wizard = Wizard();
    Press(wizard.licence, 1);
    HWND message = GetDlgItem(wizard.folder, 4);
    for (const wchar_t* text : {L"Games", L"", L"//server/share", L"\\\\server\\share", L"c:\\Games"}) {
        SetDlgItemTextW(wizard.folder, kFolderEdit, text);
        Press(wizard.folder, 0);
        testwin::PumpPending();
        EXPECT_TRUE(wizard.folder.IsWindowVisible()) << platform::ToUtf8(text);
        EXPECT_TRUE(IsWindowVisible(message)) << platform::ToUtf8(text);
        EXPECT_TRUE(HasRedPixel(wizard.folder, RECT{150, 75, 280, 95})) << "请检查安装路径 in red";
    }
    Press(wizard.folder, 1);
    EXPECT_TRUE(wizard.licence.IsWindowVisible()) << "back";
    EXPECT_FALSE(wizard.folder.IsWindowVisible());

    UseInstaller(ArchiveOf({{"KQUpdate.exe", "updater", 0755}}));
    Press(wizard.licence, 1);
    CheckDlgButton(wizard.folder, kDesktopBox, BST_UNCHECKED);
    const fs::path chosen = m_home.Root() / "chosen/deeper";
    SetDlgItemTextW(wizard.folder, kFolderEdit, chosen.wstring().c_str());
    Press(wizard.folder, 0);
    testwin::PumpUntil([&] { return wizard.finish.IsWindowVisible() != FALSE; });
    EXPECT_EQ(ReadBytes(chosen / "Virlo_Entertainment/KQUpdate.exe"), "updater");
    EXPECT_FALSE(fs::exists(m_home.Desktop() / "澜果视频秀.desktop")) << "no desktop link when unticked";
    EXPECT_TRUE(fs::exists(m_home.Programs() / "Virlo_Entertainment/澜果视频秀.desktop"));
}

// The folder field takes each paste of the keys' table (EditKeys.h), by Ctrl+V and by WM_PASTE,
// into "ab|cd" as typing would: only the clipboard's letters come, never a control character.
TEST_F(InstallPages, TheFolderFieldTakesNoControlCharacterFromAPaste) {
    HWND field = GetDlgItem(Wizard().folder, kFolderEdit);
    const struct {
        const char* how;
        UINT message;
        WPARAM wParam;
    } ways[] = {{"Ctrl+V", WM_CHAR, 0x16}, {"WM_PASTE", WM_PASTE, 0}};
    for (const auto& way : ways) {
        for (const EditKeyRow& row : EditKeyRows()) {
            if (row.keys != "ctrl+v") continue;
            SCOPED_TRACE(std::string(way.how) + ": " + row.text);
            SetWindowTextW(field, L"abcd");
            SendMessageW(field, EM_SETSEL, 2, 2);
            platform::controls::SetClipboardText(platform::ToWide(row.clipboard));
            SendMessageW(field, way.message, way.wParam, 0);
            SendMessageW(field, WM_CHAR, L'X', 0);
            wchar_t text[64] = {};
            GetWindowTextW(field, text, 64);
            EXPECT_EQ(platform::ToUtf8(text), row.text);
        }
    }
}

TEST_F(InstallPages, FailuresShowABoxAndNeverTheFinishPage) {
    struct Case {
        const char* what;
        std::string installer;  // empty: a crafted archive below
        std::string archive;
        std::wstring box;
    };
    std::string flipped = ArchiveOf({{"first.txt", "first"}, {"Bin/data.bin", "stored payload bytes", 0644, 0}});
    flipped[flipped.find("stored payload bytes")] ^= 0x01;
    const Case cases[] = {
        {"../x", "", ArchiveOf({{"first.txt", "first"}, {"../x", "out"}}), L"澜果网|程序异常,请重试!"},
        {"flipped data byte", "", flipped, L"澜果网|程序异常,请重试!"},
        {"no trailer", "program without payload", "", L"|Read App Self Failed."},
    };
    InstallWizard& wizard = Wizard();
    size_t boxes = 0;
    for (const Case& c : cases) {
        if (c.installer.empty()) {
            UseInstaller(c.archive);
        } else {
            WriteBytes(m_home.Root() / "KQInstall.exe", c.installer, 0755);
        }
        wizard.licence.ShowWindow(SW_SHOW);
        wizard.progress.ShowWindow(SW_HIDE);
        Press(wizard.licence, 0);
        testwin::PumpUntil([&] { return m_backend.Boxes().size() > boxes; });
        ASSERT_EQ(m_backend.Boxes().size(), ++boxes) << c.what;
        EXPECT_EQ(m_backend.Boxes().back(), c.box) << c.what;
        testwin::PumpPending();
        EXPECT_TRUE(wizard.progress.IsWindowVisible()) << c.what << ": the page stays";
        EXPECT_FALSE(wizard.finish.IsWindowVisible()) << c.what;
        EXPECT_FALSE(fs::exists(m_home.Desktop() / "澜果视频秀.desktop")) << c.what;
        EXPECT_FALSE(fs::exists(m_home.Programs() / "Virlo_Entertainment")) << c.what;
        EXPECT_FALSE(fs::exists(m_home.EntryValues())) << c.what;
        EXPECT_FALSE(fs::exists(m_home.Root() / "games/x")) << c.what << ": nothing outside";
    }
}
