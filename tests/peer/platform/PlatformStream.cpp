#include "PlatformStream.h"

#include "LiveStream.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kSoundLink = "sound";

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

bool PlatformStream::PortFree(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // As a server takes it: a port whose last connections are winding down is free.
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
    close(fd);
    return free;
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
        const bool started = publishing && sound && AwaitFirstPictures(m_publisher);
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

bool PlatformStream::Publish(const std::filesystem::path& log) {
    std::lock_guard lock(m_mutex);
    return !m_ending && StartTestPattern(m_publisher, m_url, log);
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
