// Creation and destruction, window data, subclassing, the tree and placement.
#include <gtest/gtest.h>

#include "TestWindow.h"

using namespace testwin;

namespace {

// Finds the procedure it replaced in the window's "previous" property, so that property must be
// set before the next message arrives. WM_USER gets 1000 added to the old result, which lets a
// caller see that both procedures ran; other messages pass through unchanged.
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"previous"));
    if (msg == WM_USER) return 1000 + CallWindowProcW(previous, hwnd, msg, w, l);
    return CallWindowProcW(previous, hwnd, msg, w, l);
}

}  // namespace

TEST(Windows, CreationSendsItsMessagesInOrder) {
    Options o;
    o.style = WS_POPUP | WS_VISIBLE;
    o.rect = RECT{10, 20, 110, 70};
    o.title = L"Creation";
    HWND hwnd = Make(o);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(
        Log().only({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}, hwnd),
        (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    // lParam packs the client size, width in the low word: 110 - 10 = 100 and 70 - 20 = 50. A
    // plain pop-up has no border, so client and window sizes agree.
    EXPECT_EQ(Log().of(WM_SIZE, hwnd).at(0).lParam, MAKELPARAM(100, 50));
    wchar_t text[32];
    EXPECT_EQ(GetWindowTextW(hwnd, text, 32), 8);
    EXPECT_STREQ(text, L"Creation");
    // The count includes the terminating null, so a buffer of 4 takes three characters, and the
    // returned length leaves the null out.
    EXPECT_EQ(GetWindowTextW(hwnd, text, 4), 3);
    EXPECT_STREQ(text, L"Cre");
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST(Windows, RefusedCreationYieldsNoWindow) {
    // The refused window's handle never reaches the test, so the search for WM_NCDESTROY cannot
    // name it. An empty log keeps windows of earlier tests from satisfying that search.
    Log().clear();
    HWND refused = Make(Options{}, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // -1 from WM_CREATE makes CreateWindowExW destroy the half-made window and return null.
        // WM_NCCREATE has already succeeded by then, so WM_NCDESTROY is still due.
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    });
    EXPECT_EQ(refused, nullptr);
    EXPECT_FALSE(Log().of(WM_NCDESTROY).empty());
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // Read straight after the failed creation, before another call can replace the thread's last
    // error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    EXPECT_EQ(MakeChild(reinterpret_cast<HWND>(1), RECT{0, 0, 1, 1}), nullptr);
}

TEST(Windows, DestroyGoesParentFirstThenChildrenAndTakesOwnedWindows) {
    HWND parent = Make(Options{});
    HWND child = MakeChild(parent, RECT{0, 0, 10, 10});
    HWND grandchild = MakeChild(child, RECT{0, 0, 5, 5});
    Options owned;
    owned.parent = parent;  // a pop-up with a parent is owned, not a child
    HWND ownedHwnd = Make(owned);
    // Ownership and parenthood are separate links: the owner shows through GW_OWNER, while
    // GA_PARENT is expected to give null for the same window.
    EXPECT_EQ(GetWindow(ownedHwnd, GW_OWNER), parent);
    EXPECT_EQ(GetAncestor(ownedHwnd, GA_PARENT), nullptr);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<HWND> destroyOrder;
    std::vector<HWND> ncDestroyOrder;
    for (const Logged& e : Log().all()) {
        if (e.message == WM_DESTROY) destroyOrder.push_back(e.hwnd);
        if (e.message == WM_NCDESTROY) ncDestroyOrder.push_back(e.hwnd);
    }
    // WM_DESTROY travels down the tree and WM_NCDESTROY comes back up, so a parent still exists
    // while its children finish. The owned pop-up goes through both before its owner starts.
    EXPECT_EQ(destroyOrder, (std::vector<HWND>{ownedHwnd, parent, child, grandchild}));
    EXPECT_EQ(ncDestroyOrder, (std::vector<HWND>{ownedHwnd, grandchild, child, parent}));
    for (HWND h : {parent, child, grandchild, ownedHwnd}) EXPECT_FALSE(IsWindow(h));
    // The handle is dead after the first call, so destroying it again must fail rather than send
    // messages.
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST(Windows, SubclassingChainsThroughTheOldProcedure) {
    HWND hwnd = Make(Options{}, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return 1;
        return std::nullopt;
    });
    LONG_PTR old = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
    ASSERT_NE(old, 0);
    // Must follow the exchange directly: Subclass calls whatever this property holds, and the
    // SendMessageW below already relies on it.
    SetPropW(hwnd, L"previous", reinterpret_cast<HANDLE>(old));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
    // The handler given to Make answers 1 and Subclass adds 1000. A result of 1 would mean the new
    // procedure was bypassed, and 1000 that the old one did not answer.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 1001);
    // Setting and reading the text are messages too, so they show that Subclass hands on what it
    // does not handle itself.
    SetWindowTextW(hwnd, L"through the chain");
    wchar_t text[32];
    GetWindowTextW(hwnd, text, 32);
    EXPECT_STREQ(text, L"through the chain");
}

TEST(Windows, WindowLongsAndExtraBytes) {
    Options o;
    o.id = 0;
    HWND hwnd = Make(o);
    struct Case {
        int index;
        LONG_PTR value;
    };
    // Negative indices name the window's own attributes; 0 and 8 are byte offsets into the class's
    // extra bytes, one LONG_PTR apart on a 64-bit build. The -5 checks that the sign survives
    // storage.
    for (Case c : {Case{GWLP_USERDATA, 0x1234}, Case{GWL_EXSTYLE, WS_EX_TOOLWINDOW}, Case{0, 77}, Case{8, -5}}) {
        SetWindowLongPtrW(hwnd, c.index, c.value);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, c.index), c.value) << c.index;
    }
    EXPECT_EQ(SetWindowLongPtrW(hwnd, 12, 1), 0) << "past the class's extra bytes";
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 12), 0);
    SetWindowLongPtrW(hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    // WS_POPUP is the top bit of 32, so the style reads back as a negative LONG_PTR. The cast to
    // LONG gives the expected value the same sign extension; unsigned, it would compare as a large
    // positive number.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE), static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
}

TEST(Windows, TreeNavigationAndLookup) {
    Options o;
    o.title = L"Tree Root";
    HWND root = Make(o);
    Options c;
    c.style = WS_CHILD | WS_VISIBLE;
    c.parent = root;
    c.id = 11;
    HWND first = Make(c);
    c.id = 12;
    HWND second = Make(c);
    // GW_CHILD gives the child at the top of the Z order, and GW_HWNDNEXT steps downwards. A new
    // child therefore goes below its existing siblings.
    EXPECT_EQ(GetWindow(root, GW_CHILD), first) << "the first child created stays on top";
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetDlgItem(root, 12), second);
    EXPECT_EQ(GetDlgCtrlID(first), 11);
    EXPECT_EQ(GetParent(second), root);
    EXPECT_TRUE(IsChild(root, second));
    EXPECT_EQ(GetAncestor(second, GA_ROOT), root);
    // A null class name matches windows of all classes, leaving the title alone to decide.
    EXPECT_EQ(FindWindowW(nullptr, L"tree root"), root) << "titles match ignoring case";
    wchar_t cls[64];
    GetClassNameW(root, cls, 64);
    EXPECT_EQ(FindWindowW(cls, L"Tree Root"), root);
    EXPECT_EQ(FindWindowW(L"NoSuchClass", L"Tree Root"), nullptr);
    int count = 0;
    // The callback counts through the pointer in its parameter and stops the enumeration at 5, so
    // a walk that repeats itself still ends. The two children give 1 and 2, both under the limit,
    // and the root itself is not counted.
    EnumChildWindows(
        root, [](HWND, LPARAM p) -> BOOL { return ++*reinterpret_cast<int*>(p) < 5; },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
}

TEST(Windows, PlacementAndCoordinates) {
    Options o;
    o.rect = RECT{100, 50, 500, 350};
    HWND top = Make(o);
    HWND child = MakeChild(top, RECT{10, 20, 110, 70});
    RECT r;
    // Window rectangles are in screen coordinates: 100 + 10 = 110 and 50 + 20 = 70. The client
    // rectangle read next starts at 0,0, so its right and bottom are the size.
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 50);
    POINT p{1, 2};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 72);
    // Back from the screen into the parent's client area: 111 - 100 = 11 and 72 - 50 = 22, which
    // is the child's offset 10,20 plus the point 1,2.
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);

    Log().clear();
    MoveWindow(child, 10, 20, 100, 50, TRUE);
    EXPECT_TRUE(Log().of(WM_SIZE, child).empty()) << "nothing changed, nothing said";
    // x goes from 10 to 15 and the width from 100 to 120, so one move and one size message are
    // due.
    MoveWindow(child, 15, 20, 120, 50, TRUE);
    EXPECT_EQ(Log().of(WM_MOVE, child).size(), 1u);
    ASSERT_EQ(Log().of(WM_SIZE, child).size(), 1u);
    EXPECT_EQ(Log().of(WM_SIZE, child).at(0).lParam, MAKELPARAM(120, 50));
    // SWP_NOMOVE makes the zeros for x and y ignored, so the left edge stays at 100 + 15 = 115.
    SetWindowPos(child, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 115);
    EXPECT_EQ(r.right - r.left, 10);
}

// WM_GETMINMAXINFO bounds sizing, and maximising fills the work area from its corner.
TEST(Windows, MinMaxInfoBoundsSizeAndMaximiseFillsTheWorkArea) {
    Options o;
    o.style = WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX;
    o.rect = RECT{30, 40, 330, 240};
    HWND hwnd = Make(o, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize = POINT{120, 80};
        return 0;
    });
    // Asks for 10 by 10, below the 40 by 30 minimum its handler sets, so the limit has to act
    // during creation itself.
    o.rect = RECT{0, 0, 10, 10};
    HWND small = Make(o, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{40, 30};
        return std::nullopt;
    });
    RECT r;
    GetClientRect(small, &r);
    EXPECT_EQ(r.right, 40) << "held to the limits from creation on";
    EXPECT_EQ(r.bottom, 30);
    // 50 by 50 is under this window's minimum of 120 by 80, so both dimensions are raised.
    SetWindowPos(hwnd, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 80);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    ShowWindow(hwnd, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(hwnd));
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(EqualRect(&r, &work));
    EXPECT_EQ(Log().of(WM_SIZE, hwnd).back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    // Restoring returns to the rectangle held just before maximising: left 30 as created, but the
    // width 120 from the bounded resize, not the original 300.
    ShowWindow(hwnd, SW_RESTORE);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 120);
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(Log().of(WM_SIZE, hwnd).back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    // Restores by system command instead of ShowWindow, so the window procedure's handling of
    // WM_SYSCOMMAND is exercised as well.
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
}

TEST(Windows, CloseByDefaultDestroys) {
    HWND hwnd = Make(Options{});
    // Default handling turns SC_CLOSE into WM_CLOSE, and that into DestroyWindow. SendMessageW
    // returns after all of it, so the handle can be checked at once.
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Log().only({WM_CLOSE, WM_DESTROY}, hwnd), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST(Windows, PointsFindTheTopmostVisibleWindowAndChildrenChangeParents) {
    Options o;
    o.rect = RECT{1000, 500, 1200, 600};
    HWND top = Make(o);
    HWND a = MakeChild(top, RECT{10, 10, 60, 60});
    HWND b = MakeChild(top, RECT{100, 10, 150, 60});
    HWND inner = MakeChild(a, RECT{5, 5, 20, 20});
    // On screen, a starts at 1010,510 and inner covers 1015,515 to 1030,530, so this point hits
    // the deepest window. 1040,540 lies in a but outside inner, and 1190,590 is outside both
    // children.
    EXPECT_EQ(WindowFromPoint(POINT{1016, 516}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{1040, 540}), a);
    EXPECT_EQ(WindowFromPoint(POINT{1190, 590}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{105, 15}), b);
    // Hiding a takes inner out of the hit test too, although inner itself was not hidden.
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{1016, 516}), top);

    // SetParent returns the former parent. inner keeps its offset 5,5, now counted from b, so it
    // starts at 1105,515 on screen and 1106,516 hits it.
    EXPECT_EQ(SetParent(inner, b), a);
    EXPECT_EQ(GetParent(inner), b);
    EXPECT_EQ(GetWindow(b, GW_CHILD), inner);
    EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{1106, 516}), inner);
    EXPECT_EQ(SetParent(b, inner), nullptr) << "a window cannot move under its own child";
    POINT p{0, 0};
    // Maps inner's origin through b: 100 + 5 = 105 and 10 + 5 = 15.
    MapWindowPoints(inner, top, &p, 1);
    EXPECT_EQ(p.x, 105);
    EXPECT_EQ(p.y, 15);
}
