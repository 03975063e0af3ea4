#pragma once
// The worker thread: connects, enters the room and a table, then loops on the queue, handing
// panel commands and server messages to the two dispatchers, reporting the coin balance, keeping
// the heart-beat and reconnecting after a lost connection.

#include "core/worker/RoomQueue.h"

#include <atomic>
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
    static constexpr int kTickMs = 5;
    static constexpr int kHeartBeatEveryMs = 10000;
    // Failed reconnect attempts shown as such before the disconnected notice replaces them.
    static constexpr int kAttemptsBeforeNotice = 10;

    explicit RoomWorker(const RoomWorkerParts& parts);
    ~RoomWorker();
    RoomWorker(const RoomWorker&) = delete;
    RoomWorker& operator=(const RoomWorker&) = delete;

    void Start();
    // Ends the thread: the queue stops every wait and pause; a request under way ends with its
    // reply or its time-out. The program never calls it: the process ends with the window.
    void Stop();

    // -1 when the room entry failed, 0 when the loop ended.
    int ThreadWorkProc();

    // Passes of the loop so far.
    uint64_t Passes() const { return passes_; }

    // Pause after `attempt` failed reconnect attempts in a row (from 1): one second, half as long
    // again for each further failure, held at kMaxReconnectPause.
    static std::chrono::milliseconds ReconnectPause(int attempt);
    static constexpr std::chrono::milliseconds kFirstReconnectPause{1000};
    static constexpr std::chrono::milliseconds kMaxReconnectPause{30000};

    // Test builds shorten the loop's wait (down to 0: one pass right after another) and the pauses.
    void SetLoopWait(std::chrono::milliseconds wait) { loopWait_ = wait; }
    void SetPauseScale(double scale) { pauseScale_ = scale; }

private:
    int EnterRoom();
    bool EnterFirstTable();
    void EnterOwnTable(int ownTableFlag);
    void HandleBatch();
    void Tick(int elapsedMs);
    void Reconnect();
    bool ReEnter(int attempt, int* error);
    void PurgeServerMessages();

    RoomWorkerParts parts_;
    std::thread thread_;
    std::vector<QueuedMessage> batch_;
    int64_t lastReportedCoins_ = 0;
    std::wstring address_;
    int port_ = 0;
    int failedAttempts_ = 0;  // since the room was last entered
    std::atomic<uint64_t> passes_{0};
    std::chrono::milliseconds loopWait_{kTickMs};
    double pauseScale_ = 1.0;
};
