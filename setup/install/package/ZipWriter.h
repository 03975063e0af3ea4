#pragma once
// A ZIP archive written with "/" names and each entry's Unix mode, as the installer's payload
// carries the product.

#include <minizip/zip.h>
#include <sys/types.h>

#include <string>

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool Open(const std::string& path);
    // `level` 0 stores the bytes as they are.
    bool Add(const std::string& name, const std::string& bytes, mode_t mode, int level = 6);
    // A folder entry: "name/", no data.
    bool AddFolder(const std::string& name);
    bool Close();

private:
    bool AddEntry(const std::string& name, const std::string& bytes, unsigned long attributes, int level);

    zipFile m_zip = nullptr;
};
