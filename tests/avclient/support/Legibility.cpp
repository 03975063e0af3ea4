/*
 * Measures how well drawn text reads by painting part of the room with a label shown and again
 * hidden, then comparing the two pixel by pixel. Where they differ is the label's ink, and the
 * hidden paint gives what lies behind it. ShareUnder and GlyphContrast work from that pair,
 * WordsContrast sets a single paint against its commonest colour, and InkOverWords combines both
 * ways. Anything else in the area that changed between the two paints would count as ink too.
 */
#include "Legibility.h"

#include "ScreenQuery.h"
#include "TourCheckRules.h"

#include "common/Utilities.h"

#include <algorithm>
#include <map>
#include <vector>

namespace legibility {

namespace {

double Contrast(uint32_t a, uint32_t b) {
    return kqtour::LuminanceContrast(kqtour::LuminanceOfArgb(a), kqtour::LuminanceOfArgb(b));
}

struct Pixels {
    Kite2DRect area;
    std::vector<uint32_t> argb;
    // Takes room coordinates, which must lie inside area: with area starting at (10, 20) and 30
    // wide, At(12, 21) reads index 1 * 30 + 2 = 32.
    uint32_t At(int x, int y) const {
        return argb[static_cast<size_t>(y - area.top) * area.Width() + static_cast<size_t>(x - area.left)];
    }
};

Pixels Read(RoomUiRig& rig, const Kite2DRect& area) { return {area, rig.PaintAndRead(area)}; }

// The room painted with `window` shown and hidden, over its rectangle within the room.
std::pair<Pixels, Pixels> ShownAndHidden(RoomUiRig& rig, Kite2DWindows& window) {
    const Kite2DRect area = window.GetWindowRect().Intersect(Kite2DRect(0, 0, RoomUiRig::kWidth, RoomUiRig::kHeight));
    Pixels shown = Read(rig, area);
    window.ShowWindow(0);
    Pixels hidden = Read(rig, area);
    window.ShowWindow(1);
    // Paints once more so that the room's picture holds the label again for whatever reads it
    // next.
    rig.PaintAndRead(area);
    return {std::move(shown), std::move(hidden)};
}

Kite2DRect ChangedBox(const Pixels& one, const Pixels& other) {
    const Kite2DRect& a = one.area;
    // Starts inside out, so the first changed pixel sets all four sides and no change leaves the
    // box empty. Right and bottom are exclusive: a lone change at (5, 7) gives 5, 7, 6, 8.
    Kite2DRect box(a.right, a.bottom, a.left, a.top);
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
            if (one.At(x, y) == other.At(x, y)) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box.IsEmpty() ? Kite2DRect() : box;
}

// Needs at least one pixel, as the found entry is dereferenced; on a tie the lowest colour value
// wins.
uint32_t MostCommon(const std::vector<uint32_t>& pixels) {
    std::map<uint32_t, int> counts;
    for (uint32_t p : pixels) ++counts[p];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

}  // namespace

double ShareUnder(RoomUiRig& rig, Kite2DWindows& label) {
    const std::wstring text = screen::TextOf(label);
    const Kite2DRect& at = label.GetWindowRect();
    K2DCOLOR colour = 0;
    bool drawn = false;
    const screen::ScreenReader reader(*label.GetAncestor());
    for (const screen::ScreenReader::Drawn& t : reader.Texts())
        if (t.what == text && !t.at.Intersect(at).IsEmpty()) colour = t.color, drawn = true;
    if (!drawn) return -1;
    const auto [shown, hidden] = ShownAndHidden(rig, label);
    Kite2DRect box = ChangedBox(shown, hidden);
    if (box.IsEmpty()) box = shown.area;
    int under = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) under += Contrast(colour, hidden.At(x, y)) < kReadable ? 1 : 0;
    // A 20 by 10 box with 15 pixels under the ratio gives 15 / 200 = 0.075, within
    // kUnreadableShare.
    return static_cast<double>(under) / (box.Width() * box.Height());
}

double GlyphContrast(RoomUiRig& rig, Kite2DWindows& label) {
    const auto [shown, hidden] = ShownAndHidden(rig, label);
    std::vector<double> inked;
    for (size_t i = 0; i < shown.argb.size(); ++i)
        if (shown.argb[i] != hidden.argb[i]) inked.push_back(Contrast(shown.argb[i], hidden.argb[i]));
    if (inked.empty()) return 1;
    std::sort(inked.rbegin(), inked.rend());
    // Sorted strongest first, so 200 inked pixels give index 20, passing over the strongest tenth;
    // fewer than 10 give the strongest itself.
    return inked[inked.size() / 10];
}

double WordsContrast(RoomUiRig& rig, const Kite2DWindows& control) {
    const Pixels seen = Read(rig, control.GetWindowRect());
    const uint32_t surface = MostCommon(seen.argb);
    double best = 1;
    for (uint32_t p : seen.argb) best = std::max(best, Contrast(p, surface));
    return best;
}

int InkOverWords(RoomUiRig& rig, Kite2DWindows& label, const Kite2DWindows& control) {
    constexpr int kRim = 3;
    constexpr double kWords = 3;
    const auto [shown, hidden] = ShownAndHidden(rig, label);
    const Pixels face = Read(rig, control.GetWindowRect());
    std::vector<uint32_t> faceWithout;
    const Kite2DRect& c = face.area;
    // The control was painted with the label on it, so where the label's area covers it the hidden
    // paint is used; otherwise the ink could sway which colour counts as the surface.
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            faceWithout.push_back(shown.area.Contains(x, y) ? hidden.At(x, y) : face.At(x, y));
    const uint32_t surface = MostCommon(faceWithout);
    const Kite2DRect inner(c.left + kRim, c.top + kRim, c.right - kRim, c.bottom - kRim);
    const Kite2DRect both = inner.Intersect(shown.area);
    int over = 0;
    for (int y = both.top; y < both.bottom; ++y)
        for (int x = both.left; x < both.right; ++x)
            over += shown.At(x, y) != hidden.At(x, y) && Contrast(hidden.At(x, y), surface) >= kWords ? 1 : 0;
    return over;
}

}  // namespace legibility
