#pragma once
// The pointer and the keyboard of the demo's gui tests, through xdotool on their display.
#include "Xvfb.h"

#include <string>
#include <vector>

namespace demo {

// A left click at (x, y) of the visible window whose title matches, once it is there; the exit code.
inline int Click(const std::string& display, const std::string& title, int x, int y) {
    return kqtest::RunOn({"xdotool", "search", "--sync", "--onlyvisible", "--name", title, "mousemove", "--window",
                          "%1", std::to_string(x), std::to_string(y), "click", "1"},
                         display);
}

// xdotool with these words ("type", "--delay", "30", "text"; "key", "Return"); the exit code.
inline int Keys(const std::string& display, const std::vector<std::string>& what) {
    std::vector<std::string> args{"xdotool"};
    args.insert(args.end(), what.begin(), what.end());
    return kqtest::RunOn(args, display);
}

}  // namespace demo
