#pragma once
// What the benchmarks that run the real hall on a private X display share: a network of the run's
// own for the hall's fixed port, the programs found by their path, the person's clicks.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kqbench {

// A network of this run's own, where the system allows it: the hall's one-a-machine port is then
// this run's alone, and neither this hall nor another on the machine (a test's) turns the other away.
bool OwnNetwork();

// Waits up to two minutes for another run's hall to leave the machine's hall port; false if it stays.
bool AwaitHallPortFree();

// The pid of the program started from `program` (by its path), or -1.
pid_t ProgramPid(const std::filesystem::path& program);

double LoadAverage();

// Clicks the visible window whose title matches `title` at a point of its own; the exit code.
int Click(const std::string& display, const std::string& title, int x, int y);

// SIGTERM, then SIGKILL after five seconds.
void Stop(pid_t pid);

}  // namespace kqbench
