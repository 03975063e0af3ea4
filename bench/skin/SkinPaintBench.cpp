// The hall-style skinned dialog painted headless at 950 x 740: the back buffer, then every child
// copying its part of it, against the same dialog drawn with plain cairo and pango in the same run
// (the same pictures, texts, places and filters, straight onto one surface; checked to give the
// same pixels, or the benchmark fails). Also one notice-bar tick (its 30 ms timer's repaint) and,
// for scale, a raw cairo blit of the whole area. Prints the cost of each and the ratios.
//   skin_paint_bench [iterations]

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PlainDialogPaint.h"
#include "RawCairoReplay.h"
#include "platform/Win32Gdi.h"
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

// The window, the plain surface and both blit surfaces take this size, and the pixel comparison
// needs the first two to match. The printed lines spell out 950 x 740 as text, so they have to be
// changed along with it.
constexpr int kWidth = 950, kHeight = 740;
constexpr uint32_t kDialogGrey = 0x9F9F9F;
// An odd count, so that the median is one of the measured rounds. It also splits the iterations:
// 200 of them give 40 per round.
constexpr int kRounds = 5;

// Where the controls stand, for the dialog and the plain paint alike.
RECT ButtonRect(int i) { return RECT{20 + 110 * i, 60, 120 + 110 * i, 92}; }
// Each label is 24 high with a gap of 6 below it; the last one covers y 200 to 224 and so ends
// above the notice bar at 250.
RECT LabelRect(int i) { return RECT{20, 110 + 30 * i, 320, 134 + 30 * i}; }
constexpr RECT kEdit{360, 110, 580, 138}, kNotice{20, 250, 920, 290}, kGrid{700, 60, 892, 108},
    kList{20, 300, 930, 720};
// Nine items make three full rows. The last row starts at 300 + 25 + 2 * 135 = 595 and its button
// ends at 595 + 90 + 32 = 717, just inside the list's bottom at 720.
constexpr int kListItems = 9;
const wchar_t* const kCells[3] = {L"Button\\service_1.png", L"Button\\help_1.png", L"Button\\feedback_1.png"};

// MoveWindow wants a width and a height, not the far corner. FALSE asks for no repaint, which is
// left to paintDialog.
void Move(HWND hwnd, const RECT& r) { MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE); }

// 0xRRGGBB of a COLORREF.
uint32_t Rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A control answers WM_GETFONT with null when no font was set on it; the stock GUI font then
// stands in, so the log is filled either way.
LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW log{};
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log);
    return log;
}

// Sets only what all the captions share. Alignment, ellipsis, wrapping and the extra clip keep the
// defaults of Text, vertical centring among them, until the caller changes them.
PlainDialogPaint::Text Caption(const std::wstring& text, PangoFontDescription* font, const RECT& rect,
                               uint32_t colour) {
    PlainDialogPaint::Text t;
    t.utf8 = platform::ToUtf8(text);
    t.font = font;
    t.rect = rect;
    t.colour = colour;
    return t;
}

// Returns the mean time of one run in microseconds. The work runs once more than asked, as the
// first run is not timed. The count must be at least 1, because it is the divisor.
double MicrosPer(int iterations, const std::function<void()>& work) {
    work();  // warm: pictures decoded, surfaces made
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) work();
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / iterations;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; five values give
// the third smallest, and an even count would give the upper of the middle two.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The class has only the default procedure; the skinned behaviour comes when main subclasses the
// window. It is created visible, since UpdateWindow paints nothing in a hidden one.
HWND MakeDialog() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"SkinBenchDialog";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"SkinBenchDialog", L"bench",
                           WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX | WS_THICKFRAME, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// Builds the skinned dialog, draws the same scene plainly, compares the two and only then
// measures. The exit code is 1 when the pixels differ, whatever the timings are.
int main(int argc, char** argv) {
    // The last argument 0 keeps a value already in the environment. This has to come before any
    // text is laid out, because fontconfig reads the variable when it initialises.
    setenv("FONTCONFIG_FILE", KQ_FONTS_CONF, 0);
    // Text that is not a number becomes 0 in atoi and is then raised to 1, so the later divisions
    // are by at least one.
    int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    RegisterStandardControls();
    SkinManager::CreateInstance(nullptr);
    // The configuration and the pictures go by relative names, so the resource path is set before
    // any of them is asked for.
    SkinManager::GetInstance()->SetResourcePath(platform::ToWide(KQ_RESOURCES).c_str());
    SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");

    HWND hwnd = MakeDialog();
    KQSkinDialog dialog;
    dialog.SetCaptionHeight(40);
    // The same grey as kDialogGrey. Its three bytes are equal, so it reads the same as a COLORREF
    // and as 0xRRGGBB.
    dialog.SetBkColor(0x9F9F9F);
    dialog.SetTitleImageFile(L"SysMenu\\mainhead.png");
    dialog.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
    dialog.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
    dialog.SubclassWindow(hwnd);
    // Taken once, after the subclassing, and handed to every control below as its parent
    // background, so it must stay valid for as long as they paint.
    HDC back = dialog.GetMemDC();

    KQSkinButton buttons[6];
    for (int i = 0; i < 6; ++i) {
        buttons[i].Create(hwnd, 0, 100 + i);
        buttons[i].SetImageFiles(L"Button\\LoginBtn_01.png", L"Button\\LoginBtn_02.png", L"Button\\LoginBtn_03.png",
                                 nullptr);
        buttons[i].SetFont(nullptr, 14);
        buttons[i].SetText(L"按钮", 0xFFFFFF);
        buttons[i].SetParentBackground(1, back);
        Move(buttons[i], ButtonRect(i));
    }
    KQSkinStatic labels[4];
    for (int i = 0; i < 4; ++i) {
        labels[i].Create(hwnd, 0, 200 + i);
        labels[i].SetParentBackground(1, back);
        labels[i].SetFont(nullptr, 12);
        labels[i].SetText(L"欢迎来到澜果网", 0x202020);
        Move(labels[i], LabelRect(i));
    }
    KQSkinEdit edit;
    // The field is given no text, so the plain scene has only its frame and its colour to match.
    edit.Create(hwnd, ES_PASSWORD, 300);
    edit.SetBkImageFile(L"edit\\password.png");
    edit.SetParentBackground(1, back);
    Move(edit, kEdit);
    KQSkinButtonNtf notice;
    notice.Create(hwnd, 0, 400);
    notice.SetBkImageFile(L"Button\\notice.png");
    notice.SetImageFiles(L"Button\\ntfclose_1.png", L"Button\\ntfclose_2.png", L"Button\\ntfclose_3.png", nullptr,
                         L"Button\\notification1.png", L"Button\\notification2.png");
    notice.SetParentBackground(1, back);
    Move(notice, kNotice);
    // The same text is written out again for the width measurement and for the plain caption; all
    // three must agree or the comparison fails.
    notice.SetText(L"系统公告:今晚八点开播", 0, 0xFFFFFF);
    KQSkinButtonSudoku grid;
    grid.Create(hwnd, 0, 500);
    grid.SetGrid(3, 1);
    // The normal pictures come from kCells, which the plain paint reads too, so both show the same
    // three cells.
    grid.SetCellImageFiles(0, 0, kCells[0], L"Button\\service_2.png", L"Button\\service_3.png", nullptr);
    grid.SetCellImageFiles(1, 0, kCells[1], L"Button\\help_2.png", L"Button\\help_3.png", nullptr);
    grid.SetCellImageFiles(2, 0, kCells[2], L"Button\\feedback_2.png", L"Button\\feedback_3.png", nullptr);
    grid.SetParentBackground(1, back);
    Move(grid, kGrid);
    KQSkinListCtrlFamilyLive list;
    list.Create(hwnd, kList);
    list.SetParentBackground(1, back);
    // The items are all alike, which lets the scene repeat one item's draws and change only the
    // place.
    for (int i = 0; i < kListItems; ++i) {
        list.AddItem(L"礼物", L"Other\\avatar.png", 100, L"Button\\exchange_bean_btn.png",
                     L"Button\\exchange_bean_btn_hover.png", L"Button\\exchange_bean_btn_active.png", 0);
    }

    // InvalidateRect only marks the window as dirty. UpdateWindow sends the paint message at once
    // instead of leaving it to a message loop, so the painting falls inside the timed call.
    auto paintDialog = [&] {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    };
    paintDialog();

    // The same dialog with plain cairo and pango. Pictures and fonts are set up once, as a program
    // drawing by hand would hold them.
    SkinManager& skins = *SkinManager::GetInstance();
    PlainDialogPaint plain(kWidth, kHeight);
    const PlainDialogPaint::Picture title = plain.Take(skins.GetImage(L"SysMenu\\mainhead.png"));
    // Only the normal-state picture of each button is taken, the first of the files set above, as
    // nothing here hovers over or presses a control.
    const PlainDialogPaint::Picture minimise = plain.Take(skins.GetImage(L"SysBtn\\min_1_1.png"));
    const PlainDialogPaint::Picture close = plain.Take(skins.GetImage(L"SysBtn\\close_0_1.png"));
    const PlainDialogPaint::Picture button = plain.Take(skins.GetImage(L"Button\\LoginBtn_01.png"));
    const PlainDialogPaint::Picture password = plain.Take(skins.GetImage(L"edit\\password.png"));
    const PlainDialogPaint::Picture noticeBar = plain.Take(skins.GetImage(L"Button\\notice.png"));
    const PlainDialogPaint::Picture noticeClose = plain.Take(skins.GetImage(L"Button\\ntfclose_1.png"));
    PlainDialogPaint::Picture cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = plain.Take(skins.GetImage(kCells[i]));
    const PlainDialogPaint::Picture avatar = plain.Take(skins.GetImage(L"Other\\avatar.png"));
    const PlainDialogPaint::Picture exchange = plain.Take(skins.GetImage(L"Button\\exchange_bean_btn.png"));
    // The fonts are read back from the controls rather than written down again, so the plain text
    // follows whatever face, weight and height SetFont really chose.
    const LOGFONTW buttonLog = FontOf(buttons[0]), labelLog = FontOf(labels[0]), noticeLog = FontOf(notice);
    // The height is passed on with its sign: in a LOGFONT a negative one is the em height and a
    // positive one the cell height, so the list's 17 below is a cell height.
    PangoFontDescription* buttonFont = plain.Font(buttonLog.lfFaceName, buttonLog.lfWeight, buttonLog.lfHeight);
    PangoFontDescription* labelFont = plain.Font(labelLog.lfFaceName, labelLog.lfWeight, labelLog.lfHeight);
    PangoFontDescription* noticeFont = plain.Font(noticeLog.lfFaceName, noticeLog.lfWeight, noticeLog.lfHeight);
    PangoFontDescription* listFont = plain.Font(buttonLog.lfFaceName, buttonLog.lfWeight, 17);  // the skin's face
    const std::string noticeText = platform::ToUtf8(L"系统公告:今晚八点开播");

    // Draws from back to front, so the order of the steps decides the pixels. It captures by
    // reference: the painter, pictures and fonts must outlive each call.
    auto scene = [&](cairo_t* cr) {
        // The dialog: its grey, the title stretched smoothly over the caption, the caption buttons.
        plain.Fill(cr, RECT{0, 0, kWidth, kHeight}, kDialogGrey);
        plain.Halftone(cr, title, RECT{0, 0, kWidth, title.height});
        // The close picture's size places both caption buttons. With one 40 wide, the minimise
        // button spans x 870 to 909 and the close button 910 to 949. The height serves as the
        // bottom edge below a top of 2, so both pictures are scaled slightly.
        const int w = close.width, h = close.height;
        plain.DrawPicture(cr, minimise, RECT{kWidth - 2 * w, 2, kWidth - w - 1, h}, true);
        plain.DrawPicture(cr, close, RECT{kWidth - w, 2, kWidth - 1, h}, true);
        for (int i = 0; i < 6; ++i) {
            const RECT r = ButtonRect(i);
            // A child window cannot draw outside itself; the clip gives each control's part of the
            // scene the same limit.
            plain.Clip(cr, r);
            plain.DrawPicture(cr, button, r, false);
            PlainDialogPaint::Text text = Caption(L"按钮", buttonFont, r, 0xFFFFFF);
            text.centre = text.ellipsis = true;
            plain.DrawText(cr, text);
            plain.Unclip(cr);
        }
        for (int i = 0; i < 4; ++i) {
            const RECT r = LabelRect(i);
            plain.Clip(cr, r);
            PlainDialogPaint::Text text = Caption(L"欢迎来到澜果网", labelFont, r, 0x202020);
            // Labels start at the top and may wrap, unlike the other captions, which are centred
            // vertically on one line.
            text.vcentre = false;
            text.wrap = true;
            plain.DrawText(cr, text);
            plain.Unclip(cr);
        }
        // The password field: its frame, under the field's window colour.
        plain.Clip(cr, kEdit);
        plain.Halftone(cr, password, kEdit);
        // This covers the whole picture just drawn. Taking that draw out would leave the pixels as
        // they are but make the plain time too short for a fair ratio.
        plain.Fill(cr, kEdit, 0xFFFFFF);
        plain.Unclip(cr);
        // The notice bar: its picture, the close button centred in its right end, the text running in
        // from the right between margins of 60.
        plain.Clip(cr, kNotice);
        plain.DrawPicture(cr, noticeBar, kNotice, false);
        // Centres the close button in a square as wide as the bar is high. With a bar 40 high and
        // a button 16 by 16, x is 920 - 28 = 892 and y is 250 + 12 = 262, which leaves 12 on each
        // side.
        const int closeX = kNotice.right - (noticeBar.height + noticeClose.width) / 2;
        plain.DrawPictureAt(cr, noticeClose, closeX, kNotice.top + (noticeBar.height - noticeClose.height) / 2, false);
        const int textWidth = plain.TextWidth(noticeText, noticeFont);
        // The text starts at 920 - 60 = 860, which is also the right edge of its clip below: the
        // place before any timer tick has moved it.
        const int textLeft = kNotice.right - 60;
        PlainDialogPaint::Text running =
            Caption(L"系统公告:今晚八点开播", noticeFont,
                    RECT{textLeft, kNotice.top, textLeft + textWidth, kNotice.bottom}, 0xFFFFFF);
        running.clip = RECT{kNotice.left + 60, kNotice.top, kNotice.right - 60, kNotice.bottom};
        plain.DrawText(cr, running);
        plain.Unclip(cr);
        // The grid: its cells side by side at their own sizes.
        plain.Clip(cr, kGrid);
        // The step adds the width of the cell just drawn before i moves on; the other way round it
        // would use the next cell's width and read past the array after the last.
        for (int i = 0, x = kGrid.left; i < 3; x += cells[i].width, ++i)
            plain.DrawPicture(cr, cells[i], RECT{x, kGrid.top, x + cells[i].width, kGrid.top + cells[i].height}, false);
        plain.Unclip(cr);
        // The list: three columns 260 apart, rows 135 apart; each item its picture, its button tiled
        // over 125 x 32, its name, the price's label and the price; a border.
        plain.Clip(cr, kList);
        for (int i = 0; i < kListItems; ++i) {
            // Column and row come from the remainder and the whole quotient. Item 4 is in column 1
            // of row 1, so x = 20 + 30 + 260 = 310 and y = 300 + 25 + 135 = 460.
            const int x = kList.left + 30 + i % 3 * 260, y = kList.top + 25 + i / 3 * 135;
            plain.DrawPictureAt(cr, avatar, x, y + 40, true);
            plain.Tile(cr, exchange, x + 90, y + 90, 125, 32);
            PlainDialogPaint::Text name = Caption(L"礼物", listFont, RECT{x, y + 15, x + 100, y + 35}, 0);
            PlainDialogPaint::Text label = Caption(L"兑换价:", listFont, RECT{x + 90, y + 40, x + 190, y + 60}, 0);
            PlainDialogPaint::Text price = Caption(L"100游戏币", listFont, RECT{x + 90, y + 62, x + 390, y + 82}, 0);
            // The list holds pointers, so the flag is set on the captions themselves and not on
            // copies.
            for (PlainDialogPaint::Text* t : {&name, &label, &price}) {
                t->ellipsis = true;
                plain.DrawText(cr, *t);
            }
        }
        // The value is in COLORREF order with red in the lowest byte, so Rgb turns it into
        // 0x4D4B62.
        const uint32_t border = Rgb(0x624B4D);
        // A RECT's right and bottom lie just outside it; the last column and row inside the list
        // are 929 and 719.
        const int right = kList.right - 1, bottom = kList.bottom - 1;
        plain.Line(cr, kList.left, kList.top, right, kList.top, border);
        plain.Line(cr, kList.left, bottom, right, bottom, border);
        plain.Line(cr, kList.left, kList.top, kList.left, kList.bottom, border);
        plain.Line(cr, right, kList.top, right, kList.bottom, border);
        plain.Unclip(cr);
    };
    plain.Draw(scene);
    cairo_surface_t* shown = platform::window::WindowSurface(hwnd);
    // Compared before the tick loop below, because the scene knows the notice text only at its
    // starting place.
    const long differing = kite2dbench::DifferingPixels(shown, plain.Target());
    // The variable is a path prefix: "out" gives out-dialog.png and out-plain.png. They are
    // written whether or not the pixels agree.
    if (getenv("SKIN_BENCH_PNG")) {
        cairo_surface_write_to_png(shown, (std::string(getenv("SKIN_BENCH_PNG")) + "-dialog.png").c_str());
        cairo_surface_write_to_png(plain.Target(), (std::string(getenv("SKIN_BENCH_PNG")) + "-plain.png").c_str());
    }
    // The window's surface is released here, while Target() lends the painter's own, which must
    // not be destroyed by the caller.
    cairo_surface_destroy(shown);
    // The two take turns, so that a change in the machine's load falls on both alike.
    std::vector<double> paints, plains;
    // With 200 iterations each turn times 40 paints of either kind. Fewer than five still give one
    // timed paint per turn.
    for (int round = 0; round < kRounds; ++round) {
        paints.push_back(MicrosPer(std::max(1, iterations / kRounds), paintDialog));
        plains.push_back(MicrosPer(std::max(1, iterations / kRounds), [&] { plain.Draw(scene); }));
    }
    const double paint = Median(paints), plainPaint = Median(plains);

    // Sends the timer message directly instead of waiting for the timer; UpdateWindow then paints
    // at once what the tick made dirty.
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
    // SOURCE replaces the target's pixels without blending, which keeps this a plain copy to
    // measure the others against.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    double blit = MicrosPer(iterations, [&] {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        // Completes any pending drawing, so that its cost is counted in this run.
        cairo_surface_flush(target);
    });
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);

    std::printf("full paint of the 950 x 740 dialog: %.1f us\n", paint);
    std::printf("the same dialog with plain cairo and pango: %.1f us (%ld pixels differ)\n", plainPaint, differing);
    std::printf("full paint / plain cairo: %.2f (medians of %d turns each)\n", paint / plainPaint, kRounds);
    std::printf("notice-bar tick: %.1f us\n", tick);
    std::printf("raw cairo blit of 950 x 740: %.1f us (full paint / blit: %.1f; notice tick / blit: %.2f)\n", blit,
                paint / blit, tick / blit);
    // The window goes while the control objects attached to it still exist, and the skin manager
    // after it. The reference skins must not be used from here on.
    DestroyWindow(hwnd);
    SkinManager::DestroyInstance();
    // Checked after the printing, so the timings are shown even when the run fails.
    if (differing != 0) {
        std::printf("the plain paint does not draw what the dialog drew\n");
        return 1;
    }
    return 0;
}
