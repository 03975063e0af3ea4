/*
 * Turns the picture table's size notes into patterns for pictures meant to be scaled, matches
 * picture keys against them, singles out the one text excused from fitting its box, and writes the
 * checks' findings to files.
 */
#include "TourCheckRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kqtour {

std::vector<std::regex> StretchedOnPurpose() {
    std::vector<std::regex> names;
    std::ifstream table(KQ_TOUR_PICTURE_TABLE);
    std::string line;
    // A table that cannot be opened yields an empty list, not an error.
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        if (cells.size() < 7) continue;
        const std::string& note = cells[6];
        if (note.find("stretched") == std::string::npos && note.find("tiled") == std::string::npos &&
            note.find("nine-grid") == std::string::npos)
            continue;
        std::string pattern;
        const std::string key = PictureKey(cells[0]);
        for (size_t i = 0; i < key.size(); ++i) {
            // A key `a{n}.png` becomes the pattern `a[0-9]+\.png`; together with the loop's own
            // step, `i += 2` passes the three characters of `{n}`.
            if (key.compare(i, 3, "{n}") == 0) {
                pattern += "[0-9]+";
                i += 2;
            } else {
                if (!std::isalnum(static_cast<unsigned char>(key[i]))) pattern += '\\';
                pattern += key[i];
            }
        }
        names.emplace_back(pattern);
    }
    return names;
}

bool IsStretchedOnPurpose(const std::vector<std::regex>& stretched, const std::string& key) {
    return MatchesAny(stretched, key);
}

bool LayoutCannotFit(const std::string& utf8) { return utf8 == "用户昵称用户昵称用户昵称"; }

// An empty set still writes its file, replacing an earlier list. The directory must already exist,
// as the stream does not create it.
void WriteList(const std::filesystem::path& file, const std::set<std::string>& lines) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << '\n';
}

}  // namespace kqtour
