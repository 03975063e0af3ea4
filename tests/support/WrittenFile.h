#pragma once
// Waits for a file that another process writes beside its place and then renames into it.

#include <filesystem>
#include <string>

namespace kqtest {

// The file's text once it stands in its place; empty when it does not come within 20 s.
std::string ReadWhenWritten(const std::filesystem::path& file);

}  // namespace kqtest
