// Timers per (window, id), re-armed and killed from their own WM_TIMER.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "TestWindow.h"

using namespace testwin;

namespace {

HWND Hidden(Handler handler) {
    Options o;
    o.style = WS_POPUP;
    return Make(o, std::move(handler));
}

std::map<UINT_PTR, int> g_procTicks;
void CALLBACK CountingProc(HWND, UINT, UINT_PTR id, DWORD) { ++g_procTicks[id]; }

}  // namespace

TEST(Timers, SameIdOnTwoWindowsAreTwoTimers) {
    std::map<HWND, int> ticks;
    auto count = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_TIMER) return std::nullopt;
        EXPECT_EQ(w, 7u);
        ++ticks[h];
        return 0;
    };
    HWND a = Hidden(count);
    HWND b = Hidden(count);
    EXPECT_NE(SetTimer(a, 7, 10, nullptr), 0u);
    EXPECT_NE(SetTimer(b, 7, 10, nullptr), 0u);
    PumpUntil([&] { return ticks[a] >= 2 && ticks[b] >= 2; });
    EXPECT_TRUE(KillTimer(a, 7));
    EXPECT_FALSE(KillTimer(a, 7));
    int before = ticks[a];
    PumpUntil([&] { return ticks[b] >= before + 3; });
    EXPECT_EQ(ticks[a], before);
}

// Programs re-arm and kill their timers from inside WM_TIMER.
TEST(Timers, ReArmedAndKilledInsideTheirOwnHandler) {
    std::map<UINT_PTR, int> ticks;
    bool finished = false;
    HWND hwnd = Hidden([&](HWND h, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_TIMER) return std::nullopt;
        int n = ++ticks[id];
        if (id == 1) {
            SetTimer(h, 1, 10 + n, nullptr);  // re-armed with a new period each time
            if (n == 3) {
                KillTimer(h, 1);
                SetTimer(h, 2, 10, nullptr);
            }
        } else if (id == 2 && n == 2) {
            KillTimer(h, 2);
            finished = true;
        }
        return 0;
    });
    SetTimer(hwnd, 1, 10, nullptr);
    PumpUntil([&] { return finished; });
    EXPECT_EQ(ticks[1], 3);
    EXPECT_EQ(ticks[2], 2);
}

TEST(Timers, TimerProcsAndThreadTimers) {
    g_procTicks.clear();
    UINT_PTR first = SetTimer(nullptr, 0, 10, CountingProc);
    UINT_PTR second = SetTimer(nullptr, 0, 10, CountingProc);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    HWND hwnd = Hidden(nullptr);
    SetTimer(hwnd, 3, 0, CountingProc);  // below the minimum: still a working timer
    PumpUntil([&] { return g_procTicks[first] >= 1 && g_procTicks[second] >= 1 && g_procTicks[3] >= 2; });
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
    EXPECT_TRUE(KillTimer(hwnd, 3));
    EXPECT_TRUE(Log().of(WM_TIMER, hwnd).empty()) << "a timer procedure takes the tick, not the window";
}

TEST(Timers, DestroyingTheWindowStopsItsTimers) {
    int ticks = 0;
    HWND hwnd = Hidden([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++ticks;
        return std::nullopt;
    });
    SetTimer(hwnd, 1, 10, nullptr);
    PumpUntil([&] { return ticks == 1; });
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 1));
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
}

// A timer set by another thread cuts short the sleep of the window's thread, which then wakes for
// the tick rather than sleeping on with no timer in sight.
TEST(Timers, ATimerSetFromAnotherThreadWakesTheWindowsThread) {
    int ticks = 0;
    HWND hwnd = Hidden([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_TIMER) return std::nullopt;
        ++ticks;
        KillTimer(h, 4);
        PostQuitMessage(0);
        return 0;
    });
    PumpPending();
    std::thread other([hwnd] { SetTimer(hwnd, 4, 10, nullptr); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);  // sleeps with no timer until the set
    other.join();
    EXPECT_EQ(ticks, 1);
    DestroyWindow(hwnd);
}
