#pragma once
// Shots of the setup tools' windows on a private X server, kept in the build tree, and what only
// the setup tools' shots ask of them: how far a progress bar is filled.

#include <cstdint>
#include <functional>
#include <string>

#include "Screenshot.h"

// The share of the bar drawn in `fill`: on the row holding most fill, the filled run and the
// inside of the frame that follows it. 0 when nothing is filled.
double BarFill(const kqtest::Screenshot& shot, uint32_t fill);

// Waits for a visible window whose title matches `title` and saves it in the build tree as `name`,
// shooting again until `ready` holds; false when it never does.
bool ShootUntil(const std::string& display, const std::string& title, const std::string& name, kqtest::Screenshot* shot,
                const std::function<bool(const kqtest::Screenshot&)>& ready);
