// Writes the tour's index page over the shots of every suite that has run; fails when the tour
// holds none of the other suites' shots (web windows, setup tools).
#include "TourIndex.h"

#include <cstdio>
#include <filesystem>

int main() {
    const int shots = kqtour::WriteIndex();
    std::printf("%d shots on %s/index.html\n", shots, kqtour::TourDir().c_str());
    namespace fs = std::filesystem;
    const fs::path tour = kqtour::TourDir();
    return fs::is_directory(tour / "web") && fs::is_directory(tour / "setup") ? 0 : 1;
}
