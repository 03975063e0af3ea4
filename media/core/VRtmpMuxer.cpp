/*
 * Splits an Annex B access unit into NAL units, wraps them as FLV video tag bodies and hands these
 * to the connection in order. Parameter sets are remembered from call to call instead of being
 * sent as frames; a PPS turns the remembered pair into a sequence header, placed ahead of the
 * units after it. Audio bodies go out as they came.
 */
#include "VRtmpMuxer.h"

#include "VH264Nal.h"
#include "VRtmpConnection.h"

namespace {

void appendBigEndian(std::string& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

}  // namespace

MString VRtmpMuxer::nalUnitTag(const MString& unit) {
    std::string body;
    // FLV's high four bits tell a key frame (1) from an inter frame (2); the low four, 7, mean
    // AVC.
    body.push_back(VH264Nal::type(unit) == VH264Nal::Idr ? char(0x17) : char(0x27));
    body.push_back(char(0x01));
    appendBigEndian(body, 0, 3);
    // Four length bytes, as the sequence header announces with its 0xFF byte; the two must change
    // together.
    appendBigEndian(body, uint32_t(unit.length()), 4);
    body += unit.bytes();
    return MString(std::move(body));
}

MString VRtmpMuxer::avcSequenceHeader(const MString& sps, const MString& pps) {
    // The SPS needs its NAL header byte and the three profile and level bytes copied below; both
    // lengths must fit 16-bit fields.
    if (sps.length() < 4 || sps.length() > 0xFFFF || pps.isEmpty() || pps.length() > 0xFFFF) return MString();
    // The length is given because the literal holds zero bytes, at the first of which the string
    // would otherwise end.
    std::string body("\x17\x00\x00\x00\x00\x01", 6);
    body.append(sps.data() + 1, 3);
    body.push_back(char(0xFF));
    body.push_back(char(0xE1));
    appendBigEndian(body, uint32_t(sps.length()), 2);
    body += sps.bytes();
    body.push_back(char(0x01));
    appendBigEndian(body, uint32_t(pps.length()), 2);
    body += pps.bytes();
    return MString(std::move(body));
}

std::vector<MString> VRtmpMuxer::videoTags(const MString& annexB) {
    std::vector<MString> tags;
    MStringList units = VH264Nal::split(annexB);
    for (size_t i = 0; i < units.size(); ++i) {
        const MString& unit = units.at(i);
        switch (VH264Nal::type(unit)) {
        case VH264Nal::Sps: m_sps = unit; break;
        case VH264Nal::Pps: {
            m_pps = unit;
            // A PPS before any usable SPS has nothing to describe yet.
            MString header = avcSequenceHeader(m_sps, m_pps);
            if (!header.isEmpty()) tags.push_back(std::move(header));
            break;
        }
        default: tags.push_back(nalUnitTag(unit));
        }
    }
    return tags;
}

int VRtmpMuxer::sendVideo(const MString& annexB, int64_t timestamp) {
    for (const MString& tag : videoTags(annexB)) {
        int result = m_connection->sendPacket(tag, timestamp, kVideoMessage, kVideoChunkStream);
        if (result != 1) return result;
    }
    return 1;
}

int VRtmpMuxer::sendAudio(const MString& tagBody, int64_t timestamp) {
    return m_connection->sendPacket(tagBody, timestamp, kAudioMessage, kAudioChunkStream);
}
