#pragma once
// Path helpers: paths from the product may use '\' and '/' alike; the file system wants '/' and
// exact case.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

inline bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Every '\' turned into '/'.
std::string SlashPath(std::string_view path);

// The path as it exists on disk: '\' mapped to '/', and every component that does not exist as
// written replaced by the one entry of its folder whose name equals it ignoring case (the first
// in name order when several do). Components that match nothing are kept as written, so the
// result also serves to create a new file.
std::string ResolvePath(std::string_view path);
std::string ResolvePath(std::wstring_view path);

// Split at the last '\' or '/': the folder with its separator, and the name after it.
std::wstring PathFolder(std::wstring_view path);
std::wstring PathFileName(std::wstring_view path);

// open(2) of a resolved path, always O_CLOEXEC. -1 with errno on failure.
int OpenFile(std::string_view path, int flags, int mode = 0644);
// fopen with a C mode ("rb", "wb+", "ab", ...) over OpenFile.
FILE* OpenStream(std::string_view path, const char* mode);

// Makes `path` a folder of this user that nobody else can enter: created 0700, or an existing
// folder of ours corrected to 0700. False for a folder of another user, a link or a file.
bool MakePrivateFolder(const std::string& path);

// The per-user runtime folder (mode 0700, owned by the user) where named objects and the
// cross-process link live: $KQ_RUNTIME_DIR, else $XDG_RUNTIME_DIR/virlo, else /tmp/virlo-<uid>.
// When that place is not a private folder of ours (another user made it first), a message on
// standard error says so and $XDG_CACHE_HOME (or ~/.cache)/virlo-runtime is used instead. Empty
// when no private folder can be made.
std::string RuntimeFolder();

}  // namespace platform
