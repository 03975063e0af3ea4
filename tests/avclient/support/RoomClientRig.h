#pragma once
// The room client's core wired as the room window wires it, with a recording root panel (or a
// real one the test passes) and fakes for the media library, the downloader and the hall, pointed
// at a scripted room service.

#include "core/state/ClientState.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/NotificationDispatch.h"
#include "core/net/RoomNetHandlers.h"
#include "core/worker/RoomQueue.h"
#include "core/session/RoomSession.h"
#include "core/app/RoomWorker.h"
#include "core/app/UserSettings.h"
#include "core/net/WndNetClient.h"
#include "core/games/MiniGames.h"

#include "Fakes.h"
#include "RecordingPanel.h"
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <memory>

class RoomClientRig {
public:
    explicit RoomClientRig(RootPanel* real = nullptr) : root(real ? *real : panel) {
        net.SetReplyTimeout(5000);
        session.RegisterNotifications(notifications);
        session.RegisterCommands(commands);
        games.Register(commands, notifications);
        state.roomServerAddress = L"127.0.0.1";
        // No test starts a browser; a test of the web links puts its own recorder here.
        session.Links().SetOpener([](const std::wstring&) {});
    }
    ~RoomClientRig() {
        if (worker) {
            worker->Stop();
        }
        net.NetClose();
    }

    // Sets up a member (or guest) start-up against the room service on `port`.
    void StartUp(uint16_t port, const std::string& account, int guest = 0, const std::string& visitAnchor = "") {
        state.roomServerPort = port;
        state.account = account;
        state.certificate = std::string("CERT\0\x01", 6);
        state.guest = guest;
        state.visitAnchor = visitAnchor;
        if (guest) {
            state.nickname = L"游客甲";
        }
    }

    // Runs the client's clock at `scale`: its reply and connect waits, its reconnect pauses and its
    // heart-beat period shrink alike, so that minutes of the client's time pass in seconds with
    // the product's proportions. Before the worker starts.
    void RunClockAt(double scale) {
        net.SetReplyTimeout(static_cast<uint32_t>(WndNetClient::kDefaultReplyTimeoutMs * scale));
        net.SetConnectTimeout(static_cast<uint32_t>(WndNetClient::kConnectTimeoutMs * scale));
        Worker().SetTiming(
            {std::chrono::duration_cast<std::chrono::milliseconds>(RoomWorker::kHeartBeatEvery * scale), scale});
    }

    RoomWorker& Worker() {
        if (!worker) {
            worker = std::make_unique<RoomWorker>(
                RoomWorkerParts{state, root, session, queue, media, pictures, hall, settings, commands, notifications});
        }
        return *worker;
    }

    ClientState state;
    RecordingPanel panel;
    RootPanel& root;  // what the core reaches: the recording panel unless the test gave another
    FakeMedia media{state};
    FakePictures pictures;
    FakeHall hall{state};
    RoomQueue queue;
    std::atomic<int> jackpotErrors{0};
    RoomNetHandlers handlers{queue, root, [this] { ++jackpotErrors; }};
    WndNetClient net;
    RoomSession session{state, root, net, &handlers, pictures, media};
    MiniGames games{state, root, net, pictures, session};
    TempFolder folder;
    UserSettings settings{folder.Wide(), L"KQAVClient"};
    CommandDispatch commands;
    NotificationDispatch notifications;
    std::unique_ptr<RoomWorker> worker;
};
