#pragma once
// The setup programs' windows as the tour's checks shoot them: each painted whole as
// "setup-states/<scene>.png" with the checking lists told its scene, then destroyed.

#include "GdiFitCheck.h"

#include "shared/KQInstallTip.h"
#include "shared/SetupFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace kqtour {

// A page made by `create`; `painted` sees it once it is painted.
template <typename Make, typename Painted>
void ShootSetupPage(GdiFitCheck& check, const std::string& scene, Make create, Painted painted) {
    check.SetScene(scene);
    const HWND hwnd = create();
    ASSERT_NE(nullptr, hwnd) << scene;
    check.MeasureContrast(true);
    PaintAndShoot(hwnd, "setup-states", scene);
    check.MeasureContrast(false);
    painted(hwnd);
    DestroyWindow(hwnd);
}

template <typename Make>
void ShootSetupPage(GdiFitCheck& check, const std::string& scene, Make create) {
    ShootSetupPage(check, scene, create, [](HWND) {});
}

// A progress page made by `create`, its bar (the page's one child) moved half way by the page's
// own message and shot so: its fill must be seen.
template <typename Make>
void ShootSetupProgress(GdiFitCheck& check, const std::string& scene, Make create) {
    ShootSetupPage(
        check, scene,
        [&] {
            const HWND page = create();
            if (page) SendMessageW(page, kMoveBarMessage, 5000, 0);
            return page;
        },
        [&](HWND page) {
            const HWND bar = GetWindow(page, GW_CHILD);
            ASSERT_NE(nullptr, bar) << scene;
            check.CheckBar(bar, 0.5);
        });
}

// The question box's words: its control and their colour.
inline constexpr int kQuestionControl = 2;
inline constexpr COLORREF kQuestionColour = RGB(73, 68, 89);

// The question box asking whether to end the running product.
inline void ShootSetupQuestion(GdiFitCheck& check, const std::string& scene, const InstallTipLook& look) {
    KQInstallTip tip(look);
    check.SetScene(scene);
    ASSERT_NE(nullptr, tip.Create(nullptr));
    tip.ShowWindow(SW_SHOW);
    check.MeasureContrast(true);
    PaintAndShoot(tip.m_hWnd, "setup-states", scene);
    check.MeasureContrast(false);
    // The box's own dark words must read over whatever its picture puts behind them.
    const HWND question = GetDlgItem(tip.m_hWnd, kQuestionControl);
    ASSERT_NE(nullptr, question) << scene;
    EXPECT_GE(LowestContrastBehind(question, kQuestionColour), 4.5) << scene << ": the question does not read";
    tip.DestroyWindow();
}

}  // namespace kqtour
