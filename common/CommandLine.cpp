/*
 * Splits a command line at blanks, with double quotes holding a token together. SplitCommandLine
 * passes the process's own line to SplitCommandLineText, which appends to the caller's vector
 * without clearing it.
 */
#include "common/Utilities.h"

#include "platform/Win32.h"

#include <cwctype>

namespace {

bool IsBlank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

bool AllBlank(const std::wstring& text) {
    for (wchar_t c : text) {
        if (!IsBlank(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int SplitCommandLineText(const wchar_t* line, std::vector<std::wstring>* tokens) {
    if (tokens == nullptr) {
        return 0;
    }
    if (line == nullptr) {
        return 1;
    }
    const wchar_t* p = line;
    while (*p != 0) {
        if (IsBlank(*p)) {
            ++p;
        } else if (*p == L'"') {
            const wchar_t* start = ++p;
            // A quote that is never closed takes the rest of the line.
            while (*p != 0 && *p != L'"') {
                ++p;
            }
            std::wstring token(start, p);
            if (*p == L'"') {
                ++p;  // a character right after the closing quote starts a new token
            }
            // Quoted text that is empty or all blanks yields no token.
            if (!AllBlank(token)) {
                tokens->push_back(std::move(token));
            }
        } else {
            const wchar_t* start = p;
            // A quote inside a bare token is an ordinary character: a"b c" gives a"b and c".
            while (*p != 0 && !IsBlank(*p)) {
                ++p;
            }
            tokens->emplace_back(start, p);
        }
    }
    return 1;
}

int SplitCommandLine(std::vector<std::wstring>* tokens) { return SplitCommandLineText(GetCommandLineW(), tokens); }
