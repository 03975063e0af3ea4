/*
 * Holds the dialog's layout in dialog units and converts it to pixels once, when the template is
 * first registered. The conversion turns the font's point size into a pixel height, creates and
 * measures that font, then scales the frame and its controls by the result. KQUpdateDlg registers
 * the template before it creates the dialog by the same id.
 */
#include "update/UpdateDialogTemplate.h"

#include <mutex>

#include "platform/Win32Dialog.h"

namespace {

// Marks the two fixed captions, which the dialog never addresses.
constexpr int kNoId = -1;
constexpr int kFontPoints = 8;
constexpr int kScreenDpi = 96;

// Coordinates in dialog units, and the font size in points, as a resource template gives them.
const DialogTemplate kDialogUnits{
    nullptr,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    209,
    46,
    L"MS Shell Dlg",
    kFontPoints,
    {
        {WC_STATICW, L"当前文件:", kNoId, SS_LEFT | WS_VISIBLE, 0, 5, 9, 36, 8},
        {WC_STATICW, L"update.xml", IDC_CURRENT_FILE, SS_LEFT | WS_VISIBLE, 0, 43, 9, 141, 8},
        {WC_STATICW, L"100%", IDC_FILE_PERCENT, SS_RIGHT | WS_VISIBLE, 0, 188, 9, 20, 8},
        {WC_STATICW, L"总体进度:", kNoId, SS_LEFT | WS_VISIBLE, 0, 5, 28, 36, 8},
        {PROGRESS_CLASSW, L"", IDC_OVERALL_BAR, WS_VISIBLE, 0, 43, 25, 142, 14},
        {WC_STATICW, L"100%", IDC_OVERALL_PERCENT, SS_RIGHT | WS_VISIBLE, 0, 188, 28, 20, 8},
    }};

struct BaseUnits {
    int x;
    int y;
};

// As the dialog manager measures a font: the average width of the Latin letters, rounded, and the
// font's height.
BaseUnits BaseUnitsOf(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(dc, kLetters, 52, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The old font goes back in before the context is deleted, so the caller's font is no longer
    // selected when the caller deletes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Over 52 letters, the extent divided by 26 is twice the average width; adding 1 and halving
    // rounds it. An extent of 311 gives 11, then 6.
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// value x numerator / denominator, rounded half away from zero.
int Scale(int value, int numerator, int denominator) {
    // Doubling both sides allows half a unit to be added in whole numbers: 8 points at 96 dpi give
    // (1536 + 72) / 144 = 11.
    return (2 * value * numerator + denominator) / (2 * denominator);
}

DialogTemplate InPixels(const DialogTemplate& units) {
    DialogTemplate pixels = units;
    // A negative height asks for the character height without internal leading, as point sizes are
    // meant; 8 points become -11.
    pixels.fontHeight = -Scale(units.fontHeight, kScreenDpi, 72);
    HFONT font =
        CreateFontW(pixels.fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, units.fontFace);
    const BaseUnits base = BaseUnitsOf(font);
    DeleteObject(font);
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. With a base of 6 by 13, the 209 by 46 frame becomes 314 by 75 pixels.
    auto scaleX = [&](int x) { return Scale(x, base.x, 4); };
    auto scaleY = [&](int y) { return Scale(y, base.y, 8); };
    pixels.x = scaleX(units.x);
    pixels.y = scaleY(units.y);
    pixels.cx = scaleX(units.cx);
    pixels.cy = scaleY(units.cy);
    for (DialogItemTemplate& item : pixels.items) {
        item.x = scaleX(item.x);
        item.y = scaleY(item.y);
        item.cx = scaleX(item.cx);
        item.cy = scaleY(item.cy);
    }
    return pixels;
}

}  // namespace

void RegisterUpdateDialogTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Static, so the registered pointer stays valid after this call returns.
        static const DialogTemplate pixels = InPixels(kDialogUnits);
        platform::controls::RegisterDialogTemplate(IDD_KQUPDATE_DIALOG, &pixels);
    });
}
