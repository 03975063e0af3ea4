#pragma once
// The headless room window with the real root panel against the scripted room on loopback, for
// tests of what the panels post and what the peer's replies and notifications show. A test serves
// the room on `peer_` (and fills `room_`) and then opens the window with StartClient. Its programs
// define KQ_PRODUCT_BIN, the product folder whose resources and fonts the panels draw with.
#include "core/session/ClientState.h"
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
        if (client_) DestroyWindow(client_->Handle());
    }

    // Opens the window as `room_.account` at anchor001's table of the served room and waits for
    // `heartBeats` heart-beats of the worker.
    void StartClient(size_t heartBeats) {
        std::filesystem::create_directory_symlink(KQ_PRODUCT_BIN "/Resources", folder_.Path() / "Resources");
        setenv("FONTCONFIG_FILE", KQ_PRODUCT_BIN "/fonts.conf", 1);
        state_.developer = 1;
        state_.account = room_.account;
        state_.roomServerAddress = L"127.0.0.1";
        state_.roomServerPort = peer_.Port();
        state_.visitAnchor = "anchor001";
        client_ = std::make_unique<KQAVClientDlg>(KQAVClientDlg::Environment{
            state_, panel_, panel_, media_, folder_.Wide(), L"KQAVClient", nullptr, [](int) {}});
        ASSERT_NE(nullptr, client_->Create(0, 0, 1024, 738));
        ASSERT_TRUE(PumpUntil([&] { return Count(kqid::KQAVRoomHeartBeatReq) >= heartBeats; }));
    }

    // Pumps the window until `done` holds under the render lock.
    bool Until(const std::function<bool()>& done) {
        return PumpUntil([&] {
            Kite2DRenderLock lock(&panel_);
            return done();
        });
    }
    template <class F>
    void Locked(F&& work) {
        Kite2DRenderLock lock(&panel_);
        work();
    }

    size_t Count(uint32_t request) {
        size_t n = 0;
        for (uint32_t received : ReceivedIds(peer_)) n += received == request ? 1 : 0;
        return n;
    }
    // The nth request of that id, once the worker has sent it; the window keeps running meanwhile,
    // as the worker may need it on the way.
    template <class Message>
    Message Received(uint32_t request, size_t nth = 1) {
        Message message;
        EXPECT_TRUE(PumpUntil([&] { return Count(request) >= nth; })) << std::hex << request;
        std::optional<kqpeer::Frame> frame = peer_.WaitFor(request, nth, std::chrono::milliseconds(1));
        EXPECT_TRUE(frame.has_value()) << std::hex << request;
        if (frame) {
            EXPECT_TRUE(message.ParseFromString(frame->body));
        }
        return message;
    }

    kqpeer::FramePeer peer_;
    CannedRoom room_;
    TempFolder folder_;
    ClientState state_;
    AVClientMainDlg panel_;
    SilentMediaLibrary media_;
    std::unique_ptr<KQAVClientDlg> client_;
};
