// The tour's two checking lists over the web windows (texts out of their boxes, pictures off their
// size): the poker and the market window, made in-process with the programs' looks and skin on the
// headless window layer, each painted whole and kept as a shot ("web-states/<scene>.png"). Without
// a display no browser view is made; the skin draws all the rest. The lists go to "checks/web-*"
// of the tour; either one non-empty fails.
#include "GdiFitCheck.h"
#include "GdiFixture.h"

#include "WebWindowLooks.h"
#include "WebWindowStart.h"

#include "platform/Win32Kernel.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The web window ends the process with 0 when it goes, and this thread's windows go when the
// thread ends: the process then ends with the tests' verdict instead.
void EndWithTheVerdict() { _exit(::testing::UnitTest::GetInstance()->Passed() ? 0 : 1); }

TEST(TourWebCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    platform::AddExitHook(EndWithTheVerdict);
    gditest::PinFonts();
    kqtour::GdiFitCheck check{{KQ_PRODUCT_BIN_NARROW "/Resources/Skin0/", KQ_PRODUCT_BIN_NARROW "/Resources/"}};
    LoadWebWindowSkin(L"" KQ_PRODUCT_BIN_NARROW "/Resources/");
    const struct {
        const char* scene;
        const WebWindowLook& look;
        DWORD style;
    } windows[] = {{"poker", kPokerLook, kPokerStyle}, {"market", kMarketLook, 0}};
    for (const auto& window : windows) {
        check.SetScene(window.scene);
        // Lives to the process's end, whose verdict it would otherwise decide.
        auto* dialog = new KQWebBrowserDlg(window.look, WebPageRequest{});
        ASSERT_TRUE(ShowWebWindow(*dialog, window.style, SW_SHOWNORMAL)) << window.scene;
        kqtour::PaintAndShoot(dialog->m_hWnd, "web-states", window.scene);
    }
    check.WriteAndExpectEmpty("web-");
}

}  // namespace
