#pragma once
// The connection to the jackpot service: a thread of its own connects to the address in
// "config.xml", logs in with the account and certificate, and waits until the connection fails
// (or the room connection does); a second later it starts over. The service's three
// notifications go straight from the receive thread to the root panel's jackpot view.

#include "common/NuNetClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct ClientState;
class JackpotView;

struct JackpotEndpoint {
    std::string address;
    int port = 0;
};

// Reads config -> handsel -> ipaddr and port; false when the file, an element or an attribute
// is missing or the port is not a TCP port, with the reason in *why (when given).
bool ReadJackpotConfig(const std::string& path, JackpotEndpoint* out, std::string* why = nullptr);

class JackpotLink : public NuNetClient {
public:
    static constexpr std::chrono::milliseconds kRetryPause{1000};

    JackpotLink(const ClientState& state, JackpotView& panel);
    ~JackpotLink() override;

    // Starts the jackpot thread with the configuration file beside the program. The thread logs in
    // with the account and certificate the state holds now: the worker owns the state from here on.
    void Start(const std::string& configPath);
    // Ends the thread (the program never does; tests do).
    void Stop();
    // The room connection failed: the session logged in before it starts over.
    void SignalError();

    int Handsel(const std::string& address, int port);
    int Handsel_Login();

    int Reserved() override { return 1; }
    int OnRecv(uint32_t id, const std::string& body) override;
    int OnError(int error) override;

    void SetRetryPause(std::chrono::milliseconds pause) { m_retryPause = pause; }

private:
    void HandselThreadProc(std::string configPath);
    // The jackpot error event, kept as its two causes: the jackpot connection failed, or the room
    // connection was lost (counted, so a cycle sees only the losses after it began). Clears the
    // first and returns the count.
    uint64_t BeginCycle();
    // Waits for the error event of the cycle begun at that count; false when stopped.
    bool WaitError(uint64_t roomLossesBefore);
    bool PauseBeforeRetry();
    void Handsel_ProgressNtf(const std::string& body);
    void Handsel_WinningNtf(const std::string& body);
    void Handsel_ResultNtf(const std::string& body);

    const ClientState& m_state;
    std::string m_account;
    std::string m_certificate;
    JackpotView& m_panel;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_signalled;
    bool m_connectionFailed = false;
    uint64_t m_roomLosses = 0;
    bool m_stopped = false;
    std::atomic<int32_t> m_resultsSinceLogin{0};
    std::chrono::milliseconds m_retryPause = kRetryPause;
};
