#pragma once
// No request of the message-id list goes unanswered: one a service does not serve gets its reply
// with a failure result (every other required field at its zero value, so that the reply parses)
// and a log line naming it.

#include "PlatformLog.h"

#include "peer/FramePeer.h"

#include <cstdint>
#include <string>

constexpr int32_t kUnservedResult = 1;

// The message of `id` with `result` (where it has one) and every required field filled with its
// zero value; empty for an id outside the list.
std::string FilledMessage(uint32_t id, int32_t result);

// The fallback handler of a service named `service` in the log.
kqpeer::FramePeer::Handler AnswerUnserved(PlatformLog& log, std::string service);
