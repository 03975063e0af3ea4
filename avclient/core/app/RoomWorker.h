#pragma once
// The worker thread: connects, enters the room and a table, then sleeps on the queue until
// something is queued, the connection is lost, the heart-beat is due or the window closes; it
// hands panel commands and server messages to the two dispatchers, reports the coin balance and
// reconnects after a lost connection.

#include "core/worker/RoomQueue.h"

#include <chrono>
#include <cstdint>
#include <vector>
#include <string>
#include <thread>

struct ClientState;
class CommandDispatch;
class HallReport;
class MediaClient;
class NotificationDispatch;
class PictureQueue;
class RoomSession;
class RootPanel;
class UserSettings;

struct RoomWorkerParts {
    ClientState& state;
    RootPanel& panel;
    RoomSession& session;
    RoomQueue& queue;
    MediaClient& media;
    PictureQueue& pictures;
    HallReport& hall;
    const UserSettings& settings;
    const CommandDispatch& commands;
    const NotificationDispatch& notifications;
};

class RoomWorker {
public:
    static constexpr std::chrono::milliseconds kHeartBeatEvery{10000};
    // Failed reconnect attempts shown as such before the disconnected notice replaces them.
    static constexpr int kAttemptsBeforeNotice = 10;

    explicit RoomWorker(const RoomWorkerParts& parts);
    ~RoomWorker();
    RoomWorker(const RoomWorker&) = delete;
    RoomWorker& operator=(const RoomWorker&) = delete;

    void Start();
    // Ends the thread and waits for it: the queue stops every wait and pause, and a request under
    // way ends at once. The room window calls it as it closes, before the settings are saved.
    void Stop();

    // -1 when the room entry failed, 0 when the loop ended.
    int ThreadWorkProc();

    // Pause after `attempt` failed reconnect attempts in a row (from 1): one second, half as long
    // again for each further failure, held at kMaxReconnectPause.
    static std::chrono::milliseconds ReconnectPause(int attempt);
    static constexpr std::chrono::milliseconds kFirstReconnectPause{1000};
    static constexpr std::chrono::milliseconds kMaxReconnectPause{30000};

    // Test builds shorten the heart-beat's period and scale the reconnect pauses; set before Start.
    struct Timing {
        std::chrono::milliseconds heartBeat = kHeartBeatEvery;
        double pauseScale = 1.0;
    };
    void SetTiming(const Timing& timing) { m_timing = timing; }

    // True once the room window has closed: the thread ends, or has ended.
    bool Stopped() const { return m_parts.queue.Stopped(); }

private:
    int EnterRoom();
    bool EnterFirstTable();
    void ShowDevices();
    void EnterOwnTable(int ownTableFlag);
    void HandleBatch();
    void ReportCoins();
    void Reconnect();
    void TellHeldLines();
    bool ReEnter(int attempt, int* error);
    void PurgeServerMessages();

    RoomWorkerParts m_parts;
    std::thread m_thread;
    std::vector<QueuedMessage> m_batch;
    int64_t m_lastReportedCoins = 0;
    std::wstring m_address;
    int m_port = 0;
    int m_failedAttempts = 0;  // since the room was last entered
    Timing m_timing;
};
