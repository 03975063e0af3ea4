/*
 * Ties a freshly made temporary folder to an object's lifetime.
 */
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

// A private folder for one test, removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidlink-test-XXXXXX").string();
        // mkdtemp writes the chosen name into the buffer; on failure m_path stays empty.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, as a destructor must.
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
