/*
 * Maps Windows folder numbers to folders of the user's XDG tree and shortcut names to desktop
 * entry files. The folder functions rest on HomeFolder, and folderFor picks among them.
 * SpecialFolder adds creation on request, and the two SHGetSpecialFolderPath calls copy its answer
 * into the caller's buffer. Nothing is cached between calls.
 */
#include "ShellFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/Win32Path.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace platform::shell {

namespace {

// Only an absolute value counts; an unset, empty or relative one gives the fallback.
std::string fromEnvironment(const char* name, const std::string& fallback) {
    const char* value = getenv(name);
    return value && value[0] == '/' ? std::string(value) : fallback;
}

// XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs; empty when absent.
std::string userDirsDesktop() {
    std::ifstream in(ConfigFolder() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        // The size test keeps a line that is just the key from using its opening quote as the
        // closing one, which would make the length below wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Drops the five characters of "$HOME": with home "/home/u", "$HOME/Desk" becomes
        // "/home/u/Desk".
        if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

// Makes each parent in turn, then the folder: "/a/b" tries "/", "/a" and "/a/b". The mkdir results
// are ignored because existing folders fail there too; the final stat decides.
bool makeFolders(const std::string& path) {
    for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) {
        mkdir(path.substr(0, at).c_str(), 0755);
    }
    mkdir(path.c_str(), 0755);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool folderFor(int csidl, std::string* out) {
    switch (csidl) {
    case CSIDL_DESKTOP: *out = DesktopFolder(); return true;
    case CSIDL_PROGRAMS: *out = DataFolder() + "/applications"; return true;
    case CSIDL_APPDATA: *out = ConfigFolder(); return true;
    case CSIDL_LOCAL_APPDATA: *out = DataFolder(); return true;
    case CSIDL_INTERNET_CACHE: *out = CacheFolder(); return true;
    default: return false;
    }
}

}  // namespace

std::string HomeFolder() {
    // A relative or missing HOME falls through to the password database, then to "/tmp".
    if (const char* home = getenv("HOME"); home && home[0] == '/') return home;
    struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/tmp";
}

std::string ConfigFolder() { return fromEnvironment("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }

std::string CacheFolder() { return fromEnvironment("XDG_CACHE_HOME", HomeFolder() + "/.cache"); }

std::string DataFolder() { return fromEnvironment("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }

std::string DesktopFolder() {
    std::string desktop = userDirsDesktop();
    return desktop.empty() ? HomeFolder() + "/Desktop" : desktop;
}

std::string LinkFile(const std::wstring& path) {
    std::string file = ResolvePath(std::wstring_view(path));
    const std::string lnk = ".lnk";
    // Compares the ending without regard to case, so "/d/Game.LNK" becomes "/d/Game.desktop". A
    // text of nothing but ".lnk" is left alone.
    if (file.size() > lnk.size() && strcasecmp(file.c_str() + file.size() - lnk.size(), lnk.c_str()) == 0) {
        file = ResolvePath(file.substr(0, file.size() - lnk.size()) + ".desktop");
    }
    return file;
}

// An unknown number stops before anything is created. When creation fails, *out still holds the
// path.
bool SpecialFolder(int csidl, bool create, std::string* out) {
    return folderFor(csidl, out) && (!create || makeFolders(*out));
}

}  // namespace platform::shell

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL create) {
    std::string folder;
    if (!path || !platform::shell::SpecialFolder(csidl, create, &folder)) return FALSE;
    std::wstring wide = platform::ToWide(folder);
    // The caller's buffer is taken to hold MAX_PATH characters, so a text of exactly that length
    // is refused for want of room for the terminator. A requested folder has been made by then.
    if (wide.size() >= MAX_PATH) return FALSE;
    wcscpy(path, wide.c_str());
    return TRUE;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int csidl, BOOL create) {
    std::string folder;
    // The limit here counts bytes, so a path with non-ASCII letters can fail in this call and
    // still fit the wide one.
    if (!path || !platform::shell::SpecialFolder(csidl, create, &folder) || folder.size() >= MAX_PATH) return FALSE;
    strcpy(path, folder.c_str());
    return TRUE;
}

void SHChangeNotify(LONG, UINT, LPCVOID, LPCVOID) {}
