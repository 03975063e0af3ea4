#pragma once
// The printf engine with the Windows rules, for wide and narrow output alike.

#include <cstdarg>
#include <string>

namespace platform {

std::wstring FormatWindows(const wchar_t* format, va_list args);
std::string FormatWindows(const char* format, va_list args);

}  // namespace platform
