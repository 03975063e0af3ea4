#pragma once
// The installed updater run as a program, in a product folder of the test's own below a scratch
// HOME, against a loopback HTTP peer, with "Bin/KQClientHall.exe" a stub that records how it was
// started. The test process adopts what its children leave behind (it is their subreaper), so it
// can wait for the updater's copy and the hall it starts.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "peer/HttpPeer.h"

class UpdaterRig {
public:
    UpdaterRig();
    // Lets held answers go and ends what the rig started that is still running, so that a failed
    // test leaves no updater behind holding the test runner's output open.
    ~UpdaterRig();

    // How long a started updater may take to ask for a file: it is a whole program that starts its
    // copy first, slow under the sanitizers on a loaded machine.
    static constexpr std::chrono::seconds kProgramWait{120};

    std::filesystem::path Product() const { return m_home.Path() / "Virlo_Entertainment"; }
    kqpeer::HttpPeer& Peer() { return m_peer; }
    // What the stub hall recorded: one line per start, its folder and arguments tab-separated.
    std::string Record() const;
    void Write(const std::string& relative, const std::string& bytes);

    struct File {
        std::string path;
        std::string name;
        std::string bytes;
    };
    // base + "update.xml" lists the files; each is served at base + "v1/" + path + name.
    void Publish(const std::string& base, const std::vector<File>& files);
    // The answer for `path` is held back until the rig goes.
    void Hold(const std::string& path);

    // Copies the built updater into the product folder as `name` and starts it there. Without a
    // display unless `display` is given.
    pid_t Start(const std::string& name, const std::string& display = "");
    // Waits for every child but `others`, including those adopted meanwhile; true when all
    // ended with 0.
    bool ChildrenEndWithZero(const std::set<pid_t>& others = {});

private:
    TempFolder m_home;
    kqpeer::HttpPeer m_peer;
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    std::set<pid_t> m_before;  // this process's children when the rig was made (a display, say)
};

std::string CrcOf(const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
