#pragma once
// Logs a service's frames: one line per frame in or out with the connection, the id in hex, the
// message's name and its body as one line of text. Certificates, digests and passwords show only
// their length. Tells its owner when a client has gone.

#include "PlatformLog.h"

#include "peer/FrameObserver.h"

#include <functional>
#include <string>

class TrafficLog : public kqpeer::FrameObserver {
public:
    // What the owning service hears of its connections, on the connections' threads.
    struct Events {
        std::function<void(size_t connection)> opened;
        std::function<void(size_t connection)> gone;
    };

    TrafficLog(PlatformLog& log, std::string service, Events events = {});

    void Opened(size_t connection) override;
    void Received(size_t connection, const kqpeer::Frame& frame) override;
    void Sent(size_t connection, const kqpeer::OutFrame& frame) override;
    void Gone(size_t connection) override;

private:
    void Frame(size_t connection, const char* direction, uint32_t id, const std::string& body);

    PlatformLog& m_log;
    const std::string m_service;
    Events m_events;
};

// "KQPUserLoginReq {type: 0 username: \"ALICE\" password: (32 bytes)}" and the like.
std::string FrameText(uint32_t id, const std::string& body);
