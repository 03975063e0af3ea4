#pragma once
// The platform's live test stream, brought up beside the hall rather than before it: first the
// RTMP server, whose address the start line names and the room hands out at once, then on a thread
// of its own the ffmpeg command publishing the test pattern with silent sound, and the private
// PulseAudio server (the player paces its pictures by the sound it plays). A room opened before
// the pictures come finds the server without them and tries again, as it does with a slow server.
// Everything it started ends with the object, and with this process should it die first.

#include "MediaRig.h"
#include "TempFolder.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class PlatformStream {
public:
    // The RTMP server on loopback `port`, 0 for a free one.
    explicit PlatformStream(uint16_t port) : m_rtmp(port) {}
    ~PlatformStream();
    PlatformStream(const PlatformStream&) = delete;
    PlatformStream& operator=(const PlatformStream&) = delete;

    // Names the sound server to the programs this process starts from now on (PULSE_SERVER): a
    // link in the stream's folder, made to point at the server once it is up. Called before any
    // thread starts: it changes the environment.
    void NameSoundServer();
    // Whether a server could listen on the loopback port now: the RTMP server's start cannot tell
    // its own server from another one on the port.
    static bool PortFree(uint16_t port);
    // Starts the RTMP server and waits until it takes connections; the address of the stream
    // `name`, or empty when it did not start.
    std::string StartServer(const std::string& name);
    // Starts the publisher and the sound server on the stream's thread; `done` is called there
    // with true once the publisher has sent its first pictures and the sound server takes
    // connections, with false when one did not start. The publisher's errors go to "ffmpeg.log"
    // in `logFolder`.
    void StartPublisher(const std::filesystem::path& logFolder, std::function<void(bool)> done);

private:
    bool Publish(const std::filesystem::path& log);
    bool StartSound();

    TempFolder m_dir;
    RtmpServer m_rtmp;
    SoundServer m_sound;
    std::string m_url;
    std::mutex m_mutex;  // m_ending, and the publisher's start against its end
    std::condition_variable m_ended;
    bool m_ending = false;
    ChildProcess m_publisher;  // last of the programs: ends first
    std::thread m_thread;
};
