#pragma once
// A file or pipe end as a kernel handle: the descriptor it owns, closed with the handle.

#include <unistd.h>

#include "platform/KernelObject.h"

namespace platform {

class FileObject final : public KernelObject {
public:
    explicit FileObject(int fd) : fd_(fd) {}
    ~FileObject() override { close(fd_); }
    bool TryAcquire(DWORD, bool* abandoned) override
    {
        *abandoned = false;
        return true;  // no overlapped I/O: a file is always signalled
    }
    int Fd() const { return fd_; }

private:
    const int fd_;
};

}  // namespace platform
