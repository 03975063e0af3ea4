#pragma once
// What the tour's checking lists share, whichever library drew: picture names as the picture table
// keys them, the pictures made to be stretched, the texts no readable font can fit, and the lists'
// files.

#include "ReadableDraw.h"

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kqtour {

using readable::PictureKey;

// The names whose size note in the picture table says they are drawn stretched or tiled on
// purpose ("stretched", "tiled", "nine-grid"), as patterns over keys ("{n}" stands for a number).
std::vector<std::regex> StretchedOnPurpose();
bool IsStretchedOnPurpose(const std::vector<std::regex>& stretched, const std::string& key);

using readable::MatchesAny;
using readable::PicturesWithWords;

// Texts whose box no font of a readable size can hold: the paid seats' nickname label starts with
// a twelve-character stand-in nickname in a box of 72 to 116 pixels (it would need a 6-pixel
// font); it is the seat code's to show no stand-in, not the font set-up's.
bool LayoutCannotFit(const std::string& utf8);

using readable::Luminance;
using readable::LuminanceContrast;
using readable::LuminanceOfArgb;

void WriteList(const std::filesystem::path& file, const std::set<std::string>& lines);

}  // namespace kqtour
