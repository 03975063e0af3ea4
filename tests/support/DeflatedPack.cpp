/*
 * Builds ZIP packs with minizip, from plain bytes it compresses itself and from entries already
 * deflated. DeflatedZeros makes the latter piece by piece, so a huge entry never needs its full
 * size in memory. WriteDeflatedPack copies them in raw with the size and check sum they carry, and
 * PackEntryNames reads the names back.
 */
#include "DeflatedPack.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>

DeflatedEntry DeflatedZeros(const std::string& name, uint64_t size) {
    DeflatedEntry entry{name, {}, size, 0};
    z_stream stream{};
    // Negative window bits give raw deflate data without the zlib header and trailer, as ZIP
    // entries hold it.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const std::vector<unsigned char> zeros(1 << 16, 0);
    unsigned char out[1 << 16];
    uLong crc = crc32(0, nullptr, 0);
    uint64_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const auto take = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        left -= take;
        crc = crc32(crc, zeros.data(), take);
        stream.next_in = const_cast<unsigned char*>(zeros.data());
        stream.avail_in = take;
        // The last piece carries Z_FINISH: 100000 bytes go as 65536, then 34464 with the finish. A
        // size of 0 still makes one round and yields a valid empty stream.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means more may be waiting, so deflate is called again until it
        // leaves room.
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            entry.deflated.insert(entry.deflated.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    entry.crc = static_cast<uint32_t>(crc);
    return entry;
}

bool WriteDeflatedPack(const std::string& path,
                       const std::vector<std::pair<std::string, std::vector<unsigned char>>>& plain,
                       const std::vector<DeflatedEntry>& deflated) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, bytes] : plain) {
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    for (const DeflatedEntry& entry : deflated) {
        // The 1 before the last argument asks for raw mode: the bytes are stored as given, and the
        // size and check sum must be supplied on closing.
        ok = ok && zipOpenNewFileInZip2_64(zip, entry.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                           Z_DEFLATED, Z_BEST_COMPRESSION, 1, 0) == ZIP_OK;
        ok = ok &&
             zipWriteInFileInZip(zip, entry.deflated.data(), static_cast<unsigned>(entry.deflated.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZipRaw64(zip, entry.declaredSize, entry.crc) == ZIP_OK;
    }
    // zipClose stands first so that the file is closed even after an earlier failure.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::vector<std::string> PackEntryNames(const std::string& path) {
    std::vector<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.emplace_back(name);
    }
    unzClose(zip);
    return names;
}
