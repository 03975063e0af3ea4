#pragma once
// Value-returning forms of the text conversions, for building texts in one expression.

#include "common/Utilities.h"

#include <string>

inline std::wstring WideFromUtf8(const std::string& utf8) {
    std::wstring wide;
    Utf8ToWide(utf8, &wide);
    return wide;
}

inline std::wstring WideFromAnsi(const std::string& ansi) {
    std::wstring wide;
    AnsiToWide(ansi, &wide);
    return wide;
}

inline std::string Utf8FromWide(const std::wstring& wide) {
    std::string utf8;
    WideToUtf8(wide, &utf8);
    return utf8;
}

inline std::string AnsiFromWide(const std::wstring& wide) {
    std::string ansi;
    WideToAnsi(wide, &ansi);
    return ansi;
}
