// The registry as folders of key files under the user's config folder.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <strings.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ShellFolders.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace {

// Each key is a folder; its values are one key file of this name inside it, all in the group
// below.
const char* kValues = "values";
const char* kGroup = "Values";

// What an open HKEY stands for. The handle is this object's address, and holding it keeps nothing
// on disk open.
struct Key {
    std::string path;  // below the registry folder, e.g. "HKLM/SOFTWARE/x"
};

// Guards the map of open keys and the rewriting of value files. It is not recursive, so keyPath
// and newKey must be called without holding it.
std::mutex g_mutex;
std::unordered_map<HKEY, std::unique_ptr<Key>>& openKeys() {
    // Never destroyed, so keys can still be closed while static objects are torn down.
    static auto* keys = new std::unordered_map<HKEY, std::unique_ptr<Key>>();
    return *keys;
}

std::string registryFolder() { return platform::shell::ConfigFolder() + "/kq-registry"; }

// Turns a handle into its path below the registry folder. The two predefined roots need no
// opening; any other handle must be in the map. The path is copied, so it outlasts a close by
// another thread.
bool keyPath(HKEY key, std::string* out) {
    if (key == HKEY_LOCAL_MACHINE) {
        *out = "HKLM";
        return true;
    }
    if (key == HKEY_CURRENT_USER) {
        *out = "HKCU";
        return true;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = openKeys().find(key);
    if (it == openKeys().end()) return false;
    *out = it->second->path;
    return true;
}

// The sub-key's components joined with '/'; false for empty, "." or ".." components.
bool appendSubKey(std::string* path, const std::wstring& subKey) {
    std::string text = platform::ToUtf8(subKey);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (part.empty() && end == text.size() && start > 0) break;  // a trailing '\'
        // A '/' inside a component would add a level of its own and ".." would climb out, so both
        // are refused. SOFTWARE\x appends /SOFTWARE/x; \x and a\\b fail on their empty component.
        // After a failure *path may hold part of the sub-key, so callers drop it.
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) return false;
        *path += "/" + part;
        start = end + 1;
    }
    return true;
}

bool makeFolders(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        // mkdir fails on a folder that already exists, which is fine; the stat at the end decides.
        mkdir(path.substr(0, at).c_str(), 0700);
    }
    mkdir(path.c_str(), 0700);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

HKEY newKey(const std::string& path) {
    auto key = std::make_unique<Key>(Key{path});
    // Taken before the move, which leaves the object at the same address. Opening a path twice
    // gives two handles, each to be closed.
    HKEY handle = reinterpret_cast<HKEY>(key.get());
    std::lock_guard<std::mutex> lock(g_mutex);
    openKeys()[handle] = std::move(key);
    return handle;
}

// Keys every Windows system has, so opening them (or a key on the way to them) makes them.
bool alwaysPresent(const std::string& path) {
    static const std::string kUninstall = "HKLM/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall";
    // Compares path with the equally long start of kUninstall, which must end at a component:
    // HKLM/SOFTWARE counts, since '/' follows, but HKLM/SOFT does not. A longer path differs from
    // the whole text.
    return strcasecmp(path.c_str(), kUninstall.substr(0, path.size()).c_str()) == 0 &&
           (path.size() == kUninstall.size() || kUninstall[path.size()] == '/');
}

LONG openOrCreate(HKEY parent, LPCWSTR subKey, PHKEY result, bool create) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string path;
    if (!keyPath(parent, &path)) return ERROR_INVALID_HANDLE;
    // A null or empty sub-key opens the parent itself again, under a new handle.
    if (subKey && *subKey && !appendSubKey(&path, subKey)) return ERROR_INVALID_PARAMETER;
    std::string folder = registryFolder() + "/" + path;
    create = create || alwaysPresent(path);
    struct stat st;
    if (create ? !makeFolders(folder) : stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    }
    *result = newKey(path);
    return ERROR_SUCCESS;
}

// Refuses names the key file syntax would read differently: '=' ends a key, brackets mark groups
// and locales, a line break ends the entry and a leading '#' starts a comment.
bool validName(const std::string& name) {
    return name.find_first_of("=[]\n\r") == std::string::npos && (name.empty() || name[0] != '#');
}

std::string valueName(LPCWSTR name) {
    std::string n = name ? platform::ToUtf8(name) : std::string();
    return n.empty() ? "@" : n;  // the key's default value
}

LONG setValue(HKEY key, const std::string& name, const std::string& text) {
    std::string path;
    // Done before the lock below, because keyPath takes the same mutex.
    if (!keyPath(key, &path)) return ERROR_INVALID_HANDLE;
    if (!validName(name)) return ERROR_INVALID_PARAMETER;
    std::string file = registryFolder() + "/" + path + "/" + kValues;
    std::lock_guard<std::mutex> lock(g_mutex);
    GKeyFile* values = g_key_file_new();
    // A failed load is ignored: the first value of a key finds no file and starts an empty one.
    // The lock covers load, change and save, so two threads cannot lose each other's value.
    g_key_file_load_from_file(values, file.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    g_key_file_set_string(values, kGroup, name.c_str(), text.c_str());
    bool ok = g_key_file_save_to_file(values, file.c_str(), nullptr);
    g_key_file_free(values);
    return ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Key folders that held nothing but the way to a deleted key go with it, the registry folder
// included: the stand-in leaves no empty chain in the user's folders.
void removeEmptyParents(std::string folder) {
    const std::string root = registryFolder();
    // With HKLM/A/B just removed, this tries HKLM/A, HKLM and then the registry folder; rmdir
    // refuses a folder that still holds something, and that ends the climb.
    while (folder.size() > root.size()) {
        folder.resize(folder.rfind('/'));
        if (rmdir(folder.c_str()) != 0) return;
    }
}

LONG deleteKey(HKEY parent, const std::wstring& subKey) {
    std::string path;
    if (!keyPath(parent, &path)) return ERROR_INVALID_HANDLE;
    if (subKey.empty() || !appendSubKey(&path, subKey)) return ERROR_INVALID_PARAMETER;
    std::string folder = registryFolder() + "/" + path;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return ERROR_FILE_NOT_FOUND;
    bool hasSubKeys = false;
    while (dirent* d = readdir(dir)) {
        // Any entry besides the value file counts as a sub-key. The scan ends before anything is
        // removed, so a refused key keeps its values.
        if (strcmp(d->d_name, ".") != 0 && strcmp(d->d_name, "..") != 0 && strcmp(d->d_name, kValues) != 0) {
            hasSubKeys = true;
        }
    }
    closedir(dir);
    if (hasSubKeys) return ERROR_ACCESS_DENIED;
    // A key without values has no such file, so the result is not checked.
    unlink((folder + "/" + kValues).c_str());
    if (rmdir(folder.c_str()) != 0) return ERROR_ACCESS_DENIED;
    removeEmptyParents(folder);
    return ERROR_SUCCESS;
}

std::wstring wide(LPCSTR text) { return text ? platform::ToWide(text) : std::wstring(); }

// Text data up to its terminating zero or the given size, whichever comes first.
template <typename Char>
std::basic_string<Char> textData(const BYTE* data, DWORD size) {
    const Char* chars = reinterpret_cast<const Char*>(data);
    // The size is in bytes: 12 bytes of 4-byte wchar_t holding "ab" and its zero make count 3 and
    // length 2.
    size_t count = size / sizeof(Char);
    size_t length = 0;
    while (length < count && chars[length]) ++length;
    return std::basic_string<Char>(chars, length);
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    return openOrCreate(key, subKey, result, false);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    std::wstring w = wide(subKey);
    return RegOpenKeyExW(key, subKey ? w.c_str() : nullptr, options, access, result);
}

LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) { return openOrCreate(key, subKey, result, true); }

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    std::wstring w = wide(subKey);
    return RegCreateKeyW(key, subKey ? w.c_str() : nullptr, result);
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // Only text is stored; null data with size 0 sets an empty string.
    if (type != REG_SZ || (!data && size)) return ERROR_INVALID_PARAMETER;
    std::wstring text = data ? textData<wchar_t>(data, size) : std::wstring();
    return setValue(key, valueName(name), platform::ToUtf8(text));
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (type != REG_SZ || (!data && size)) return ERROR_INVALID_PARAMETER;
    std::wstring w = wide(name);
    return setValue(key, valueName(name ? w.c_str() : nullptr), data ? textData<char>(data, size) : std::string());
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    std::string path;
    if (!keyPath(key, &path)) return ERROR_INVALID_HANDLE;
    std::string file = registryFolder() + "/" + path + "/" + kValues;
    GKeyFile* values = g_key_file_new();
    gchar* text = nullptr;
    if (g_key_file_load_from_file(values, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        text = g_key_file_get_string(values, kGroup, valueName(name).c_str(), nullptr);
    }
    g_key_file_free(values);
    if (!text) return ERROR_FILE_NOT_FOUND;
    std::wstring wideText = platform::ToWide(text);
    g_free(text);
    // Size in bytes with the terminator: "abc" takes 16 where wchar_t has 4. Without data the call
    // only reports it; a buffer that is too small gets ERROR_MORE_DATA, nothing copied, and the
    // size to come back with.
    DWORD needed = static_cast<DWORD>((wideText.size() + 1) * sizeof(wchar_t));
    if (type) *type = REG_SZ;
    LONG result = ERROR_SUCCESS;
    if (data) {
        if (!size || *size < needed) {
            result = ERROR_MORE_DATA;
        } else {
            memcpy(data, wideText.c_str(), needed);
        }
    }
    if (size) *size = needed;
    return result;
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return deleteKey(key, subKey ? subKey : L""); }

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return deleteKey(key, wide(subKey)); }

LONG RegCloseKey(HKEY key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Erasing frees the Key; the folder and its values stay.
    return openKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
