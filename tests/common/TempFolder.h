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

private:
    std::filesystem::path path_;
};
