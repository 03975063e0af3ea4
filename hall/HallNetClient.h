#pragma once
// The hall's one connection to the hall service. Connect starts a receive thread that connects
// with a bounded wait, then sleeps in one wait on its socket and a stop event, cuts the stream
// into frames and reports each to the bound sink. Every connection that was asked for ends in
// exactly one disconnect report: a failed attempt, a lost connection, a failed send and Close
// alike. Sends go out from the caller's thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// What the client reports, on its receive thread.
class HallNetSink {
public:
    virtual void OnHallConnect() = 0;
    virtual void OnHallDisconnect(int error) = 0;
    // Every complete frame; the sink may take the body's bytes.
    virtual void OnHallReceive(int id, std::string& body) = 0;

protected:
    ~HallNetSink() = default;
};

class HallNetClient {
public:
    // Error codes of the disconnect report; a positive code is the socket error of a failed recv.
    enum Error {
        kSocketCreate = -1,
        kNonBlocking = -2,
        kConnectFailed = -3,
        kConnectWait = -4,
        kClosed = -5,  // Close, a failed send, or a failed wait
        kClosedInHeader = -7,
        kBodyTooLong = -8,
        kClosedInBody = -10,
    };
    static constexpr uint32_t kMaxBody = 102400;
    static constexpr uint32_t kConnectTimeoutMs = 10000;
    // How long a send may wait for the socket to take the whole frame.
    static constexpr uint32_t kSendTimeoutMs = 5000;

    HallNetClient();
    ~HallNetClient();
    HallNetClient(const HallNetClient&) = delete;
    HallNetClient& operator=(const HallNetClient&) = delete;

    // The sink gets every report from now on; Unbind returns once no report is under way, so the
    // sink may go after it.
    void Bind(HallNetSink* sink);
    void Unbind();

    // Ends an earlier connection (with its report), then connects in the background.
    void Connect(const std::string& host, int port);
    // Ends the connection and waits for its receive thread, which reports kClosed unless the
    // connection had already ended. Nothing happens when none was asked for.
    void Close();
    // One frame; false (and no sequence number used) while no connection stands. A frame the
    // socket does not take whole within the bound ends the connection, reported as lost.
    bool Send(int id, const std::string& body);

    bool Connected() const { return m_socket >= 0; }
    // The number the next frame of the process will carry.
    static uint32_t NextSequence();

private:
    void ReceiveThread(std::string host, int port);
    int Run(const std::string& host, int port, int* socket);
    int ReceiveLoop(int socket);
    void Stop();
    void ReportConnect();
    void ReportDisconnect(int error);
    void ReportReceive(int id, std::string& body);

    int m_wakeFd = -1;  // eventfd: ends the receive thread's wait at once
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_socket{-1};  // the connected socket, while it stands
    std::thread m_thread;
    std::mutex m_sendLock;  // a send never meets a socket being closed
    std::mutex m_sinkLock;  // held while a report runs
    HallNetSink* m_sink = nullptr;
};
