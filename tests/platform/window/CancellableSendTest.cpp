// A send between threads that the sender calls off: taken back while the window's thread has not
// taken it, waited for once it has.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestWindow.h"
#include "platform/Win32WindowSend.h"

using namespace testwin;

namespace {

constexpr UINT kSent = WM_USER + 3;
constexpr LRESULT kAnswer = 7;

enum class CancelAt {
    Never,
    BeforeTheSend,
    WhileQueued,   // the window's thread is busy elsewhere and has not looked at its queue
    InTheHandler,  // the window's thread already handles the message
};

struct CancelCase {
    const char* name;
    CancelAt at;
    bool handled;  // the window procedure ran, and the send reports its answer
};

class CancellableSend : public testing::TestWithParam<CancelCase> {};

// The sender's thread; `done` is signalled when its send has returned.
struct Sender {
    Sender(HWND hwnd, HANDLE cancel)
        : done(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread([this, hwnd, cancel] {
              sent = SendMessageCancellableW(hwnd, kSent, 0, 0, cancel, &result);
              SetEvent(done);
          }) {}
    ~Sender() {
        thread.join();
        CloseHandle(done);
    }

    // Handles this thread's messages until the send has returned.
    void PumpUntilDone() {
        while (MsgWaitForMultipleObjects(1, &done, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            PumpPending();
        }
        EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0) << "the send did not return";
    }

    HANDLE done;
    BOOL sent = FALSE;
    LRESULT result = 0;
    std::thread thread;
};

TEST_P(CancellableSend, IsTakenBackUntilTheWindowsThreadTakesIt) {
    const CancelCase& c = GetParam();
    HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> handled{0};
    Options o;
    o.style = WS_POPUP;
    HWND hwnd = Make(o, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kSent) return std::nullopt;
        ++handled;
        if (c.at == CancelAt::InTheHandler) SetEvent(cancel);
        return kAnswer;
    });
    PumpPending();
    if (c.at == CancelAt::BeforeTheSend) SetEvent(cancel);
    {
        Sender sender(hwnd, cancel);
        if (c.at == CancelAt::BeforeTheSend || c.at == CancelAt::WhileQueued) {
            if (c.at == CancelAt::WhileQueued) {
                // Returns once the message waits in this thread's queue; handles nothing.
                ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
                SetEvent(cancel);
            }
            EXPECT_EQ(WaitForSingleObject(sender.done, 10000), WAIT_OBJECT_0) << "the send was not called off";
        } else {
            sender.PumpUntilDone();
        }
        PumpPending();  // a message taken back is not handled later either
        EXPECT_EQ(sender.sent, c.handled ? TRUE : FALSE);
        EXPECT_EQ(sender.result, c.handled ? kAnswer : 0);
    }
    EXPECT_EQ(handled.load(), c.handled ? 1 : 0);
    CloseHandle(cancel);
}

INSTANTIATE_TEST_SUITE_P(Cases, CancellableSend,
                         testing::Values(CancelCase{"Never", CancelAt::Never, true},
                                         CancelCase{"BeforeTheSend", CancelAt::BeforeTheSend, false},
                                         CancelCase{"WhileQueued", CancelAt::WhileQueued, false},
                                         CancelCase{"InTheHandler", CancelAt::InTheHandler, true}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// Without a cancel event it is a plain send, and a window of this thread is called at once.
TEST(CancellableSendPlain, NullEventAndOwnThreadSendAsSendMessage) {
    Options o;
    o.style = WS_POPUP;
    HWND hwnd = Make(o, [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != kSent) return std::nullopt;
        return static_cast<LRESULT>(w) + 1;
    });
    LRESULT result = 0;
    EXPECT_TRUE(SendMessageCancellableW(hwnd, kSent, 4, 0, nullptr, &result));
    EXPECT_EQ(result, 5);
    {
        Sender other(hwnd, nullptr);
        other.PumpUntilDone();
        EXPECT_TRUE(other.sent);
        EXPECT_EQ(other.result, 1);
    }
    DestroyWindow(hwnd);
    EXPECT_FALSE(SendMessageCancellableW(hwnd, kSent, 0, 0, nullptr, &result));
    EXPECT_EQ(result, 0);
}

}  // namespace
