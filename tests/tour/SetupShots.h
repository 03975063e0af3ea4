#pragma once
// The setup programs' windows as the tour's checks shoot them: each painted whole as
// "setup-states/<scene>.png" with the checking lists told its scene, then destroyed.

#include "GdiFitCheck.h"

#include "shared/KQInstallTip.h"

#include <gtest/gtest.h>

#include <string>

namespace kqtour {

// A page made by `create`.
template <typename Make>
void ShootSetupPage(GdiFitCheck& check, const std::string& scene, Make create) {
    check.SetScene(scene);
    const HWND hwnd = create();
    ASSERT_NE(nullptr, hwnd) << scene;
    PaintAndShoot(hwnd, "setup-states", scene);
    DestroyWindow(hwnd);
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
    PaintAndShoot(tip.m_hWnd, "setup-states", scene);
    // The box's own dark words must read over whatever its picture puts behind them.
    const HWND question = GetDlgItem(tip.m_hWnd, kQuestionControl);
    ASSERT_NE(nullptr, question) << scene;
    EXPECT_GE(LowestContrastBehind(question, kQuestionColour), 4.5) << scene << ": the question does not read";
    tip.DestroyWindow();
}

}  // namespace kqtour
