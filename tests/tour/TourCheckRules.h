#pragma once
// What the tour's checking lists share, whichever library drew: picture names as the picture table
// keys them, the pictures made to be stretched, the texts no readable font can fit, and the lists'
// files.

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kqtour {

// A picture name as a key: lower case, '/' between folders.
std::string PictureKey(std::string name);

// The names whose size note in the picture table says they are drawn stretched or tiled on
// purpose ("stretched", "tiled", "nine-grid"), as patterns over keys ("{n}" stands for a number).
std::vector<std::regex> StretchedOnPurpose();
bool IsStretchedOnPurpose(const std::vector<std::regex>& stretched, const std::string& key);

// The pictures the art catalogue draws words on (buttons and tabs given a label), as patterns over
// keys: "redpacket/hongbao_setting_cancel_btn" matches that picture in each of its states.
std::vector<std::regex> PicturesWithWords();
// `key` matches one of the patterns.
bool MatchesAny(const std::vector<std::regex>& patterns, const std::string& key);

// Texts whose box no font of a readable size can hold: the paid seats' nickname label starts with
// a twelve-character stand-in nickname in a box of 72 to 116 pixels (it would need a 6-pixel
// font); it is the seat code's to show no stand-in, not the font set-up's.
bool LayoutCannotFit(const std::string& utf8);

// The relative luminance (0 to 1) of an sRGB colour, as contrast ratios are reckoned from it.
double Luminance(int r, int g, int b);
// The same of a pixel as cairo and Kite2D hold it, 0xAARRGGBB (its alpha not looked at).
double LuminanceOfArgb(uint32_t argb);
// The contrast ratio (1 to 21) of two colours given by their relative luminances.
double LuminanceContrast(double one, double other);

void WriteList(const std::filesystem::path& file, const std::set<std::string>& lines);

}  // namespace kqtour
