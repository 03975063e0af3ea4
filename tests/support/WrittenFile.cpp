/*
 * Sleeps on inotify events of the file's folder until the file exists, then reads it whole.
 */
#include "WrittenFile.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace kqtest {

std::string ReadWhenWritten(const std::filesystem::path& file) {
    const int watch = inotify_init1(IN_CLOEXEC);
    // Watched before the first look: a rename in between is not missed.
    inotify_add_watch(watch, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    // Other files in the folder wake this too, so existence is checked again after each wake-up,
    // for at most 100 of them.
    for (int events = 0; !std::filesystem::exists(file) && events < 100; ++events) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        char buffer[4096];
        // Takes the events off the queue; left there, they would make the next poll return at
        // once.
        [[maybe_unused]] const ssize_t got = read(watch, buffer, sizeof buffer);
    }
    close(watch);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kqtest
