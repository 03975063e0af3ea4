#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class VRtmpConnection;

// Turns the queue's packets into FLV tag bodies for one connection: H.264 access units into
// one tag per NAL unit, the parameter sets into the AVC sequence header.
class VRtmpMuxer {
public:
    static constexpr uint8_t kVideoMessage = 9;
    static constexpr uint8_t kAudioMessage = 8;
    static constexpr int kVideoChunkStream = 4;
    static constexpr int kAudioChunkStream = 5;

    explicit VRtmpMuxer(VRtmpConnection* connection) : m_connection(connection) {}

    // 1, or the first failing send's result.
    int sendVideo(const MString& annexB, int64_t timestamp);
    int sendAudio(const MString& tagBody, int64_t timestamp);

    // The video tag bodies an access unit leaves as, in order; keeps the parameter sets seen.
    std::vector<MString> videoTags(const MString& annexB);

    static MString nalUnitTag(const MString& unit);
    // Empty unless the SPS has the profile and level bytes.
    static MString avcSequenceHeader(const MString& sps, const MString& pps);

private:
    VRtmpConnection* m_connection;
    MString m_sps;
    MString m_pps;
};
