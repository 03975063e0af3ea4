/*
 * Classifies path text without touching the disk. The two component checks share AnyComponent,
 * which splits at either kind of separator, so a path is judged the same whichever slash it uses.
 */
#include "shared/ProductPath.h"

#include <cctype>

namespace setup {

namespace {

// Calls `visit` with each component between separators; stops at the first true answer.
template <typename Visit>
bool AnyComponent(const std::string& path, Visit visit) {
    size_t start = 0;
    // The end position is included on purpose: "a/" yields "a" and then an empty component, and an
    // empty path yields one empty component.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (visit(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolutePath(const std::string& path) {
    // The drive test needs no separator after the colon, so "C:file" is absolute too.
    const bool driveLetter = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    return driveLetter || (!path.empty() && IsSeparator(path[0]));
}

bool HasControlCharacter(const std::string& text) {
    // Unsigned, so bytes of 0x80 and above, as in UTF-8 names, do not turn negative and pass for
    // control characters.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool HasDotComponent(const std::string& path) {
    // Whole components are compared, so "a..b" and "..." do not match.
    return AnyComponent(path, [](const std::string& component) { return component == "." || component == ".."; });
}

bool HasEmptyComponent(const std::string& path) {
    return AnyComponent(path, [](const std::string& component) { return component.empty(); });
}

}  // namespace setup
