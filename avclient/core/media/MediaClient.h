#pragma once
// The room client's use of the media library: device lists, publishing the own camera and
// microphone, playing the table's stream. Each returns 1 on success and 0 on failure.

class MediaClient {
public:
    virtual int GetCameraList() = 0;
    virtual int GetAudioInputList() = 0;
    virtual int StartVideoShare() = 0;
    virtual int StopVideoShare() = 0;
    virtual int StartVideoRecv() = 0;
    virtual int StopVideoRecv() = 0;
    // The playback volume, 0 to 100.
    virtual int SetPlaybackVolume(int volume) = 0;
    virtual ~MediaClient() = default;
};
