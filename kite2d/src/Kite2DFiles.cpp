/*
 * Finds and reads files on a case-sensitive file system for names written with backslashes or in
 * another case, and stamps files so that a replacement can be noticed.
 */
#include "Kite2DFiles.h"

#include "Kite2DText.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

namespace kite2d {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Finds an entry of folder whose name equals part ignoring ASCII case; empty when none.
std::string FindIgnoringCase(const std::string& folder, const std::string& part) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

// An exact path is returned at once. Otherwise it is rebuilt part by part: for Res\Skin.zip with
// res/skin.zip on disk, Res is matched to res, then Skin.zip to skin.zip inside it. If a part has
// no match, the path comes back with only its slashes changed.
std::string ResolvePath(const std::wstring& path) {
    std::string p = ToUtf8(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || Exists(p)) return p;
    std::string built = p[0] == '/' ? "/" : "";
    size_t start = p[0] == '/' ? 1 : 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (!part.empty()) {
            std::string next = built + part;
            if (!Exists(next)) {
                std::string match = FindIgnoringCase(built, part);
                if (match.empty()) return p;
                next = built + match;
            }
            built = next + (end < p.size() ? "/" : "");
        }
        start = end + 1;
    }
    return built;
}

// The size is checked before memory is taken for it, and for being negative before the cast. An
// empty file succeeds with empty output; a short read fails.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = size >= 0 && static_cast<size_t>(size) <= maxBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = out.empty() || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

// Gives size:seconds.nanoseconds, such as 2048:100.5, meant only for comparing as equal or not.
// Empty means missing or not a regular file.
std::string FileStamp(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace kite2d
