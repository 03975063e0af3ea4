// The tour's two checking lists over the installer (texts out of their boxes, pictures off their
// size): its four pages and its question box, built in-process on the headless window layer and
// each painted whole and kept as a shot ("setup-states/<scene>.png"). The lists go to
// "checks/setup-*" of the tour; either one non-empty fails.
#include "GdiFixture.h"
#include "SetupShots.h"
#include "SetupHome.h"

#include "install/InstallPages.h"
#include "install/InstallState.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Window.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace {

class TourSetupCheck : public ::testing::Test {
protected:
    void SetUp() override {
        gditest::PinFonts();
        m_check.CheckContrast();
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
    InstallWizard& w = Wizard();
    kqtour::ShootSetupPage(m_check, "install-licence", [&] { return CreateSetupPage(&w.licence, true); });
    kqtour::ShootSetupPage(m_check, "install-folder", [&] { return CreateSetupPage(&w.folder, true); });
    kqtour::ShootSetupProgress(m_check, "install-progress", [&] { return CreateSetupPage(&w.progress, true); });
    kqtour::ShootSetupPage(m_check, "install-finish", [&] { return CreateSetupPage(&w.finish, true); });
    kqtour::ShootSetupQuestion(m_check, "install-question",
                               {83,
                                {41, 42, 43},
                                {86, 85, 84},
                                {81, 82, 87},
                                L"您选择的安装目录中已经运行了澜果视频秀，希望直接退出进行安装么？"});
    m_check.WriteAndExpectEmpty("setup-");
}

}  // namespace
