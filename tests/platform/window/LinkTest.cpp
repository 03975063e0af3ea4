// Two processes of the same user find each other's windows and exchange WM_COPYDATA and
// WM_CLOSE synchronously; other users are turned away.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "TestWindow.h"
#include "platform/Win32Path.h"

using namespace testwin;
using kqtest::ChildProcess;

namespace {

constexpr WPARAM kAskForReply = 2;
constexpr WPARAM kReply = 0x8000002;
constexpr WPARAM kExitNow = 9;

// One private runtime folder for this test process, set before the layer first asks for it. It is
// made before the layer registers its exit handler, so it goes after that handler has taken the
// socket away.
const std::string& RuntimeDir() {
    static const TempFolder folder;
    static const std::string dir = [] {
        setenv("KQ_RUNTIME_DIR", folder.Path().c_str(), 1);
        return folder.Path().string();
    }();
    return dir;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

LRESULT SendBytes(HWND to, WPARAM kind, std::string bytes) {
    COPYDATASTRUCT cds{0, static_cast<DWORD>(bytes.size()), bytes.data()};
    return SendMessageW(to, WM_COPYDATA, kind, reinterpret_cast<LPARAM>(&cds));
}

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(RuntimeDir().empty());
        ASSERT_EQ(platform::RuntimeFolder(), RuntimeDir());
        callerTitle = "link-caller-" + std::to_string(getpid());
        peerTitle = "link-peer-" + std::to_string(getpid());
        Options o;
        o.style = WS_POPUP;
        std::wstring title = Wide(callerTitle);
        o.title = title.c_str();
        caller = Make(o, [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            if (m != WM_COPYDATA) return std::nullopt;
            auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
            received.emplace_back(w, std::string(static_cast<const char*>(cds->lpData), cds->cbData));
            return 55;
        });
    }

    // Waits for the peer's window and finds it from here.
    void findPeer(ChildProcess& peer, HWND* remote, DWORD* remotePid) {
        ASSERT_TRUE(peer.await("ready"));
        *remote = FindWindowW(nullptr, Wide(peerTitle).c_str());
        ASSERT_NE(*remote, nullptr);
        GetWindowThreadProcessId(*remote, remotePid);
    }

    std::string callerTitle;
    std::string peerTitle;
    HWND caller = nullptr;
    std::vector<std::pair<WPARAM, std::string>> received;
};

}  // namespace

TEST_F(Link, CopyDataBothWaysWithTheReplySentFromInsideTheHandler) {
    ChildProcess peer({LINK_PEER_PATH, "serve", peerTitle});
    HWND remote = nullptr;
    DWORD remotePid = 0;
    ASSERT_NO_FATAL_FAILURE(findPeer(peer, &remote, &remotePid));
    EXPECT_NE(remotePid, GetCurrentProcessId());
    EXPECT_EQ(FindWindowW(L"LinkPeerClass", Wide(peerTitle).c_str()), remote);
    EXPECT_EQ(FindWindowW(L"OtherClass", Wide(peerTitle).c_str()), nullptr);
    EXPECT_TRUE(IsWindow(remote));

    // The peer answers by sending to us while we wait; our handler's 55 comes back inside its answer.
    EXPECT_EQ(SendBytes(remote, kAskForReply, callerTitle), 1055);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, kReply);
    EXPECT_EQ(received[0].second, std::string("hello back", 11));

    // Messages whose parameters would be pointers in our process do not travel.
    EXPECT_EQ(SendMessageW(remote, WM_USER, 1, 2), 0);

    SendMessageW(remote, WM_CLOSE, 0, 0);
    EXPECT_EQ(peer.wait(), 0);
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_EQ(FindWindowW(nullptr, Wide(peerTitle).c_str()), nullptr);
    EXPECT_EQ(SendBytes(remote, kAskForReply, callerTitle), 0);
}

TEST_F(Link, SendToAProcessThatEndsInTheHandlerReturnsZero) {
    ChildProcess peer({LINK_PEER_PATH, "serve", peerTitle});
    HWND remote = nullptr;
    DWORD remotePid = 0;
    ASSERT_NO_FATAL_FAILURE(findPeer(peer, &remote, &remotePid));
    EXPECT_EQ(SendBytes(remote, kExitNow, "bye"), 0);
    EXPECT_EQ(peer.wait(), 0);
    // It left its socket behind; the next search clears it away.
    std::string socket = RuntimeDir() + "/window-" + std::to_string(remotePid) + ".sock";
    EXPECT_EQ(access(socket.c_str(), F_OK), 0);
    EXPECT_EQ(FindWindowW(nullptr, Wide(peerTitle).c_str()), nullptr);
    EXPECT_NE(access(socket.c_str(), F_OK), 0);
}

TEST_F(Link, AnotherUsersProcessIsTurnedAway) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    std::string socket = RuntimeDir() + "/window-" + std::to_string(getpid()) + ".sock";
    // Open the folder and socket up, so that only the peer check stands in the way.
    ASSERT_EQ(chmod(RuntimeDir().c_str(), 0755), 0);
    ASSERT_EQ(chmod(socket.c_str(), 0777), 0);
    ChildProcess probe({LINK_PEER_PATH, "probe-as", "65534", socket}, {}, false);
    int result = probe.wait();
    chmod(RuntimeDir().c_str(), 0700);
    chmod(socket.c_str(), 0600);
    EXPECT_EQ(result, 0) << "1: the link talked to another user; 2: could not connect";
}
