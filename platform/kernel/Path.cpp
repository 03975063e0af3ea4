// Path mapping: backslashes, case-insensitive fallback lookup, close-on-exec opens, runtime folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "CaseFold.h"
#include "platform/Win32Path.h"
#include "platform/Win32Text.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is missing still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` that equals `name` ignoring case; the first in name order, or empty.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    // An empty folder is the start of a relative path and means the current directory.
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) return {};
    std::wstring wanted = ToWide(name);
    std::vector<std::string> matches;
    while (dirent* entry = readdir(directory)) {
        if (EqualIgnoringCase(ToWide(entry->d_name), wanted)) matches.emplace_back(entry->d_name);
    }
    closedir(directory);
    if (matches.empty()) return {};
    // readdir gives no fixed order; taking the smallest name makes the choice repeatable when
    // "Map" and "map" both exist.
    return *std::min_element(matches.begin(), matches.end());
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The `<=` keeps a last empty part: "a/b/" gives "a", "b", "", and "/a" gives "", "a". Joining
    // the parts with slashes restores the path exactly.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// fopen's mode letters as open(2) flags; false for a mode it does not know.
bool ModeFlags(const char* mode, int* flags) {
    if (mode == nullptr) return false;
    bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': *flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return false;
    }
    // Other letters, such as 'b', are ignored.
    if (std::strchr(mode, 'x') != nullptr) *flags |= O_EXCL;
    return true;
}

// Where the runtime folder goes when the usual place is taken: below the user's own home, which
// nobody else can create things in.
std::string FallbackRuntimeFolder() {
    std::string cache;
    if (const char* xdg = getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/')
        cache = xdg;
    else if (const char* home = getenv("HOME"); home != nullptr && *home == '/')
        cache = std::string(home) + "/.cache";
    else
        return {};
    // The result is not checked: the folder may exist already, and if it cannot be made,
    // MakePrivateFolder fails on the folder below it.
    mkdir(cache.c_str(), 0700);
    return cache + "/virlo-runtime";
}

}  // namespace

bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // lstat rather than stat, so a symbolic link in this place is refused even when it leads to a
    // folder.
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return false;
    // Mode 0755 has the bits 055 for group and others, so it is narrowed to 0700; a folder that
    // cannot be narrowed is refused.
    if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

std::string SlashPath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ResolvePath(std::string_view path) {
    std::string slashed = SlashPath(path);
    // An exact match wins, and the search through the folders is skipped.
    if (slashed.empty() || Exists(slashed)) return slashed;
    std::vector<std::string> parts = Components(slashed);
    std::string resolved;
    bool lost = false;  // once a folder is missing, nothing below it can be looked up
    // With "data/Maps" on disk, "Data/MAPS/new.txt" becomes "data/Maps/new.txt": each part is
    // tried as written, then ignoring case, and a part not found is kept as given. A file about to
    // be created so lands in the existing folder.
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (i > 0) resolved += '/';
        // The empty first part of an absolute path is kept, so the next slash makes the root.
        if (part.empty() || part == "." || part == ".." || lost) {
            resolved += part;
            continue;
        }
        std::string candidate = resolved + part;
        if (Exists(candidate)) {
            resolved = candidate;
            continue;
        }
        std::string match = FindIgnoringCase(resolved, part);
        lost = match.empty();
        resolved += lost ? part : match;
    }
    return resolved;
}

std::string ResolvePath(std::wstring_view path) { return ResolvePath(ToUtf8(path)); }

std::wstring PathFolder(std::wstring_view path) {
    size_t last = path.find_last_of(L"\\/");
    // The separator stays with the folder: "a\b.txt" splits into "a\" here and "b.txt" in
    // PathFileName, and the two join back into the original.
    return last == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, last + 1));
}

std::wstring PathFileName(std::wstring_view path) {
    size_t last = path.find_last_of(L"\\/");
    return std::wstring(last == std::wstring_view::npos ? path : path.substr(last + 1));
}

int OpenFile(std::string_view path, int flags, int mode) {
    std::string resolved = ResolvePath(path);
    int fd;
    do {
        // `mode` counts only when the flags create the file, and the process umask still applies
        // to it.
        fd = open(resolved.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FILE* OpenStream(std::string_view path, const char* mode) {
    int flags = 0;
    if (!ModeFlags(mode, &flags)) {
        errno = EINVAL;
        return nullptr;
    }
    // Truncating, creating and exclusive creation all happen in this open; fdopen does none of
    // them, even for "w". For "a+b" the flags are O_RDWR, O_CREAT and O_APPEND, and fdopen then
    // gets "a+".
    int fd = OpenFile(path, flags, 0644);
    if (fd < 0) return nullptr;
    // fdopen needs only the access part of the mode; the descriptor already has the rest.
    std::string access(1, mode[0]);
    if (std::strchr(mode, '+') != nullptr) access += '+';
    FILE* file = fdopen(fd, access.c_str());
    if (file == nullptr) {
        // close may change errno, so the reason fdopen failed is saved for the caller.
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

std::string RuntimeFolder() {
    static std::once_flag once;
    static std::string folder;
    // Decided once per process: later changes to the environment have no effect, and a failure is
    // remembered as an empty string. NamedMutexLock::Open returns null on that.
    std::call_once(once, [] {
        std::string candidate;
        if (const char* own = getenv("KQ_RUNTIME_DIR"); own != nullptr && *own != 0)
            candidate = own;
        else if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
            candidate = std::string(runtime) + "/virlo";
        else
            candidate = "/tmp/virlo-" + std::to_string(getuid());
        // A refused candidate leads straight to the fallback in the user's cache folder; the
        // remaining variables are not tried. The parent folder must exist, since only the last
        // level is created.
        if (MakePrivateFolder(candidate)) {
            folder = candidate;
            return;
        }
        // Someone else's folder (or a file) in our place would see or fake every window message.
        std::string fallback = FallbackRuntimeFolder();
        if (fallback.empty() || !MakePrivateFolder(fallback)) {
            std::fprintf(stderr,
                         "runtime folder %s is not a private folder of this user; no other could be made, "
                         "so window links and named mutexes are off\n",
                         candidate.c_str());
            return;
        }
        std::fprintf(stderr, "runtime folder %s is not a private folder of this user; using %s instead\n",
                     candidate.c_str(), fallback.c_str());
        folder = fallback;
    });
    return folder;
}

}  // namespace platform
