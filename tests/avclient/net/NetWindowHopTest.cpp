// The room connection's reports over to a window's thread, when that thread closes the connection
// (or waits for a thread that does) while a report waits for it: the close ends the receive thread
// at once, and the report is dropped, not handled later on a connection that is gone.
#include "core/net/NetEventTarget.h"
#include "core/net/NetWindowHop.h"
#include "core/net/WndNetClient.h"

#include "ThreadNames.h"
#include "peer/FramePeer.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using kqpeer::FramePeer;
using kqpeer::OutFrame;

constexpr uint32_t kNotice = 0x010E0105;
constexpr wchar_t kWindowClass[] = L"NetWindowHopTestWindow";

// What reached the handlers; only the window's thread writes and reads it.
class SeenReports : public NetEventTarget {
public:
    void OnNetMessage(uint32_t id, std::string*) override {
        ids.push_back(id);
        if (onMessage) {
            onMessage();
        }
    }
    void OnNetDisconnect(int error) override { errors.push_back(error); }

    std::function<void()> onMessage;
    std::vector<uint32_t> ids;
    std::vector<int> errors;
};

LRESULT CALLBACK HopWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hop = reinterpret_cast<NetWindowHop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (hop != nullptr && hop->Deliver(message, wParam, lParam)) {
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Handles what waits in this thread's queue now, sent messages included.
void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

// The test's thread is the window's thread, as the room window's is.
class NetWindowHopTest : public testing::Test {
protected:
    NetWindowHopTest() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &HopWindowProc;
        windowClass.lpszClassName = kWindowClass;
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_hop));
        m_hop.SetWindow(m_window);
        m_hop.SetConnection(*m_net);
        PumpPending();
    }
    ~NetWindowHopTest() override { DestroyWindow(m_window); }

    void Connect(size_t index) {
        int error = 1;
        ASSERT_EQ(1, m_net->NetConnect(&m_hop, L"127.0.0.1", m_peer.Port(), &error));
        ASSERT_NE(nullptr, m_peer.WaitForConnection(index));
    }

    // Returns once a report waits in this thread's queue, without handling it.
    static bool AwaitPendingReport() {
        return MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0;
    }

    FramePeer m_peer;
    SeenReports m_seen;
    NetWindowHop m_hop{m_seen};
    HWND m_window = nullptr;
    std::unique_ptr<WndNetClient> m_net = std::make_unique<WndNetClient>();
};

struct PendingCase {
    const char* name;
    bool peerCloses;      // the report is the connection's end, else frames
    bool closeElsewhere;  // the window's thread waits for a thread that closes (a worker stopping)
    size_t frames = 1;    // more than the hop holds stops the receive thread until they are taken
};

class NetWindowHopPending : public NetWindowHopTest, public testing::WithParamInterface<PendingCase> {};

TEST_P(NetWindowHopPending, ACloseWhileAReportWaitsForTheWindowsThreadEndsTheReceiveThread) {
    const PendingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect(0));
    if (c.peerCloses) {
        m_peer.WaitForConnection(0)->Close();
    } else {
        for (size_t i = 0; i < c.frames; ++i) {
            ASSERT_TRUE(m_peer.Push(OutFrame::Make(kNotice, "notice")));
        }
    }
    ASSERT_TRUE(AwaitPendingReport());
    if (c.closeElsewhere) {
        std::thread([this] { m_net->NetClose(); }).join();
    } else {
        m_net->NetClose();
    }
    EXPECT_EQ(0, kqtest::FindThread("FrameRecv")) << "the receive thread outlived the close";
    m_net.reset();
    PumpPending();
    EXPECT_TRUE(m_seen.ids.empty());
    EXPECT_TRUE(m_seen.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetWindowHopPending,
    testing::Values(PendingCase{"FrameClosedHere", false, false}, PendingCase{"FrameClosedElsewhere", false, true},
                    PendingCase{"EndClosedHere", true, false}, PendingCase{"EndClosedElsewhere", true, true},
                    PendingCase{"FullHopClosedHere", false, false, NetWindowHop::kMaxHeld + 50},
                    PendingCase{"FullHopClosedElsewhere", false, true, NetWindowHop::kMaxHeld + 50}),
    [](const testing::TestParamInfo<PendingCase>& info) { return info.param.name; });

// A connection opened again after such a close hands its reports over as before.
TEST_F(NetWindowHopTest, TheNextConnectionDeliversAgain) {
    ASSERT_NO_FATAL_FAILURE(Connect(0));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(kNotice, "dropped")));
    ASSERT_TRUE(AwaitPendingReport());
    m_net->NetClose();
    ASSERT_NO_FATAL_FAILURE(Connect(1));
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(kNotice + 1, "delivered"), 1));
    ASSERT_TRUE(AwaitPendingReport());
    PumpPending();
    EXPECT_EQ(std::vector<uint32_t>{kNotice + 1}, m_seen.ids);
    m_peer.WaitForConnection(1)->Close();
    ASSERT_TRUE(AwaitPendingReport());
    PumpPending();
    EXPECT_EQ(std::vector<int>{WndNetClient::kErrClosedInHeader}, m_seen.errors);
}

// The frames of one read wake the window's thread once, after the last of them; the connection's
// end wakes it by itself.
TEST_F(NetWindowHopTest, OneReadsFramesComeInOneMessage) {
    auto waiting = [] {
        MSG message;
        return PeekMessageW(&message, nullptr, WM_NET_MESSAGE, WM_NET_MESSAGE, PM_NOREMOVE) != FALSE;
    };
    for (uint32_t i = 0; i < 3; ++i) {
        std::string body = "n";
        m_hop.OnNetMessage(kNotice + i, &body);
    }
    EXPECT_FALSE(waiting()) << "woken before the read's end";
    m_hop.OnNetBurstEnd();
    m_hop.OnNetBurstEnd();
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_NET_MESSAGE, WM_NET_MESSAGE, PM_REMOVE));
    EXPECT_FALSE(waiting()) << "a second wake for the same frames";
    DispatchMessageW(&message);
    EXPECT_EQ((std::vector<uint32_t>{kNotice, kNotice + 1, kNotice + 2}), m_seen.ids);

    m_hop.OnNetDisconnect(WndNetClient::kErrSelect);
    ASSERT_TRUE(waiting());
    PumpPending();
    EXPECT_EQ(std::vector<int>{WndNetClient::kErrSelect}, m_seen.errors);
}

// A handler that has another thread close the connection sees nothing more of it once the close
// has begun, whether the rest came in its batch or later.
TEST_F(NetWindowHopTest, ACloseBegunElsewhereDuringAHandOverDropsTheRest) {
    ASSERT_NO_FATAL_FAILURE(Connect(0));
    std::thread closer;
    m_seen.onMessage = [this, &closer] {
        m_seen.onMessage = nullptr;
        closer = std::thread([this] { m_net->NetClose(); });
        WaitForSingleObject(m_net->ClosingEvent(), INFINITE);  // begun, maybe not yet over
    };
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(kNotice + i, "n")));
    }
    while (!closer.joinable()) {
        ASSERT_TRUE(AwaitPendingReport());
        PumpPending();
    }
    closer.join();
    PumpPending();
    EXPECT_EQ(std::vector<uint32_t>{kNotice}, m_seen.ids);
    EXPECT_TRUE(m_seen.errors.empty());
}

// Reports that come faster than the window's thread takes them, past what the hop holds, reach the
// handlers in the order they came, the connection's end last.
TEST_F(NetWindowHopTest, AFloodOfReportsKeepsItsOrderAndEndsWithTheEnd) {
    ASSERT_NO_FATAL_FAILURE(Connect(0));
    const size_t frames = 2 * NetWindowHop::kMaxHeld + 7;
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(kNotice + static_cast<uint32_t>(i), "n")));
    }
    m_peer.WaitForConnection(0)->Close();
    while (m_seen.errors.empty()) {
        ASSERT_TRUE(AwaitPendingReport());
        PumpPending();
    }
    std::vector<uint32_t> expected;
    for (size_t i = 0; i < frames; ++i) {
        expected.push_back(kNotice + static_cast<uint32_t>(i));
    }
    EXPECT_EQ(expected, m_seen.ids);
    EXPECT_EQ(std::vector<int>{WndNetClient::kErrClosedInHeader}, m_seen.errors);
}

}  // namespace
