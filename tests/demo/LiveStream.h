#pragma once
// A live stream on this machine for the room client to play: nginx-rtmp on a free loopback port,
// a private PulseAudio server (the player paces its pictures by the sound it plays) and the ffmpeg
// command publishing the colour-bar test pattern with silent sound. Everything it started ends
// with the object, and with this process should it die first.

#include "MediaRig.h"
#include "peer/OutFrame.h"

#include <filesystem>
#include <string>

class LiveStream {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 360;

    // Starts the servers and the publisher and waits until the stream can be played; false when
    // a part did not come up in time. The sound server is this process's from then on. The
    // publisher's output goes to "ffmpeg.log" in `logFolder` when one is given.
    bool Start(const std::string& name, const std::filesystem::path& logFolder = {});
    const std::string& Url() const { return m_url; }

private:
    bool AwaitPlayable();

    RtmpServer m_rtmp;
    SoundServer m_sound;
    TempFolder m_dir;
    ChildProcess m_publisher;  // last: ends first
    std::string m_url;
};

// The room service's stream-start notification that makes a viewer play `url`.
kqpeer::OutFrame LiveStartNotice(const std::string& url);
