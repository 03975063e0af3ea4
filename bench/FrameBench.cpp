// Frames from a loopback peer that writes them as fast as it can, through the real room
// connection (receive thread, the room window's handlers, the room queue) to the worker's dispatch,
// whose handler parses each body; against a plain blocking loop that receives into a buffer and
// parses every complete frame, on the same kind of socket from the same peer in the same run.
// The room path runs twice: over the window thread's hop as the room window runs it (the headline
// ratio), and straight into the handlers beside it. Prints frames per second of each, the ratios
// and the hop's share.
//
//   frame_bench [--frames N] [--rounds R]     (median of R rounds; a brief run: --frames 2000 --rounds 1)

#include "core/net/NetWindowHop.h"
#include "core/worker/NotificationDispatch.h"
#include "core/net/RoomNetHandlers.h"
#include "core/worker/RoomQueue.h"
#include "core/net/WndNetClient.h"

#include "common/MessageFrame.h"
#include "kqprotocol/MessageIds.h"

#include "RecordingPanel.h"

#include "KQPAVRoom.pb.h"

#include "platform/Win32Window.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kChatNtf = kqid::KQAVRoomPubChatNtf;
constexpr size_t kBlockFrames = 256;

// The bytes of kBlockFrames chat lines of different lengths, and where each frame ends.
struct Block {
    std::string bytes;
    std::vector<size_t> ends;
};

Block MakeBlock() {
    Block block;
    for (size_t i = 0; i < kBlockFrames; ++i) {
        KQAVRProtocol::KQAVRoomPubChatNtf line;
        line.set_from_username("user" + std::to_string(i));
        line.set_from_nickname("观众" + std::to_string(i));
        line.set_type(0);
        line.set_faceid(static_cast<int32_t>(i % 40));
        line.set_content(std::string(20 + i % 200, 'c'));
        line.set_curtime(1765000000 + static_cast<int32_t>(i));
        block.bytes += BuildFrame(kChatNtf, line.SerializeAsString(), static_cast<uint32_t>(i));
        block.ends.push_back(block.bytes.size());
    }
    return block;
}

bool ParseChat(const char* body, size_t size) {
    KQAVRProtocol::KQAVRoomPubChatNtf line;
    return line.ParseFromArray(body, static_cast<int>(size));
}

// The peer: accepts one connection at a time and writes `frames` frames into it as fast as the
// socket takes them, then waits for the reader to close.
class Writer {
public:
    explicit Writer(const Block& block) : m_block(block) {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            std::perror("frame_bench: listen");
            std::exit(1);
        }
        m_port = ntohs(address.sin_port);
    }
    ~Writer() { close(m_listener); }

    int Port() const { return m_port; }

    // Serves the next connection on a thread of its own.
    std::thread Serve(size_t frames) {
        return std::thread([this, frames] {
            const int s = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            size_t left = frames;
            while (left > 0) {
                const size_t count = std::min(left, kBlockFrames);
                if (!SendAll(s, m_block.bytes.data(), m_block.ends[count - 1])) {
                    break;
                }
                left -= count;
            }
            char drain[256];
            while (recv(s, drain, sizeof drain, 0) > 0) {
            }
            close(s);
        });
    }

private:
    static bool SendAll(int s, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t sent = send(s, data, size, MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    const Block& m_block;
    int m_listener = -1;
    int m_port = 0;
};

// The baseline: one blocking socket, a receive into a buffer, every complete frame parsed in place.
double PlainLoop(Writer& writer, size_t frames) {
    std::thread peer = writer.Serve(frames);
    const Clock::time_point start = Clock::now();
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(writer.Port()));
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("frame_bench: connect");
        std::exit(1);
    }
    std::vector<char> buffer(256 * 1024);
    size_t held = 0;
    size_t parsed = 0;
    while (parsed < frames) {
        const ssize_t count = recv(s, buffer.data() + held, buffer.size() - held, 0);
        if (count <= 0) {
            break;
        }
        held += static_cast<size_t>(count);
        size_t at = 0;
        while (held - at >= kFrameHeaderSize) {
            const FrameHeader header = DecodeFrameHeader(reinterpret_cast<const unsigned char*>(buffer.data() + at));
            if (held - at - kFrameHeaderSize < header.length) {
                break;
            }
            parsed += ParseChat(buffer.data() + at + kFrameHeaderSize, header.length) ? 1 : 0;
            at += kFrameHeaderSize + header.length;
        }
        std::memmove(buffer.data(), buffer.data() + at, held - at);
        held -= at;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(s);
    peer.join();
    return parsed == frames ? static_cast<double>(frames) / seconds : 0.0;
}

// The worker's side: takes what the queue holds and hands each server message to the dispatch,
// as the worker's loop does, until `frames` chat lines have been parsed.
class Worker {
public:
    Worker(RoomQueue& queue, size_t frames) : m_queue(queue), m_frames(frames) {
        m_dispatch.Set(kChatNtf,
                       [this](const std::string& body) { m_parsed += ParseChat(body.data(), body.size()) ? 1 : 0; });
        m_thread = std::thread([this] { Run(); });
    }
    ~Worker() {
        m_queue.Stop();
        m_thread.join();
    }
    // Waits until every frame was dispatched; false when the run stalled.
    bool WaitDone() { return m_done.get_future().wait_for(std::chrono::minutes(5)) == std::future_status::ready; }

private:
    void Run() {
        std::vector<QueuedMessage> batch;
        while (m_queue.Wait(std::chrono::milliseconds(5)) != RoomQueue::Wake::Stop) {
            m_queue.TakeAll(&batch);
            for (const QueuedMessage& item : batch) {
                m_dispatch.Dispatch(item.id, item.body);
            }
            batch.clear();
            if (m_parsed >= m_frames && !m_signalled) {
                m_signalled = true;
                m_done.set_value();
            }
        }
    }

    RoomQueue& m_queue;
    const size_t m_frames;
    NotificationDispatch m_dispatch;
    size_t m_parsed = 0;
    bool m_signalled = false;
    std::promise<void> m_done;
    std::thread m_thread;
};

// A window on a thread of its own whose procedure hands the connection's messages to the hop.
class HopWindow {
public:
    explicit HopWindow(NetWindowHop& hop) : m_hop(hop) {
        std::promise<HWND> made;
        m_thread = std::thread([this, &made] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = &HopWindow::Procedure;
            windowClass.lpszClassName = L"FrameBenchHop";
            RegisterClassExW(&windowClass);
            HWND window =
                CreateWindowExW(0, L"FrameBenchHop", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_hop));
            made.set_value(window);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                DispatchMessageW(&message);
            }
        });
        m_window = made.get_future().get();
        m_hop.SetWindow(m_window);
    }
    ~HopWindow() {
        PostMessageW(m_window, WM_QUIT, 0, 0);
        m_thread.join();
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* hop = reinterpret_cast<NetWindowHop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (hop != nullptr && hop->Deliver(message, wParam, lParam)) {
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    NetWindowHop& m_hop;
    HWND m_window = nullptr;
    std::thread m_thread;
};

// The room connection into the worker's dispatch, straight or over the window thread.
double RoomPath(Writer& writer, size_t frames, bool hop) {
    RoomQueue queue;
    RecordingPanel panel;
    RoomNetHandlers handlers(queue, panel, nullptr);
    NetWindowHop windowHop(handlers);
    std::unique_ptr<HopWindow> window = hop ? std::make_unique<HopWindow>(windowHop) : nullptr;
    Worker worker(queue, frames);
    WndNetClient net;
    windowHop.SetConnection(net);  // as the room window sets it
    std::thread peer = writer.Serve(frames);
    const Clock::time_point start = Clock::now();
    int error = 0;
    if (!net.NetConnect(hop ? static_cast<NetEventTarget*>(&windowHop) : &handlers, L"127.0.0.1", writer.Port(),
                        &error)) {
        std::fprintf(stderr, "frame_bench: connect failed with %d\n", error);
        std::exit(1);
    }
    const bool done = worker.WaitDone();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    net.NetClose();
    peer.join();
    return done ? static_cast<double>(frames) / seconds : 0.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    size_t frames = 200000;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::max<size_t>(1, std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const Block block = MakeBlock();
    Writer writer(block);
    std::vector<double> plain, room, hopped;
    // The three take turns, so a change in the machine's load falls on all of them alike.
    for (int round = 0; round < rounds; ++round) {
        plain.push_back(PlainLoop(writer, frames));
        room.push_back(RoomPath(writer, frames, false));
        hopped.push_back(RoomPath(writer, frames, true));
    }
    const double p = Median(plain), r = Median(room), h = Median(hopped);
    if (p <= 0 || r <= 0 || h <= 0) {
        std::fprintf(stderr, "frame_bench: a run did not deliver every frame\n");
        return 1;
    }
    std::printf("%zu frames of %zu bytes on average, median of %d rounds\n", frames, block.bytes.size() / kBlockFrames,
                rounds);
    // The room window always hands the connection's messages over its thread: that path is the
    // product's, the straight one shows what the hop costs.
    std::printf("plain receive-and-parse loop:                  %12.0f frames/s\n", p);
    std::printf("room connection over the window thread's hop:  %12.0f frames/s\n", h);
    std::printf("  the same straight into the handlers:         %12.0f frames/s\n", r);
    std::printf(
        "room connection (with the window hop)/plain loop ratio: %.3f (goal: at least 0.5); "
        "without the hop: %.3f\n",
        h / p, r / p);
    std::printf("window hop's share of the time per frame: %.0f %%\n", 100.0 * (1.0 - h / r));
    return 0;
}
