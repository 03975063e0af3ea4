/*
 * Maps a mutex name to two lock files and uses flock on them to track who has the mutex open and
 * who owns it. Such locks belong to the open file, so closing the descriptors gives them up, and
 * the kernel does this for a process that dies. The files themselves stay behind; only the locks
 * carry meaning.
 */
#include "NamedMutexLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/Win32Path.h"
#include "platform/Win32Text.h"

namespace platform {
namespace {

// A file name for any object name: safe characters kept, others as %XX of their UTF-8 bytes;
// long names are cut and completed by a hash so that they stay unique.
std::string FileNameFor(const std::wstring& name) {
    std::string encoded;
    // "Global\Foo" becomes "Global%5CFoo", since the backslash is byte 5C.
    for (unsigned char c : ToUtf8(name)) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
        if (safe) {
            encoded += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    // The hash covers the whole encoded name, not just the part kept. A plain '#' cannot come from
    // the encoding, so a cut name never equals an uncut one.
    if (encoded.size() > 160)
        encoded = encoded.substr(0, 140) + "#" + std::to_string(std::hash<std::string>()(encoded));
    return "mutex." + encoded;
}

int OpenLockFile(const std::string& path) {
    int fd;
    do {
        // O_CLOEXEC matters for the locks: a descriptor inherited by a child program would keep
        // them held after this process closed its own.
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int FlockRetrying(int fd, int operation) {
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

std::unique_ptr<NamedMutexLock> NamedMutexLock::Open(const std::wstring& name, bool mustExist, bool* existed) {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return nullptr;
    const std::string base = folder + "/" + FileNameFor(name);

    // The guard makes "is anyone there?" and "I am here" one step for every opener.
    int guardFd = OpenLockFile(folder + "/mutex.guard");
    if (guardFd < 0) return nullptr;
    FlockRetrying(guardFd, LOCK_EX);

    int presenceFd = OpenLockFile(base + ".present");
    int ownerFd = presenceFd < 0 ? -1 : OpenLockFile(base + ".owner");
    bool ok = ownerFd >= 0;
    if (ok) {
        *existed = FlockRetrying(presenceFd, LOCK_EX | LOCK_NB) != 0;
        // The exclusive try fails while anyone holds the shared lock, which is the sign that the
        // mutex exists. The lock is then turned into a shared one, a change flock does not make
        // atomically, so the guard must still be held.
        ok = !(mustExist && !*existed) && FlockRetrying(presenceFd, LOCK_SH) == 0;
    }
    // Closing the guard file releases its lock, after the presence lock is in place.
    close(guardFd);
    if (!ok) {
        if (presenceFd >= 0) close(presenceFd);
        if (ownerFd >= 0) close(ownerFd);
        return nullptr;
    }
    return std::unique_ptr<NamedMutexLock>(new NamedMutexLock(presenceFd, ownerFd));
}

NamedMutexLock::~NamedMutexLock() {
    close(m_ownerFd);
    close(m_presenceFd);
}

// Relocking a descriptor that already holds the lock succeeds, so telling threads apart is left to
// MutexObject.
bool NamedMutexLock::TryLock() { return FlockRetrying(m_ownerFd, LOCK_EX | LOCK_NB) == 0; }

void NamedMutexLock::Unlock() { FlockRetrying(m_ownerFd, LOCK_UN); }

}  // namespace platform
