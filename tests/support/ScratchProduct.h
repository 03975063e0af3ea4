#pragma once
// A product folder of a test's own, laid out as the built one ("<root>/product/Bin"), so that what
// the programs write (their logs, settings and downloads, the files a platform writes for them)
// stays the test's. Its programs are placed in it (each finds the rest of the product by its own
// folder); every other file of the built program folder is linked; the resource folder is a real
// folder holding links to the shared resources, without the files the programs write there.

#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace kqtest {

class ScratchProduct {
public:
    explicit ScratchProduct(const std::filesystem::path& builtBin);

    std::filesystem::path Root() const { return m_folder.Path(); }
    std::filesystem::path Bin() const { return m_folder.Path() / "product" / "Bin"; }
    // A private folder for the programs' window link and single-instance locks.
    std::filesystem::path Runtime() const { return m_folder.Path() / "run"; }

    // Puts a program at `to` (below the root), in place of what stood there.
    void Place(const std::filesystem::path& program, const std::filesystem::path& to) const;
    void Write(const std::filesystem::path& relative, const std::string& text) const;
    std::string Read(const std::filesystem::path& relative) const;

private:
    TempFolder m_folder;
};

}  // namespace kqtest
