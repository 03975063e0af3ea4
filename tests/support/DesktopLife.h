#pragma once
// A program's top-level window put through what a desktop does to it: minimised and restored from
// the taskbar, covered by another window and uncovered, taken off the screen and put back by
// another client. After each the window must show again what it showed before, but for the areas
// that change by themselves (a video, an animation, a caret, a clock), which are left out.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

union _XEvent;
struct _XDisplay;

namespace kqtest {

// A rectangle of the window, [left, right) x [top, bottom).
struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// How far a window's picture is from the one it should show: the pixels that differ and the
// rectangle holding them.
struct Difference {
    int pixels = 0;
    Area extents;
};
std::ostream& operator<<(std::ostream& out, const Difference& difference);

class DesktopLife {
public:
    // How long a window may take to show itself again.
    static constexpr std::chrono::seconds kWithin{20};

    // The window (its id as xdotool prints it) on the display; Valid() is false when either is not there.
    DesktopLife(const std::string& display, const std::string& window);
    ~DesktopLife();
    DesktopLife(const DesktopLife&) = delete;
    DesktopLife& operator=(const DesktopLife&) = delete;

    bool Valid() const { return m_x != nullptr && m_window != 0; }
    // Left out of every comparison from now on.
    void Mask(const Area& area) { m_masks.push_back(area); }

    // Waits until the window shows `rgb` (0xRRGGBB) at (x, y): a page loaded in another process, a
    // picture come. False when it did not within kWithin.
    bool AwaitColour(int x, int y, uint32_t rgb);
    // What the window shows now, once it holds still (the same after the program has gone around
    // its loop), becomes what it must come back to; saved as `png`. False when it never held still.
    bool TakeBefore(const std::filesystem::path& png);
    // Pixels (outside the masks) unlike the picture taken before: none once the window shows it
    // again and still does after the program has gone around its loop, else those that differed
    // when kWithin had passed. The last grab is saved as `png`.
    Difference AwaitBefore(const std::filesystem::path& png);

    // Minimised as a window manager does at a user's word (ICCCM's iconify request); false unless
    // the window leaves the screen.
    bool Minimise();
    // Waits for the window to leave the screen (or to come back on it).
    bool AwaitViewable(bool viewable);
    // Brought back as a taskbar click does (_NET_ACTIVE_WINDOW from a pager); false unless the
    // window shows again.
    bool Restore();
    // Another window, of a plain colour, over all of the window, shown until Uncover; false unless it
    // shows on the screen where the window was.
    bool Cover();
    bool Uncover();
    // Taken off the screen and put back by another client, as a desktop without a window manager
    // may (a session tool, a second display's manager).
    bool Unmap();
    bool Map();

private:
    struct Grab {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
    };
    // The window as the screen shows it; empty when it is not viewable.
    Grab Take();
    Difference Differing(const Grab& a, const Grab& b) const;
    bool Masked(int x, int y) const;
    // The program answers a ping only from its event loop: three answers in a row mean it went
    // around the loop and handled what came before (the restore and the paints it queued).
    bool GoneAround();
    bool Ping();
    // Waits for the next change of the screen (or the deadline); false when none came.
    bool AwaitPaint(std::chrono::steady_clock::time_point limit);
    void ForgetPaints();
    bool AwaitEvent(std::chrono::steady_clock::time_point limit, const std::function<bool(const _XEvent&)>& settled);
    static void Save(const Grab& grab, const std::filesystem::path& png);

    _XDisplay* m_x = nullptr;
    unsigned long m_window = 0;
    unsigned long m_cover = 0;
    unsigned long m_damage = 0;
    int m_damageEvents = 0;
    std::vector<Area> m_masks;
    Grab m_before;
    long m_pings = 0;
};

// What another client does to a window of any program:
// asks for it to be brought up as a taskbar click does (_NET_ACTIVE_WINDOW from a pager, the
// user's own word), which a window manager answers;
void ActivateAsPager(_XDisplay* x, unsigned long window);
// lays a window of kCoverColour over the rectangle of the screen, kept above everything without a
// window manager's say; it reports `events` to `x`. Gone when `x` destroys it or closes.
constexpr uint32_t kCoverColour = 0xFF00FF;
unsigned long MapCover(_XDisplay* x, int left, int top, int width, int height, long events = 0);

// One thing a desktop does to a window, and what gives the window back.
struct LifeStep {
    std::string name;
    std::function<bool(DesktopLife&)> away;
    std::function<bool(DesktopLife&)> back;
};

// What a desktop with a window manager does to a window (minimised and restored from the taskbar,
// covered and uncovered), or one without (taken off the screen and put back, covered and uncovered).
std::vector<LifeStep> DesktopSteps(bool managed);

// Puts the window through each step in turn, failing the test where a step cannot be done or the
// window does not come back as it was; each step's last grab is saved in `shots`.
void LiveThrough(DesktopLife& life, const std::vector<LifeStep>& steps, const std::filesystem::path& shots);

}  // namespace kqtest
