/*
 * Sends one heart-beat per call, carrying a counter as text and an MD5 proof made from that same
 * text plus a fixed suffix. The clock seeds the counter on the first call only, and each call adds
 * one before sending, so a clock value of 1000 makes the first beat 1001 and the next 1002.
 */
#include "core/session/RoomHeartBeat.h"

#include "core/session/HeartBeatProof.h"

#include "common/Utilities.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <ctime>

std::string HeartBeatProof(const std::string& counterText) {
    const std::string text = counterText + kHeartBeatProofSuffix;
    // Room for 32 hex digits and the terminating zero.
    char digest[33] = {};
    if (!Md5HexLower(text.data(), static_cast<int>(text.size()), digest)) {
        return std::string();
    }
    return std::string(digest, 32);
}

int RoomHeartBeat::Room_HeartBeat() {
    if (!m_started) {
        m_counter = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
        m_started = true;
    }
    // Wraps like the 32-bit counter it is.
    m_counter = static_cast<int32_t>(static_cast<uint32_t>(m_counter) + 1u);
    KQAVRProtocol::KQAVRoomHeartBeatReq request;
    request.set_key1(std::to_string(m_counter));
    request.set_key2(HeartBeatProof(request.key1()));
    KQAVRProtocol::KQAVRoomHeartBeatAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_HeartBeat", __LINE__, L"", L"心跳失败 Ret:%d"};
    texts.sendFailureFormat = L"请求失败Error:%d";
    return m_c.exchange.Run(kqid::KQAVRoomHeartBeatReq, request, &reply, texts) == ExchangeStatus::Ok ? 1 : 0;
}
