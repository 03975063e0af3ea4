#pragma once
// A fresh folder per test under the temporary folder, removed with everything in it afterwards.

#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder's path as text, with a trailing '/'.
    std::string Narrow() const { return m_path.string() + "/"; }
    std::wstring Wide() const { return m_path.wstring() + L"/"; }
    // Writes `bytes` to a file below the folder, making the folders between.
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};
