/*
 * Moves a viewer between tables on panel commands whose payloads are serialized PtInner messages.
 * A plain choice goes straight to SwitchToTable, while a VIP check finds the anchor's table and
 * asks the server for the room's status. Status 0 only shows the ticket terms on the panel; any
 * other status leads directly into Room_VIPAnchorEnter, which is also a command of its own. The
 * handlers share the anchor and prop maps in the client state, and the waiting notice they raise
 * is lowered again before they return.
 */
#include "core/session/AnchorSelection.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/state/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/RoomEntry.h"
#include "core/session/RoomTableGame.h"
#include "core/media/MediaClient.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

namespace {

// Anchors and receptionists stay at their own table.
bool WorksAtATable(const ClientState& state) { return state.userType == 1 || state.userType == 2; }

}  // namespace

// The methods here call this only for an anchor found in anchorMap, and follow it with EndSwitch.
// The game panel is hidden only when the state says a game is running.
void AnchorSelection::SwitchToTable(const std::string& anchorAccount) {
    m_media.StopVideoRecv();
    m_entry.Room_TableEnterReq(anchorAccount);
    m_c.panel.ShowRoom(0, ReceptionistFlag(m_c.state), m_c.state.gameRunning, m_c.state.gameType);
    if (m_c.state.gameRunning) {
        m_tableGame.ShowGamePanel(0);
    }
}

void AnchorSelection::EndSwitch() {
    m_c.panel.SetChatBanSeconds(0);
    m_c.panel.ClearVideo();
    m_c.panel.ShowRequestWaiting(0);
}

int AnchorSelection::Room_AnchorSelect(const std::string& payload) {
    if (WorksAtATable(m_c.state)) {
        return 0;
    }
    PtInner::AnchorSelect choice;
    if (!ParsedOrLogged(&choice, payload, L"KQAVClientDlg::Room_AnchorSelect", __LINE__)) {
        return 0;
    }
    // Tested before the notice goes up, because EndSwitch would otherwise clear the video of the
    // table the viewer is already at.
    if (choice.anchorname() == m_c.state.currentAnchor) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorSelect", __LINE__, L"重复切换同一个主播");
        return 0;
    }
    m_c.panel.ShowRequestWaiting(1);
    // An unknown anchor skips the switch but still reaches EndSwitch, which takes down the notice
    // raised above; the result is 1 either way.
    if (m_c.state.anchorMap.count(choice.anchorname()) != 0) {
        SwitchToTable(choice.anchorname());
    }
    EndSwitch();
    return 1;
}

int AnchorSelection::Room_AnchorVIPCheck(const std::string& payload) {
    if (WorksAtATable(m_c.state)) {
        return 0;
    }
    PtInner::VIPAnchorEnterCheck check;
    if (!ParsedOrLogged(&check, payload, L"KQAVClientDlg::Room_AnchorVIPCheck", __LINE__)) {
        return 0;
    }
    const auto found = m_c.state.anchorMap.find(check.anchorname());
    if (found == m_c.state.anchorMap.end()) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorVIPCheck", __LINE__, L"找不到次主播:%S",
                           check.anchorname().c_str());
        return 0;
    }
    // A copy, so the request does not depend on the map entry staying in place.
    const std::string tableSeq = found->second.tableSeq;
    m_c.panel.ShowRequestWaiting(1);
    // May move the viewer to the table before it returns. Its result is not passed on: the check
    // returns 1 once the request has been tried.
    Room_UserVIPStatusReq(m_c.state.account, check.anchorname(), tableSeq);
    m_c.panel.ShowRequestWaiting(0);
    return 1;
}

// Only the account and tableSeq go to the server; anchorAccount is kept for the panel and the
// entry that may follow. Returns 0 when the exchange fails, and 1 for any status.
int AnchorSelection::Room_UserVIPStatusReq(const std::string& account, const std::string& anchorAccount,
                                           const std::string& tableSeq) {
    KQAVRoomVIPRoomStatusReq request;
    request.set_username(account);
    request.set_tableseq(tableSeq);
    KQAVRoomVIPRoomStatusAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_UserVIPStatusReq", __LINE__, L"[请求]用户VIP房间状态",
                              L"请求用户VIP房间状态失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomVIPRoomStatusReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    const KQAVRoomVIPRoomStatusAck::VIPRoomInfo& info = reply.info();
    WriteLogLine(L"[应答]用户Vip房间状态");
    WriteLogLine(L"--Status:%d TicketID:%d Demands:%d Holding:%d", info.status(), info.ticket_id(),
                 info.ticket_demands(), info.ticket_holding());
    // The count the server reports is passed on before the status is judged, so it is taken over
    // on both branches.
    TakeHeldCount(m_c.state.propMap, info.ticket_id(), info.ticket_holding());
    m_c.panel.SetPropCount(info.ticket_id(), info.ticket_holding());
    if (info.status() == 0) {
        m_c.panel.SetVIPRoomStatus(anchorAccount, info.ticket_id(), info.ticket_holding(), info.ticket_demands());
        return 1;
    }
    PtInner::VIPAnchorEnter enter;
    enter.set_anchorname(anchorAccount);
    enter.set_ticketcostid(info.ticket_id());
    // A cost of 0 fails the test for a positive cost in Room_VIPAnchorEnter, so entering this way
    // deducts no ticket.
    enter.set_ticketcostnum(0);
    std::string bytes;
    // Packed into bytes because the entry takes the same payload as the panel's command, and so
    // runs the same checks.
    if (enter.SerializeToString(&bytes)) {
        Room_VIPAnchorEnter(bytes);
    }
    return 1;
}

int AnchorSelection::Room_VIPAnchorEnter(const std::string& payload) {
    if (WorksAtATable(m_c.state)) {
        return 0;
    }
    PtInner::VIPAnchorEnter enter;
    if (!ParsedOrLogged(&enter, payload, L"KQAVClientDlg::Room_VIPAnchorEnter", __LINE__)) {
        return 0;
    }
    m_c.panel.ShowRequestWaiting(1);
    if (m_c.state.anchorMap.count(enter.anchorname()) != 0) {
        SwitchToTable(enter.anchorname());
        // Looked up only after the switch, so the iterator cannot be left stale by it. With 5 held
        // and a cost of 2, the panel gets 3; with 1 held, the count stays at 1, so it never drops
        // below zero.
        const auto ticket = m_c.state.propMap.find(enter.ticketcostid());
        if (ticket != m_c.state.propMap.end() && enter.ticketcostnum() > 0 &&
            ticket->second.heldCount >= enter.ticketcostnum()) {
            ticket->second.heldCount -= enter.ticketcostnum();
            m_c.panel.SetPropCount(enter.ticketcostid(), ticket->second.heldCount);
            WriteLogLine(L"首次进入此VIP房间，需要消耗VIP门票%d张", enter.ticketcostnum());
        }
    }
    EndSwitch();
    return 1;
}

// The handlers call back into this object, so it must live as long as the dispatch may run them.
void AnchorSelection::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::AnchorSelect, Calls(this, &AnchorSelection::Room_AnchorSelect));
    dispatch.Set(PanelCommand::VIPEnter, Calls(this, &AnchorSelection::Room_VIPAnchorEnter));
    dispatch.Set(PanelCommand::VIPCheck, Calls(this, &AnchorSelection::Room_AnchorVIPCheck));
}
