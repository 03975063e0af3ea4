// Pop-up menus: building them, and tracking driven through the window layer's input entry points
// as a display would drive it, from steps the owner runs inside the menu's own loop.
#include <gtest/gtest.h>

#include <deque>

#include "TestWindow.h"
#include "platform/Win32Menu.h"
#include "platform/Win32WindowBackend.h"

using namespace testwin;
using platform::window::InputKey;
using platform::window::InputMouse;

namespace {

constexpr UINT kNextStep = WM_APP + 1;
// Filled by the tests and emptied by Owner. Steps may capture a test's locals by reference, since
// they run before TrackPopupMenuEx has returned. A list has to end with the menu closed, or that
// call goes on waiting.
std::deque<std::function<void()>> g_steps;

// The owner runs one step per posted kNextStep; input a step makes lands in the queue before the next.
std::optional<LRESULT> Owner(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg != kNextStep || g_steps.empty()) return std::nullopt;
    // Taken out of the queue before it runs, so the callable stays alive and the check for
    // remaining steps below does not count it.
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step();
    if (!g_steps.empty()) PostMessageW(hwnd, kNextStep, 0, 0);
    return 0;
}

std::vector<HWND> MenuWindows() {
    std::vector<HWND> found;
    // Each search goes on behind the last window found. Windows come topmost first, so the deepest
    // open sub-menu is at the front and the outermost menu at the back.
    for (HWND h = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); h;
         h = FindWindowExW(nullptr, h, L"#32768", nullptr)) {
        if (IsWindowVisible(h)) found.push_back(h);
    }
    return found;
}

// Mouse input at a screen point, given to the top-level window there (or to `fallback`, outside).
void MouseAt(UINT message, POINT screen, HWND fallback) {
    HWND under = WindowFromPoint(screen);
    // InputMouse is given a top-level window and its client coordinates, so a child under the
    // point is traced to its root first.
    HWND top = under ? GetAncestor(under, GA_ROOT) : fallback;
    POINT client = screen;
    ScreenToClient(top, &client);
    InputMouse(top, message, client.x, client.y, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, 0);
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.rect = RECT{100, 100, 500, 400};
        m_owner = Make(o, Owner);
        g_steps.clear();
        m_menu = CreatePopupMenu();
        m_sub = CreatePopupMenu();
        AppendMenuW(m_sub, MF_STRING, 20, L"Sub A");
        AppendMenuW(m_sub, MF_STRING, 21, L"Sub B");
        AppendMenuW(m_menu, MF_STRING, 10, L"&Open");
        AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(m_menu, MF_STRING | MF_GRAYED, 11, L"Greyed");
        AppendMenuW(m_menu, MF_STRING | MF_CHECKED, 12, L"Checked");
        // With MF_POPUP the id parameter carries the sub-menu's handle. From here m_menu owns
        // m_sub, so TearDown destroys only m_menu.
        AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), L"More");
        AppendMenuW(m_menu, MF_STRING, 13, L"Exit");
        Log().clear();
    }
    void TearDown() override { DestroyMenu(m_menu); }

    BOOL track(std::vector<std::function<void()>> steps, UINT flags = TPM_RETURNCMD, HMENU menu = nullptr,
               LPTPMPARAMS params = nullptr) {
        g_steps.assign(steps.begin(), steps.end());
        // Posted before the menu opens, because TrackPopupMenuEx returns only once it has closed.
        // The message waits in the queue until the menu's own loop dispatches it to Owner.
        PostMessageW(m_owner, kNextStep, 0, 0);
        return TrackPopupMenuEx(menu ? menu : m_menu, flags, 150, 150, m_owner, params);
    }
    std::function<void()> key(UINT vk) {
        return [this, vk] {
            InputKey(m_owner, vk, true, 0, 0);
            InputKey(m_owner, vk, false, 0, 0);
        };
    }
    // The middle of item `index` of the open menu at `depth`, items of equal height assumed.
    static POINT itemCentre(size_t depth, int index, int count) {
        auto menus = MenuWindows();
        EXPECT_GT(menus.size(), depth);
        RECT r;
        // Depth counts from the back of the list: with two menus open, depth 0 is element 1, the
        // outermost, and depth 1 is element 0.
        GetWindowRect(menus.size() > depth ? menus[menus.size() - 1 - depth] : nullptr, &r);
        // The 2 takes off a one-pixel border at top and bottom. A window 62 high with three items
        // has rows of 20, and item 1 is hit at 1 + 20 + 10 = 31 below its top. A separator of
        // another height would upset the division, so the tests that call this build plain menus.
        int row = (r.bottom - r.top - 2) / count;
        return POINT{(r.left + r.right) / 2, r.top + 1 + row * index + row / 2};
    }

    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
    HMENU m_sub = nullptr;
};

}  // namespace

TEST_F(Menus, ItemsAreCountedInsertedAndSubMenusGoWithTheirMenu) {
    EXPECT_TRUE(IsMenu(m_menu));
    EXPECT_EQ(GetMenuItemCount(m_menu), 6);
    EXPECT_TRUE(InsertMenuW(m_menu, 0, MF_BYPOSITION | MF_STRING, 30, L"First"));
    EXPECT_TRUE(InsertMenuW(m_menu, 13, MF_BYCOMMAND | MF_STRING, 31, L"Before Exit"));
    // No item has the command 99, so the insertion fails instead of falling back to the end, and
    // the count below is 6 + 2 = 8.
    EXPECT_FALSE(InsertMenuW(m_menu, 99, MF_BYCOMMAND | MF_STRING, 32, L"no such command"));
    EXPECT_EQ(GetMenuItemCount(m_menu), 8);
    EXPECT_FALSE(AppendMenuW(m_menu, MF_POPUP, 0x1234, L"not a menu"));
    // m_sub already hangs under m_menu. Accepting this would close a circle, and a walk down the
    // menus would have no end.
    EXPECT_FALSE(AppendMenuW(m_sub, MF_POPUP, reinterpret_cast<UINT_PTR>(m_menu), L"its own parent"));
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);

    HMENU lone = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    AppendMenuW(lone, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"inner");
    EXPECT_TRUE(DestroyMenu(lone));
    EXPECT_FALSE(IsMenu(lone));
    EXPECT_FALSE(IsMenu(inner)) << "a menu takes its sub-menus with it";
    EXPECT_FALSE(DestroyMenu(lone));
    EXPECT_FALSE(TrackPopupMenuEx(lone, 0, 0, 0, m_owner, nullptr));
}

TEST_F(Menus, AClickOnAnItemPostsItsCommandToTheOwner) {
    HMENU plain = CreatePopupMenu();
    AppendMenuW(plain, MF_STRING, 41, L"one");
    AppendMenuW(plain, MF_STRING, 42, L"two");
    AppendMenuW(plain, MF_STRING, 43, L"three");
    BOOL shown = track({[&] {
                            EXPECT_EQ(MenuWindows().size(), 1u);
                            EXPECT_EQ(GetCapture(), MenuWindows().front()) << "the menu takes the pointer";
                            MouseAt(WM_MOUSEMOVE, itemCentre(0, 1, 3), m_owner);
                        },
                        [&] { MouseAt(WM_LBUTTONDOWN, itemCentre(0, 1, 3), m_owner); },
                        [&] { MouseAt(WM_LBUTTONUP, itemCentre(0, 1, 3), m_owner); }},
                       TPM_LEFTALIGN, plain);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // Without TPM_RETURNCMD the return value says only that the menu was shown. The command is
    // posted and may still be in the queue when the call returns, so the test pumps until it
    // arrives.
    PumpUntil([&] { return !Log().of(WM_COMMAND, m_owner).empty(); });
    EXPECT_EQ(Log().of(WM_COMMAND, m_owner).front().wParam, 42u);
    DestroyMenu(plain);
}

TEST_F(Menus, KeysMoveOverSeparatorsAndGreyedItemsAndReturnChooses) {
    // In the fifth case three Downs reach "More", and Right opens the sub-menu with "Sub A"
    // already selected, so one Down gives 21 and not 20. In the sixth, Left closes the sub-menu
    // with "More" still selected, and Down goes on to "Exit".
    const struct {
        std::vector<UINT> keys;
        BOOL chosen;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, 10},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, 12},  // the separator and the greyed item are passed over
        {{VK_UP, VK_RETURN}, 13},             // from nothing upwards: the last item
        {{VK_UP, VK_DOWN, VK_RETURN}, 10},    // and round again
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 21},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 13},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, 0},  // Escape closes a level at a time
        {{VK_ESCAPE}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::function<void()>> steps;
        // One step for each key, so a sub-menu opened by one key is up before the next key
        // arrives.
        for (UINT vk : c.keys) steps.push_back(key(vk));
        EXPECT_EQ(track(steps), c.chosen) << "after " << c.keys.size() << " keys";
        EXPECT_TRUE(MenuWindows().empty());
    }
    // A command posted by mistake would still be in the queue, so it is pumped into the log before
    // the log is read.
    PumpPending();
    EXPECT_TRUE(Log().of(WM_COMMAND).empty()) << "TPM_RETURNCMD posts nothing";
    EXPECT_TRUE(Log().of(WM_CHAR).empty()) << "keys while the menu is up are the menu's";
}

TEST_F(Menus, AClickOnAGreyedItemKeepsTheMenuAndAClickOutsideGivesItUp) {
    HMENU plain = CreatePopupMenu();
    AppendMenuW(plain, MF_STRING, 41, L"one");
    AppendMenuW(plain, MF_STRING | MF_GRAYED, 42, L"greyed");
    AppendMenuW(plain, MF_STRING, 43, L"three");
    EXPECT_EQ(track({[&] { MouseAt(WM_MOUSEMOVE, itemCentre(0, 1, 3), m_owner); },
                     [&] { MouseAt(WM_LBUTTONDOWN, itemCentre(0, 1, 3), m_owner); },
                     [&] { MouseAt(WM_LBUTTONUP, itemCentre(0, 1, 3), m_owner); },
                     [&] {
                         EXPECT_EQ(MenuWindows().size(), 1u) << "still up after a click on the greyed item";
                         // The point lies inside the owner but left of the menu, which opens at x
                         // 150. The press alone closes the menu.
                         MouseAt(WM_LBUTTONDOWN, POINT{120, 380}, m_owner);
                     }},
                    TPM_RETURNCMD, plain),
              0);
    EXPECT_TRUE(MenuWindows().empty());
    // Without TPM_RETURNCMD a menu given up still reports success and sends nothing.
    EXPECT_TRUE(track({[&] { MouseAt(WM_LBUTTONDOWN, POINT{120, 380}, m_owner); }}, 0, plain));
    PumpPending();
    EXPECT_TRUE(Log().of(WM_COMMAND).empty());
    DestroyMenu(plain);
}

TEST_F(Menus, HoveringAnItemWithASubMenuOpensItBesideTheItem) {
    HMENU outer = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    AppendMenuW(inner, MF_STRING, 60, L"X");
    AppendMenuW(inner, MF_STRING, 61, L"Y");
    AppendMenuW(outer, MF_STRING, 50, L"A");
    AppendMenuW(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"More");
    EXPECT_EQ(track({[&] { MouseAt(WM_MOUSEMOVE, itemCentre(0, 1, 2), m_owner); },
                     [&] {
                         auto menus = MenuWindows();
                         ASSERT_EQ(menus.size(), 2u);
                         RECT parent, child;
                         GetWindowRect(menus.back(), &parent);
                         GetWindowRect(menus.front(), &child);
                         EXPECT_NEAR(child.left, parent.right, 2) << "beside its parent";
                         // "More" is the second of two equal rows, so its top lies at half the
                         // parent's height. The 2 pixels allow for the border.
                         EXPECT_NEAR(child.top, (parent.top + parent.bottom) / 2, 2) << "level with its item";
                         // The next step sends a button release with no press before it, which is
                         // enough to choose the item under the pointer.
                         MouseAt(WM_MOUSEMOVE, itemCentre(1, 1, 2), m_owner);
                     },
                     [&] { MouseAt(WM_LBUTTONUP, itemCentre(1, 1, 2), m_owner); }},
                    TPM_RETURNCMD, outer),
              61);
    DestroyMenu(outer);
}

TEST_F(Menus, AVerticalMenuThatDoesNotFitBelowGoesAboveTheExcludedRectangle) {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(m_owner, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT& work = info.rcWork;
    TPMPARAMS params{sizeof(TPMPARAMS), RECT{200, work.bottom - 40, 280, work.bottom - 10}};
    RECT placed{};
    // Queued by hand, since track() opens its menus at 150, 150. The rectangle has to be read
    // while the menu is up; Escape then ends the loop.
    g_steps = {[&] { GetWindowRect(MenuWindows().front(), &placed); }, key(VK_ESCAPE)};
    PostMessageW(m_owner, kNextStep, 0, 0);
    // Only 10 pixels remain below the point. With TPM_VERTICAL the menu keeps its x and moves up
    // instead, so its bottom meets the excluded rectangle's top at work.bottom - 40.
    EXPECT_EQ(TrackPopupMenuEx(m_menu, TPM_VERTICAL | TPM_RETURNCMD, 200, work.bottom - 10, m_owner, &params), 0);
    EXPECT_EQ(placed.left, 200);
    EXPECT_EQ(placed.bottom, work.bottom - 40);
}
