#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "MString.h"

struct RTMP;

// One publishing RTMP connection through librtmp, on a socket of our own so that another
// thread can cut it short.
class VRtmpConnection {
public:
    // A silent peer fails a read or write after this long.
    static constexpr int kTimeoutSeconds = 30;

    explicit VRtmpConnection(const MString& url);
    ~VRtmpConnection();
    VRtmpConnection(const VRtmpConnection&) = delete;
    VRtmpConnection& operator=(const VRtmpConnection&) = delete;

    // 1 once connected and publishing, else 0.
    int connect();
    void close();
    // 1 on success.
    int sendPacket(const MString& body, int64_t timestamp, uint8_t messageType, int chunkStream);
    // From any thread: makes a blocked connect or send return with a failure.
    void interrupt();

private:
    int openSocket();
    void keepPlayPath();

    std::string m_url;       // librtmp keeps pointers into it
    std::string m_playPath;  // and into this one
    RTMP* m_rtmp = nullptr;
    std::mutex m_socketMutex;  // guards m_socket and m_interrupted
    int m_socket = -1;
    bool m_interrupted = false;
};
