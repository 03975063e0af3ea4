/*
 * Reads a progress bar's state from its pixels and takes window shots that are repeated until a
 * condition holds.
 */
#include "SetupShots.h"

#include <filesystem>

#include "Xvfb.h"

using kqtest::Screenshot;

double BarFill(const Screenshot& shot, uint32_t fill) {
    const int width = shot.Width();
    const int height = shot.Height();
    int bestRow = -1, bestCount = 0, first = 0;
    for (int y = 0; y < height; ++y) {
        int count = 0, start = -1;
        for (int x = 0; x < width; ++x) {
            if (shot.Pixel(x, y) != fill) continue;
            if (start < 0) start = x;
            ++count;
        }
        // Strictly greater, so the topmost of equally filled rows is measured.
        if (count > bestCount) bestRow = y, bestCount = count, first = start;
    }
    if (bestRow < 0) return 0;
    // Past the fill, the empty part runs in one colour up to the frame.
    int x = first + bestCount;
    const uint32_t empty = shot.Pixel(x, bestRow);
    while (x < width && shot.Pixel(x, bestRow) == empty) ++x;
    // With 30 filled pixels from x = 10 and the empty part ending before x = 110, this is 30 / 100
    // = 0.3.
    return static_cast<double>(bestCount) / (x - first);
}

bool ShootUntil(const std::string& display, const std::string& title, const std::string& name, Screenshot* shot,
                const std::function<bool(const Screenshot&)>& ready) {
    std::filesystem::create_directories(KQ_SETUP_SHOTS);
    *shot = kqtest::ShootWindowUntil(display, title, std::string(KQ_SETUP_SHOTS) + "/" + name, ready);
    // The last shot is returned even when it never became ready, so it is judged once more here.
    return shot->Valid() && ready(*shot);
}
