#pragma once
// The room's gift and level-up animations as the user sees them: what the animation layer draws
// (its own pictures, its banner, its level-up pop-ups) at each step of its timer, read from a
// paint of the layer alone. Between two animations the layer draws nothing for a step.

#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "ui/AniRendering.h"

#include <string>
#include <string_view>
#include <vector>

namespace animationtest {

struct Frame {
    std::vector<screen::ScreenReader::Drawn> pictures;
    std::vector<std::wstring> texts;

    bool Blank() const { return pictures.empty() && texts.empty(); }
    bool ShowsPicture(std::wstring_view picture) const {
        for (const screen::ScreenReader::Drawn& d : pictures)
            if (screen::SamePicture(d.what, picture)) return true;
        return false;
    }
};

inline AniRendering& Layer(RoomUiRig& rig) { return *screen::Find<AniRendering>(*rig.root); }

// What `layer` draws now; blank while it is hidden or between animations.
inline Frame Shown(Kite2DWindows& layer) {
    if (!layer.IsShowWindow()) return {};
    screen::ScreenReader reader(layer);
    Frame frame{reader.Pictures(), {}};
    for (const screen::ScreenReader::Drawn& t : reader.Texts()) frame.texts.push_back(t.what);
    return frame;
}

// One animation: what its first and last steps drew and how many steps it showed for.
struct Played {
    Frame first;
    Frame last;
    int steps = 0;
};

// Delivers timer 30 until the layer has hidden (at most `limit` steps) and returns the
// animations it showed, in order.
inline std::vector<Played> PlayAll(RoomUiRig& rig, int limit = 5000) {
    AniRendering& layer = Layer(rig);
    std::vector<Played> played;
    bool showing = false;
    for (int i = 0; i < limit && layer.IsShowWindow(); ++i) {
        rig.Timer(30);
        Frame frame = Shown(layer);
        if (frame.Blank()) {
            showing = false;
            continue;
        }
        if (!showing) played.push_back(Played{frame, {}, 0});
        showing = true;
        played.back().last = std::move(frame);
        ++played.back().steps;
    }
    return played;
}

// Deliveries of timer 30 until the animation showing (or the next to show) has ended and the
// layer draws nothing; -1 when it does not end within `limit`.
inline int StepsUntilItEnds(RoomUiRig& rig, int limit = 1000) {
    AniRendering& layer = Layer(rig);
    bool seen = !Shown(layer).Blank();
    for (int i = 1; i <= limit; ++i) {
        rig.Timer(30);
        const bool blank = Shown(layer).Blank();
        if (!blank) seen = true;
        if (blank && seen) return i;
    }
    return -1;
}

}  // namespace animationtest
