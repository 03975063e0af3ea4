#include "Xvfb.h"

#include <utility>

namespace kqtest {

XvfbDisplay::XvfbDisplay(const std::string& screen)
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"})
{
    // Xvfb writes the display's number once it accepts clients.
    std::string number = server_.line();
    if (!number.empty()) name_ = ":" + number;
}

int RunOn(std::vector<std::string> args, const std::string& display)
{
    args.insert(args.begin(), {"timeout", "20"});
    ChildProcess p(std::move(args), {"DISPLAY=" + display}, false);
    return p.wait();
}

std::string FindWindow(const std::string& display, const std::string& title)
{
    ChildProcess search({"timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", title},
                        {"DISPLAY=" + display});
    return search.line();
}

int ShootWindow(const std::string& display, const std::string& title, const std::string& png)
{
    return RunOn({KQ_XVFB_SHOT, "--display", display, "--title", title, "--out", png}, display);
}

Screenshot ShootWindowUntil(const std::string& display, const std::string& title, const std::string& png,
                            const std::function<bool(const Screenshot&)>& done)
{
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        if (ShootWindow(display, title, png) != 0) return Screenshot({});
        Screenshot shot(png);
        if (!shot.Valid() || attempt == kAttempts || done(shot)) return shot;
    }
}

}  // namespace kqtest
