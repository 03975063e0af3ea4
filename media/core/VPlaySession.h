#pragma once

#include <chrono>

#include "MString.h"
#include "VMediaHelpers.h"

class VControlThread;
class VVideoPlayer;

// The FFmpeg side of one play attempt: the opened input, its two decoders and the
// conversions to RGB24 pictures and 16-bit samples.
class VPlaySession {
public:
    // A patient session looks longer for the streams of the input (see missedAStream).
    VPlaySession(VVideoPlayer& player, VControlThread& control, const MString& url, bool patient);

    // Opens the stream, the decoders, the conversions and the sound output; false after a
    // log line when any of them fails.
    bool open();
    // Reads and decodes until the stream ends, fails for good, the sound device fails or the
    // player is stopped.
    void play();
    // True when the input showed only one of audio and video. A server may hold the video
    // back until the next key frame, which a short look can miss attempt after attempt.
    bool missedAStream() const { return m_missedAStream; }

private:
    static constexpr int kMaxReadRetries = 10;
    static constexpr int64_t kQuickAnalyseMicroseconds = 250'000;
    static constexpr int64_t kQuickProbeBytes = 250'000;
    static constexpr int64_t kPatientAnalyseMicroseconds = 3'000'000;
    static constexpr int64_t kPatientProbeBytes = 2'000'000;

    bool openInput();
    bool findStreamInfo();
    bool findStreams();
    bool openDecoders();
    bool setUpAudioConversion();
    bool openSoundOutput();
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
    const bool m_patient;
    bool m_missedAStream = false;
    std::chrono::steady_clock::time_point m_deadline;

    AVFormatInputGuard m_input;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    AVCodecGuard m_video;
    AVCodecGuard m_audio;
    SwrContextGuard m_resampler;
    AVFrameGuard m_decoded;
    AVFrameGuard m_samples;
    int m_channels = 0;
    int m_bufferFrames = 0;
};
