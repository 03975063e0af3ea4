// Preloaded into a room client that a test starts (LD_PRELOAD): every Kite2D device the program
// makes is watched, and each text or button's words under 4.5:1 (a window button's mark under 3:1)
// is written once, as a line, to the file that KQ_READABLE_REPORT names (made empty at the start),
// for the test to read back.
#include "ReadableDraw.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace {

const bool g_watching = [] {
    const char* file = std::getenv("KQ_READABLE_REPORT");
    if (!file || !*file) return false;
    const std::string path = file;
    // The file exists from the start: the test tells a client that ran without the watch.
    std::ofstream(path, std::ios::app).flush();
    readable::WatchEveryDevice([path](const std::string& key, const std::string& line) {
        static std::mutex lock;
        static std::set<std::string> told;
        std::lock_guard<std::mutex> guard(lock);
        if (!told.insert(key).second) return;
        std::ofstream(path, std::ios::app) << line << '\n';
    });
    return true;
}();

}  // namespace
