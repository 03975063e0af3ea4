// The tour's two checking lists over the uninstaller (texts out of their boxes, pictures off their
// size): its confirm, progress and finish pages and its question box, built in-process on the
// headless window layer, each painted whole and kept as a shot ("setup-states/<scene>.png"). The
// lists go to "checks/uninstall-*" of the tour; either one non-empty fails.
#include "GdiFixture.h"
#include "SetupShots.h"

#include "uninstall/UninstallPages.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Window.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace {

class TourUninstallCheck : public ::testing::Test {
protected:
    void SetUp() override {
        gditest::PinFonts();
        m_check.CheckContrast();
        RegisterStandardControls();
        RegisterUninstallTemplates();
        KQInstallTip::IDD = kConfirmTemplate;
        SkinManager::CreateInstance(nullptr);
    }
    void TearDown() override { SkinManager::DestroyInstance(); }

    kqtour::GdiFitCheck m_check;
};

TEST_F(TourUninstallCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    UninstallWizard& w = Wizard();
    kqtour::ShootSetupPage(m_check, "uninstall-confirm", [&] { return CreateSetupPage(&w.confirm, true); });
    kqtour::ShootSetupProgress(m_check, "uninstall-progress", [&] { return CreateSetupPage(&w.progress, true); });
    // Started outside a product folder, the finish page says that nothing was removed.
    kqtour::ShootSetupPage(m_check, "uninstall-finish", [&] { return CreateSetupPage(&w.finish, true); });
    kqtour::ShootSetupQuestion(
        m_check, "uninstall-question",
        {221, {203, 204, 205}, {224, 223, 222}, {208, 207, 206}, L"您已经运行了澜果视频秀，希望直接退出进行卸载么？"});
    m_check.WriteAndExpectEmpty("uninstall-");
}

}  // namespace
