// The platform's live stream on the port its base gives: the RTMP server listens where the base
// puts it, and a port another server holds is told as taken before anything starts.
#include "Platform.h"
#include "PlatformStream.h"

#include "../TestClient.h"

#include "peer/FramePeer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlatformStreamTest, TheStreamsServerListensAtItsBasesPort) {
    // A base whose stream port is free now; its other ports are of no matter here.
    uint16_t port = 0;
    {
        kqpeer::FramePeer probe;
        port = probe.Port();
    }
    ASSERT_GT(port, kStreamOffset);
    const auto base = static_cast<uint16_t>(port - kStreamOffset);
    ASSERT_EQ(StreamPort(base), port);
    EXPECT_EQ(StreamPort(0), 0) << "base 0: a free port";

    {
        // Another server has the port: the platform names it instead of starting.
        kqpeer::FramePeer other(port);
        EXPECT_FALSE(PlatformStream::PortFree(port));
    }
    ASSERT_TRUE(PlatformStream::PortFree(port));
    PlatformStream stream(StreamPort(base));
    EXPECT_EQ(stream.StartServer("live"), "rtmp://127.0.0.1:" + std::to_string(port) + "/live/live");
    TestClient viewer(port);
    EXPECT_TRUE(viewer.Connected()) << "its RTMP server listens there";
}

}  // namespace
