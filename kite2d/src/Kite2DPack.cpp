#include "Kite2DPack.h"

#include "Kite2DText.h"

#include "platform/PictureHeader.h"

#include <glib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace kite2d {

namespace {

// The pack stays open while the program runs; programs it starts must not inherit it.
voidpf ZCALLBACK OpenCloseOnExec(voidpf, const void* filename, int) {
    return filename ? std::fopen(static_cast<const char*>(filename), "rbe") : nullptr;
}

// Deflate makes at most about 1,032 bytes of each byte it reads: what an entry can hold at most.
constexpr uint64_t kMostInflated = 1032;
constexpr size_t kReadChunk = 64 << 10;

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
    pack->m_path = path;
    std::error_code error;
    pack->m_fileBytes = std::filesystem::file_size(path, error);
    uint64_t declared = 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        // minizip terminates a name only when the buffer has room left after it, so a name that
        // does not fit with its terminator is a damaged entry.
        char name[kMaxNameBytes + 1] = {};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename > kMaxNameBytes ||
            unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        Entry entry;
        if (unzGetFilePos(zip, &entry.pos) != UNZ_OK) continue;
        entry.size = info.uncompressed_size > kMaxEntryBytes ? kMaxEntryBytes + 1 : info.uncompressed_size;
        entry.packedSize = info.compressed_size;
        entry.method = info.compression_method;
        entry.name = name;
        entry.damage = pack->CheckEntry(entry);
        if (entry.damage) {
            pack->m_damaged = true;
        } else {
            declared += entry.size;
        }
        pack->m_index.emplace(NameKey(entry.name), std::move(entry));
    }
    if (declared > kMaxPackBytes) pack->m_damaged = true;
    return pack;
}

const char* Kite2DPack::CheckEntry(const Entry& entry) {
    if (entry.size > kMaxEntryBytes) return "larger than 256 KiB";
    if (entry.packedSize > m_fileBytes) return "its data would end past the end of the pack";
    const uint64_t most = entry.method == Z_DEFLATED ? entry.packedSize * kMostInflated + 64 : entry.packedSize;
    if (entry.size > most) return "it claims more than its data can hold";
    unz_file_pos pos = entry.pos;
    if (unzGoToFilePos(m_zip, &pos) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
        return "its header can not be read";
    const bool pastEnd = unzGetCurrentFileZStreamPos64(m_zip) + entry.packedSize > m_fileBytes;
    unzCloseCurrentFile(m_zip);
    return pastEnd ? "its data would end past the end of the pack" : nullptr;
}

bool Kite2DPack::Read(const std::string& key, std::vector<unsigned char>& out) {
    out.clear();
    auto it = m_index.find(key);
    if (it == m_index.end() || it->second.refused) return false;
    Entry& entry = it->second;
    const char* damage = ReadEntry(entry, out);
    if (!damage) return true;
    std::vector<unsigned char>().swap(out);
    entry.refused = true;
    m_damaged = true;
    g_log(platform::kPictureLogDomain, G_LOG_LEVEL_MESSAGE, "pack entry refused (%s: %s): %s", m_path.c_str(),
          entry.name.c_str(), damage);
    return false;
}

// What is read grows with the bytes the entry really holds, never to the size its header claims
// at once: a header may claim megabytes over a few bytes of data, and the pack's own size bounds
// what its data can give.
const char* Kite2DPack::ReadEntry(Entry& entry, std::vector<unsigned char>& out) {
    if (entry.damage) return entry.damage;
    if (!entry.counted) {
        if (m_counted + entry.size > kMaxPackBytes) return "the pack's entries together inflate past 4 MiB";
        m_counted += entry.size;
        entry.counted = true;
    }
    if (unzGoToFilePos(m_zip, &entry.pos) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
        return "its header can not be read";
    std::vector<unsigned char> chunk(std::min<size_t>(kReadChunk, entry.size));
    int got = 0;
    while (out.size() < entry.size) {
        got = unzReadCurrentFile(m_zip, chunk.data(),
                                 static_cast<unsigned>(std::min<size_t>(chunk.size(), entry.size - out.size())));
        if (got <= 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    // unzCloseCurrentFile checks the CRC once the whole entry has been read.
    const int crc = unzCloseCurrentFile(m_zip);
    if (got < 0) return "its data can not be read";
    if (out.size() < entry.size) return "its data ends early";
    if (crc != UNZ_OK) return "its check sum does not match";
    return nullptr;
}

std::vector<std::string> Kite2DPack::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_index.size());
    for (const auto& [key, entry] : m_index) keys.push_back(key);
    return keys;
}

}  // namespace kite2d
