#include "LiveStream.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <chrono>
#include <thread>

namespace {

constexpr auto kPlayableWithin = std::chrono::seconds(60);

}  // namespace

bool LiveStream::Start(const std::string& name, const std::filesystem::path& logFolder) {
    if (!m_rtmp.start() || !m_sound.start()) {
        return false;
    }
    m_url = m_rtmp.url(name);
    const std::string pattern = "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=15";
    const std::vector<std::string> argv = {
        "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",         "-f",
        "lavfi",  "-i",       pattern,        "-f",        "lavfi", "-i",          "anullsrc=r=44100:cl=stereo",
        "-c:v",   "libx264",  "-preset",      "ultrafast", "-tune", "zerolatency", "-g",
        "15",     "-pix_fmt", "yuv420p",      "-c:a",      "aac",   "-ac",         "2",
        "-b:a",   "64k",      "-f",           "flv",       m_url};
    const std::filesystem::path output = logFolder.empty() ? m_dir.Path() / "publisher.out" : logFolder / "ffmpeg.log";
    return m_publisher.start(argv, {}, output) && AwaitPlayable();
}

// A player that comes before the publisher fails at once, so the stream is probed until it
// answers with its pictures.
bool LiveStream::AwaitPlayable() {
    const auto limit = std::chrono::steady_clock::now() + kPlayableWithin;
    while (std::chrono::steady_clock::now() < limit && m_publisher.alive()) {
        if (runToEnd({"timeout", "15", "ffprobe", "-v", "error", "-rw_timeout", "10000000", "-select_streams", "v",
                      "-show_entries", "stream=codec_name", "-of", "csv=p=0", m_url},
                     m_dir.Path() / "probe.out") == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

kqpeer::OutFrame LiveStartNotice(const std::string& url) {
    KQAVRProtocol::KQAVRoomStartRtmpNtf notice;
    notice.set_rtmp_url(url);
    notice.set_is_anchor(false);
    return kqpeer::OutFrame::Make(kqid::KQAVRoomStartRtmpNtf, notice.SerializeAsString());
}
