// Plays an address whose server accepts the connection and never speaks, and prints the CPU the
// player uses while it waits and retries, next to the ffmpeg command waiting on the same server
// over the same span, and the attempts the player made. It measures; it asserts nothing.
//
// Neither side pays its program's start-up here: the player's libraries are loaded before the span,
// and ffmpeg's span starts once its connection has reached the server, when it has loaded its
// libraries, read its arguments and only waits.
//
//   media_dead_stream_bench [seconds]     (30 by default)
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "MediaRig.h"
#include "StopPlaying.h"
#include "VControlThread.h"
#include "VVideoPlayer.h"

namespace {

double selfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

void countError(const MString&, void* user) { ++*static_cast<std::atomic<int>*>(user); }

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    SoundServer sound;
    if (!sound.start()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    SilentServer server;
    const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/live/x";
    TempFolder dir;

    ChildProcess ffmpeg;
    if (!ffmpeg.start({"ffmpeg", "-nostdin", "-loglevel", "quiet", "-i", url, "-f", "null", "-"}, {},
                      dir.Path() / "ffmpeg.log")) {
        std::fprintf(stderr, "ffmpeg did not start\n");
        return 1;
    }
    VControlThread control;
    VVideoPlayer player;
    std::atomic<int> failures{0};
    player.setControlThread(&control);
    player.setErrorCallback(&countError, &failures);
    player.setUrl(url.c_str());

    if (!server.acceptOne()) {
        std::fprintf(stderr, "ffmpeg never reached the server\n");
        return 1;
    }
    const double ffmpegBefore = ffmpeg.cpuSoFar();
    const double before = selfCpu();
    const auto started = std::chrono::steady_clock::now();
    player.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double used = selfCpu() - before;
    const double ffmpegUsed = ffmpeg.cpuSoFar() - ffmpegBefore;
    const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stopPlaying(player, control);
    ffmpeg.kill(9);

    std::printf("dead stream, %.0f s against a server that accepts and never speaks\n", span);
    std::printf("  player CPU while waiting: %.2f %% of a core (%d failed attempts)\n", 100 * used / span,
                failures.load());
    std::printf("  ffmpeg command waiting:   %.2f %% of a core (from its connection on, its start-up left out)\n",
                100 * ffmpegUsed / span);
    return 0;
}
