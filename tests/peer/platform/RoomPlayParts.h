#pragma once
// What the room's play and games share in their answers: frames of messages, failure replies, the
// clock, and the level fields of a reply.

#include "RoomPlay.h"
#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "peer/OutFrame.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace roomplay {

inline int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }

template <typename Message>
kqpeer::OutFrame Framed(uint32_t id, const Message& message) {
    return kqpeer::OutFrame::Make(id, message.SerializeAsString());
}

// The reply to `requestId` with that result and its other required fields filled.
inline std::string Result(uint32_t requestId, int32_t result) {
    return FilledMessage(kqid::ReplyIdOf(requestId), result);
}

template <typename Reply>
Reply Ok() {
    Reply reply;
    reply.set_result(0);
    return reply;
}

template <typename LevelInfo>
void SetLevel(LevelInfo* info, int64_t contribution) {
    const LevelStep step = LevelOf(contribution);
    info->set_type(1);
    info->set_level(step.level);
    info->set_next_level_value(step.value);
    info->set_next_level_need(step.need);
}

// Every member owns one car, whose seats others may take.
constexpr int32_t kCarSeats = 4;

}  // namespace roomplay
