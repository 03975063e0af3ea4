/*
 * Collects screenshots from disk and turns them into browsable pages under the tour folder.
 * WriteIndex first has GatherSuiteShots copy in the other suites' pictures, then scans the whole
 * folder, so the page lists whatever PNGs lie there at that moment, whichever test made them.
 * WriteContactSheets works apart from this and leaves its output to a Python script.
 */
#include "TourIndex.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace kqtour {

std::string TourDir() { return KQ_TOUR_DIR; }

bool WriteContactSheets() {
    const fs::path sheets = fs::path(KQ_TOUR_DIR) / "sheets";
    fs::create_directories(sheets);
    const std::string command = std::string("'") + KQ_TOUR_PYTHON + "' '" + KQ_TOUR_SHEET_SCRIPT + "' --manifest '" +
                                KQ_TOUR_MANIFEST + "' --program '" + KQ_TOUR_PROGRAM + "' --out '" + sheets.string() +
                                "'";
    // A zero exit status is not enough; the page must also exist.
    return std::system(command.c_str()) == 0 && fs::exists(sheets / "sheets.html");
}

void GatherSuiteShots() {
    // "name=folder|name=folder": the other gui suites' shot folders (web windows, setup tools,
    // the room and hall under their own rigs), copied as they stand into "<name>/" here.
    const std::string list = KQ_TOUR_GATHERED;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('|', start);
        // The last entry has no bar after it. For "a=x|b=y" the ends are 3 and 7, and start goes
        // 0, 4, 8, which ends the loop.
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const fs::path from = entry.substr(equals + 1);
        std::error_code error;
        // A suite that has not run may have no folder; it is skipped without throwing.
        if (!fs::is_directory(from, error)) continue;
        const fs::path to = fs::path(KQ_TOUR_DIR) / entry.substr(0, equals);
        for (const auto& shot : fs::directory_iterator(from, error)) {
            if (shot.path().extension() != ".png") continue;
            // Made only once a PNG turns up, so a suite without shots leaves no empty folder.
            fs::create_directories(to, error);
            fs::copy_file(shot.path(), to / shot.path().filename(), fs::copy_options::overwrite_existing, error);
        }
    }
}

int WriteIndex() {
    GatherSuiteShots();
    const fs::path tour(KQ_TOUR_DIR);
    std::map<std::string, std::vector<std::string>> shots;
    for (const auto& entry : fs::recursive_directory_iterator(tour)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            // Relative paths serve as links from index.html, and their parent folder as the group
            // heading.
            const fs::path relative = fs::relative(entry.path(), tour);
            shots[relative.parent_path().string()].push_back(relative.string());
        }
    }
    std::ofstream page(tour / "index.html");
    page << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tour</title></head>"
            "<body style=\"background:#1a1226;color:#fff;font-family:sans-serif\">\n";
    int count = 0;
    for (auto& [folder, files] : shots) {
        // Directory iteration order is unspecified; sorting keeps the page stable between runs.
        std::sort(files.begin(), files.end());
        page << "<h2>" << folder << "</h2>\n";
        for (const std::string& file : files) {
            page << "<figure style=\"display:inline-block;margin:8px\"><a href=\"" << file << "\"><img src=\"" << file
                 << "\" style=\"max-width:520px\"></a><figcaption>" << fs::path(file).stem().string()
                 << "</figcaption></figure>\n";
            ++count;
        }
    }
    page << "</body></html>\n";
    return count;
}

}  // namespace kqtour
