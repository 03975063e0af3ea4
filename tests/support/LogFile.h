#pragma once
// Reads the product's log file, which is written as UTF-16LE after a byte-order mark.

#include <filesystem>
#include <string>

namespace kqtest {

// The log's text as UTF-8; empty when there is no file.
std::string ReadLogFile(const std::filesystem::path& file);

}  // namespace kqtest
