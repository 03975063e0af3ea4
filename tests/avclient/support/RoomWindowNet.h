#pragma once
// The headless room window with the real root panel against the scripted room on loopback, for
// tests of what the panels post and what the peer's replies and notifications show. A test serves
// the room on `m_peer` (and fills `m_room`) and then opens the window with StartClient. Its programs
// define KQ_PRODUCT_BIN, the product folder whose resources and fonts the panels draw with.
#include "core/app/RoomWorker.h"
#include "core/state/ClientState.h"
#include "core/window/KQAVClientDlg.h"
#include "ui/AVClientMainDlg.h"

#include "Fakes.h"
#include "RoomService.h"
#include "TempFolder.h"
#include "WindowPump.h"

#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class RoomWindowNet : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_client) DestroyWindow(m_client->Handle());
    }

    // Opens the window as `m_room.account` at anchor001's table of the served room and waits for
    // `heartBeats` heart-beats of the worker.
    void StartClient(size_t heartBeats) {
        std::filesystem::create_directory_symlink(KQ_PRODUCT_BIN "/Resources", m_folder.Path() / "Resources");
        setenv("FONTCONFIG_FILE", KQ_PRODUCT_BIN "/fonts.conf", 1);
        m_state.developer = 1;
        m_state.account = m_room.account;
        m_state.roomServerAddress = L"127.0.0.1";
        m_state.roomServerPort = m_peer.Port();
        m_state.visitAnchor = "anchor001";
        m_client = std::make_unique<KQAVClientDlg>(KQAVClientDlg::Environment{
            m_state, m_panel, m_panel, m_media, m_folder.Wide(), L"KQAVClient", nullptr, [](int) {}});
        m_client->Worker().SetTiming(m_workerTiming);
        ASSERT_NE(nullptr, m_client->Create(0, 0, 1024, 738));
        ASSERT_TRUE(PumpUntil([&] { return Count(kqid::KQAVRoomHeartBeatReq) >= heartBeats; }));
    }

    // Pumps the window until `done` holds under the render lock.
    bool Until(const std::function<bool()>& done) {
        return PumpUntil([&] {
            Kite2DRenderLock lock(&m_panel);
            return done();
        });
    }
    template <class F>
    void Locked(F&& work) {
        Kite2DRenderLock lock(&m_panel);
        work();
    }

    size_t Count(uint32_t request) {
        size_t n = 0;
        for (uint32_t received : ReceivedIds(m_peer)) n += received == request ? 1 : 0;
        return n;
    }
    // The nth request of that id, once the worker has sent it; the window keeps running meanwhile,
    // as the worker may need it on the way.
    template <class Message>
    Message Received(uint32_t request, size_t nth = 1) {
        Message message;
        EXPECT_TRUE(PumpUntil([&] { return Count(request) >= nth; })) << std::hex << request;
        std::optional<kqpeer::Frame> frame = m_peer.WaitFor(request, nth, std::chrono::milliseconds(1));
        EXPECT_TRUE(frame.has_value()) << std::hex << request;
        if (frame) {
            EXPECT_TRUE(message.ParseFromString(frame->body));
        }
        return message;
    }

    kqpeer::FramePeer m_peer;
    CannedRoom m_room;
    // The worker's heart-beat and reconnect pauses, as a test shortens them before StartClient.
    RoomWorker::Timing m_workerTiming;
    TempFolder m_folder;
    ClientState m_state;
    AVClientMainDlg m_panel;
    SilentMediaLibrary m_media;
    std::unique_ptr<KQAVClientDlg> m_client;
};
