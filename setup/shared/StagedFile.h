#pragma once
// A file written under a temporary name beside its target and moved over the target only once it
// is complete and checked. Linux refuses to write a running program, and a half-written or wrong
// file must never take the place of a good one: a reader sees the old file or the new one.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace setup {

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();  // what was not committed is removed
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the temporary file in the folder of `target` (a product path; '\' and '/' alike),
    // which must exist. False when it cannot be made.
    bool Create(const std::string& target);
    bool Write(const void* data, size_t size);
    // Closes the file; false when that fails. Over an existing target the file is first written
    // out to the disk, so that a crash after the move never leaves a good file replaced by an
    // unwritten one; a new file has nothing to protect and is not waited for.
    bool Finish();
    const std::string& TemporaryPath() const { return m_temporary; }
    // Moves the finished file over the target: a replaced file keeps its mode, a new one gets
    // `newMode`. False (and the temporary file removed) when it cannot be moved.
    bool Commit(mode_t newMode);
    void Discard();

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
};

}  // namespace setup
