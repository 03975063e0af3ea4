#pragma once
// Turns the user's device choices and the stream address in the client state into calls of the
// media library, logging each step.

#include "core/media/MediaClient.h"

struct ClientState;
class MediaLibrary;

class MediaBinding : public MediaClient {
public:
    // Device lists stop at this many entries.
    static constexpr int kMaxDevices = 100;

    MediaBinding(ClientState& state, MediaLibrary& library) : m_state(state), m_library(library) {}

    int GetCameraList() override;
    int GetAudioInputList() override;
    int StartVideoShare() override;
    int StopVideoShare() override;
    int StartVideoRecv() override;
    int StopVideoRecv() override;
    int SetPlaybackVolume(int volume) override;

private:
    ClientState& m_state;
    MediaLibrary& m_library;
};
