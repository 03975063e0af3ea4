#pragma once
// Files the hall refused to read, kept for a person to mend: each goes, under a name of its own,
// into a folder beside it that only the user may read. The folder keeps the newest few, within a
// few MB; the oldest go first. Paths are narrow (UTF-8) file paths.

#include <cstdint>
#include <string>

inline constexpr int kMaxKeptFiles = 10;
inline constexpr std::uintmax_t kMaxKeptBytes = 4u << 20;
// The folder's name, beside the refused file.
inline constexpr char kKeptFolderName[] = "refused";

struct KeptFile {
    bool gone = false;  // nothing stands at the refused file's place any more
    std::string path;   // where it was kept; empty when it could not be moved or was removed
};

// Moves the file at `path` into the folder as "<stem>-<local time to the millisecond><extension>",
// then drops the oldest kept copies of that name over the bounds. A file larger than the bounds
// is removed instead. Each step is logged. A file that cannot be moved stays where it is.
KeptFile KeepRefusedFile(const std::string& path);
