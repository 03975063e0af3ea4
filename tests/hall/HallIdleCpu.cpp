// Measures the CPU time a logged-in hall uses while nothing happens: the main window (headless)
// with its drain timer, the login dialog gone, the client's receive thread waiting on its socket,
// against the scripted hall service on loopback. Prints the share of one core; the goal is under
// 1 %. Usage: hall_idle_cpu [seconds]
#include "HallRig.h"
#include "ProcessCpu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    HallRig rig;
    rig.Start();
    rig.LogInCompletely();
    const double cpuBefore = kqtest::ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    // The span measured: this thread only waits, the hall runs on its own.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = kqtest::ProcessCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    std::printf("hall logged in and idle for %.1f s: %.3f s CPU, %.2f %% of one core (goal: under 1 %%)\n", wall, cpu,
                100.0 * cpu / wall);
    return 0;
}
