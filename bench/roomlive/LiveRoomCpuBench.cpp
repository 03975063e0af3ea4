// The room client in a live room against the media library's player alone, on the same stream, in
// the same run, over the same span. The benchmark publishes a 640 x 480 stream at 25 frames a
// second with sound to its own RTMP server and sound server, starts the real room client on a
// private X display against the scripted room, has the room start that stream, and starts the
// library's player (VVideoPlayer with its pacing thread, sound played on the same sound server, the
// frames handed to a callback that drops them) as a process of its own on the same stream. Once the
// room shows the picture and both have played a while, each one's CPU is read from the system over
// the same span. Prints each one's share of a core, the room/player ratio beside its goal and the
// load average, which says how far to trust a figure on a shared machine. It measures; it asserts
// nothing. The last grab of the room's window stays as "roomlive.png" in the grabs' folder.
//
//   roomlive_bench [seconds]     (30 by default)
//   roomlive_bench --play URL    (the player's side, started by the benchmark)
#include "LiveStream.h"
#include "MediaRig.h"
#include "RoomGuiRig.h"
#include "StopPlaying.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kWarmUpSeconds = 6;  // past the room's first pictures and the player's start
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

// The display's middle differs from what it showed before the stream: the picture is there.
bool ShowsPicture(const Screenshot& screen, uint32_t before) {
    int changed = 0;
    for (int x = kDisplayLeft + 20; x < kDisplayRight - 20; x += 20)
        for (int y = kDisplayTop + 20; y < kDisplayBottom - 20; y += 20) changed += screen.Pixel(x, y) != before;
    return changed > 100;
}

void PrintLine(const char* what, double cpu, double wall) {
    std::printf("%-44s %.2f %% of one core (%.2f s CPU over %.1f s)\n", what, 100.0 * cpu / wall, cpu, wall);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--play") return PlayAlone(argv[2]);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    TempFolder dir;
    SoundServer sound;  // this process's, and its children's, from here on
    RtmpServer rtmp;
    if (!sound.start() || !rtmp.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    const std::string url = rtmp.url("roomlive" + std::to_string(getpid()));
    Publisher publisher;
    publisher.start(url, kWidth, kHeight, seconds + kWarmUpSeconds + 120);
    if (probeStream(url, dir.Path()).empty()) {
        std::fprintf(stderr, "the stream never came up\n");
        return 1;
    }

    RoomGuiRig rig;
    // A viewer closes the new user's help over the video once; it is not part of watching.
    if (!rig.Start() || !rig.AwaitEntered() || !rig.DismissAnchorListHelp()) {
        std::fprintf(stderr, "the room client did not enter its room\n");
        return 1;
    }
    uint32_t before = 0;
    rig.AwaitScreen("roomlive-before", [&](const Screenshot& screen) {
        before = screen.Pixel((kDisplayLeft + kDisplayRight) / 2, (kDisplayTop + kDisplayBottom) / 2);
        return true;
    });
    rig.Service().Push(LiveStartNotice(url));
    ChildProcess player;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (!player.start({self, "--play", url}, {}, dir.Path() / "player.out")) {
        std::fprintf(stderr, "the player did not start\n");
        return 1;
    }
    if (!rig.AwaitScreen("roomlive", [&](const Screenshot& screen) { return ShowsPicture(screen, before); })) {
        std::fprintf(stderr, "the room never showed the stream\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));

    const double load0 = LoadAverage();
    const double room0 = rig.ClientCpu(), player0 = player.cpuSoFar();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));  // the span is the measurement
    const double roomCpu = rig.ClientCpu() - room0, playerCpu = player.cpuSoFar() - player0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double load1 = LoadAverage();
    const bool bothAlive = player.alive() && roomCpu >= 0;
    rig.AwaitScreen("roomlive", [&](const Screenshot& screen) { return ShowsPicture(screen, before); });

    player.kill(SIGTERM);
    int status = 0;
    rusage usage{};
    player.waitWithUsage(&status, &usage);
    std::printf(
        "a %d x %d stream at 25 frames a second with sound, the same span; load average %.1f at its start, "
        "%.1f at its end\n",
        kWidth, kHeight, load0, load1);
    PrintLine("room client, in the live room:", roomCpu, wall);
    PrintLine("the library's player alone, same stream:", playerCpu, wall);
    if (playerCpu > 0) std::printf("room client/player ratio %.2f (goal: at most 1.50)\n", roomCpu / playerCpu);
    std::ifstream said(dir.Path() / "player.out");
    for (std::string line; std::getline(said, line);)
        if (line.rfind("player:", 0) == 0) std::printf("%s\n", line.c_str());
    return bothAlive ? 0 : 1;
}
