#pragma once
// The pointer and the keyboard of the demo's gui tests, through xdotool on their display.
#include "Xvfb.h"

#include <string>
#include <vector>

namespace demo {

// A left click at (x, y) of the visible window whose title matches, once it is there; the exit code.
inline int Click(const std::string& display, const std::string& title, int x, int y) {
    return kqtest::OnWindow(display, title,
                            {"mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click", "1"});
}

// xdotool with these words ("type", "--delay", "30", "text"; "key", "Return"); the exit code.
inline int Keys(const std::string& display, const std::vector<std::string>& what) {
    std::vector<std::string> args{"xdotool"};
    args.insert(args.end(), what.begin(), what.end());
    return kqtest::RunOn(args, display);
}

// Types `text` into the visible window whose title matches, the keyboard's focus moved to it first
// and awaited, as a window manager gives it at a click: keys sent before the server moved the focus
// would go to whatever held it.
inline int TypeInto(const std::string& display, const std::string& title, const std::string& text) {
    return kqtest::OnWindow(display, title, {"windowfocus", "--sync", "%1", "type", "--delay", "30", text});
}

}  // namespace demo
