// The hall-style skinned dialog painted headless at 950 x 740: the back buffer, then every child
// copying its part of it, against a raw cairo blit of the same area in the same run. Also one
// notice-bar tick (its 30 ms timer's repaint). Prints the cost of each and the ratios.
//   skin_paint_bench [iterations]

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Win32Text.h"
#include "platform/Win32WindowCairo.h"
#include "skin/SkinButton.h"
#include "skin/SkinButtonNtf.h"
#include "skin/SkinButtonSudoku.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinManager.h"
#include "skin/SkinStatic.h"

namespace {

constexpr int kWidth = 950, kHeight = 740;

double MicrosPer(int iterations, const std::function<void()>& work)
{
    work();  // warm: pictures decoded, surfaces made
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) work();
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / iterations;
}

HWND MakeDialog()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"SkinBenchDialog";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"SkinBenchDialog", L"bench",
                           WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX | WS_THICKFRAME, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("FONTCONFIG_FILE", KQ_FONTS_CONF, 0);
    int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    RegisterStandardControls();
    SkinManager::CreateInstance(nullptr);
    SkinManager::GetInstance()->SetResourcePath(platform::ToWide(KQ_RESOURCES).c_str());
    SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");

    HWND hwnd = MakeDialog();
    KQSkinDialog dialog;
    dialog.SetCaptionHeight(40);
    dialog.SetBkColor(0x9F9F9F);
    dialog.SetTitleImageFile(L"SysMenu\\mainhead.png");
    dialog.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
    dialog.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
    dialog.SubclassWindow(hwnd);
    HDC back = dialog.GetMemDC();

    KQSkinButton buttons[6];
    for (int i = 0; i < 6; ++i) {
        buttons[i].Create(hwnd, 0, 100 + i);
        buttons[i].SetImageFiles(L"Button\\LoginBtn_01.png", L"Button\\LoginBtn_02.png", L"Button\\LoginBtn_03.png",
                                 nullptr);
        buttons[i].SetFont(nullptr, 14);
        buttons[i].SetText(L"按钮", 0xFFFFFF);
        buttons[i].SetParentBackground(1, back);
        buttons[i].MoveWindow(20 + 110 * i, 60, 100, 32);
    }
    KQSkinStatic labels[4];
    for (int i = 0; i < 4; ++i) {
        labels[i].Create(hwnd, 0, 200 + i);
        labels[i].SetParentBackground(1, back);
        labels[i].SetFont(nullptr, 12);
        labels[i].SetText(L"欢迎来到澜果网", 0x202020);
        labels[i].MoveWindow(20, 110 + 30 * i, 300, 24);
    }
    KQSkinEdit edit;
    edit.Create(hwnd, ES_PASSWORD, 300);
    edit.SetBkImageFile(L"edit\\password.png");
    edit.SetParentBackground(1, back);
    edit.MoveWindow(360, 110, 220, 28);
    KQSkinButtonNtf notice;
    notice.Create(hwnd, 0, 400);
    notice.SetBkImageFile(L"Button\\notice.png");
    notice.SetImageFiles(L"Button\\ntfclose_1.png", L"Button\\ntfclose_2.png", L"Button\\ntfclose_3.png", nullptr,
                         L"Button\\notification1.png", L"Button\\notification2.png");
    notice.SetParentBackground(1, back);
    notice.MoveWindow(20, 250, 900, 40);
    notice.SetText(L"系统公告:今晚八点开播", 0, 0xFFFFFF);
    KQSkinButtonSudoku grid;
    grid.Create(hwnd, 0, 500);
    grid.SetGrid(3, 1);
    grid.SetCellImageFiles(0, 0, L"Button\\service_1.png", L"Button\\service_2.png", L"Button\\service_3.png", nullptr);
    grid.SetCellImageFiles(1, 0, L"Button\\help_1.png", L"Button\\help_2.png", L"Button\\help_3.png", nullptr);
    grid.SetCellImageFiles(2, 0, L"Button\\feedback_1.png", L"Button\\feedback_2.png", L"Button\\feedback_3.png", nullptr);
    grid.SetParentBackground(1, back);
    grid.MoveWindow(700, 60, 192, 48);
    KQSkinListCtrlFamilyLive list;
    list.Create(hwnd, RECT{20, 300, 930, 720});
    list.SetParentBackground(1, back);
    for (int i = 0; i < 9; ++i) {
        list.AddItem(L"礼物", L"Other\\avatar.png", 100, L"Button\\exchange_bean_btn.png",
                     L"Button\\exchange_bean_btn_hover.png", L"Button\\exchange_bean_btn_active.png", 0);
    }

    double paint = MicrosPer(iterations, [&] {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    });
    double tick = MicrosPer(iterations, [&] {
        SendMessageW(notice, WM_TIMER, KQSkinButtonNtf::GetTimerId(), 0);
        UpdateWindow(hwnd);
    });

    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* fill = cairo_create(source);
    cairo_set_source_rgb(fill, 0.62, 0.62, 0.62);  // the dialog's grey: a source cairo cannot skip
    cairo_paint(fill);
    cairo_destroy(fill);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    double blit = MicrosPer(iterations, [&] {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(target);
    });
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);

    std::printf("full paint of the 950 x 740 dialog: %.1f us\n", paint);
    std::printf("notice-bar tick: %.1f us\n", tick);
    std::printf("raw cairo blit of 950 x 740: %.1f us\n", blit);
    std::printf("full paint / blit: %.1f\n", paint / blit);
    std::printf("notice tick / blit: %.2f\n", tick / blit);
    DestroyWindow(hwnd);
    SkinManager::DestroyInstance();
    return 0;
}
