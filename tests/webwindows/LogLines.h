#pragma once
// The texts of a UTF-16LE log written by the log writer, without the date, time and thread id.

#include <filesystem>
#include <string>
#include <vector>

std::vector<std::wstring> ReadLogTexts(const std::filesystem::path& path);
