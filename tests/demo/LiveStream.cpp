#include "LiveStream.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// FFREPORT's file name, with the characters its option syntax gives a meaning escaped.
std::string ReportValue(const std::filesystem::path& file) {
    std::string escaped;
    for (const char c : file.string()) {
        if (c == ':' || c == '\\' || c == '\'') escaped += '\\';
        escaped += c;
    }
    return "file=" + escaped + ":level=16";
}

}  // namespace

bool LiveStream::Start(const std::string& name) {
    if (!m_rtmp.start() || !m_sound.start()) {
        return false;
    }
    m_url = m_rtmp.url(name);
    return StartTestPattern(m_publisher, m_url, m_dir.Path() / "publisher.out") && AwaitFirstPictures(m_publisher);
}

bool StartTestPattern(ChildProcess& publisher, const std::string& url, const std::filesystem::path& errors) {
    const std::string pattern = "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=15";
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error"};
    argv.insert(argv.end(), {"-progress", "pipe:1", "-stats_period", "86400"});
    argv.insert(argv.end(), {"-re", "-f", "lavfi", "-i", pattern, "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo"});
    argv.insert(argv.end(),
                {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "15", "-pix_fmt", "yuv420p"});
    argv.insert(argv.end(), {"-c:a", "aac", "-ac", "2", "-b:a", "64k", "-f", "flv", url});
    return publisher.start(argv, {{"FFREPORT", ReportValue(errors)}}, {});
}

// ffmpeg tells its progress once, when its first pictures have gone out (and again after a day):
// that line is the stream's start. A player that came before it would find no stream.
bool AwaitFirstPictures(ChildProcess& publisher) {
    std::string line;
    char c = 0;
    while (publisher.readOutput(&c, 1)) {
        if (c != '\n') {
            line += c;
        } else if (line.rfind("progress=", 0) == 0) {
            return true;
        } else {
            line.clear();
        }
    }
    return false;
}

kqpeer::OutFrame LiveStartNotice(const std::string& url) {
    KQAVRProtocol::KQAVRoomStartRtmpNtf notice;
    notice.set_rtmp_url(url);
    notice.set_is_anchor(false);
    return kqpeer::OutFrame::Make(kqid::KQAVRoomStartRtmpNtf, notice.SerializeAsString());
}
