/*
 * Splits paths into parts, tests for files, and reads and writes whole blocks of bytes. The
 * functions share no state and answer 1 for success and 0 for failure, with bad arguments turned
 * away before a file is opened.
 */
#include "common/Utilities.h"

#include "platform/Win32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>

namespace {

// A field holds 259 characters and the terminator; a longer part leaves it untouched.
bool CopyPart(wchar_t (&field)[260], const std::wstring& part) {
    if (part.size() >= 260) {
        return false;
    }
    std::wmemcpy(field, part.c_str(), part.size() + 1);
    return true;
}

bool EmptyPath(const wchar_t* path) { return path == nullptr || path[0] == 0; }

// Closes the file when the scope ends.
class FileCloser {
public:
    explicit FileCloser(FILE* file) : m_file(file) {}
    ~FileCloser() {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    FILE* m_file;
};

}  // namespace

// A null path stands for the running program's own. When a part does not fit, the result is 0 but
// the parts before it are already written.
int SplitModulePath(ModulePathParts* out, const wchar_t* path) {
    if (out == nullptr) {
        return 0;
    }
    wchar_t own[MAX_PATH + 1] = {};
    if (path == nullptr) {
        const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) {
            return 0;  // a cut path would name another file
        }
        path = own;
    }
    const std::wstring folder = platform::PathFolder(path);
    const std::wstring fileName = platform::PathFileName(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar" and "gz", and ".profile" an empty base
    // name.
    const size_t dot = fileName.rfind(L'.');
    const std::wstring baseName = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : fileName.substr(dot + 1);
    const bool fits = CopyPart(out->folder, folder) && CopyPart(out->fileName, fileName) &&
                      CopyPart(out->baseName, baseName) && CopyPart(out->extension, extension);
    return fits ? 1 : 0;
}

int FileExists(const wchar_t* path) {
    if (EmptyPath(path)) {
        return 0;
    }
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
}

// On entry count holds the buffer's size, on success the bytes read, which may be fewer. An offset
// right at the file's end succeeds with 0.
int ReadFileBytes(const wchar_t* path, void* buffer, int* count, int offset) {
    if (EmptyPath(path) || buffer == nullptr || count == nullptr || *count <= 0 || offset < 0) {
        return 0;
    }
    FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) {
        return 0;
    }
    FileCloser closer(file);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = std::ftell(file);
    // A failed ftell gives -1, which is below any accepted offset and so ends here too.
    if (size < offset || std::fseek(file, offset, SEEK_SET) != 0) {
        return 0;
    }
    *count = static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(*count), file));
    return 1;
}

int WriteFileBytes(const wchar_t* path, const void* data, int length) {
    if (EmptyPath(path) || data == nullptr || length <= 0) {
        return 0;
    }
    FILE* file = _wfopen(path, L"wb+");
    if (file == nullptr) {
        return 0;
    }
    FileCloser closer(file);
    return std::fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) ? 1 : 0;
}

int WritePrivateFileBytes(const wchar_t* path, const void* data, int length) {
    if (EmptyPath(path) || data == nullptr || length <= 0) {
        return 0;
    }
    // The mode applies only to a file created here; one that exists keeps its own until fchmod
    // below.
    const int fd = platform::OpenFile(platform::ToUtf8(path), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        return 0;
    }
    // Only a regular file is ours to correct.
    struct stat info {};
    // The mode is corrected before the write, so the data never lands in a file with wider
    // permissions. A short write counts as failure.
    const bool ok = fstat(fd, &info) == 0 && (!S_ISREG(info.st_mode) || fchmod(fd, 0600) == 0) &&
                    write(fd, data, static_cast<size_t>(length)) == length;
    // close stands first so that it runs even when ok is false.
    return close(fd) == 0 && ok ? 1 : 0;
}
