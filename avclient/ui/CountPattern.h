#pragma once
// The shapes of the count animations: every 16th pixel of a 24-bit picture that is not
// background (no byte 255) becomes a point the gift pictures fly to.

#include <cstdint>
#include <string>
#include <vector>

struct PatternPoint {
    int16_t x = 0, y = 0;              // current place, relative to the pattern's origin
    int16_t targetX = 0, targetY = 0;  // where it flies to
};

struct CountPattern {
    std::vector<PatternPoint> points;  // top of the picture first
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Pictures larger than this on either side are refused as damaged.
constexpr int kMaxPatternSide = 4096;

// Reads "path"; 0 when the file cannot be opened, 1 with the pattern otherwise. A header out of
// bounds or pixel rows cut short give -1 (the file is there but unusable).
int LoadCountPattern(const std::wstring& path, CountPattern* pattern);
