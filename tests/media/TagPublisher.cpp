/*
 * Loads an FLV file into memory as tags and replays them in an endless loop as RTMP messages.
 * Parsing and connecting happen on the caller's thread in start, which then hands the RTMP handle
 * to run on a thread of its own; run closes and frees it on every way out. The tags are complete
 * before that thread starts, so only m_stop needs the mutex. The destructor sets it, wakes
 * waitUntil and joins.
 */
#include "TagPublisher.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <librtmp/rtmp.h>

namespace {

constexpr int kAudioChunkStream = 5;
constexpr int kVideoChunkStream = 4;

// The caller makes sure that count bytes exist at that place; 00 01 2C gives 300.
uint32_t bigEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
    return value;
}

void closeConnection(RTMP* rtmp) {
    RTMP_Close(rtmp);
    RTMP_Free(rtmp);
}

}  // namespace

TagPublisher::~TagPublisher() {
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the waiter's
        // check and its sleep.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool TagPublisher::start(const std::string& url, const std::filesystem::path& flvFile) {
    std::ifstream in(flvFile, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 13; at + 11 <= file.size();) {
        const size_t size = bigEndian(file, at + 1, 3);
        if (at + 11 + size > file.size()) break;
        // FLV stores the top byte of the time last: 00 00 64 followed by 01 is 0x01000064.
        const uint32_t time = bigEndian(file, at + 4, 3) | uint32_t(uint8_t(file[at + 7])) << 24;
        m_tags.push_back({uint8_t(file[at] & 0x1F), time, file.substr(at + 11, size)});
        at += 11 + size + 4;
    }
    if (m_tags.empty()) return false;
    m_url = url;
    RTMP* rtmp = RTMP_Alloc();
    if (!rtmp) return false;
    RTMP_Init(rtmp);
    if (!RTMP_SetupURL(rtmp, m_url.data())) {
        RTMP_Free(rtmp);
        return false;
    }
    // Must come before connecting: it makes the stream a published one instead of a played one.
    RTMP_EnableWrite(rtmp);
    if (!RTMP_Connect(rtmp, nullptr) || !RTMP_ConnectStream(rtmp, 0)) {
        closeConnection(rtmp);
        return false;
    }
    m_thread = std::thread(&TagPublisher::run, this, rtmp);
    return true;
}

// Each pass follows the one before a tenth of a second after its last tag, its times moved on.
void TagPublisher::run(RTMP* rtmp) {
    const auto start = std::chrono::steady_clock::now();
    // With a last tag at 3000 the span is 3100, so in pass 2 a tag at 40 is sent at 6240.
    const uint64_t span = uint64_t(m_tags.back().time) + 100;
    for (uint64_t pass = 0;; ++pass) {
        for (const Tag& tag : m_tags) {
            const uint64_t time = pass * span + tag.time;
            if (!waitUntil(start + std::chrono::milliseconds(time))) return closeConnection(rtmp);
            RTMPPacket packet;
            RTMPPacket_Reset(&packet);
            if (!RTMPPacket_Alloc(&packet, uint32_t(tag.body.size()))) return closeConnection(rtmp);
            packet.m_packetType = tag.type;
            packet.m_nChannel = tag.type == RTMP_PACKET_TYPE_AUDIO ? kAudioChunkStream : kVideoChunkStream;
            packet.m_headerType = RTMP_PACKET_SIZE_LARGE;
            packet.m_nTimeStamp = uint32_t(time);
            packet.m_nInfoField2 = rtmp->m_stream_id;
            packet.m_nBodySize = uint32_t(tag.body.size());
            std::memcpy(packet.m_body, tag.body.data(), tag.body.size());
            const bool sent = RTMP_SendPacket(rtmp, &packet, 0);
            RTMPPacket_Free(&packet);
            if (!sent) return closeConnection(rtmp);
        }
    }
}

bool TagPublisher::waitUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock<std::mutex> guard(m_mutex);
    // wait_until returns the flag, so a stop gives false even when the time has already passed.
    return !m_stopped.wait_until(guard, until, [this] { return m_stop; });
}
