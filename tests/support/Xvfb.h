#pragma once
// A private X server for a test, and the commands the tests run against it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Screenshot.h"

namespace kqtest {

class WindowManager;

// Xvfb on a free display, ended with the object. With KQ_TEST_WINDOW_MANAGER=openbox in the
// environment a window manager manages it too (to run any gui test once under one).
class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen = "800x600x24");
    ~XvfbDisplay();

    // ":N", or empty when the server did not start.
    const std::string& Name() const { return m_name; }
    pid_t Pid() const { return m_server.pid(); }

private:
    ChildProcess m_server;
    std::string m_name;
    std::unique_ptr<WindowManager> m_manager;
};

// A window manager (openbox, its stock settings: four desktops) on a display, managing once the
// object is made; ended with it. Running() is false when it did not come within 20 s.
class WindowManager {
public:
    explicit WindowManager(const std::string& display);
    bool Running() const { return m_running; }

private:
    ChildProcess m_manager;
    bool m_running = false;
};

// Runs a command against the display and returns its exit code. xdotool's --sync waits for ever
// when the window never comes, so every command is bounded.
int RunOn(std::vector<std::string> args, const std::string& display);

// The id of the visible window whose title matches `title`, once it is there; empty after 20 s.
std::string FindWindow(const std::string& display, const std::string& title);

// xdotool's `actions` on the visible window whose title matches, once it is there: each "%1" among
// them names it ({"mousemove", "--window", "%1", "10", "20", "click", "1"}). The window is found as
// FindWindow finds it, so that another program's passing window does not end the search; the exit
// code, 1 when no such window came.
int OnWindow(const std::string& display, const std::string& title, std::vector<std::string> actions);

// The sizes of the icons a window shows on its frame, as the window manager reads them:
// "16 x 16;32 x 32;" for two.
std::string IconSizes(const std::string& display, const std::string& window);

// Waits for the X server's word that the window (an id as xdotool prints it) is viewable, or that
// it is not (unmapped or gone); false when it does not come within 20 s.
bool AwaitViewable(const std::string& display, const std::string& window, bool viewable);

// Waits for the X server's word that the keyboard is in the window (or a window within it); false
// when it does not come within 20 s.
bool AwaitKeyboard(const std::string& display, const std::string& window);

// Saves a PNG of the visible window whose title matches `title` (scripts/xvfb-shot.sh); its exit code.
int ShootWindow(const std::string& display, const std::string& title, const std::string& png);

// Shoots that window until `done` holds of the shot, a bounded number of times (a paint reaches the
// X server a moment after the program drew it), and gives back the last shot; an invalid one when
// a shot failed.
Screenshot ShootWindowUntil(const std::string& display, const std::string& title, const std::string& png,
                            const std::function<bool(const Screenshot&)>& done);

}  // namespace kqtest
