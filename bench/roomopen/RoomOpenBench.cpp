// How long a person waits from the hall's video button to the room's first picture, and where the
// time goes. The development platform, with its live test stream, starts the real hall on a private
// X display; the hall enters as a guest and the bench clicks the video button. From the click on it
// watches, every few milliseconds and from outside the programs: the room client's process (its
// start time as the system keeps it), the room window's map on the X server, the platform's log (the
// room connection and the notice that starts the stream), the stream server's connections (the
// player's own), and the pixels of the video display until the test pattern's bars are on screen.
// A reader of the same stream, joined before the click, tells when each key frame left the server:
// the first after the player's connection divides the wait for the stream from the way of its
// first picture through the player and the room window. The room client's own logs (their lines
// carry the millisecond) tell when its main began (the libraries loaded), when its window was set
// up (it asks the hall for the room) and when its worker took the stream notice.
//
// The stream's key frames come once a second and the player shows nothing before one, so a round's
// total holds a wait of anywhere up to a second that depends only on where in that second the
// click fell. Left to chance, three rounds gave medians 0.45 s apart on the same build. So the
// rounds share the second out: each clicks at its own part of it after a key frame the reader saw
// (round r of N at (r - 1/2) / N of a second, in a shuffled order), and there are nine by default.
// The key frames reach the reader only roughly a second apart, so the medians of three runs still
// spread by about 0.2 s (0.52-0.73 s on one build). Each round starts everything afresh. With
// --busy N, N loops spin beside it, each pinned to a core of its own (0..N-1), as a loaded machine.
// Prints each round's phases, their medians and the total beside its goal (1.0 s idle, 2.0 s busy)
// with the load average. It measures; it asserts nothing.
//
//   room_open_bench [--rounds N] [--busy N] [--product BIN]
//
// --product runs another build's program folder (a copy of an older one, to compare).
#include "../hall/HallOnXvfb.h"
#include "ChildProcess.h"
#include "ScratchProduct.h"
#include "Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kqbench;
using Clock = std::chrono::steady_clock;

constexpr char kHallTitle[] = "^澜果游戏平台$";
constexpr char kRoomName[] = "ViRlo_GUEST0001";
constexpr char kGuestLog[] = "GUEST0001.log";  // the room client's log for the guest's account
constexpr int kSettleSeconds = 2;              // the hall past its first paints after the login
constexpr auto kPollPeriod = std::chrono::milliseconds(4);
constexpr auto kGiveUp = std::chrono::seconds(30);
constexpr int kKeyFrameMs = 1000;  // the platform's test stream: a key frame every 15 frames at 15 a second

// The room window's video display (a room without a game) and the test pattern's bars across its
// middle row (cyan, magenta, blue, yellow, green), each an eighth of the picture wide after its
// black edge.
constexpr int kDisplayLeft = 184, kDisplayTop = 82, kDisplayWidth = 480, kDisplayBottom = 440;
constexpr unsigned long kBars[] = {0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00};

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// A log of the product as text: UTF-16LE, one line each "YYYY/MM/DD hh:mm:ss:mmmm <thread> <text>"
// in local time.
std::u16string ReadProductLog(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    }
    if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
    return text;
}

// The moment of a product log line, on the steady clock, given the wall clock at a steady moment.
std::optional<Clock::time_point> LineMoment(const std::u16string& line, Clock::time_point steady,
                                            std::chrono::system_clock::time_point wall) {
    std::string stamp;
    for (const char16_t unit : line.substr(0, 24)) stamp.push_back(unit < 0x80 ? char(unit) : '?');
    std::tm local{};
    int milliseconds = 0;
    if (std::sscanf(stamp.c_str(), "%d/%d/%d %d:%d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec, &milliseconds) != 7) {
        return std::nullopt;
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const auto at =
        std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(milliseconds);
    return steady + std::chrono::duration_cast<Clock::duration>(at - wall);
}

// The moment of the first line of the log that holds `part` (any line for an empty one) and was
// written after `after`.
std::optional<Clock::time_point> LogMoment(const std::filesystem::path& path, const std::u16string& part,
                                           Clock::time_point after, std::chrono::system_clock::time_point afterWall) {
    const std::u16string text = ReadProductLog(path);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find(part) == std::u16string::npos) continue;
        // Whole milliseconds: a line of the click's own millisecond counts as after it.
        const auto at = LineMoment(line, after, afterWall);
        if (at && *at > after - std::chrono::milliseconds(1)) return at;
    }
    return std::nullopt;
}

// The platform's log lines, each with the moment it arrived, read on a thread of their own so that
// the platform never waits on a full pipe.
class TimedLog {
public:
    explicit TimedLog(kqtest::ChildProcess& platform)
        : m_reader([this, &platform] {
              for (std::string line = platform.line(); !line.empty(); line = platform.line()) {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_lines.push_back({Clock::now(), line});
                  m_arrived.notify_all();
              }
              std::lock_guard<std::mutex> lock(m_mutex);
              m_ended = true;
              m_arrived.notify_all();
          }) {}
    ~TimedLog() { m_reader.join(); }  // after the platform ended

    // The first line from `from` on that holds `part`: its index, or -1 after `limit`.
    int Await(const std::string& part, size_t from = 0, Clock::duration limit = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const Clock::time_point end = Clock::now() + limit;
        for (size_t i = from;; ++i) {
            while (i >= m_lines.size()) {
                if (m_ended || m_arrived.wait_until(lock, end) == std::cv_status::timeout) return -1;
            }
            if (m_lines[i].second.find(part) != std::string::npos) return static_cast<int>(i);
        }
    }
    // The arrival of the first line from `from` on that holds `part`, if one came.
    std::optional<Clock::time_point> Find(const std::string& part, size_t from) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].second.find(part) != std::string::npos) return m_lines[i].first;
        }
        return std::nullopt;
    }
    // The arrival of the first line that holds `part` and came after `after`, if one came.
    std::optional<Clock::time_point> FindAfter(const std::string& part, Clock::time_point after) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [at, line] : m_lines) {
            if (at > after && line.find(part) != std::string::npos) return at;
        }
        return std::nullopt;
    }
    std::string Text(int index) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines.at(static_cast<size_t>(index)).second;
    }
    size_t Size() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::pair<Clock::time_point, std::string>> m_lines;
    bool m_ended = false;
    std::thread m_reader;
};

// When a process started, on the steady clock: the system keeps it in ticks since boot.
Clock::time_point ProcessStart(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double sinceStart = double(boot.tv_sec) + double(boot.tv_nsec) / 1e9 - started;
    return Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sinceStart));
}

// Established loopback connections whose server side is `port` (the publisher's and the players').
int ConnectionsTo(int port) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "01" && std::stoi(local.substr(local.find(':') + 1), nullptr, 16) == port) ++count;
    }
    return count;
}

// The port of the platform's stream address, from its start line ("stream rtmp://127.0.0.1:P/...").
int StreamPort(const std::string& startLine) {
    const size_t at = startLine.find("stream rtmp://");
    if (at == std::string::npos) return -1;
    const size_t colon = startLine.find(':', at + std::strlen("stream rtmp://"));
    return colon == std::string::npos ? -1 : std::atoi(startLine.c_str() + colon + 1);
}

// The platform's stream address from its start line, or empty.
std::string StreamUrl(const std::string& startLine) {
    const size_t at = startLine.find("stream rtmp://");
    if (at == std::string::npos) return {};
    const std::string url = startLine.substr(at + std::strlen("stream "));
    return url.substr(0, url.find_first_of(" ,"));
}

// A reader of the stream that prints a line for each video packet as it comes, "K" in it for a key
// frame; line-buffered so that each line leaves at once.
std::vector<std::string> KeyFrameWatch(const std::string& url) {
    return {"stdbuf",          "-oL", "ffprobe",       "-v",           "error", "-rtmp_live", "live",
            "-select_streams", "v",   "-show_entries", "packet=flags", "-of",   "csv=p=0",    url};
}

bool Near(unsigned long pixel, unsigned long colour, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The X server as the person sees it: which windows are mapped since when, and what a window shows.
class Screen {
public:
    explicit Screen(const std::string& display) : m_x(XOpenDisplay(display.c_str())) {
        if (m_x == nullptr) return;
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureNotifyMask);
        XSync(m_x, False);
    }
    ~Screen() {
        if (m_x != nullptr) XCloseDisplay(m_x);
    }
    bool Open() const { return m_x != nullptr; }

    // Takes the notices that came; a top-level window's first map is kept with its moment.
    void Take() {
        while (XPending(m_x) > 0) {
            XEvent event;
            XNextEvent(m_x, &event);
            if (event.type == MapNotify && m_mapped.count(event.xmap.window) == 0) {
                m_mapped[event.xmap.window] = Clock::now();
            }
        }
    }
    // The mapped window named `name` and the moment of its map, once there is one.
    std::optional<std::pair<Window, Clock::time_point>> Mapped(const std::string& name) {
        for (const auto& [window, when] : m_mapped) {
            char* title = nullptr;
            const bool named = XFetchName(m_x, window, &title) != 0 && title != nullptr && name == title;
            if (title != nullptr) XFree(title);
            if (named) return std::make_pair(window, when);
        }
        return std::nullopt;
    }
    // Whether the window's video display shows the test pattern's bars.
    bool ShowsPattern(Window window) {
        const int row = (kDisplayTop + kDisplayBottom) / 2;
        XImage* image = XGetImage(m_x, window, kDisplayLeft, row, kDisplayWidth, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        bool shows = true;
        for (int bar = 0; bar < 5 && shows; ++bar) {
            const int x = kDisplayWidth / 8 * (bar + 1) + kDisplayWidth / 16;
            shows = Near(XGetPixel(image, x, 0) & 0xFFFFFF, kBars[bar], 48);
        }
        XDestroyImage(image);
        return shows;
    }

private:
    Display* m_x;
    std::map<Window, Clock::time_point> m_mapped;
};

// The moments of one room opening; an empty one was not seen.
struct Opening {
    Clock::time_point click;
    std::optional<Clock::time_point> process, main, hallAsked, window, roomConnected, streamNotice, noticeTaken,
        streamConnected, keyFrame, picture;
};

// The room client's own moments, from its logs.
void ReadClientLogs(const kqtest::ScratchProduct& product, std::chrono::system_clock::time_point clickWall,
                    Opening* seen) {
    const std::filesystem::path startLog = product.Bin() / "KQAVClient.log";
    seen->main = LogMoment(startLog, u"", seen->click, clickWall);  // its first line comes first in main
    seen->hallAsked = LogMoment(startLog, u"[**请求大厅]", seen->click, clickWall);
    seen->noticeTaken = LogMoment(product.Bin() / kGuestLog, u"[通知]开启RTMP音视频流", seen->click, clickWall);
}

// The video button's click, then the programs watched until the first picture or `kGiveUp`.
Opening WatchOpening(const std::string& display, const kqtest::ScratchProduct& product, TimedLog& log, int streamPort,
                     TimedLog& keyFrames) {
    Opening seen;
    Screen screen(display);
    if (!screen.Open()) return seen;
    const int players = streamPort > 0 ? ConnectionsTo(streamPort) : 0;
    const size_t logFrom = log.Size();
    const auto clickWall = std::chrono::system_clock::now();
    seen.click = Clock::now();  // xdotool's start: its own few milliseconds count against the hall
    std::thread click([&] {
        Click(display, kHallTitle, 450, 20);  // the video button
    });
    pid_t room = -1;
    std::optional<Window> roomWindow;
    while (!seen.picture && Clock::now() - seen.click < kGiveUp) {
        std::this_thread::sleep_for(kPollPeriod);
        screen.Take();
        if (room <= 0 && (room = ProgramPid(product.Bin() / "KQAVClient.exe")) > 0) seen.process = ProcessStart(room);
        if (!roomWindow) {
            if (const auto mapped = screen.Mapped(kRoomName)) {
                roomWindow = mapped->first;
                seen.window = mapped->second;
            }
        }
        if (!seen.streamConnected && streamPort > 0 && ConnectionsTo(streamPort) > players) {
            seen.streamConnected = Clock::now();
        }
        if (roomWindow && screen.ShowsPattern(*roomWindow)) seen.picture = Clock::now();
    }
    click.join();
    seen.roomConnected = log.Find("room#", logFrom);
    seen.streamNotice = log.Find("KQAVRoomStartRtmpNtf {", logFrom);
    if (seen.streamConnected) seen.keyFrame = keyFrames.FindAfter("K", *seen.streamConnected);
    ReadClientLogs(product, clickWall, &seen);
    return seen;
}

// Loops that spin on cores 0..count-1, one each, until they are ended.
std::vector<pid_t> StartBusyLoops(int count) {
    std::vector<pid_t> loops;
    for (int core = 0; core < count; ++core) {
        const pid_t pid = fork();
        if (pid == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            sched_setaffinity(0, sizeof one, &one);
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        if (pid > 0) loops.push_back(pid);
    }
    return loops;
}

void EndBusyLoops(const std::vector<pid_t>& loops) {
    for (const pid_t pid : loops) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Where in the key frame interval each round clicks: round r of `rounds` at (r - 1/2) / rounds of
// it, the rounds in a shuffled order.
std::vector<std::chrono::milliseconds> KeyFramePhases(int rounds) {
    std::vector<std::chrono::milliseconds> phases;
    for (int r = 1; r <= rounds; ++r) phases.emplace_back((2 * r - 1) * kKeyFrameMs / (2 * rounds));
    std::shuffle(phases.begin(), phases.end(), std::mt19937{std::random_device{}()});
    return phases;
}

// Waits for the next key frame the reader sees, then for `phase`.
void AwaitPhase(TimedLog& keyFrames, std::chrono::milliseconds phase) {
    keyFrames.Await("K", keyFrames.Size(), std::chrono::milliseconds(3 * kKeyFrameMs));
    std::this_thread::sleep_for(phase);
}

// One round: the platform with its stream and the hall afresh, the guest's entry, the click at
// `phase` after a key frame.
std::optional<Opening> OneRound(const std::string& builtBin, std::chrono::milliseconds phase) {
    kqtest::XvfbDisplay x("1280x1024x24");
    if (x.Name().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return std::nullopt;
    }
    kqtest::ScratchProduct product(builtBin);
    product.Place(KQ_PLATFORM_PROGRAM, "demo/kq_platform");
    kqtest::ChildProcess platform(
        {(product.Root() / "demo/kq_platform").string(), "--run-hall", "--base-port", "0", "--product",
         product.Bin().string()},
        {"DISPLAY=" + x.Name(), "GDK_BACKEND=x11", "KQ_RUNTIME_DIR=" + product.Runtime().string()});
    std::optional<Opening> opening;
    {
        TimedLog log(platform);
        const int start = log.Await("kq_platform: hall 127.0.0.1:");
        const int streamPort = start < 0 ? -1 : StreamPort(log.Text(start));
        const std::string streamUrl = start < 0 ? std::string() : StreamUrl(log.Text(start));
        kqtest::ChildProcess keyWatch(KeyFrameWatch(streamUrl.empty() ? "rtmp://127.0.0.1:1/none" : streamUrl));
        TimedLog keyFrames(keyWatch);
        const bool hallStarted = log.Await("kq_platform: hall started") >= 0;
        const std::string login = hallStarted ? kqtest::FindWindow(x.Name(), kHallTitle) : "";
        if (streamPort <= 0) std::fprintf(stderr, "the platform has no stream\n");
        if (!login.empty()) Click(x.Name(), kHallTitle, 116, 382);  // enter as a guest
        if (login.empty() || log.Await("out 0x0805100E") < 0 || !kqtest::AwaitViewable(x.Name(), login, false) ||
            kqtest::FindWindow(x.Name(), kHallTitle).empty()) {
            std::fprintf(stderr, "the hall did not log in\n");
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
            AwaitPhase(keyFrames, phase);
            opening = WatchOpening(x.Name(), product, log, streamPort, keyFrames);
        }
        kill(keyWatch.pid(), SIGTERM);
        keyWatch.wait();
        // The room client first, then the hall, whose end ends the platform; without a hall to end,
        // the platform is asked to.
        Stop(ProgramPid(product.Bin() / "KQAVClient.exe"));
        const pid_t hall = ProgramPid(product.Bin() / "KQClientHall.exe");
        Stop(hall);
        if (hall <= 0) kill(platform.pid(), SIGTERM);
        platform.wait();
    }
    return opening;
}

// The moments of an opening in their usual order, each printed as the time since the click: the
// spans between them are where the time goes (the connection may come before the map).
struct Moment {
    const char* name;
    std::optional<Clock::time_point> Opening::*at;
};

constexpr Moment kMoments[] = {
    {"process started (the hall's part)", &Opening::process},
    {"main began (the libraries loaded)", &Opening::main},
    {"window set up (the hall asked for the room)", &Opening::hallAsked},
    {"window mapped", &Opening::window},
    {"room connected", &Opening::roomConnected},
    {"entry exchanged (the stream notice sent)", &Opening::streamNotice},
    {"stream notice taken by the room client", &Opening::noticeTaken},
    {"player connected to the stream", &Opening::streamConnected},
    {"next key frame left the server", &Opening::keyFrame},
    {"first picture on screen", &Opening::picture},
};

// Seconds from the click to the moment; negative when it was not seen.
double SinceClick(const Opening& opening, const Moment& moment) {
    const std::optional<Clock::time_point> at = opening.*moment.at;
    return at ? Seconds(*at - opening.click) : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 9, busy = 0;
    std::string builtBin = KQ_PRODUCT_BIN;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--product") == 0) builtBin = argv[i + 1];
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--busy") == 0) busy = std::max(0, std::atoi(argv[i + 1]));
    }
    if (!OwnNetwork()) std::fprintf(stderr, "no network of its own: sharing the hall port with the machine\n");
    if (!AwaitHallPortFree()) {
        std::fprintf(stderr, "another hall holds the machine's hall port\n");
        return 1;
    }
    const double goal = busy > 0 ? 2.0 : 1.0;
    std::printf(
        "the hall's video button to the room's first picture, %d round(s), %d busy core(s) beside it, "
        "programs of %s; load average %.2f at the start\n",
        rounds, busy, builtBin.c_str(), LoadAverage());
    const std::vector<pid_t> loops = StartBusyLoops(busy);
    std::vector<std::vector<double>> since(std::size(kMoments));
    const std::vector<std::chrono::milliseconds> phases = KeyFramePhases(rounds);
    int failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        const std::optional<Opening> opening = OneRound(builtBin, phases[size_t(round - 1)]);
        if (!opening || !opening->picture) {
            std::printf("round %d: no picture\n", round);
            ++failed;
            continue;
        }
        std::printf("round %d, clicked %.3f s after a key frame; seconds after the click:", round,
                    Seconds(phases[size_t(round - 1)]));
        for (size_t i = 0; i < std::size(kMoments); ++i) {
            const double at = SinceClick(*opening, kMoments[i]);
            if (at >= 0) since[i].push_back(at);
            std::printf(" %.3f", at);
        }
        std::printf(" (load average %.2f)\n", LoadAverage());
    }
    EndBusyLoops(loops);
    std::printf("medians over the rounds, seconds after the click:\n");
    for (size_t i = 0; i < std::size(kMoments); ++i) {
        std::printf("  %-46s %.3f\n", kMoments[i].name, Median(since[i]));
    }
    const double total = Median(since.back());
    std::printf(
        "click to first picture %.3f s; goal: at most %.1f s, ratio to the goal %.2f; load average %.2f at the end\n",
        total, goal, total / goal, LoadAverage());
    return failed == 0 ? 0 : 1;
}
