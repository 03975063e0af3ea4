// File, folder and search functions over the mapped paths.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CaseFold.h"
#include "FileObject.h"
#include "platform/KernelObject.h"
#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"

namespace platform {
namespace {

struct FoundEntry {
    std::string name;
    struct stat info;  // of the link's target, or of the link itself when the target is missing
    bool link;
};

// A search in progress: FindFirst gathers the whole sorted listing, and Next walks it with a
// cursor. Files created or deleted after that do not change which names the search reports.
class FindObject final : public KernelObject {
public:
    explicit FindObject(std::vector<FoundEntry> entries) : m_entries(std::move(entries)) {}
    bool TryAcquire(DWORD, bool*) override { return false; }
    // The next entry, or null at the end.
    const FoundEntry* Next() { return m_next < m_entries.size() ? &m_entries[m_next++] : nullptr; }

private:
    std::vector<FoundEntry> m_entries;
    size_t m_next = 0;
};

// Returns FALSE so that a BOOL function can end with it in one statement. Functions with another
// failure value call it for the last error alone and then return their own code.
BOOL Fail(int error) {
    SetLastError(Win32ErrorFromErrno(error));
    return FALSE;
}

// A null path becomes an empty one. The two overloads let the W and A functions share the helpers
// below.
std::string Resolved(LPCWSTR path) { return path ? ResolvePath(std::wstring_view(path)) : std::string(); }
std::string Resolved(LPCSTR path) { return path ? ResolvePath(std::string_view(path)) : std::string(); }

// A symbolic link reads as Windows reads a junction: its target's attributes with the reparse
// point added, so a walk that descends only into plain folders (exactly 16) never follows it.
DWORD Attributes(const struct stat& info, bool link) {
    // A link to a folder gives 16 + 1024 = 1040, so a test for exactly 16 fails. A link whose
    // target is missing comes out as archive plus reparse point.
    const DWORD reparse = link ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | reparse;  // exactly 16 for a plain folder
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE | reparse;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// The entry's own status and whether it is a link; false when it does not exist.
bool StatEntry(const std::string& path, struct stat* info, bool* link) {
    if (lstat(path.c_str(), info) != 0) return false;
    *link = S_ISLNK(info->st_mode);
    if (*link) {
        // The target goes into a separate struct, so a failed stat on a dangling link leaves the
        // link's own status in info and the entry still counts as existing.
        struct stat target {};
        if (stat(path.c_str(), &target) == 0) *info = target;
    }
    return true;
}

// Converts time since 1970 to the 100-nanosecond ticks since 1601 that FILETIME holds; the
// constant is the distance between the two starts. One second and 250 nanoseconds give
// 116444736000000000 + 10000000 + 2 = 116444736010000002. For times between 1601 and 1970 the
// negative seconds wrap in the unsigned sum and still give the right value.
FILETIME FileTime(const timespec& time) {
    constexpr ULONGLONG kEpochDifference = 116444736000000000ull;
    ULONGLONG value =
        kEpochDifference + static_cast<ULONGLONG>(time.tv_sec) * 10000000u + static_cast<ULONGLONG>(time.tv_nsec / 100);
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// Windows wildcards, ignoring case: '*' any run, '?' one character; a trailing ".*" also
// matches a name without a dot, so "*.*" matches every name.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
    // "*.*" against "README" is cut to "*" and matches; against "a.txt" the pattern stays whole
    // because the name has a dot.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
        name.find(L'.') == std::wstring_view::npos)
        pattern = pattern.substr(0, pattern.size() - 2);
    // starP is the last '*' seen and starN is where the text it covers ends. On a mismatch that
    // star takes one more character and matching resumes after it. With "*.txt" and "a.b.txt" the
    // first dot matches, 'b' fails against 't', and the star grows until the second dot lines up.
    // Earlier stars need no second try, since the last one can cover whatever they would.
    size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || LowerCase(pattern[p]) == LowerCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// Lists the folder part of the pattern and keeps the names that fit its last part. All matches are
// collected before the first is handed out, so the directory stream does not stay open between
// calls. "." and ".." are kept when the pattern fits them.
HANDLE FindFirst(const std::wstring& pattern) {
    std::wstring folder = PathFolder(pattern);
    std::wstring namePattern = PathFileName(pattern);
    std::string folderPath = folder.empty() ? std::string(".") : ResolvePath(std::wstring_view(folder));
    DIR* directory = opendir(folderPath.c_str());
    if (directory == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<FoundEntry> entries;
    while (dirent* entry = readdir(directory)) {
        if (!Matches(namePattern, ToWide(entry->d_name))) continue;
        FoundEntry found{entry->d_name, {}, false};
        std::string full = folderPath + "/" + entry->d_name;
        if (!StatEntry(full, &found.info, &found.link)) continue;
        entries.push_back(std::move(found));
    }
    closedir(directory);
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir gives names in no fixed order; sorting makes the result repeatable. The order is by
    // bytes, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    return AddHandle(std::make_shared<FindObject>(std::move(entries)));
}

template <typename Data, typename Char>
void FillFindData(const FoundEntry& entry, Data* data) {
    // The zeroes also end the name: at most MAX_PATH - 1 = 259 characters are copied below,
    // without a terminator of their own.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = Attributes(entry.info, entry.link);
    data->ftCreationTime = FileTime(entry.info.st_ctim);
    data->ftLastAccessTime = FileTime(entry.info.st_atim);
    data->ftLastWriteTime = FileTime(entry.info.st_mtim);
    // Folders report size 0. The 64-bit size is split in two: 5368709120 bytes give a high half of
    // 1 and a low half of 1073741824.
    auto size = static_cast<ULONGLONG>(S_ISDIR(entry.info.st_mode) ? 0 : entry.info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::basic_string<Char> name;
    if constexpr (sizeof(Char) == sizeof(wchar_t))
        name = ToWide(entry.name);
    else
        name = entry.name;
    size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::memcpy(data->cFileName, name.data(), n * sizeof(Char));
}

// Serves the first result as well as the later ones: the FindFirstFile functions call it once on
// the new handle. ERROR_NO_MORE_FILES lets callers tell the end of the list from a failure.
template <typename Data, typename Char>
BOOL FindNext(HANDLE find, Data* data) {
    auto search = LookupHandleAs<FindObject>(find);
    if (!search) return FALSE;
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const FoundEntry* entry = search->Next();
    if (entry == nullptr) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    FillFindData<Data, Char>(*entry, data);
    return TRUE;
}

DWORD GetAttributes(const std::string& path) {
    struct stat info {};
    bool link = false;
    if (path.empty() || !StatEntry(path, &info, &link)) {
        SetLastError(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return Attributes(info, link);
}

BOOL MakeFolder(const std::string& path) {
    if (path.empty()) return Fail(ENOENT);
    if (mkdir(path.c_str(), 0755) != 0)
        return Fail(errno == ENOENT ? ENOTDIR : errno);  // a missing parent is a path not found
    return TRUE;
}

BOOL RemoveFolder(const std::string& path) { return rmdir(path.c_str()) == 0 ? TRUE : Fail(errno); }

BOOL DeletePath(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link to a folder is not refused: unlink then removes the
    // link and leaves the folder.
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(EACCES);  // DeleteFile refuses folders
    return unlink(path.c_str()) == 0 ? TRUE : Fail(errno);
}

// Copies the bytes and the permission bits (a copied program stays runnable).
BOOL CopyPath(const std::string& from, const std::string& to, bool failIfExists) {
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return Fail(errno);
    struct stat info {};
    fstat(source, &info);
    // O_EXCL makes open itself fail with EEXIST when the target exists, so no separate test is
    // needed. Otherwise O_TRUNC empties an existing file.
    int target =
        open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), info.st_mode & 07777);
    if (target < 0) {
        int error = errno;
        close(source);
        return Fail(error == EEXIST ? EEXIST : error);
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // write may take only part of the data: if it accepts 4096 of 65536 bytes, the next turn
        // starts at buffer + 4096.
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t put = write(target, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!ok) break;
    }
    int error = errno;
    // open applies the mode only to a file it creates, and reduced by the umask, so the bits are
    // set again here for new and existing targets alike.
    fchmod(target, info.st_mode & 07777);
    close(source);
    if (close(target) != 0) ok = false;
    return ok ? TRUE : Fail(error);
}

// MoveFile does not replace an existing target.
BOOL MovePath(const std::string& from, const std::string& to) {
    struct stat info {};
    // rename would replace an existing file, so the target is looked up first. With lstat, a link
    // whose target is missing counts as existing too.
    if (lstat(to.c_str(), &info) == 0) return Fail(EEXIST);
    return rename(from.c_str(), to.c_str()) == 0 ? TRUE : Fail(errno);
}

BOOL MovePathEx(const std::string& from, const std::string& to, DWORD flags) {
    if (flags & ~MOVEFILE_REPLACE_EXISTING) return Fail(EINVAL);
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MovePath(from, to);
    struct stat info {};
    // A folder is not replaced, not even an empty one, which rename would accept if the source
    // were a folder as well.
    if (lstat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(EACCES);
    return rename(from.c_str(), to.c_str()) == 0 ? TRUE : Fail(errno);
}

// On success returns the length without the terminator; otherwise writes nothing and returns the
// size needed, terminator included. For "/tmp/" a buffer of 6 gives 5, while a buffer of 5 gives
// 6. With a real buffer, a result below its size therefore means that the text was copied.
template <typename Char>
DWORD CopyFolderText(const std::string& text, DWORD size, Char* buffer) {
    std::basic_string<Char> converted;
    if constexpr (sizeof(Char) == sizeof(wchar_t))
        converted = ToWide(text);
    else
        converted = text;
    if (buffer == nullptr || converted.size() + 1 > size) return static_cast<DWORD>(converted.size() + 1);
    std::memcpy(buffer, converted.c_str(), (converted.size() + 1) * sizeof(Char));
    return static_cast<DWORD>(converted.size());
}

std::string TempFolder() {
    const char* folder = getenv("TMPDIR");
    // An unset and an empty TMPDIR both give /tmp, so path is not empty when back() is called.
    std::string path = folder != nullptr && *folder != 0 ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Adds to the access flags already in place. OPEN_EXISTING and TRUNCATE_EXISTING leave out
// O_CREAT, so that a missing file makes the open fail.
int OpenCreateFlags(DWORD disposition, int* flags) {
    switch (disposition) {
    case CREATE_NEW: *flags |= O_CREAT | O_EXCL; return 0;
    case CREATE_ALWAYS: *flags |= O_CREAT | O_TRUNC; return 0;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: *flags |= O_CREAT; return 0;
    case TRUNCATE_EXISTING: *flags |= O_TRUNC; return 0;
    default: return EINVAL;
    }
}

}  // namespace
}  // namespace platform

using namespace platform;

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD,
                   HANDLE) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    int flags = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (OpenCreateFlags(creationDisposition, &flags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = Resolved(fileName);
    struct stat before {};
    // This has to be asked before the open, which may itself create the file.
    bool existed = stat(path.c_str(), &before) == 0;
    int fd = OpenFile(path, flags, 0644);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // These two can succeed whether or not the file was there, so the last error is how the caller
    // learns which it was.
    bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return AddHandle(std::make_shared<FileObject>(fd));
}

BOOL CreatePipe(PHANDLE readEnd, PHANDLE writeEnd, LPSECURITY_ATTRIBUTES, DWORD) {
    if (readEnd == nullptr || writeEnd == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs started by exec. A copy of the write end left open
    // in one would stop the reader from seeing the end of the data.
    if (pipe2(ends, O_CLOEXEC) != 0) return Fail(errno);
    *readEnd = AddHandle(std::make_shared<FileObject>(ends[0]));
    *writeEnd = AddHandle(std::make_shared<FileObject>(ends[1]));
    return TRUE;
}

// A single read may return fewer bytes than asked for. At the end of a file, or once all writers
// of a pipe have closed it, the call succeeds with a count of 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID) {
    auto object = LookupHandleAs<FileObject>(file);
    if (!object) return FALSE;
    ssize_t got;
    do {
        got = ::read(object->Fd(), buffer, toRead);
    } while (got < 0 && errno == EINTR);
    if (read != nullptr) *read = got > 0 ? static_cast<DWORD>(got) : 0;
    return got < 0 ? Fail(errno) : TRUE;
}

// Repeats the write until all bytes are out, since one call may accept only part. The count in
// written is set on failure too, and a request for 0 bytes succeeds without a system call.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID) {
    auto object = LookupHandleAs<FileObject>(file);
    if (!object) return FALSE;
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t put = ::write(object->Fd(), static_cast<const char*>(buffer) + done, toWrite - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<DWORD>(put);
    }
    if (written != nullptr) *written = done;
    return done == toWrite ? TRUE : Fail(errno == 0 ? ENOSPC : errno);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
    auto object = LookupHandleAs<FileObject>(file);
    if (!object) return INVALID_SET_FILE_POINTER;
    if (moveMethod > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the two halves form one 64-bit offset, and the low one must be read as
    // unsigned: high 1 and low 0x80000000 give 6442450944. Without it the distance is signed, so
    // -10 moves back ten bytes.
    off_t offset = distanceHigh != nullptr
                       ? static_cast<off_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                            static_cast<uint32_t>(distance))
                       : static_cast<off_t>(distance);
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t position = lseek(object->Fd(), offset, whence);
    if (position < 0) {
        Fail(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    // Position 4294967295 has the low half 0xFFFFFFFF, the same as INVALID_SET_FILE_POINTER. The
    // cleared last error lets the caller tell it from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto object = LookupHandleAs<FileObject>(file);
    struct stat info {};
    if (!object) return INVALID_FILE_SIZE;
    if (fstat(object->Fd(), &info) != 0) {
        Fail(errno);
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
    // Needed for the same reason as in SetFilePointer: a low half of 0xFFFFFFFF equals
    // INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = LookupHandleAs<FileObject>(file);
    if (!object) return FALSE;
    return fsync(object->Fd()) == 0 ? TRUE : Fail(errno);
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE find = FindFirst(pattern);
    if (find != INVALID_HANDLE_VALUE) FindNext<WIN32_FIND_DATAW, wchar_t>(find, data);
    return find;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) { return FindNext<WIN32_FIND_DATAW, wchar_t>(find, data); }

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE find = FindFirst(ToWide(pattern));
    if (find != INVALID_HANDLE_VALUE) FindNext<WIN32_FIND_DATAA, char>(find, data);
    return find;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) { return FindNext<WIN32_FIND_DATAA, char>(find, data); }

// The lookup makes sure that the handle is a search; a handle of another kind gives FALSE and is
// not closed.
BOOL FindClose(HANDLE find) { return LookupHandleAs<FindObject>(find) ? CloseHandle(find) : FALSE; }

DWORD GetFileAttributesW(LPCWSTR path) { return GetAttributes(Resolved(path)); }
DWORD GetFileAttributesA(LPCSTR path) { return GetAttributes(Resolved(path)); }
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) { return MakeFolder(Resolved(path)); }
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) { return MakeFolder(Resolved(path)); }
BOOL RemoveDirectoryW(LPCWSTR path) { return RemoveFolder(Resolved(path)); }
BOOL RemoveDirectoryA(LPCSTR path) { return RemoveFolder(Resolved(path)); }
BOOL DeleteFileW(LPCWSTR path) { return DeletePath(Resolved(path)); }
BOOL DeleteFileA(LPCSTR path) { return DeletePath(Resolved(path)); }

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
    return CopyPath(Resolved(existing), Resolved(target), failIfExists != FALSE);
}

BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
    return CopyPath(Resolved(existing), Resolved(target), failIfExists != FALSE);
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MovePath(Resolved(existing), Resolved(target)); }
BOOL MoveFileA(LPCSTR existing, LPCSTR target) { return MovePath(Resolved(existing), Resolved(target)); }
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    return MovePathEx(Resolved(existing), Resolved(target), flags);
}
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    return MovePathEx(Resolved(existing), Resolved(target), flags);
}
// A link whose target is missing counts as existing, because StatEntry accepts it.
BOOL PathFileExistsW(LPCWSTR path) { return GetAttributes(Resolved(path)) != INVALID_FILE_ATTRIBUTES; }
BOOL PathFileExistsA(LPCSTR path) { return GetAttributes(Resolved(path)) != INVALID_FILE_ATTRIBUTES; }

DWORD GetTempPathW(DWORD size, LPWSTR buffer) { return CopyFolderText(TempFolder(), size, buffer); }
DWORD GetTempPathA(DWORD size, LPSTR buffer) { return CopyFolderText(TempFolder(), size, buffer); }
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) { return CopyFolderText(CurrentFolder(), size, buffer); }
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) { return CopyFolderText(CurrentFolder(), size, buffer); }

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    std::string resolved = Resolved(path);
    return !resolved.empty() && chdir(resolved.c_str()) == 0 ? TRUE : Fail(errno);
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    return OpenStream(ToUtf8(path), ToUtf8(mode).c_str());
}

int _wfopen_s(FILE** file, const wchar_t* path, const wchar_t* mode) {
    if (file == nullptr) return EINVAL;
    *file = _wfopen(path, mode);
    return *file ? 0 : errno;
}

int fopen_s(FILE** file, const char* path, const char* mode) {
    // A null path or mode returns before *file is written, unlike in _wfopen_s, where *file
    // becomes null.
    if (file == nullptr || path == nullptr || mode == nullptr) return EINVAL;
    *file = OpenStream(path, mode);
    return *file ? 0 : errno;
}
