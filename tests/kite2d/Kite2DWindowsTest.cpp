/*
 * Checks how a tree of windows receives painting, timers, mouse, keys, activation and showing, and
 * that this work runs under the root's lock. Probes write the operations they receive into one
 * shared log and note whether the lock was held, which they learn from a counter that their lock
 * overrides raise and lower. A test sends input through the root's Delivery methods or calls a
 * window directly, then compares the log with the expected order. Set-up calls write to the log
 * too, so tests clear it before the part they look at.
 */
#include "Kite2DTestSupport.h"
#include "kite2d/Kite2DWindows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace k2dtest;
using ::testing::ElementsAre;

namespace {

// A window that records every operation it receives, and whether the root's lock was held then.
class Probe : public Kite2DWindows {
public:
    // The log, the depth and the flag belong to the fixture and are shared by its probes, so the
    // log gives one order across windows and the depth counts a lock taken by whichever probe is
    // the root.
    Probe(std::string name, std::vector<std::string>* log, int* lockDepth, bool* unlockedCall)
        : m_name(std::move(name)), m_log(log), m_depth(lockDepth), m_unlocked(unlockedCall) {}
    ~Probe() override = default;

    int OnCreate() override { return Note("create"); }
    int OnPaint() override { return Note("paint"); }
    int OnPaintTop() override { return Note("top"); }
    int OnTimer(unsigned int id) override { return Note("timer" + std::to_string(id)); }
    int OnActive(int active) override { return Note("active" + std::to_string(active)); }
    int OnShowWindow(int show) override { return Note("show" + std::to_string(show)); }
    int OnMoveWindow() override { return Note("move"); }
    int OnMouseMove(Kite2DPoint) override { return Note("mousemove"); }
    int OnMouseLeave() override { return Note("leave"); }
    // Note returns 1, so the product is simply handles: 0 passes the event on to the parent, 1
    // stops it here.
    int OnMouseWheel(int delta, Kite2DPoint) override { return Note("wheel" + std::to_string(delta)) * handles; }
    int OnLButtonDown(Kite2DPoint) override { return Note("down"); }
    int OnLButtonUp(Kite2DPoint) override { return Note("up"); }
    int OnLButtonDblClk(Kite2DPoint) override { return Note("dblclk"); }
    // Logging alone would end the click here; the base call is what passes it on to the next
    // parent.
    int OnLButtonClk(unsigned int id, intptr_t param) override {
        Note("clk" + std::to_string(id));
        clickParam = param;
        return Kite2DWindows::OnLButtonClk(id, param);
    }
    int OnRButtonClk(unsigned int id, intptr_t) override { return Note("rclk" + std::to_string(id)); }
    int OnKeyDown(unsigned int key) override { return Note("key" + std::to_string(key)) * handles; }
    int OnChar(wchar_t ch) override { return Note("char" + std::to_string(ch)) * handles; }
    int OnIMEComPosition() override { return Note("ime"); }
    int OnSetCursor() override { return Note("cursor") * cursor; }
    void RenderLock() override {
        Kite2DWindows::RenderLock();
        ++*m_depth;
        ++locks;
    }
    void RenderUnLock() override {
        --*m_depth;
        Kite2DWindows::RenderUnLock();
    }

    int handles = 0;
    int cursor = 1;
    int locks = 0;
    intptr_t clickParam = 0;

private:
    // The flag is set but not cleared here, so one unlocked call stays visible until a test resets
    // it.
    int Note(const std::string& what) {
        m_log->push_back(m_name + ":" + what);
        if (*m_depth <= 0) *m_unlocked = true;
        return 1;
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    int* m_depth;
    bool* m_unlocked;
};

// Rectangles are in the root's coordinates, not the parent's: a covers 10 to 110, b 50 to 150, and
// a1, a child of a, 20 to 40, both ways. So (25, 25) hits a1, (60, 60) lies in both a and b, and
// (120, 120) lies in b but not in a.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, device.System_Initialize(nullptr, 300, 200));
        ASSERT_TRUE(root.IsNull());
        RenderLockHeld([&] { ASSERT_EQ(1, root.Create(nullptr, &device)); });
        root.MoveWindow(0, 0, 300, 200);
        ASSERT_EQ(1, a.Create(&root));
        a.MoveWindow(10, 10, 100, 100);
        ASSERT_EQ(1, b.Create(&root));
        b.MoveWindow(50, 50, 100, 100);  // overlaps a, created later: above it
        ASSERT_EQ(1, a1.Create(&a));
        a1.MoveWindow(20, 20, 20, 20);
        log.clear();
        unlocked = false;  // set-up ran outside any delivery
    }
    // Raises the counter without taking a lock, so that handlers run by f count as locked.
    template <class F>
    void RenderLockHeld(F f) {
        ++depth;
        f();
        --depth;
    }
    // The log and counters are declared before the probes that point to them, so they outlive
    // them; the probes go in reverse order, children before parents.
    std::vector<std::string> log;
    int depth = 0;
    bool unlocked = false;
    Kite2DDevice device;
    Probe root{"root", &log, &depth, &unlocked};
    Probe a{"a", &log, &depth, &unlocked};
    Probe b{"b", &log, &depth, &unlocked};
    Probe a1{"a1", &log, &depth, &unlocked};
};

TEST_F(WindowsTest, CreateLinksTheTreeAndIdsAreDistinct) {
    EXPECT_FALSE(root.IsNull());
    EXPECT_EQ(&root, a.GetParent());
    EXPECT_EQ(&a, a1.GetParent());
    EXPECT_EQ(&root, a1.GetAncestor());
    EXPECT_EQ(&device, a1.GetKite2DEV());
    EXPECT_NE(a.GetIDItem(), b.GetIDItem());
    EXPECT_NE(a1.GetIDItem(), b.GetIDItem());
    EXPECT_EQ(0, a.Create(&root));  // only once
    Probe orphan{"orphan", &log, &depth, &unlocked};
    EXPECT_EQ(0, orphan.Create(nullptr, nullptr));  // a root needs a device
    EXPECT_TRUE(orphan.IsNull());
    int master = 0;
    root.SetMasterHwnd(&master);
    EXPECT_EQ(&master, a1.GetMasterHwnd());
}

TEST_F(WindowsTest, PaintGoesParentFirstInCreationOrderThenTopPass) {
    // b is hidden, so neither pass may reach it. The top pass starts after the whole first pass is
    // done, not window by window.
    b.ShowWindow(0);
    log.clear();
    unlocked = false;
    root.Delivery_Paint();
    EXPECT_THAT(log, ElementsAre("root:paint", "a:paint", "a1:paint", "root:top", "a:top", "a1:top"));
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(0, depth);
}

TEST_F(WindowsTest, TimerReachesEveryWindowHiddenOnesToo) {
    a.ShowWindow(0);
    log.clear();
    unlocked = false;
    root.Delivery_Timer(1000);
    EXPECT_THAT(log, ElementsAre("root:timer1000", "a:timer1000", "a1:timer1000", "b:timer1000"));
    EXPECT_FALSE(unlocked);
}

// A window whose tick handler runs an action: the tree may change under a timer walk.
class Ticker : public Kite2DWindows {
public:
    Ticker(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    int OnTimer(unsigned int id) override {
        m_log->push_back(m_name + ":timer" + std::to_string(id));
        // exchange empties the member first, so the action runs once and lives in a temporary
        // while it runs. That lets it destroy this Ticker: nothing after the call touches a
        // member, and the log line is written before it.
        if (action) std::exchange(action, nullptr)();
        return 0;
    }
    std::function<void()> action;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

TEST_F(WindowsTest, TimerReachesHandlersBeneathWindowsWithoutOne) {
    // A window with no OnTimer of its own sits between a1 and deep; the walk may not stop at it.
    // deep ticks before b because a's whole branch is done first.
    Kite2DWindows plain;
    ASSERT_EQ(1, plain.Create(&a1));
    Ticker deep{"deep", &log};
    ASSERT_EQ(1, deep.Create(&plain));
    root.Delivery_Timer(30);
    EXPECT_THAT(log, ElementsAre("root:timer30", "a:timer30", "a1:timer30", "deep:timer30", "b:timer30"));
}

// Each window still in the tree is reached once by a walk whatever its handlers do to the tree;
// a window gone before its turn is not reached.
TEST_F(WindowsTest, TimerWalkFollowsTheTreeItsHandlersChange) {
    struct Windows {
        std::unique_ptr<Ticker> first, later, added;
        Kite2DWindows* parent;
    };
    struct Case {
        const char* what;
        std::function<void(Windows&)> change;
        std::vector<std::string> expected;
    };
    std::vector<std::string> ticks;
    const std::vector<Case> cases = {
        {"a later window destroyed", [](Windows& w) { w.later.reset(); }, {"first:timer5"}},
        {"the window itself destroyed", [](Windows& w) { w.first.reset(); }, {"first:timer5", "later:timer5"}},
        {"a window added",
         [&](Windows& w) {
             w.added = std::make_unique<Ticker>("added", &ticks);
             w.added->Create(w.parent);
         },
         {"first:timer5", "later:timer5", "added:timer5"}},
        {"a window added in front",
         [&](Windows& w) {
             w.added = std::make_unique<Ticker>("added", &ticks);
             w.added->Create(w.parent);
             // While first still handles its tick, the order first, later, added becomes later,
             // added, first. A walk by position would go on at position 1, miss later and reach
             // first twice.
             w.parent->BringToTop(w.first.get());
         },
         {"first:timer5", "later:timer5", "added:timer5"}},
    };
    for (const Case& c : cases) {
        Kite2DWindows parent;
        ASSERT_EQ(1, parent.Create(&a1));
        Windows w{std::make_unique<Ticker>("first", &ticks), std::make_unique<Ticker>("later", &ticks), nullptr,
                  &parent};
        ASSERT_EQ(1, w.first->Create(&parent));
        ASSERT_EQ(1, w.later->Create(&parent));
        w.first->action = [&] { c.change(w); };
        ticks.clear();
        root.Delivery_Timer(5);
        EXPECT_EQ(c.expected, ticks) << c.what;
        // The tickers write to ticks and the probes to log, so a second walk can show that the
        // windows around the changed branch are still reached once each.
        log.clear();
        root.Delivery_Timer(6);
        EXPECT_THAT(log, ElementsAre("root:timer6", "a:timer6", "a1:timer6", "b:timer6")) << c.what;
    }
}

TEST_F(WindowsTest, EveryDeliveryRunsUnderTheRootLockAndReleasesIt) {
    // The order gives later deliveries something to act on: the move leaves a1 hovered for
    // SetCursor, and each button's press comes before its release.
    std::vector<std::function<void()>> deliveries = {
        [&] { root.Delivery_Paint(); },
        [&] { root.Delivery_Timer(20); },
        [&] {
            root.Delivery_MouseMove(Kite2DPoint{30, 30});
        },
        [&] { root.Delivery_SetCursor(); },
        [&] {
            root.Delivery_LButtonDown(Kite2DPoint{30, 30});
        },
        [&] {
            root.Delivery_LButtonUp(Kite2DPoint{30, 30});
        },
        [&] {
            root.Delivery_LButtonDblClk(Kite2DPoint{30, 30});
        },
        [&] {
            root.Delivery_RButtonDown(Kite2DPoint{30, 30});
        },
        [&] {
            root.Delivery_RButtonUp(Kite2DPoint{30, 30});
        },
        [&] {
            root.Delivery_MouseWheel(120, Kite2DPoint{30, 30});
        },
        [&] { root.Delivery_KeyDown(13); },
        [&] { root.Delivery_KeyUp(13); },
        [&] { root.Delivery_IMEChar(L'好'); },
        [&] { root.Delivery_IMEStartComPosition(); },
        [&] { root.Delivery_MouseLeave(); },
    };
    for (size_t i = 0; i < deliveries.size(); ++i) {
        log.clear();
        deliveries[i]();
        EXPECT_FALSE(unlocked) << "delivery " << i;
        EXPECT_EQ(0, depth) << "delivery " << i;
    }
}

// The tree guards itself: a call that changes or reads a window's place, showing or layer takes the
// root's lock, so a thread holding none (the window's resize) waits for one holding it (a worker
// changing panels).
TEST_F(WindowsTest, EveryCallOnAPlaceShowingOrLayerTakesTheRootLock) {
    Probe child{"child", &log, &depth, &unlocked};
    const struct Call {
        const char* what;
        std::function<void()> call;
    } calls[] = {
        {"Create", [&] { child.Create(&a1); }},
        {"MoveWindow", [&] { a1.MoveWindow(21, 21, 20, 20); }},
        {"SetWindowPos", [&] { a1.SetWindowPos(20, 20, 40, 40); }},
        {"GetWindowRect", [&] { (void)a1.GetWindowRect(); }},
        {"ShowWindow", [&] { a1.ShowWindow(0); }},
        {"IsShowWindow", [&] { (void)a1.IsShowWindow(); }},
        {"IsVisible", [&] { (void)a1.IsVisible(); }},
        {"AllChildShow", [&] { a.AllChildShow(1); }},
        {"EnableWindow", [&] { a1.EnableWindow(0); }},
        {"SetPushed", [&] { a1.SetPushed(true); }},
        {"IsPushed", [&] { (void)a1.IsPushed(); }},
        {"IsHeld", [&] { (void)a1.IsHeld(); }},
        {"SetUserDialog", [&] { b.SetUserDialog(true); }},
        {"IsUserDialog", [&] { (void)b.IsUserDialog(); }},
        {"SetInUse", [&] { b.SetInUse(true); }},
        {"SetTooltip", [&] { a1.SetTooltip(true); }},
        {"UserDialogAreas", [&] { (void)a1.UserDialogAreas(); }},
        {"Invalidate", [&] { a1.Invalidate(); }},
        {"InvalidateTree", [&] { a.InvalidateTree(); }},
        {"Sort", [&] { root.Sort([&](Kite2DWindows* x, Kite2DWindows* y) { return x == &b && y != &b; }); }},
        {"BringToTop", [&] { root.BringToTop(&a); }},
        {"HitTest",
         [&] {
             (void)root.HitTest({30, 30});
         }},
    };
    for (const Call& c : calls) {
        // The count must grow, but not by exactly one, since a call may take the lock again
        // inside. It is read anew before each call because earlier calls have raised it.
        const int before = root.locks;
        c.call();
        EXPECT_GT(root.locks, before) << c.what;
        EXPECT_FALSE(unlocked) << c.what << ": a handler ran without the lock";
        EXPECT_EQ(0, depth) << c.what;
    }
}

// Each window keeps the root whose lock it takes: a subtree made before its top joined the tree
// takes the tree's lock, and a window whose parent went takes its own.
TEST_F(WindowsTest, AWindowTakesTheLockOfTheTreeItLiesInNow) {
    Probe leaf{"leaf", &log, &depth, &unlocked};
    {
        Probe top{"top", &log, &depth, &unlocked};
        // top has no device or tree yet, so leaf is given the device itself. Joining top to a
        // afterwards must also change the root that leaf uses.
        ASSERT_EQ(1, leaf.Create(&top, &device));
        ASSERT_EQ(1, top.Create(&a));
        const int before = root.locks;
        leaf.MoveWindow(1, 1, 5, 5);
        EXPECT_GT(root.locks, before);
        EXPECT_EQ(&root, leaf.GetAncestor());
    }
    const int rootBefore = root.locks;
    const int leafBefore = leaf.locks;
    // top is gone, so leaf is now its own root: the move must raise leaf's count and leave the old
    // root's alone.
    leaf.MoveWindow(2, 2, 5, 5);
    EXPECT_EQ(rootBefore, root.locks);
    EXPECT_GT(leaf.locks, leafBefore);
    EXPECT_EQ(&leaf, leaf.GetAncestor());
}

TEST_F(WindowsTest, ClickReachesTheParentWithTheControlId) {
    // The press activates a1 and its ancestors from the inside out before a1 gets the button. The
    // click then goes to the parent, not to a1, and carries a1's id.
    root.Delivery_LButtonDown(Kite2DPoint{25, 25});  // a1 lies inside a
    root.Delivery_LButtonUp(Kite2DPoint{26, 27});
    EXPECT_THAT(log,
                ElementsAre("a1:active1", "a:active1", "root:active1", "a1:down", "a1:up",
                            "a:clk" + std::to_string(a1.GetIDItem()), "root:clk" + std::to_string(a1.GetIDItem())));
    // The release point is packed with y in the high 16 bits and x in the low ones: 27 * 65536 +
    // 26 = 1769498.
    EXPECT_EQ((27 << 16) | 26, a.clickParam);
}

// The platform turns a second press soon after the first, at the same place, into a double click.
TEST_F(WindowsTest, TheSecondPressOfADoubleClickClicksToo) {
    struct Case {
        const char* what;
        std::function<void()> afterFirstClick;
    } cases[] = {
        {"nothing changes between", [] {}},
        {"the click disables the window and an answer enables it again",
         [&] {
             a1.EnableWindow(0);
             a1.EnableWindow(1);
         }},
    };
    const Kite2DPoint p{25, 25};
    const std::string click = "a:clk" + std::to_string(a1.GetIDItem());
    for (const Case& c : cases) {
        root.Delivery_LButtonDown(p);
        root.Delivery_LButtonUp(p);
        c.afterFirstClick();
        log.clear();
        root.Delivery_LButtonDblClk(p);
        root.Delivery_LButtonUp(p);
        // The double click must still bring a plain down before it, so that the following up
        // completes a second click.
        EXPECT_THAT(log,
                    ElementsAre("a1:down", "a1:dblclk", "a1:up", click, "root:clk" + std::to_string(a1.GetIDItem())))
            << c.what;
        EXPECT_FALSE(a1.IsPressed()) << c.what;
    }
}

TEST_F(WindowsTest, LaterSiblingsLieAboveAndHiddenOrDisabledOnesLetClicksThrough) {
    struct Case {
        // Each of the three settings is enough by itself to let the point through b to a, which
        // lies beneath it at (60, 60).
        int hideB, disableB, throughB;
        Kite2DWindows* expect;
    } cases[] = {{0, 0, 0, &b}, {1, 0, 0, &a}, {0, 1, 0, &a}, {0, 0, 1, &a}};
    for (const Case& c : cases) {
        b.ShowWindow(!c.hideB);
        b.EnableWindow(!c.disableB);
        b.SetMouseThrough(c.throughB);
        EXPECT_EQ(c.expect, root.HitTest(Kite2DPoint{60, 60}));
    }
    b.ShowWindow(1);
    b.EnableWindow(1);
    b.SetMouseThrough(false);
    a.SetMouseThrough(true);  // a lets the pointer through, its child still takes it
    EXPECT_EQ(&a1, root.HitTest(Kite2DPoint{25, 25}));
    EXPECT_EQ(&root, root.HitTest(Kite2DPoint{15, 15}));
    a.SetMouseThrough(false);
    a.EnableWindow(0);  // a disabled parent takes its children out too
    EXPECT_EQ(&root, root.HitTest(Kite2DPoint{25, 25}));
    a.EnableWindow(1);
    a.ShowWindow(0);
    EXPECT_EQ(&root, root.HitTest(Kite2DPoint{25, 25}));
    EXPECT_EQ(nullptr, root.HitTest(Kite2DPoint{400, 25}));
}

TEST_F(WindowsTest, ReleaseOutsideOrOnAnotherWindowIsNoClick) {
    root.Delivery_LButtonDown(Kite2DPoint{25, 25});
    root.Delivery_MouseMove(Kite2DPoint{250, 180});  // captured: still goes to a1
    root.Delivery_LButtonUp(Kite2DPoint{250, 180});
    EXPECT_THAT(log, ::testing::Contains("a1:mousemove"));
    EXPECT_THAT(log, ::testing::Contains("a1:up"));
    // The search for clk also finds rclk and dblclk, so no kind of click may appear.
    for (const std::string& line : log) EXPECT_EQ(std::string::npos, line.find("clk")) << line;
    log.clear();
    root.Delivery_LButtonUp(Kite2DPoint{25, 25});  // an up without a down
    for (const std::string& line : log) EXPECT_EQ(std::string::npos, line.find("clk")) << line;
}

TEST_F(WindowsTest, HiddenWindowGetsNoClickEvenIfHiddenWhilePressed) {
    root.Delivery_LButtonDown(Kite2DPoint{25, 25});
    a1.ShowWindow(0);
    log.clear();
    root.Delivery_LButtonUp(Kite2DPoint{25, 25});
    for (const std::string& line : log) EXPECT_EQ(std::string::npos, line.find("clk")) << line;
}

TEST_F(WindowsTest, KeysGoToTheActiveWindowAndBubbleUntilHandled) {
    a1.ActiveWindow(1);
    EXPECT_TRUE(a1.IsActiveWindow());
    EXPECT_TRUE(a.IsActiveChild());
    EXPECT_FALSE(b.IsActiveChild());
    log.clear();
    a.handles = 1;
    // a1 handles nothing, so the key goes up to a, which takes it; the root does not see it.
    root.Delivery_KeyDown(13);
    EXPECT_THAT(log, ElementsAre("a1:key13", "a:key13"));
    log.clear();
    root.Delivery_IMEChar(L'好');
    EXPECT_THAT(log, ElementsAre("a1:char" + std::to_string(L'好'), "a:char" + std::to_string(L'好')));
    log.clear();
    // The root lies above both the old and the new active window, so its activation does not
    // change and it is not told.
    b.ActiveWindow(1);
    EXPECT_THAT(log, ElementsAre("a1:active0", "a:active0", "b:active1"));
}

TEST_F(WindowsTest, HidingOrDestroyingTheActiveWindowDropsTheActivation) {
    a1.ActiveWindow(1);
    log.clear();
    a.ShowWindow(0);
    // Nothing is active after this, so the loss runs up to the root, and it comes before a's own
    // show call.
    EXPECT_THAT(log, ElementsAre("a1:active0", "a:active0", "root:active0", "a:show0"));
    EXPECT_EQ(nullptr, root.GetActiveWindow());
    a.ShowWindow(1);
    {
        Probe temp{"temp", &log, &depth, &unlocked};
        temp.Create(&b);
        temp.MoveWindow(60, 60, 10, 10);
        temp.ActiveWindow(1);
        // temp is both active and pressed when it is destroyed, so the tree must forget it in both
        // roles.
        root.Delivery_LButtonDown(Kite2DPoint{62, 62});
    }
    EXPECT_EQ(nullptr, root.GetActiveWindow());
    EXPECT_EQ(1u, b.GetChildren().size() + 1);
    log.clear();
    root.Delivery_LButtonUp(Kite2DPoint{62, 62});  // the pressed window is gone: nothing breaks
    root.Delivery_KeyDown(65);
    // The up falls to b, which now takes that point, without a click; with no active window the
    // key goes to the root.
    EXPECT_THAT(log, ElementsAre("b:up", "root:key65"));
}

TEST_F(WindowsTest, HidingAWindowOpenedOverAnotherGivesTheOwnerTheActivation) {
    // b is opened over a: while a1 (inside b's owner) is not what hides, the owner is untouched.
    b.SetOwner(&a);
    b.ActiveWindow(1);
    // a holds the activation through b, which was opened over it. IsActiveChild is still false,
    // because b lies beside a in the tree and not beneath it.
    EXPECT_TRUE(a.HoldsActivation());
    EXPECT_FALSE(a.IsActiveChild());
    EXPECT_FALSE(a1.HoldsActivation());
    log.clear();
    b.ShowWindow(0);
    // b loses the activation, a gets it, and only then is b's hiding reported. The root lies above
    // both, so it is not told.
    EXPECT_THAT(log, ElementsAre("b:active0", "a:active1", "b:show0"));
    EXPECT_TRUE(a.IsActiveWindow());
    EXPECT_EQ(nullptr, b.GetOwner());  // until the next opening
    // Hidden without the activation, or over a hidden owner: nobody is activated.
    b.ShowWindow(1);
    b.SetOwner(&a);
    // b was shown again but not activated, so hiding it must leave the activation where it is,
    // with a.
    b.ShowWindow(0);
    EXPECT_TRUE(a.IsActiveWindow());
    b.ShowWindow(1);
    b.SetOwner(&a1);
    b.ActiveWindow(1);
    // Hiding a takes a1, the owner, out of sight, so when b goes there is nobody to activate.
    a.ShowWindow(0);
    b.ShowWindow(0);
    EXPECT_EQ(nullptr, root.GetActiveWindow());
    // Owners that loop end the search.
    a.ShowWindow(1);
    b.ShowWindow(1);
    a.SetOwner(&b);
    b.SetOwner(&a);
    // With a and b owning each other and neither active, following the owners would go round
    // without end unless the search stops.
    root.ActiveWindow(1);
    EXPECT_FALSE(a.HoldsActivation());
}

TEST_F(WindowsTest, HoverChangeSendsMouseLeaveAndWheelBubbles) {
    root.Delivery_MouseMove(Kite2DPoint{25, 25});
    root.Delivery_MouseMove(Kite2DPoint{120, 120});
    EXPECT_THAT(log, ElementsAre("a1:mousemove", "a1:leave", "b:mousemove"));
    log.clear();
    root.handles = 1;
    // The wheel goes to the hovered window b, not to the one at (0, 0); b does not handle it, so
    // the root gets it.
    root.Delivery_MouseWheel(-120, Kite2DPoint{0, 0});
    EXPECT_THAT(log, ElementsAre("b:wheel-120", "root:wheel-120"));
    log.clear();
    EXPECT_EQ(1, root.Delivery_SetCursor());
    b.cursor = -1;
    EXPECT_EQ(-1, root.Delivery_SetCursor());
    root.Delivery_MouseLeave();
    EXPECT_THAT(log, ElementsAre("b:cursor", "b:cursor", "b:leave"));
}

TEST_F(WindowsTest, ShowMoveAndSortOperations) {
    // Only direct children are switched: a1 keeps its own show flag and is out of sight just
    // because a is hidden.
    root.AllChildShow(0);
    EXPECT_THAT(log, ElementsAre("a:show0", "b:show0"));
    EXPECT_FALSE(a1.IsVisible());
    EXPECT_TRUE(a1.IsShowWindow());
    log.clear();
    a.ShowWindow(0);  // no change, no call
    EXPECT_TRUE(log.empty());
    // The numbers are the four edges, so the width is 30 - 1 = 29; a1 gets no move call though its
    // parent moved.
    a.SetWindowPos(1, 2, 30, 40);
    EXPECT_THAT(log, ElementsAre("a:move"));
    EXPECT_EQ(29, a.GetWindowRect().Width());
    // The comparison puts b before the others and never before itself, as a strict ordering must.
    root.Sort([&](Kite2DWindows* x, Kite2DWindows* y) { return x == &b && y != &b; });
    EXPECT_EQ(&b, root.GetChildren()[0]);
    EXPECT_EQ(&a, root.GetChildren()[1]);
}

TEST_F(WindowsTest, RightClickIsReported) {
    // The release is one pixel off the press and still counts, since both points lie in b. The
    // parent gets the call with b's id.
    root.Delivery_RButtonDown(Kite2DPoint{120, 120});
    root.Delivery_RButtonUp(Kite2DPoint{121, 121});
    EXPECT_THAT(log, ::testing::Contains("root:rclk" + std::to_string(b.GetIDItem())));
}

}  // namespace
