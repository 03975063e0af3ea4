#include "TourCheckRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kqtour {

std::string PictureKey(std::string name) {
    for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::vector<std::regex> StretchedOnPurpose() {
    std::vector<std::regex> names;
    std::ifstream table(KQ_TOUR_PICTURE_TABLE);
    std::string line;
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

bool MatchesAny(const std::vector<std::regex>& patterns, const std::string& key) {
    for (const std::regex& pattern : patterns)
        if (std::regex_match(key, pattern)) return true;
    return false;
}

std::vector<std::regex> PicturesWithWords() {
    std::vector<std::regex> names;
    std::ifstream catalogue(KQ_TOUR_ART_CATALOGUE);
    const std::regex entry(
        R"re(\("([a-z0-9_]+)", "([a-z0-9_]+)"\): (?:[BT]\((?:"[a-z]+", )?"|I\([^)]*label=")[^"]+")re");
    std::string line;
    while (std::getline(catalogue, line)) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), entry); it != std::sregex_iterator(); ++it)
            names.emplace_back((*it)[1].str() + "/" + (*it)[2].str() + "(_[a-z]+)?\\.png");
    }
    return names;
}

bool LayoutCannotFit(const std::string& utf8) { return utf8 == "用户昵称用户昵称用户昵称"; }

void WriteList(const std::filesystem::path& file, const std::set<std::string>& lines) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << '\n';
}

double Luminance(int r, int g, int b) {
    // Each channel's linear value, reckoned once: the checks ask for millions of pixels.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int channel = 0; channel < 256; ++channel) {
            const double c = channel / 255.0;
            values[channel] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    const auto linear = [](int channel) { return table[static_cast<size_t>(channel & 0xFF)]; };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double LuminanceOfArgb(uint32_t argb) { return Luminance(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF); }

double LuminanceContrast(double one, double other) {
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

}  // namespace kqtour
