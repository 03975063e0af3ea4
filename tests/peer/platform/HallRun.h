#pragma once
// The hall that `--run-hall` starts: in the product folder above its program folder, as the
// updater starts it, and ended as the platform ends. Room clients it leaves behind are ended the
// way the hall ends them.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Where the hall and the room clients it starts write their output: beside the platform's
// program, out of the terminal where the console's commands are typed.
std::filesystem::path HallOutputFile();

class HallRun {
public:
    // False when the hall cannot be started. Its output (and its room clients') goes to `output`,
    // written anew; it reads nothing from the platform's terminal.
    bool Start(const std::filesystem::path& bin, const std::filesystem::path& output = HallOutputFile());
    pid_t Pid() const { return m_pid; }
    // True once the hall has ended (reaped); its exit status in `status`.
    bool Ended(int* status);
    void Terminate();

private:
    pid_t m_pid = -1;
};

// Sends the end record to the room client windows of these accounts; the number found.
size_t EndRoomClients(const std::vector<std::string>& accounts);
