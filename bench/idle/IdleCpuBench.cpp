// The idle cost of the real programs with their windows on a private X display: the development
// platform (no stream) starts the hall, which enters as a guest and opens the room client in a
// quiet room by its video button, as a person would. Then both programs sit idle while their CPU is
// read from the system over the same span (60 s by default). Prints each one's share of a core
// beside its goal and the ratio to it, with the load average, which says how far to trust a figure
// on a shared machine. It measures; it asserts nothing.
//
//   idle_cpu_bench [seconds]
#include "../hall/HallOnXvfb.h"
#include "ChildProcess.h"
#include "ScratchProduct.h"
#include "Xvfb.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace kqbench;
using Clock = std::chrono::steady_clock;

constexpr char kHallTitle[] = "^澜果游戏平台$";
constexpr char kRoomTitle[] = "^ViRlo_GUEST0001$";
constexpr int kSettleSeconds = 5;  // past the first paints and the room's entry

// User and system CPU seconds of a process, its ended threads included.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

void PrintLine(const char* what, double cpu, double wall, double goal) {
    const double share = 100.0 * cpu / wall;
    std::printf("%-40s %.2f %% of one core (%.2f s CPU over %.1f s; goal: under %.0f %%, ratio to the goal %.2f)\n",
                what, share, cpu, wall, goal, share / goal);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    if (!OwnNetwork()) std::fprintf(stderr, "no network of its own: sharing the hall port with the machine\n");
    if (!AwaitHallPortFree()) {
        std::fprintf(stderr, "another hall holds the machine's hall port\n");
        return 1;
    }
    kqtest::XvfbDisplay x("1280x1024x24");
    if (x.Name().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    kqtest::ScratchProduct product(KQ_PRODUCT_BIN);
    product.Place(KQ_PLATFORM_PROGRAM, "demo/kq_platform");
    kqtest::ChildProcess platform(
        {(product.Root() / "demo/kq_platform").string(), "--run-hall", "--no-stream", "--base-port", "0", "--product",
         product.Bin().string()},
        {"DISPLAY=" + x.Name(), "GDK_BACKEND=x11", "KQ_RUNTIME_DIR=" + product.Runtime().string()});
    if (platform.awaitPart("kq_platform: hall started").empty()) {
        std::fprintf(stderr, "the platform did not start the hall\n");
        return 1;
    }
    const std::string login = kqtest::FindWindow(x.Name(), kHallTitle);
    Click(x.Name(), kHallTitle, 116, 382);  // enter as a guest
    if (login.empty() || platform.awaitPart("out 0x0805100E").empty() ||
        !kqtest::AwaitViewable(x.Name(), login, false) || kqtest::FindWindow(x.Name(), kHallTitle).empty()) {
        std::fprintf(stderr, "the hall did not log in\n");
        return 1;
    }
    Click(x.Name(), kHallTitle, 450, 20);  // the video button
    const bool roomOpen = !kqtest::FindWindow(x.Name(), kRoomTitle).empty();
    const pid_t hall = ProgramPid(product.Bin() / "KQClientHall.exe");
    const pid_t room = ProgramPid(product.Bin() / "KQAVClient.exe");
    // The platform's log goes on (heartbeats): read so that it never waits on a full pipe.
    std::thread drain([&platform] {
        while (!platform.line().empty()) {
        }
    });
    if (roomOpen && hall > 0 && room > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
        const double load0 = LoadAverage();
        const double hall0 = CpuSeconds(hall), room0 = CpuSeconds(room);
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));  // the span is the measurement
        const double hallCpu = CpuSeconds(hall) - hall0, roomCpu = CpuSeconds(room) - room0;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("idle with their windows on Xvfb, the same span; load average %.1f at its start, %.1f at its end\n",
                    load0, LoadAverage());
        PrintLine("hall, logged in as a guest:", hallCpu, wall, 1);
        PrintLine("room client, in a quiet room:", roomCpu, wall, 5);
    } else {
        std::fprintf(stderr, "the room client did not open its room\n");
    }
    // The room client first, then the hall, whose end ends the platform; without a hall to end, the
    // platform is asked to.
    Stop(room);
    Stop(hall);
    if (hall <= 0) kill(platform.pid(), SIGTERM);
    const int status = platform.wait();
    drain.join();
    return roomOpen && hall > 0 && room > 0 && status == 0 ? 0 : 1;
}
