// The tour's two checking lists over the installer (texts out of their boxes, pictures off their
// size): its four pages and its question box, built in-process on the headless window layer and
// each painted whole and kept as a shot ("setup-states/<scene>.png"). The lists go to
// "checks/setup-*" of the tour; either one non-empty fails. The uninstaller's pages are drawn by
// the same frame and generator from the same looks.
#include "GdiFitCheck.h"
#include "GdiFixture.h"
#include "SetupHome.h"

#include "install/InstallPages.h"
#include "install/InstallState.h"
#include "shared/KQInstallTip.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Window.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace {

class TourSetupCheck : public ::testing::Test {
protected:
    void SetUp() override {
        gditest::PinFonts();
        RegisterStandardControls();
        RegisterInstallTemplates();
        KQInstallTip::IDD = kFinishTemplate;
        SkinManager::CreateInstance(nullptr);
        Installer().installFolder = (m_home.Root() / "games").wstring();
    }
    void TearDown() override { SkinManager::DestroyInstance(); }

    SetupHome m_home;
    kqtour::GdiFitCheck m_check;
};

TEST_F(TourSetupCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    InstallWizard& wizard = Wizard();
    const struct {
        const char* scene;
        HWND (*create)(InstallWizard&);
    } pages[] = {
        {"install-licence", [](InstallWizard& w) { return CreateSetupPage(&w.licence, true); }},
        {"install-folder", [](InstallWizard& w) { return CreateSetupPage(&w.folder, true); }},
        {"install-progress", [](InstallWizard& w) { return CreateSetupPage(&w.progress, true); }},
        {"install-finish", [](InstallWizard& w) { return CreateSetupPage(&w.finish, true); }},
    };
    for (const auto& page : pages) {
        m_check.SetScene(page.scene);
        const HWND hwnd = page.create(wizard);
        ASSERT_NE(nullptr, hwnd) << page.scene;
        kqtour::PaintAndShoot(hwnd, "setup-states", page.scene);
        DestroyWindow(hwnd);
    }

    const InstallTipLook look{83,
                              {41, 42, 43},
                              {86, 85, 84},
                              {81, 82, 87},
                              L"您选择的安装目录中已经运行了澜果视频秀，希望直接退出进行安装么？"};
    KQInstallTip tip(look);
    m_check.SetScene("install-question");
    ASSERT_NE(nullptr, tip.Create(nullptr));
    tip.ShowWindow(SW_SHOW);
    kqtour::PaintAndShoot(tip.m_hWnd, "setup-states", "install-question");
    tip.DestroyWindow();

    m_check.WriteAndExpectEmpty("setup-");
}

}  // namespace
