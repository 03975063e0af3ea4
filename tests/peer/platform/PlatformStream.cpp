#include "PlatformStream.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr const char* kSoundLink = "sound";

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

PlatformStream::~PlatformStream() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_publisher.signal(SIGKILL);  // a wait for its first pictures ends with its output
    }
    m_ended.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PlatformStream::NameSoundServer() {
    setenv("PULSE_SERVER", ("unix:" + (m_dir.Path() / kSoundLink).string()).c_str(), 1);
}

std::string PlatformStream::StartServer(const std::string& name) {
    if (!m_rtmp.start()) return {};
    m_url = m_rtmp.url(name);
    return m_url;
}

void PlatformStream::StartPublisher(const std::filesystem::path& logFolder, std::function<void(bool)> done) {
    m_thread = std::thread([this, log = logFolder / "ffmpeg.log", done = std::move(done)] {
        // Both at once: the publisher's start is the long one.
        const bool publishing = Publish(log);
        const bool sound = StartSound();
        const bool started = publishing && sound && AwaitFirstPictures();
        std::unique_lock lock(m_mutex);
        if (m_ending) return;  // ended before it came up: nothing to tell
        lock.unlock();
        done(started);
        // The programs this thread started die with it (they ask to die with the thread that
        // started them, should this process die first): it stays until the stream ends.
        lock.lock();
        m_ended.wait(lock, [this] { return m_ending; });
    });
}

// ffmpeg tells its progress once, when its first pictures have gone out (and again after a day):
// that line is the stream's start. Its errors go to the report file.
bool PlatformStream::Publish(const std::filesystem::path& log) {
    const std::string pattern = "testsrc=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=15";
    const std::vector<std::string> argv = {"ffmpeg",       "-nostdin",
                                           "-hide_banner", "-loglevel",
                                           "error",        "-progress",
                                           "pipe:1",       "-stats_period",
                                           "86400",        "-re",
                                           "-f",           "lavfi",
                                           "-i",           pattern,
                                           "-f",           "lavfi",
                                           "-i",           "anullsrc=r=44100:cl=stereo",
                                           "-c:v",         "libx264",
                                           "-preset",      "ultrafast",
                                           "-tune",        "zerolatency",
                                           "-g",           "15",
                                           "-pix_fmt",     "yuv420p",
                                           "-c:a",         "aac",
                                           "-ac",          "2",
                                           "-b:a",         "64k",
                                           "-f",           "flv",
                                           m_url};
    std::lock_guard lock(m_mutex);
    return !m_ending && m_publisher.start(argv, {{"FFREPORT", ReportValue(log)}}, {});
}

// The sound server sets PULSE_SERVER to its own socket for this process; the programs started
// before reach it through the link.
bool PlatformStream::StartSound() {
    if (!m_sound.start()) return false;
    const char* server = std::getenv("PULSE_SERVER");
    constexpr std::string_view kUnix = "unix:";
    if (server == nullptr || std::strncmp(server, kUnix.data(), kUnix.size()) != 0) return false;
    std::error_code error;
    std::filesystem::create_symlink(server + kUnix.size(), m_dir.Path() / kSoundLink, error);
    return !error;
}

bool PlatformStream::AwaitFirstPictures() {
    std::string line;
    char c = 0;
    while (m_publisher.readOutput(&c, 1)) {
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
