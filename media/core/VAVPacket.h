#pragma once

#include <cstdint>

#include "MString.h"

// One encoded packet on its way to the send thread: an FLV audio tag body (type 8) or H.264 in
// Annex-B form (type 9), stamped by the publish queue.
struct VAVPacket {
    enum Type : int32_t { Audio = 8, Video = 9 };

    VAVPacket(Type packetType, MString bytes) : type(packetType), data(std::move(bytes)) {}
    virtual ~VAVPacket() = default;
    VAVPacket(const VAVPacket&) = delete;
    VAVPacket& operator=(const VAVPacket&) = delete;

    int32_t size() const { return int32_t(data.length()); }

    const Type type;
    MString data;
    int64_t timestamp = 0;
};
