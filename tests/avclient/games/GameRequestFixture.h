#pragma once
// The scripted room service with the recording root panel, entered as a viewer, an anchor at
// its own table, a receptionist or a guest; the entry's own calls are over before a test begins.

#include "RoomRequestFixture.h"

#include "core/worker/PanelCommands.h"

#include "peer/OutFrame.h"

class GameRequestFixture : public RoomRequestFixture {
protected:
    enum class Role { Viewer, Anchor, Receptionist, Guest };

    void EnterAs(Role role, const std::function<void()>& script = {}) {
        if (role == Role::Anchor) {
            m_room.account = "anchor001";
            m_room.userType = 1;
        } else if (role == Role::Receptionist) {
            m_room.account = "recept01";
            m_room.userType = 2;
        }
        Enter(role == Role::Guest ? 1 : 0, script);
        // The entry's balance report comes after its last step.
        ASSERT_TRUE(m_rig.hall.log.WaitForCount(1));
        m_rig.panel.Clear();
    }

    // Posts `code` and, once the worker has taken it, a start of the odd/even dice answered with
    // a refusal: once that is sent, the first command is wholly handled.
    void PostAndSettle(uint32_t code, const std::string& body) {
        const size_t sent = Bodies(kqid::KQDSStartReq).size();
        Replies(kqid::KQDSStartReq, {ResultOnly(kqid::KQDSStartAck, 99)});
        m_rig.queue.PostCommand(code, body);
        m_rig.queue.PostCommand(PanelCommand::GameDSStart, "");
        ASSERT_TRUE(m_peer.WaitFor(kqid::KQDSStartReq, sent + 1).has_value());
    }

    // Pushes notifications in order.
    void Push(std::initializer_list<kqpeer::OutFrame> frames) {
        for (const kqpeer::OutFrame& frame : frames) ASSERT_TRUE(m_peer.Push(frame));
    }

    // Waits until the hall was told one more balance than `before`.
    bool WaitForHallReport(size_t before) { return m_rig.hall.log.WaitForCount(before + 1); }

    // How often the hall was told this balance.
    size_t HallReports(const std::string& balance) const {
        size_t count = 0;
        for (const std::string& entry : m_rig.hall.log.Entries()) count += entry == balance ? 1 : 0;
        return count;
    }

    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
};
