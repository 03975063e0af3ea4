#pragma once
// Paths that come from outside (an archive's entry names, an update list's paths) and are placed
// below the product folder: they must never lead out of it.

#include <string>

namespace setup {

bool IsSeparator(char c);  // '\' or '/'

// Absolute: a leading separator or a drive letter ("C:").
bool IsAbsolutePath(const std::string& path);
bool HasControlCharacter(const std::string& text);
// A "." or ".." component between separators.
bool HasDotComponent(const std::string& path);
// Two separators in a row, or one at either end.
bool HasEmptyComponent(const std::string& path);

}  // namespace setup
