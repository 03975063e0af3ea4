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
    // Starts the servers and the publisher and waits until its first pictures have gone out;
    // false when a part did not come up. The sound server is this process's from then on.
    bool Start(const std::string& name);
    const std::string& Url() const { return m_url; }

private:
    RtmpServer m_rtmp;
    SoundServer m_sound;
    TempFolder m_dir;
    ChildProcess m_publisher;  // last: ends first
    std::string m_url;
};

// Starts ffmpeg publishing the test pattern (480 x 360, 15 frames a second) with silent sound to
// `url`, its errors written to `errors`; its progress comes through its output pipe, which
// AwaitFirstPictures() reads.
bool StartTestPattern(ChildProcess& publisher, const std::string& url, const std::filesystem::path& errors);
// Whether the publisher's first pictures went out: false when it ended before.
bool AwaitFirstPictures(ChildProcess& publisher);

// The room service's stream-start notification that makes a viewer play `url`.
kqpeer::OutFrame LiveStartNotice(const std::string& url);
