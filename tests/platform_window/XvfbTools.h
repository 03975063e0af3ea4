#pragma once
// Small helpers of the tests that drive a program under Xvfb.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"

namespace testwin {

// Runs a command against the display and returns its exit code. xdotool's --sync waits for ever
// when the window never comes, so every command is bounded.
inline int RunOn(std::vector<std::string> args, const std::string& display)
{
    args.insert(args.begin(), {"timeout", "20"});
    ChildProcess p(std::move(args), {"DISPLAY=" + display}, false);
    return p.wait();
}

// The RGB of one pixel of a screenshot.
inline uint32_t PixelAt(cairo_surface_t* png, int x, int y)
{
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png));
    return row[x] & 0xFFFFFF;
}

}  // namespace testwin
