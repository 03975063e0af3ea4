#pragma once
// A file or pipe end as a kernel handle: the descriptor it owns, closed with the handle.

#include <unistd.h>

#include "platform/KernelObject.h"

namespace platform {

class FileObject final : public KernelObject {
public:
    explicit FileObject(int fd) : m_fd(fd) {}
    ~FileObject() override { close(m_fd); }
    bool TryAcquire(DWORD, bool* abandoned) override {
        *abandoned = false;
        return true;  // no overlapped I/O: a file is always signalled
    }
    int Fd() const { return m_fd; }

private:
    const int m_fd;
};

}  // namespace platform
