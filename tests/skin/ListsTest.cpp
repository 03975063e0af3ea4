// The notice bar, the grid, the drawer, the list control and its scroll bar, and what every
// control gives back when its dialog goes.
#include <utility>
#include <vector>

#include "ControlsFixture.h"
#include "skin/ProgressDiy.h"
#include "skin/SkinButton.h"
#include "skin/SkinButtonNtf.h"
#include "skin/SkinButtonSlide.h"
#include "skin/SkinButtonSudoku.h"
#include "skin/SkinEdit.h"
#include "skin/SkinHyperLink.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinStatic.h"

using namespace skintest;
using testwin::Log;

namespace {

// Sends WM_TIMER directly, so a test counts ticks itself instead of waiting for the clock, and
// each tick is handled by the time the call returns.
void Tick(HWND hwnd, UINT_PTR id = 0) { SendMessageW(hwnd, WM_TIMER, id, 0); }

// The list as the owner of its bar: records the bar's notifications before its own handling.
class RecordingList : public KQSkinListCtrlFamilyLive {
public:
    BEGIN_MSG_MAP(RecordingList)
    MESSAGE_HANDLER(WM_VSCROLL, OnScroll)
    CHAIN_MSG_MAP(KQSkinListCtrlFamilyLive)
    END_MSG_MAP()
    LRESULT OnScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
        scrolls.push_back({wParam, lParam});
        // Leaving the message unhandled sends it on to the chained map; otherwise the scrolls
        // would be recorded without the list acting on them.
        handled = FALSE;
        return 0;
    }
    std::vector<std::pair<WPARAM, LPARAM>> scrolls;
};

}  // namespace

TEST_F(ControlsTest, TheNoticeBarPlacesItsButtonsScrollsAndReportsEachClickOnce) {
    KQSkinButtonNtf bar;
    ASSERT_TRUE(bar.Create(m_dialog, 0, 201));
    ASSERT_TRUE(bar.SetBkImageFile(skinPicture("ntf.png", 300, 30, kBlue).c_str()));
    ASSERT_TRUE(bar.SetImageFiles(skinPicture("x0.png", 20, 20, kRed).c_str(),
                                  skinPicture("x1.png", 20, 20, kGreen).c_str(), L"x1.png", nullptr, L"x0.png",
                                  L"x1.png"));
    // The size asked for is 0 x 0; the bar takes the width of its background picture instead.
    bar.MoveWindow(0, 30, 0, 0);
    RECT client;
    bar.GetClientRect(&client);
    EXPECT_EQ(client.right, 300) << "the background's size";
    // On the 300 x 30 bar the 20-pixel close picture sits 5 pixels from the right edge, 300 - 20 -
    // 5 = 275, and 5 from the top. The side button covers columns 230 to 261 and rows 10 to 19.
    RECT close = bar.GetCloseRect(), side = bar.GetSideRect();
    EXPECT_EQ(close.left, 275);
    EXPECT_EQ(close.top, 5);
    EXPECT_EQ(close.right, 295);
    EXPECT_EQ(side.left, 230);
    EXPECT_EQ(side.top, 10);
    EXPECT_EQ(side.right - side.left, 32);
    EXPECT_EQ(side.bottom - side.top, 10);

    // Each click once; a release outside counts nothing.
    Mouse(bar, WM_LBUTTONDOWN, 280, 10);
    Mouse(bar, WM_LBUTTONUP, 281, 11);
    // Taking a click also clears it, so the second call gives 0.
    EXPECT_EQ(bar.TakeButtonClick(), 1);
    EXPECT_EQ(bar.TakeButtonClick(), 0);
    Mouse(bar, WM_LBUTTONDOWN, 280, 10);
    Mouse(bar, WM_LBUTTONUP, 100, 10);
    EXPECT_EQ(bar.TakeButtonClick(), 0);
    EXPECT_EQ(bar.TakeSideButtonClick(), 0);
    bar.ShowSideButton(1);
    Mouse(bar, WM_LBUTTONDOWN, 240, 15);
    Mouse(bar, WM_LBUTTONUP, 240, 15);
    EXPECT_EQ(bar.TakeSideButtonClick(), 1);
    EXPECT_EQ(bar.TakeButtonClick(), 0);

    // One pixel per tick; back to 0 once past text width + background width - 240.
    bar.SetText(L"x", 0, RGB(255, 255, 255));
    for (int i = 0; i < 5; ++i) Tick(bar);
    EXPECT_EQ(bar.GetScrollOffset(), 5);
    UpdateWindow(m_dialog);
    // Without a restart 205 ticks would read 205. For one letter the limit is its width + 300 -
    // 240, a little over 60, so a value under 100 shows that the offset went back.
    for (int i = 0; i < 200; ++i) {
        Tick(bar);
        UpdateWindow(m_dialog);
    }
    EXPECT_LT(bar.GetScrollOffset(), 100) << "restarted";
    EXPECT_TRUE(KillTimer(bar, KQSkinButtonNtf::GetTimerId())) << "the 30 ms timer runs under its id";
}

TEST_F(ControlsTest, TheGridSelectsLaysOutAndRefusesCellsOutsideIt) {
    KQSkinButtonSudoku grid;
    ASSERT_TRUE(grid.Create(m_dialog, 0, 202));
    // Wider than the cells, which cover 60 x 40, so that (100, 5) below is in the window but in no
    // cell.
    grid.MoveWindow(0, 30, 120, 60);
    grid.SetGrid(3, 2);
    std::wstring n = skinPicture("g0.png", 20, 20, kRed), h = skinPicture("g1.png", 20, 20, kGreen),
                 p = skinPicture("g2.png", 20, 20, kBlue);
    // A 3 x 2 grid has columns 0 to 2 and rows 0 to 1, so a column of 3, a row of 2 and either at
    // -1 give 0.
    struct Cell {
        int column, row;
        int result;
    } cells[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {3, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const Cell& c : cells) {
        EXPECT_EQ(grid.SetCellImageFiles(c.column, c.row, n.c_str(), h.c_str(), p.c_str(), nullptr), c.result)
            << c.column << "," << c.row;
    }
    RECT third = grid.GetCellRect(2, 0), below = grid.GetCellRect(0, 1);
    EXPECT_EQ(third.left, 40);
    EXPECT_EQ(below.top, 20) << "the second row one cell lower";
    // Without selected pictures no cell ever looks selected; the first cell is the selected one.
    EXPECT_EQ(pixel(grid, 5, 5), Argb(kRed));
    Mouse(grid, WM_LBUTTONDOWN, 45, 5);
    EXPECT_EQ(pixel(grid, 45, 5), Argb(kBlue));
    Mouse(grid, WM_LBUTTONUP, 45, 5);
    int column = -1, row = -1;
    grid.GetCurCell(column, row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 0);
    Mouse(grid, WM_LBUTTONDOWN, 100, 5);  // beyond the cells
    grid.GetCurCell(column, row);
    EXPECT_EQ(column, 2) << "a point outside every cell leaves the current one";
    Mouse(grid, WM_LBUTTONUP, 100, 5);
    // A move alone makes a cell current: 25 / 20 is row 1, and green is its hover picture.
    Mouse(grid, WM_MOUSEMOVE, 5, 25);
    grid.GetCurCell(column, row);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(pixel(grid, 5, 25), Argb(kGreen));
}

TEST_F(ControlsTest, TheDrawerSlidesInTwentyPixelStepsAndStopsAtEachEnd) {
    KQSkinButtonSlide drawer;
    ASSERT_TRUE(drawer.Create(m_dialog, 0, 203));
    drawer.MoveWindow(0, 30, 300, 130);
    // The pointer on the strip sends the drawer out and its leaving brings it back, 20 pixels a
    // tick: nine ticks make 180, and the tenth changes nothing.
    Mouse(drawer, WM_MOUSEMOVE, 290, 50);  // the right strip
    std::vector<int> out;
    for (int i = 0; i < 10; ++i) {
        Tick(drawer);
        out.push_back(drawer.GetOffset());
    }
    EXPECT_EQ(out, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 180}));
    Mouse(drawer, WM_MOUSELEAVE, 0, 0);
    std::vector<int> back;
    for (int i = 0; i < 10; ++i) {
        Tick(drawer);
        back.push_back(drawer.GetOffset());
    }
    EXPECT_EQ(back, (std::vector<int>{160, 140, 120, 100, 80, 60, 40, 20, 0, 0}));
}

TEST_F(ControlsTest, TheListLaysOutCellsAndShowsItsBarOnlyWhenRowsDoNotFit) {
    KQSkinListCtrlFamilyLive list;
    ASSERT_NE(list.Create(m_dialog, RECT{0, 0, 380, 300}), nullptr);
    std::wstring button = skinPicture("b.png", 125, 32, kRed), pressed = skinPicture("bp.png", 125, 32, kBlue);
    for (int i = 0; i < 4; ++i)
        list.AddItem(L"item", nullptr, 100, button.c_str(), button.c_str(), pressed.c_str(), i == 3 ? 2 : 0);
    // Cells step by 260 across and 135 down from (30, 25), and the button lies 90 in from the
    // cell's corner both ways. The third cell starts at 550 although the list is only 380 wide:
    // three columns are laid out all the same.
    int lefts[] = {30 + 90, 290 + 90, 550 + 90, 30 + 90};
    int tops[] = {25 + 90, 25 + 90, 25 + 90, 160 + 90};
    for (int i = 0; i < 4; ++i) {
        RECT r = list.GetButtonRect(i);
        EXPECT_EQ(r.left, lefts[i]) << i;
        EXPECT_EQ(r.top, tops[i]) << i;
        EXPECT_EQ(r.right - r.left, 125);
    }
    UpdateWindow(m_dialog);
    EXPECT_FALSE(list.ScrollBar().IsVisible()) << "two rows fit in 300 pixels";
    // (130, 120) lies in the first button, which starts at (120, 115), and (130, 255) in the
    // fourth's place, which starts at (120, 250).
    EXPECT_EQ(pixel(list, 130, 120), Argb(kRed)) << "quantity 0 shows the button";
    EXPECT_NE(pixel(list, 130, 255), Argb(kRed)) << "quantity 2 shows its text instead";

    // Pressed on a button, released elsewhere in the list: no pressed picture stays.
    Mouse(list, WM_LBUTTONDOWN, 130, 120);
    EXPECT_EQ(pixel(list, 130, 120), Argb(kBlue));
    Mouse(list, WM_LBUTTONUP, 20, 20);
    EXPECT_NE(pixel(list, 130, 120), Argb(kBlue));

    // Seven items fill three rows: 3 * 135 - 300 = 105 pixels to scroll.
    for (int i = 0; i < 3; ++i) list.AddItem(L"more", nullptr, 5, nullptr, nullptr, nullptr, 0);
    list.Invalidate(TRUE);
    UpdateWindow(m_dialog);
    EXPECT_TRUE(list.ScrollBar().IsVisible());
    EXPECT_EQ(list.ScrollBar().GetRange(), 105) << "three rows of 135 in 300 pixels";
    RECT bar = list.ScrollBar().GetRect();
    EXPECT_EQ(bar.right - bar.left, 11);
    list.RemoveAllItems();
    list.Invalidate(TRUE);
    UpdateWindow(m_dialog);
    EXPECT_FALSE(list.ScrollBar().IsVisible());
}

TEST_F(ControlsTest, AHeldArrowRepeatsAfterFiveTicksAndADraggedThumbScrollsTheList) {
    RecordingList list;
    ASSERT_NE(list.Create(m_dialog, RECT{0, 0, 380, 300}), nullptr);
    // Ten items make four rows, 4 * 135 - 300 = 240, which is 135 more than three rows give.
    for (int i = 0; i < 10; ++i) list.AddItem(L"item", nullptr, 1, nullptr, nullptr, nullptr, 0);
    UpdateWindow(m_dialog);
    SkinScrollBar& bar = list.ScrollBar();
    ASSERT_EQ(bar.GetRange(), 105 + 135);

    // The owner hears WM_VSCROLL: the down arrow gives a line at once, then one per tick after five.
    RECT down = bar.GetDownArrowRect();
    // The first line comes without waiting for the repeat; ticks two to five add nothing, and from
    // the sixth on each adds one, which makes 4 after eight.
    Mouse(list, WM_LBUTTONDOWN, down.left + 2, down.top + 2);
    std::vector<size_t> counts;
    for (int i = 0; i < 8; ++i) {
        Tick(list, 1);
        counts.push_back(list.scrolls.size());
    }
    Mouse(list, WM_LBUTTONUP, down.left + 2, down.top + 2);
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 1, 1, 2, 3, 4}));
    EXPECT_EQ(list.scrolls[0].first, static_cast<WPARAM>(SB_LINEDOWN));
    EXPECT_EQ(list.scrolls[0].second, 1);

    // Dragging the thumb to the bottom scrolls the grid by the whole range.
    RECT thumb = bar.GetThumbRect();
    // Grabbed 3 pixels inside and pulled down by 300, the list's full height, the thumb has to
    // stop at the end of its track, so the position is held to the range.
    int x = thumb.left + 3, y = thumb.top + 3;
    Mouse(list, WM_LBUTTONDOWN, x, y);
    Mouse(list, WM_MOUSEMOVE, x, y + 300);
    Tick(list, 1);
    Mouse(list, WM_LBUTTONUP, x, y + 300);
    EXPECT_EQ(bar.GetPos(), bar.GetRange());
    list.Invalidate(TRUE);
    UpdateWindow(m_dialog);
    EXPECT_EQ(list.GetScrollOffset(), -bar.GetRange());
    // -240 + 25 + 90 = -125: the first button moves up with the grid, above the list's top edge.
    EXPECT_EQ(list.GetButtonRect(0).top, -bar.GetRange() + 25 + 90);
}

TEST_F(ControlsTest, ADialogDestroyedWithEveryKindOfControlLeavesNoPictureBehind) {
    // Two files serve all the controls, so the count reaches 0 only if none of them keeps its
    // picture.
    std::wstring a = skinPicture("a.png", 8, 8, kRed), b = skinPicture("b.png", 8, 8, kGreen);
    KQSkinButton button;
    button.Create(m_dialog, 0, 1);
    button.SetImageFiles(a.c_str(), b.c_str(), a.c_str(), b.c_str());
    button.SetIconImageFile(a.c_str());
    KQSkinStatic label;
    label.Create(m_dialog, 0, 2);
    label.SetImageFile(a.c_str());
    KQSkinEdit edit;
    edit.Create(m_dialog, 0, 3);
    edit.SetBkImageFile(a.c_str());
    edit.SetIconImageFile(b.c_str());
    KQSkinHyperLink link;
    link.Create(m_dialog, 0, 4);
    CProgressDiy progress;
    progress.Create(m_dialog, 0, 5);
    KQSkinButtonNtf notice;
    notice.Create(m_dialog, 0, 6);
    notice.SetBkImageFile(a.c_str());
    notice.SetImageFiles(a.c_str(), b.c_str(), a.c_str(), nullptr, a.c_str(), b.c_str());
    KQSkinButtonSudoku grid;
    grid.Create(m_dialog, 0, 7);
    grid.SetGrid(2, 1);
    grid.SetCellImageFiles(0, 0, a.c_str(), b.c_str(), a.c_str(), b.c_str());
    grid.SetRowMarkImageFile(b.c_str());
    KQSkinButtonSlide drawer;
    drawer.Create(m_dialog, 0, 8);
    drawer.SetBkImageFile(a.c_str());
    drawer.SetImageFiles(a.c_str(), b.c_str(), a.c_str(), nullptr);
    KQSkinListCtrlFamilyLive list;
    list.Create(m_dialog, RECT{0, 0, 100, 100});
    list.SetBkImageFile(a.c_str());
    list.AddItem(L"x", a.c_str(), 1, a.c_str(), b.c_str(), a.c_str(), 0);
    m_skin.SetTitleImageFile(b.c_str());
    m_skin.AddImageItemFile(9, a.c_str(), 1);
    UpdateWindow(m_dialog);
    // Without this check a 0 at the end could also mean that nothing was loaded.
    EXPECT_GT(manager().GetCachedImageCount(), 0u);
    DestroyWindow(m_dialog);
    // The control objects are all still in scope here, so the pictures must be given back when the
    // windows are destroyed, not by the destructors.
    EXPECT_EQ(manager().GetCachedImageCount(), 0u);
}

TEST_F(ControlsTest, HoverPaintsOfALinkLeaveTheFontCountAsItWas) {
    KQSkinHyperLink link;
    ASSERT_TRUE(link.Create(m_dialog, 0, 9));
    link.SetFont(nullptr, 14);
    link.SetText(L"link");
    // Painted once before counting, so that what the first paint creates is already in the number.
    UpdateWindow(m_dialog);
    DWORD before = GetGuiResources(nullptr, GR_GDIOBJECTS);
    // Each round paints the link hovered and at rest. Twenty rounds make even one font lost per
    // round show as 20.
    for (int i = 0; i < 20; ++i) {
        Mouse(link, WM_MOUSEMOVE, 2, 2);
        UpdateWindow(m_dialog);
        Mouse(link, WM_MOUSELEAVE, 0, 0);
        UpdateWindow(m_dialog);
    }
    EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before);
}
