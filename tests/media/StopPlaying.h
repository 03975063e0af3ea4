#pragma once

#include "VControlThread.h"
#include "VVideoPlayer.h"

// Ends a player and its pacing thread as the play manager does.
inline void stopPlaying(VVideoPlayer& player, VControlThread& control) {
    player.stop();
    player.closeAudioOutput();
    control.stop();
    player.waitForExit();
    control.stop();
    control.waitForExit();
}
