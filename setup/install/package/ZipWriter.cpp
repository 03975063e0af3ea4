/*
 * Writes archive entries through minizip. Add and AddFolder build the attributes and meet in
 * AddEntry. Open must come first, and Close is the only way to learn whether the archive was
 * completed.
 */
#include "install/package/ZipWriter.h"

#include <sys/stat.h>
#include <zlib.h>

namespace {

// The high byte 3 marks a Unix origin, which makes readers take the mode from the attributes'
// upper 16 bits.
constexpr unsigned long kMadeOnUnix = 3ul << 8 | 20;

}  // namespace

ZipWriter::~ZipWriter() {
    if (m_zip) zipClose(m_zip, nullptr);
}

bool ZipWriter::Open(const std::string& path) {
    m_zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    return m_zip != nullptr;
}

bool ZipWriter::Add(const std::string& name, const std::string& bytes, mode_t mode, int level) {
    // Mode 0644 becomes 0100644 with the file type, 0x81A4, and so 0x81A40000.
    return AddEntry(name, bytes, static_cast<unsigned long>(S_IFREG | (mode & 07777)) << 16, level);
}

bool ZipWriter::AddFolder(const std::string& name) {
    return AddEntry(name + "/", std::string(), static_cast<unsigned long>(S_IFDIR | 0755) << 16 | 0x10, 0);
}

bool ZipWriter::AddEntry(const std::string& name, const std::string& bytes, unsigned long attributes, int level) {
    if (!m_zip) return false;
    zip_fileinfo info{};
    // A fixed date keeps the time of the build out of the archive.
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    info.external_fa = attributes;
    const int method = level == 0 ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip4(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 0, -MAX_WBITS,
                             DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, 0) != ZIP_OK) {
        return false;
    }
    const bool written =
        bytes.empty() || zipWriteInFileInZip(m_zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // The entry is closed even after a failed write.
    return zipCloseFileInZip(m_zip) == ZIP_OK && written;
}

bool ZipWriter::Close() {
    const bool closed = m_zip && zipClose(m_zip, nullptr) == ZIP_OK;
    // Keeps the destructor from closing the archive twice.
    m_zip = nullptr;
    return closed;
}
