#pragma once

#include <mutex>

#include "MString.h"
#include "VThread.h"

class VRtmpConnection;
class VRtmpMuxer;

// Keeps a publishing connection to the URL and sends the publish queue's packets over it;
// reconnects when a send fails and retries every few seconds when connecting fails.
class VRtmpSendThread : public VThread {
public:
    static constexpr int kRetrySeconds = 3;

    void setUrl(const MString& url) { m_url = url; }

protected:
    int run() override;
    void interruptWork() override;

private:
    // 0 when stopped, -1 after a video send failure, -2 after an audio send failure.
    int service(VRtmpMuxer& muxer);
    bool attach(VRtmpConnection* connection);

    MString m_url;
    std::mutex m_connectionMutex;  // guards m_connection, the attempt another thread may cut
    VRtmpConnection* m_connection = nullptr;
};
