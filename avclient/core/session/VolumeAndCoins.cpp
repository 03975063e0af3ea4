// The playback volume chosen on the volume panel, and a coin balance a mini-game panel learnt.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/PlaybackVolume.h"
#include "core/media/MediaClient.h"

#include "PtInner.pb.h"

#include <algorithm>

int RoomSession::Room_VolumeSet(const std::string& payload) {
    PtInner::VolumeSetValue value;
    if (!value.ParseFromString(payload)) {
        return 0;
    }
    // The panel's value is held to the volume's range before it is kept or used.
    state_.volume = std::clamp<int32_t>(value.val(), 0, kMaxVolume);
    media_.SetPlaybackVolume(state_.volume);
    return 1;
}

int RoomSession::Room_GameChipUpdate(const std::string& payload) {
    PtInner::GameChipUpdate update;
    if (update.ParseFromString(payload)) {
        state_.coins = update.chips();
    }
    return 1;
}
