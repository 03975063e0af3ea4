#pragma once
// The hall that `--run-hall` starts: in the product folder above its program folder, as the
// updater starts it, and ended as the platform ends. Room clients it leaves behind are ended the
// way the hall ends them.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class HallRun {
public:
    // False when the hall cannot be started.
    bool Start(const std::filesystem::path& bin);
    pid_t Pid() const { return m_pid; }
    // True once the hall has ended (reaped); its exit status in `status`.
    bool Ended(int* status);
    void Terminate();

private:
    pid_t m_pid = -1;
};

// Sends the end record to the room client windows of these accounts; the number found.
size_t EndRoomClients(const std::vector<std::string>& accounts);
