#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "MString.h"
#include "VMediaHelpers.h"
#include "VWatchedInput.h"

class VControlThread;
class VVideoPlayer;

// The FFmpeg side of one play attempt: the opened input, its two decoders (one alone for a stream
// without sound or without pictures) and the conversions to RGB24 pictures and 16-bit samples.
class VPlaySession {
public:
    VPlaySession(VVideoPlayer& player, VControlThread& control, const MString& url);
    ~VPlaySession();
    VPlaySession(const VPlaySession&) = delete;
    VPlaySession& operator=(const VPlaySession&) = delete;

    // Only live addresses are played: a local file or a web address named by the service
    // would be read or requested in the user's name.
    static bool isLiveAddress(const std::string& url);
    // Logs the refusal of an address that is not live; true when refused.
    static bool refuseAddress(const std::string& url);

    // Opens the stream, the decoders and the conversions, and starts opening the sound output;
    // false after a log line when any of them fails.
    bool open();
    // Reads and decodes until the stream ends, fails for good, the sound device fails or the
    // player is stopped. The sound output opens meanwhile: the stream's key frame, which the
    // server sends first, is on screen without waiting for the sound server's answers (the
    // samples queue until the device takes them). False after a log line when the sound output
    // could not be opened.
    bool play();
    // The stream cannot be shown, whatever the server does: its pictures are beyond VPictureBound
    // (as declared, decoded or allocated), its video has no decoder or its pictures no conversion.
    bool refused() const { return m_refused; }

private:
    static constexpr int kMaxReadRetries = 10;
    // A live server holds the video back until its next key frame, which may come a few
    // seconds after the audio: the look at the input lasts until both streams are known, within
    // these bounds. The frame rate is not needed, so it is not measured.
    static constexpr int64_t kAnalyseMicroseconds = 3'000'000;
    static constexpr int64_t kProbeBytes = 5'000'000;
    // Without sound, how far ahead of the clock a picture may be before the clock moves to it.
    static constexpr int64_t kOwnClockLeadMs = 1000;

    bool hasSound() const { return m_audioIndex >= 0; }
    bool hasPicture() const { return m_videoIndex >= 0; }
    // False, after a log line and with the stream refused, for a picture size that is not played.
    bool admitted(int width, int height);
    // Whether the size watch ended the connection at a tag: one that declared pictures beyond the
    // bound, or one it could not hold to the bound (logged once with what it was, the stream refused).
    bool noteDeclaredRefusal();
    // Whether there is a refusal, of the watch or of the video decoder; logged once, as above.
    bool noteRefusal(const VSizeRefusal& refusal);
    void paceWithoutSound(int32_t pts);

    bool openInput();
    bool findStreamInfo();
    bool findStreams();
    bool openDecoders();
    bool openVideoDecoder();
    bool picturesBegin(int streamIndex) const;
    bool setUpAudioConversion();
    void leaveSoundOut();
    void startOpeningSoundOutput();
    // Waits for the sound output's opening; false when it failed.
    bool soundOutputOpened();
    bool retryRead(int error, int consecutiveErrors) const;
    void decodeVideo(const AVPacket* packet);
    void decodeAudio(const AVPacket* packet);
    void queuePicture(AVFrame* frame);  // takes the frame's buffers
    void queueSamples(const AVFrame* frame);

    void armDeadline(int ms);
    static int interrupt(void* session);

    VVideoPlayer& m_player;
    VControlThread& m_control;
    const std::string m_url;
    std::chrono::steady_clock::time_point m_deadline;

    VWatchedInput m_connection;  // read by m_input, so it goes after it
    AVFormatInputGuard m_input;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    VSizeRefusal m_allocationRefusal;  // a picture the video decoder did not allocate; it outlives the decoder
    AVCodecGuard m_video;
    AVCodecGuard m_audio;
    SwrContextGuard m_resampler;
    AVFrameGuard m_decoded;
    AVFrameGuard m_samples;
    int m_channels = 0;  // played: the decoded ones, at most two
    int m_bufferFrames = 0;
    std::thread m_soundOpener;
    std::atomic<bool> m_soundOpened{false};
    bool m_ownClockRuns = false;  // without sound: the clock follows the pictures' times
    bool m_refused = false;       // see refused(): the attempt ends
};
