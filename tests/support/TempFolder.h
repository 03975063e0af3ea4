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

    const std::filesystem::path& Path() const { return path_; }
    // The folder's path as text, with a trailing '/'.
    std::string Narrow() const { return path_.string() + "/"; }
    std::wstring Wide() const { return path_.wstring() + L"/"; }
    // Writes `bytes` to a file below the folder, making the folders between.
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};
