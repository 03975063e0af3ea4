#include "VPlaySession.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "VAudioOutput.h"
#include "VControlThread.h"
#include "VLog.h"
#include "VPictureBound.h"
#include "VRgbConverter.h"
#include "VVideoPlayer.h"
#include "common/LogWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

constexpr const char* kFunction = "VVideoPlayer::service";

// Stream times travel as their low 32 bits (milliseconds for RTMP).
int32_t low32(int64_t value) { return value == AV_NOPTS_VALUE ? 0 : int32_t(uint32_t(uint64_t(value))); }

AVChannelLayout layoutOf(const AVChannelLayout& given) {
    AVChannelLayout layout{};
    if (given.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&layout, &given);
    else
        av_channel_layout_default(&layout, given.nb_channels);
    return layout;
}

// The protocols a played address may use, for the address itself and for every open the
// demuxer makes on its behalf: the live protocols and what they run over, nothing local.
constexpr const char* kLiveProtocols = "rtmp,rtmps,tcp,tls";

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

bool VPlaySession::isLiveAddress(const std::string& url) {
    return startsWithNoCase(url, "rtmp://") || startsWithNoCase(url, "rtmps://");
}

bool VPlaySession::refuseAddress(const std::string& url) {
    if (isLiveAddress(url)) return false;
    // What follows '?' may be a key of the address's owner: it stays out of the log.
    const std::string shown = url.substr(0, url.find('?'));
    WriteLogLine(L"stream address refused: %S (only rtmp:// and rtmps:// addresses are played)", shown.c_str());
    return true;
}

VPlaySession::VPlaySession(VVideoPlayer& player, VControlThread& control, const MString& url)
    : m_player(player), m_control(control), m_url(url.bytes().c_str()) {}

// The player closes the sound output once the session is gone: its opening has ended by then.
VPlaySession::~VPlaySession() { soundOutputOpened(); }

bool VPlaySession::open() {
    // A stream the watch refused ends its look at the streams at that tag: what the look found
    // then (no pictures, or none of a size) is not the stream.
    if (!(openInput() && !noteDeclaredRefusal() && findStreams() && openDecoders())) {
        noteDeclaredRefusal();
        return false;
    }
    if (hasSound() && !setUpAudioConversion()) leaveSoundOut();
    if (!hasPicture() && !hasSound()) return false;
    if (hasSound()) startOpeningSoundOutput();
    // Sound alone is heard, and the owner is told why nothing is shown.
    if (!hasPicture()) m_control.reportStream(VImage::Report::SoundOnly);
    return true;
}

// Sound the player cannot play does not keep the pictures from the screen: they play alone, paced
// by their own times.
void VPlaySession::leaveSoundOut() {
    if (hasPicture()) VLOG_ERROR(kFunction, "%s played without its sound", m_url.c_str());
    m_audioIndex = -1;
    m_resampler.reset();
    m_samples.reset();
    m_audio.reset();
}

void VPlaySession::armDeadline(int ms) {
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Ends a blocked open or read when the player is stopped or the server has gone silent.
int VPlaySession::interrupt(void* opaque) {
    auto* session = static_cast<VPlaySession*>(opaque);
    return session->m_player.isStopRequested() || std::chrono::steady_clock::now() > session->m_deadline;
}

bool VPlaySession::openInput() {
    if (refuseAddress(m_url)) return false;
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        VLOG_ERROR(kFunction, "can not allocate the input of %s", m_url.c_str());
        return false;
    }
    context->interrupt_callback = AVIOInterruptCB{&VPlaySession::interrupt, this};
    context->max_analyze_duration = kAnalyseMicroseconds;
    context->probesize = kProbeBytes;
    context->fps_probe_size = 0;
    // Low-latency live play; these belong to the RTMP protocol, so they go in at the open.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtmp_buffer", "100", 0);
    av_dict_set(&options, "rtmp_live", "live", 0);
    av_dict_set(&options, "protocol_whitelist", kLiveProtocols, 0);
    // The opening's commands go out in several small writes each; held back until the server
    // acknowledged the one before, each exchange would wait some 40 ms for its delayed
    // acknowledgement, a fifth of a second in all before the stream starts.
    av_dict_set(&options, "tcp_nodelay", "1", 0);
    armDeadline(VVideoPlayer::kOpenTimeoutMs);
    int result = m_connection.open(m_url, context->interrupt_callback, &options);
    av_dict_free(&options);
    if (result >= 0) {
        context->pb = m_connection.io();
        // What RTMP carries is FLV: naming it saves the wait for enough bytes to guess the format.
        result = avformat_open_input(&context, m_url.c_str(), av_find_input_format("flv"), nullptr);
    } else {
        avformat_free_context(context);
    }
    if (result < 0) {  // the context is freed, by FFmpeg or above
        char text[128];
        VLOG_ERROR(kFunction, "can not open %s(%s)", m_url.c_str(), ffErrorText(result, text, sizeof text));
        return false;
    }
    m_input.reset(context);
    if (!findStreamInfo()) return false;
    av_dump_format(context, -1, m_url.c_str(), 0);
    return true;
}

bool VPlaySession::findStreamInfo() {
    armDeadline(VVideoPlayer::kOpenTimeoutMs);
    if (avformat_find_stream_info(m_input.get(), nullptr) < 0) {
        VLOG_ERROR(kFunction, "can not find stream %s info", m_url.c_str());
        return false;
    }
    return true;
}

bool VPlaySession::findStreams() {
    m_videoIndex = findStreamIndex(AVMEDIA_TYPE_VIDEO, m_input.get());
    m_audioIndex = findStreamIndex(AVMEDIA_TYPE_AUDIO, m_input.get());
    // An anchor without a microphone publishes pictures alone, one without a camera sound alone:
    // either plays.
    if (!hasPicture()) VLOG_ERROR(kFunction, "%s no video channel", m_url.c_str());
    if (!hasSound()) VLOG_ERROR(kFunction, "%s no audio channel", m_url.c_str());
    return hasPicture() || hasSound();
}

bool VPlaySession::openDecoders() {
    if (hasPicture() && !openVideoDecoder()) return false;
    if (hasSound()) m_audio.reset(openStreamDecoder(m_input->streams[m_audioIndex]));
    if (hasSound() && !m_audio) {
        VLOG_ERROR(kFunction, "find audio codec error");
        leaveSoundOut();
    }
    if (!hasPicture() && !hasSound()) return false;
    m_decoded.reset(av_frame_alloc());
    if (!m_decoded) {
        VLOG_ERROR(kFunction, "can not allocate a frame");
        return false;
    }
    return true;
}

bool VPlaySession::openVideoDecoder() {
    // Held to the bound from its first packet: a stream may grow its pictures later on, or crop
    // larger ones than it shows, and the decoder refuses to make one beyond it.
    m_video.reset(openStreamDecoder(m_input->streams[m_videoIndex], &m_allocationRefusal));
    if (!m_video) {
        VLOG_ERROR(kFunction, "%s video decoder can not be opened", m_url.c_str());
        m_refused = true;
        return false;
    }
    if (!admitted(m_video->width, m_video->height)) return false;
    if (!VRgbConverter::supports(m_video->width, m_video->height, m_video->pix_fmt)) {
        VLOG_ERROR(kFunction, "sws_getCachedContext failed");
        m_refused = true;
        return false;
    }
    return true;
}

// Device buffers match the decoder's frames (AAC: 1,024 samples) so that every decoded frame
// fills exactly one buffer; without a fixed frame size, 2,048 frames for mono, 1,024 for stereo.
// Sound of more than two channels (5.1, say) is mixed down to stereo.
bool VPlaySession::setUpAudioConversion() {
    const int decoded = m_audio->ch_layout.nb_channels;
    const int rate = m_audio->sample_rate;
    if (decoded < 1 || rate < 8000 || rate > 192000) {
        VLOG_ERROR(kFunction, "%s audio of %d channels at %d Hz not supported", m_url.c_str(), decoded, rate);
        return false;
    }
    m_channels = std::min(decoded, 2);
    m_bufferFrames =
        m_audio->frame_size > 0 && m_audio->frame_size <= 8192 ? m_audio->frame_size : (m_channels == 1 ? 2048 : 1024);
    AVChannelLayout input = layoutOf(m_audio->ch_layout);
    AVChannelLayout output{};
    av_channel_layout_default(&output, m_channels);
    SwrContext* resampler = nullptr;
    int result = swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S16, rate, &input, m_audio->sample_fmt, rate, 0,
                                     nullptr);
    av_channel_layout_uninit(&input);
    m_resampler.reset(resampler);
    if (result < 0 || swr_init(resampler) < 0) {
        VLOG_ERROR(kFunction, "%s audio resampler can not be set up", m_url.c_str());
        return false;
    }
    m_samples.reset(allocAudioFrame(AV_SAMPLE_FMT_S16, output.u.mask, rate, m_bufferFrames));
    if (!m_samples) {
        VLOG_ERROR(kFunction, "can not allocate the audio output frame");
        return false;
    }
    return true;
}

void VPlaySession::startOpeningSoundOutput() {
    m_soundOpener = std::thread([this, sampleRate = m_audio->sample_rate] {
        m_soundOpened = m_player.openAudioOutput(m_channels, sampleRate, m_bufferFrames);
    });
}

bool VPlaySession::soundOutputOpened() {
    if (m_soundOpener.joinable()) m_soundOpener.join();
    return m_soundOpened;
}

bool VPlaySession::play() {
    AVPacketGuard packet(av_packet_alloc());
    if (!packet) {
        VLOG_ERROR(kFunction, "can not allocate a packet");
        return soundOutputOpened();
    }
    int consecutiveErrors = 0;
    while (!m_player.isStopRequested() && !VAudioOutput::deviceFailed() && !m_refused) {
        armDeadline(VVideoPlayer::kReadTimeoutMs);
        int result = av_read_frame(m_input.get(), packet.get());
        if (result < 0) {
            char text[128];
            ffErrorText(result, text, sizeof text);
            if (!retryRead(result, ++consecutiveErrors)) {
                VLOG_ERROR(kFunction, "VVideoPlayer av_read_frame error(%s)", text);
                break;
            }
            VLOG_ERROR(kFunction, "VVideoPlayerThread av_read_frame error, but IO is normal, continue..errCode=%d(%s)",
                       result, text);
            m_player.waitForStop(1);
            continue;
        }
        consecutiveErrors = 0;
        if (packet->stream_index == m_videoIndex)
            decodeVideo(packet.get());
        else if (packet->stream_index == m_audioIndex)
            decodeAudio(packet.get());
        else if (picturesBegin(packet->stream_index))
            break;
        av_packet_unref(packet.get());
    }
    if (VAudioOutput::deviceFailed()) {
        WriteLogLine(L"device error, no output device");
        VLOG_TRACE(kFunction, "device error, no output device");
    }
    noteDeclaredRefusal();
    if (hasSound() && !soundOutputOpened()) {
        VLOG_ERROR(kFunction, "init audio device error.");
        return false;
    }
    return !m_refused;
}

// A stream of sound alone whose publisher adds a camera: the attempt ends, and the next one, at the
// short pause after one that played, opens both.
bool VPlaySession::picturesBegin(int streamIndex) const {
    if (hasPicture() || streamIndex < 0 || unsigned(streamIndex) >= m_input->nb_streams ||
        m_input->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return false;
    VLOG_TRACE(kFunction, "%s pictures begin: opened again", m_url.c_str());
    return true;
}

// End of stream, a stop, a time-out or a broken connection end the attempt; anything else is
// tried again a few times, so a dropped server never makes the loop spin.
bool VPlaySession::retryRead(int error, int consecutiveErrors) const {
    if (error == AVERROR_EOF || error == AVERROR_EXIT || consecutiveErrors > kMaxReadRetries) return false;
    const AVIOContext* io = m_input->pb;
    return !(io && (io->error < 0 || io->eof_reached));
}

void VPlaySession::decodeVideo(const AVPacket* packet) {
    bool pictured = false;
    if (avcodec_send_packet(m_video.get(), packet) >= 0) {
        while (avcodec_receive_frame(m_video.get(), m_decoded.get()) >= 0) {
            queuePicture(m_decoded.get());
            pictured = true;
        }
    }
    // Pictures beyond the bound, as allocated or as shown, are refused by the decoder: the attempt
    // ends.
    if (noteRefusal(m_allocationRefusal) || pictured || !admitted(m_video->width, m_video->height)) return;
    VLOG_ERROR(kFunction, "VVideoPlayer avcodec_decode_video2 error.");
}

bool VPlaySession::admitted(int width, int height) {
    if (VPictureBound::fits(width, height)) return true;
    m_refused = true;
    VLOG_ERROR(kFunction, "%s picture size %dx%d out of range", m_url.c_str(), width, height);
    // What follows '?' may be a key of the address's owner: it stays out of the log.
    WriteLogLine(L"stream refused: %S pictures of %dx%d (more than 1920 x 1088 pixels)",
                 m_url.substr(0, m_url.find('?')).c_str(), width, height);
    return false;
}

bool VPlaySession::noteDeclaredRefusal() { return noteRefusal(m_connection.watch().refusal()); }

bool VPlaySession::noteRefusal(const VSizeRefusal& refusal) {
    if (!refusal || m_refused) return bool(refusal);
    if (refusal.reason == VSizeRefusal::Reason::PictureTooLarge) return !admitted(refusal.width, refusal.height);
    m_refused = true;
    const std::string what = refusal.text();
    VLOG_ERROR(kFunction, "%s refused: %s", m_url.c_str(), what.c_str());
    WriteLogLine(L"stream refused: %S %S", m_url.substr(0, m_url.find('?')).c_str(), what.c_str());
    return true;
}

// The picture travels as decoded; the pacing thread converts it if and when it releases it.
void VPlaySession::queuePicture(AVFrame* frame) {
    auto packet = std::make_unique<Packet>();
    packet->picture.reset(av_frame_alloc());
    if (!packet->picture) throw std::bad_alloc();
    packet->duration = low32(frame->pkt_duration);
    // The decoder hands pictures out in display order; the picture's own time, not that of the
    // packet just sent, is the one to show it at.
    packet->pts = low32(frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts);
    packet->keyFrame = frame->key_frame != 0;
    av_frame_move_ref(packet->picture.get(), frame);
    if (!hasSound()) paceWithoutSound(packet->pts);
    m_control.addVideoPacket(std::move(packet));
}

// Without sound the pictures keep to their own times: the clock runs with the wall clock from
// the first picture's time. It never runs ahead of the stream: a picture that comes after its time
// (a publisher slower than the wall clock, a late packet) starts it again from that picture, so
// pictures are shown as they come rather than dropped as behind. A picture far ahead of it means
// the stream's times jumped or a stall is over: the clock moves on to it.
void VPlaySession::paceWithoutSound(int32_t pts) {
    VAudioControlThread& clock = *m_control.audioControl();
    const int64_t ahead = int64_t(pts) - clock.audioClock();
    if (m_ownClockRuns && ahead >= 0 && ahead <= kOwnClockLeadMs) return;
    clock.runClockFrom(pts);
    m_ownClockRuns = true;
}

void VPlaySession::decodeAudio(const AVPacket* packet) {
    int result = avcodec_send_packet(m_audio.get(), packet);
    if (result < 0) {
        char text[1024];
        VLOG_WARN(kFunction, "audio packet dropped: %s", ffErrorText(result, text, sizeof text));
        return;
    }
    while (avcodec_receive_frame(m_audio.get(), m_decoded.get()) >= 0) {
        queueSamples(m_decoded.get());
        av_frame_unref(m_decoded.get());
    }
}

// Only the samples converted now are queued, never what an earlier frame left in the buffer.
void VPlaySession::queueSamples(const AVFrame* frame) {
    if (frame->nb_samples <= 0 || frame->format != m_audio->sample_fmt ||
        frame->ch_layout.nb_channels != m_audio->ch_layout.nb_channels || frame->sample_rate != m_audio->sample_rate)
        return;
    int converted = swr_convert(m_resampler.get(), m_samples->data, m_bufferFrames,
                                const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted <= 0) return;
    auto packet = std::make_unique<Packet>();
    packet->data = MString(m_samples->data[0], size_t(converted) * size_t(m_channels) * 2);
    packet->pts = low32(frame->pts);
    m_control.audioControl()->addAudioPacket(std::move(packet));
}
