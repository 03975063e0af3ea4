#include "Kite2DPack.h"

#include "Kite2DText.h"

#include <cstdio>

namespace kite2d {

namespace {

// The pack stays open while the program runs; programs it starts must not inherit it.
voidpf ZCALLBACK OpenCloseOnExec(voidpf, const void* filename, int) {
    return filename ? std::fopen(static_cast<const char*>(filename), "rbe") : nullptr;
}

}  // namespace

Kite2DPack::~Kite2DPack() {
    if (m_zip) unzClose(m_zip);
}

Kite2DPack* Kite2DPack::Open(const std::string& path) {
    zlib_filefunc64_def files;
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenCloseOnExec;
    unzFile zip = unzOpen2_64(path.c_str(), &files);
    if (!zip) return nullptr;
    Kite2DPack* pack = new Kite2DPack;
    pack->m_zip = zip;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        // minizip terminates a name only when the buffer has room left after it, so a name that
        // does not fit with its terminator is a damaged entry.
        char name[kMaxNameBytes + 1] = {};
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename > kMaxNameBytes ||
            unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        Entry entry;
        if (unzGetFilePos(zip, &entry.pos) != UNZ_OK) continue;
        entry.size = info.uncompressed_size;
        pack->m_index.emplace(NameKey(std::string(name)), entry);
    }
    return pack;
}

bool Kite2DPack::Read(const std::string& key, std::vector<unsigned char>& out) {
    auto it = m_index.find(key);
    if (it == m_index.end() || it->second.size > kMaxEntryBytes) return false;
    if (unzGoToFilePos(m_zip, &it->second.pos) != UNZ_OK) return false;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) return false;
    out.resize(it->second.size);
    int got = out.empty() ? 0 : unzReadCurrentFile(m_zip, out.data(), static_cast<unsigned>(out.size()));
    // unzCloseCurrentFile checks the CRC once the whole entry has been read.
    int crc = unzCloseCurrentFile(m_zip);
    return got == static_cast<int>(out.size()) && crc == UNZ_OK;
}

std::vector<std::string> Kite2DPack::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_index.size());
    for (const auto& [key, entry] : m_index) keys.push_back(key);
    return keys;
}

}  // namespace kite2d
