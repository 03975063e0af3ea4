// The development platform: hall, room, jackpot and web services on this machine, a live test
// stream for the room, and (with --run-hall) the hall itself. Reads console commands from
// standard input; ends at "quit", Ctrl+C, SIGTERM, or when the hall it started ends.
//
// Usage: kq_platform [--base-port N] [--product DIR] [--run-hall] [--no-stream] [--quiet]
#include "Console.h"
#include "DeveloperAccounts.h"
#include "HallRun.h"
#include "Platform.h"
#include "PlatformStream.h"

#include "peer/PortTaken.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

struct Options {
    uint16_t basePort = kDefaultBasePort;
    std::filesystem::path product = KQ_PRODUCT_BIN;
    bool runHall = false;
    bool stream = true;
    bool quiet = false;  // no scripted viewers
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--base-port" && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535 - kStreamOffset) {
                return std::nullopt;
            }
            options.basePort = static_cast<uint16_t>(port);
        } else if (argument == "--product" && i + 1 < argc) {
            options.product = argv[++i];
        } else if (argument == "--run-hall") {
            options.runHall = true;
        } else if (argument == "--no-stream") {
            options.stream = false;
        } else if (argument == "--quiet") {
            options.quiet = true;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

constexpr const char* kStandInCamera = "lavfi:testsrc2=size=640x480:rate=15";

std::filesystem::path OwnFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path(); }

void PrintStart(PlatformLog& log, const Platform& platform, const Options& options, const std::string& streamUrl) {
    const PlatformPorts ports = platform.Ports();
    log.Line("kq_platform: hall 127.0.0.1:" + std::to_string(ports.hall) + ", room " + std::to_string(ports.room) +
             ", jackpot " + std::to_string(ports.jackpot) + ", exchange " + std::to_string(ports.exchange) +
             ", web http://127.0.0.1:" + std::to_string(ports.http) + ", stream " +
             (streamUrl.empty() ? std::string("none") : streamUrl));
    log.Line("kq_platform: product files written into " + options.product.string());
    for (const std::string& line : platform.AccountLines()) {
        log.Line("kq_platform: " + line);
    }
    if (options.runHall) {
        log.Line("kq_platform: the hall and its room clients write their output to " + HallOutputFile().string());
    }
    log.Line(std::string("kq_platform: ready; type a command (help lists them)") +
             (options.quiet ? "; quiet: no scripted viewers" : ""));
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: kq_platform [--base-port N] [--product DIR] [--run-hall] [--no-stream] [--quiet]\n");
        return 2;
    }
    // Blocked before any thread or child starts: the main loop alone takes them.
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGINT);
    sigaddset(&awaited, SIGTERM);
    sigaddset(&awaited, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &awaited, nullptr);
    const int signals = signalfd(-1, &awaited, SFD_CLOEXEC);

    const std::filesystem::path folder = OwnFolder();
    PlatformLog log;
    std::unique_ptr<Platform> platform;
    try {
        platform = std::make_unique<Platform>(log, PlatformPorts::FromBase(options->basePort),
                                              DeveloperAccounts(options->product / "DeveloperAccounts.xml"),
                                              Platform::kTick, !options->quiet);
    } catch (const kqpeer::PortTaken& taken) {
        log.Line("kq_platform: port " + std::to_string(taken.Port()) + " is taken; is another platform running?");
        return 1;
    }
    const uint16_t streamPort = StreamPort(options->basePort);
    if (options->stream && !PlatformStream::PortFree(streamPort)) {
        log.Line("kq_platform: port " + std::to_string(streamPort) + " is taken; is another platform running?");
        return 1;
    }
    // Taken only once the ports are had: a second platform leaves the first one's log alone.
    log.WriteTo(folder / "platform.log");
    if (!platform->WriteProductFiles(options->product)) {
        log.Line("kq_platform: cannot write the product files into " + options->product.string());
        platform->RestoreProductFiles();
        return 1;
    }
    // The hall starts as soon as its services listen and the product files name them; what only a
    // room or the updater needs comes up beside it. The hall's programs find the sound server
    // under a name given now, which points at the server once it is up.
    PlatformStream stream(streamPort);
    if (options->stream) {
        stream.NameSoundServer();
    }
    HallRun hall;
    if (options->runHall) {
        // The room clients the hall starts offer a generated picture as their last camera, so that
        // an anchor can go live on a machine without one (unless the user named another).
        setenv("KQ_STAND_IN_CAMERA", kStandInCamera, 0);
        if (!hall.Start(options->product)) {
            log.Line("kq_platform: cannot start " + (options->product / "KQClientHall.exe").string());
            platform->RestoreProductFiles();
            return 1;
        }
    }
    // The installed product's updater asks this base first (the build's default update servers).
    std::string why;
    if (platform->ServeUpdates(KQ_UPDATE_LIST_TOOL, options->product.parent_path(), &why)) {
        log.Line("kq_platform: update base " + platform->WebBase() + "/ddz/ lists " +
                 options->product.parent_path().string());
    } else {
        log.Line("kq_platform: no update base: " + why);
    }
    std::string streamUrl;
    if (options->stream) {
        log.Line("kq_platform: starting the test stream (nginx-rtmp, ffmpeg, a private sound server)");
        streamUrl = stream.StartServer("live");
        if (streamUrl.empty()) {
            log.Line("kq_platform: the test stream did not start; the room shows no video");
        } else {
            // Handed out from now on: a room opened before the pictures come waits for them.
            platform->AnnounceStream(streamUrl);
            stream.StartPublisher(folder, [&log, &platform](bool started) {
                if (started) {
                    log.Line("kq_platform: the test stream is on the air");
                } else {
                    platform->AnnounceStream("");
                    log.Line("kq_platform: the test stream did not start; the room shows no video");
                }
            });
        }
    }
    PrintStart(log, *platform, *options, streamUrl);
    if (options->runHall) {
        log.Line("kq_platform: hall started, pid " + std::to_string(hall.Pid()));
    }

    pollfd watched[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    std::string pending;
    bool quit = false;
    while (!quit) {
        if (poll(watched, 2, -1) < 0) {
            continue;
        }
        if (watched[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signals, &info, sizeof info) == sizeof info && info.ssi_signo != SIGCHLD) {
                quit = true;
            }
            int status = 0;
            if (options->runHall && hall.Ended(&status)) {
                log.Line("kq_platform: the hall ended");
                quit = true;
            }
        }
        if (watched[1].revents & (POLLIN | POLLHUP)) {
            char buffer[512];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                watched[1].fd = -1;  // no console: runs until a signal or the hall's end
                continue;
            }
            pending.append(buffer, static_cast<size_t>(got));
            for (size_t end; !quit && (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const ConsoleReply reply = RunConsoleCommand(*platform, pending.substr(0, end));
                if (!reply.text.empty()) {
                    log.Line("kq_platform: " + reply.text);
                }
                quit = reply.quit;
            }
        }
    }
    hall.Terminate();
    const size_t ended = EndRoomClients(platform->Book().NamesHandedOut());
    if (ended != 0) {
        log.Line("kq_platform: ended " + std::to_string(ended) + " room client(s) left behind");
    }
    if (!platform->RestoreProductFiles()) {
        log.Line("kq_platform: cannot restore the product files in " + options->product.string());
    }
    return 0;
}
