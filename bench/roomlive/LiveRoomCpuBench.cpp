// The room client in a live room against two players of the same stream, in the same run, over the
// same spans: mpv showing it in an X window of the video display's size, and the media library's
// player alone (VVideoPlayer with its pacing thread, the frames handed to a callback that drops
// them: it shows no picture). The benchmark publishes a 640 x 480 stream at 25 frames a second with
// sound to its own RTMP server and sound server, which every side plays on; starts the real room
// client on a private X display against the scripted room, as a user sees it (the new user's help
// stays open), has the room start that stream, and starts mpv on an X display of its own and the
// library's player as a process of its own. Each side that shows a picture is charged its X server
// too: the room presents through shared memory and mpv through its X output, so part of each one's
// work is done by its server.
//
// Before the stream, the room sits a few seconds with nothing to show: how often its window thread
// wakes then (the voluntary switches of the thread) and its CPU are printed. Once the room shows the
// picture and every side has played a while, the CPU of each process is read from the system over
// three spans one after another; each span prints every side's share of a core, the room's window
// thread's wake-ups a second, and the ratios room/mpv and room/player, with and without the X
// servers, and the run ends with their min/median/max and the load average, which says how far to
// trust a figure on a shared machine.
// --busy runs four busy loops, each pinned to a core of its own, beside it all. It measures; it
// asserts nothing. The last grab of the room's window stays as "roomlive.png" in the grabs' folder.
//
//   roomlive_bench [seconds] [--busy]   (each span 20 s by default)
//   roomlive_bench --play URL           (the player's side, started by the benchmark)
#include "LiveStream.h"
#include "MediaRig.h"
#include "RoomGuiRig.h"
#include "StopPlaying.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"
#include "Xvfb.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kWarmUpSeconds = 6;  // past the first pictures and the players' start
constexpr int kSpans = 3;
constexpr int kIdleSeconds = 5;  // the room before the stream
// The room's video display in its window.
constexpr int kDisplayLeft = 184, kDisplayTop = 82, kDisplayRight = 664, kDisplayBottom = 440;

std::atomic<long> g_frames{0};

void DropFrame(VImage* image, void*) {
    ++g_frames;
    delete image;
}

// The player's side: plays `url` until SIGTERM, then says how many frames it was handed.
int PlayAlone(const std::string& url) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);  // before any thread, which inherits the mask
    VControlThread control;
    VVideoPlayer player;
    control.setFrameCallback(&DropFrame, nullptr);
    player.setControlThread(&control);
    player.setUrl(url.c_str());
    control.start();
    player.start();
    int signal = 0;
    sigwait(&term, &signal);
    stopPlaying(player, control);
    std::printf("player: %ld frames\n", g_frames.load());
    return 0;
}

double LoadAverage() {
    double load[1] = {-1};
    getloadavg(load, 1);
    return load[0];
}

// A process's CPU seconds so far, summed over its running threads; -1 when it is gone.
double ThreadsCpu(pid_t pid) {
    if (pid <= 0) return -1;
    std::error_code error;
    double seconds = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        if (stat >> ns) seconds += ns / 1e9;
    }
    return error ? -1 : seconds;
}

// How often the process's main thread (the room's window thread) went to sleep and woke again so
// far: its voluntary context switches; -1 when it is gone.
long WindowThreadWakeUps(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + line.find(':') + 1);
    return -1;
}

// The display's middle differs from what it showed before the stream: the picture is there.
bool ShowsPicture(const Screenshot& screen, uint32_t before) {
    int changed = 0;
    for (int x = kDisplayLeft + 20; x < kDisplayRight - 20; x += 20)
        for (int y = kDisplayTop + 20; y < kDisplayBottom - 20; y += 20) changed += screen.Pixel(x, y) != before;
    return changed > 100;
}

// What each side used over one span, in shares of a core.
struct Span {
    double room = 0, roomX = 0, mpv = 0, mpvX = 0, player = 0;
    double wakeUps = 0;  // the room's window thread, a second
    double RoomAll() const { return room + roomX; }
    double MpvAll() const { return mpv + mpvX; }
};

struct Spread {
    double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--play") return PlayAlone(argv[2]);
    int seconds = 20;
    bool busy = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0)
            busy = true;
        else
            seconds = std::max(2, std::atoi(argv[i]));
    }
    TempFolder dir;
    std::unique_ptr<BusyCores> load;
    if (busy) load = std::make_unique<BusyCores>(4, dir.Path() / "load.out");
    SoundServer sound;  // this process's, and its children's, from here on
    RtmpServer rtmp;
    if (!sound.start() || !rtmp.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    const std::string url = rtmp.url("roomlive" + std::to_string(getpid()));
    Publisher publisher;
    publisher.start(url, kWidth, kHeight, kSpans * seconds + kWarmUpSeconds + 120);
    if (probeStream(url, dir.Path()).empty()) {
        std::fprintf(stderr, "the stream never came up\n");
        return 1;
    }

    // The room as a user sees it, the new user's help over the video panel's toolbar included.
    RoomGuiRig rig;
    if (!rig.Start() || !rig.AwaitEntered()) {
        std::fprintf(stderr, "the room client did not enter its room\n");
        return 1;
    }
    uint32_t before = 0;
    rig.AwaitScreen("roomlive-before", [&](const Screenshot& screen) {
        before = screen.Pixel((kDisplayLeft + kDisplayRight) / 2, (kDisplayTop + kDisplayBottom) / 2);
        return true;
    });
    {
        const pid_t client = rig.ClientPid();
        const double cpu0 = rig.ClientCpu();
        const long wake0 = WindowThreadWakeUps(client);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));  // the span is the measurement
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf(
            "the room before the stream, over %d s: its window thread wakes %.0f times a second, %.2f%% "
            "of a core\n",
            kIdleSeconds, (WindowThreadWakeUps(client) - wake0) / wall, 100.0 * (rig.ClientCpu() - cpu0) / wall);
    }
    rig.Service().Push(LiveStartNotice(url));
    ChildProcess player;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (!player.start({self, "--play", url}, {}, dir.Path() / "player.out")) {
        std::fprintf(stderr, "the player did not start\n");
        return 1;
    }
    // mpv on a server of the room's screen size, in a window of the room's video size, the picture
    // stretched to it as the room stretches it, its sound on the same sound server.
    kqtest::XvfbDisplay mpvDisplay("1280x800x24");
    ChildProcess mpv;
    const std::string geometry =
        std::to_string(kDisplayRight - kDisplayLeft) + "x" + std::to_string(kDisplayBottom - kDisplayTop) + "+0+0";
    if (mpvDisplay.Name().empty() ||
        !mpv.start({"mpv", "--no-config", "--vo=x11", "--ao=pulse", "--geometry=" + geometry, "--keepaspect=no",
                    "--no-osc", "--no-input-terminal", "--msg-level=all=warn", url},
                   {{"DISPLAY", mpvDisplay.Name()}}, dir.Path() / "mpv.out")) {
        std::fprintf(stderr, "mpv did not start\n");
        return 1;
    }
    if (!rig.AwaitScreen("roomlive", [&](const Screenshot& screen) { return ShowsPicture(screen, before); })) {
        std::fprintf(stderr, "the room never showed the stream\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));

    std::printf("a %d x %d stream at 25 frames a second with sound, %d spans of %d s, %s\n", kWidth, kHeight, kSpans,
                seconds, busy ? "four busy cores beside it" : "no load of its own");
    std::printf("%-6s %8s %8s %8s %8s %8s %7s | %9s %9s %9s %9s %6s\n", "span", "room", "room X", "mpv", "mpv X",
                "player", "wakes/s", "room/mpv", "(own)", "room/pl.", "(own)", "load");
    std::vector<Span> spans;
    std::vector<double> loads;
    bool allAlive = true;
    auto sample = [&](Span* s) {
        s->room = rig.ClientCpu();
        s->roomX = rig.DisplayCpu();
        s->mpv = mpv.cpuSoFar();
        s->mpvX = ThreadsCpu(mpvDisplay.Pid());
        s->player = player.cpuSoFar();
        s->wakeUps = static_cast<double>(WindowThreadWakeUps(rig.ClientPid()));
    };
    for (int i = 0; i < kSpans; ++i) {
        Span start, end;
        sample(&start);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));  // the span is the measurement
        sample(&end);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (double Span::*side : {&Span::room, &Span::roomX, &Span::mpv, &Span::mpvX, &Span::player}) {
            if (start.*side < 0 || end.*side < 0) allAlive = false;
            end.*side = 100.0 * (end.*side - start.*side) / wall;
        }
        end.wakeUps = (end.wakeUps - start.wakeUps) / wall;
        spans.push_back(end);
        loads.push_back(LoadAverage());
        const Span& s = end;
        std::printf("%-6d %7.2f%% %7.2f%% %7.2f%% %7.2f%% %7.2f%% %7.0f | %9.2f %9.2f %9.2f %9.2f %6.1f\n", i + 1,
                    s.room, s.roomX, s.mpv, s.mpvX, s.player, s.wakeUps, s.RoomAll() / s.MpvAll(), s.room / s.mpv,
                    s.RoomAll() / s.player, s.room / s.player, loads.back());
        std::fflush(stdout);
    }
    allAlive = allAlive && player.alive() && mpv.alive();
    rig.AwaitScreen("roomlive", [&](const Screenshot& screen) { return ShowsPicture(screen, before); });

    auto ratios = [&](auto of) {
        std::vector<double> values;
        for (const Span& s : spans) values.push_back(of(s));
        return SpreadOf(values);
    };
    auto print = [](const char* what, Spread s, const char* goal) {
        std::printf("%-46s min %.2f  median %.2f  max %.2f%s\n", what, s.min, s.median, s.max, goal);
    };
    std::printf("shares of a core, the X servers included where a side has one:\n");
    print("room + its X server:", ratios([](const Span& s) { return s.RoomAll(); }), " %");
    print("mpv + its X server:", ratios([](const Span& s) { return s.MpvAll(); }), " %");
    print("library's player (shows no picture):", ratios([](const Span& s) { return s.player; }), " %");
    print("room/mpv, each with its X server:", ratios([](const Span& s) { return s.RoomAll() / s.MpvAll(); }),
          "  (goal: at most 0.70 at the median)");
    print("room/mpv, the programs alone:", ratios([](const Span& s) { return s.room / s.mpv; }), "");
    print("room with its X server/player:", ratios([](const Span& s) { return s.RoomAll() / s.player; }), "");
    print("room alone/player:", ratios([](const Span& s) { return s.room / s.player; }), "");
    print("room's window thread, wake-ups a second:", ratios([](const Span& s) { return s.wakeUps; }), "");
    const Spread loadSeen = SpreadOf(loads);
    std::printf("load average at the spans' ends: %.1f to %.1f\n", loadSeen.min, loadSeen.max);

    player.kill(SIGTERM);
    int status = 0;
    rusage usage{};
    player.waitWithUsage(&status, &usage);
    std::ifstream said(dir.Path() / "player.out");
    for (std::string line; std::getline(said, line);)
        if (line.rfind("player:", 0) == 0) std::printf("%s\n", line.c_str());
    if (!allAlive) std::fprintf(stderr, "a side stopped during the measurement\n");
    return allAlive ? 0 : 1;
}
