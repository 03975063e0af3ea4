#pragma once
// A member (or guest) at the first anchor's table of the canned room with the worker running, a log file of its own,
// and scripted replies for the requests a test sends: every request of an id gets the next of its reply bodies (the
// last one repeats).

#include "RoomClientRig.h"
#include "RoomService.h"

#include "core/state/TextValues.h"

#include "common/LogWriter.h"
#include "kqprotocol/MessageIds.h"

#include "peer/FramePeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class RoomRequestFixture : public testing::Test {
protected:
    void SetUp() override {
        m_logPath = (m_logFolder.Path() / "room.log").string();
        OpenLogFile(m_logPath.c_str());
    }

    // `script` may replace the canned room's answers before the client starts.
    // Without `atTable` the client stays in the room's entry and the test waits for what it needs.
    void Enter(int guest = 0, const std::function<void()>& script = {}, bool atTable = true) {
        ServeCannedRoom(m_peer, m_room);
        if (script) {
            script();
        }
        m_rig.StartUp(m_peer.Port(), guest ? "guest001" : m_room.account, guest, atTable ? "anchor001" : "");
        m_rig.Worker().Start();
        if (atTable) {
            ASSERT_TRUE(m_rig.panel.WaitFor("ShowRoom"));
        }
    }

    // Scripts the replies to the requests of `requestId`, in order.
    void Replies(uint32_t requestId, std::vector<std::string> bodies) {
        auto script = std::make_shared<std::vector<std::string>>(std::move(bodies));
        auto next = std::make_shared<size_t>(0);
        m_peer.On(requestId, [requestId, script, next](kqpeer::PeerConnection& connection, const kqpeer::Frame&) {
            const size_t index = std::min(*next, script->size() - 1);
            ++*next;
            connection.Send(kqpeer::OutFrame::ReplyTo(requestId, (*script)[index]));
        });
    }

    // The frames of that id the peer received, in order.
    std::vector<std::string> Bodies(uint32_t id) const {
        std::vector<std::string> bodies;
        for (const auto& received : m_peer.Frames()) {
            if (received.frame.id == id) {
                bodies.push_back(received.frame.body);
            }
        }
        return bodies;
    }

    // The panel calls of those names so far, each as "Name(args)", in order.
    std::vector<std::string> CallsOf(const std::set<std::string>& names) const {
        std::vector<std::string> calls;
        for (const PanelCall& call : m_rig.panel.Calls()) {
            if (names.count(call.name) != 0) {
                calls.push_back(call.name + "(" + call.args + ")");
            }
        }
        return calls;
    }

    // The log so far as UTF-8 (it is written as UTF-16LE).
    std::string Log() const {
        std::ifstream in(m_logPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::wstring wide;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        return Utf8FromWide(wide);
    }

    TempFolder m_logFolder;
    std::string m_logPath;
    kqpeer::FramePeer m_peer;
    CannedRoom m_room;
    RoomClientRig m_rig;
};
