// A viewer moving to another anchor's table: the plain choice, and the VIP room's check, status
// and entry with its tickets.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/HeldCount.h"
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

void RoomSession::SwitchToTable(const std::string& anchorAccount) {
    media_.StopVideoRecv();
    Room_TableEnterReq(anchorAccount);
    panel_.ShowRoom(0, ReceptionistFlag(state_), state_.gameRunning, state_.gameType);
    if (state_.gameRunning) {
        ShowGamePanel(0);
    }
}

void RoomSession::EndSwitch() {
    panel_.SetChatBanSeconds(0);
    panel_.ClearVideo();
    panel_.ShowRequestWaiting(0);
}

int RoomSession::Room_AnchorSelect(const std::string& payload) {
    if (WorksAtATable(state_)) {
        return 0;
    }
    PtInner::AnchorSelect choice;
    if (!ParsedOrLogged(&choice, payload, L"KQAVClientDlg::Room_AnchorSelect", __LINE__)) {
        return 0;
    }
    if (choice.anchorname() == state_.currentAnchor) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorSelect", __LINE__, L"重复切换同一个主播");
        return 0;
    }
    panel_.ShowRequestWaiting(1);
    if (state_.anchorMap.count(choice.anchorname()) != 0) {
        SwitchToTable(choice.anchorname());
    }
    EndSwitch();
    return 1;
}

int RoomSession::Room_AnchorVIPCheck(const std::string& payload) {
    if (WorksAtATable(state_)) {
        return 0;
    }
    PtInner::VIPAnchorEnterCheck check;
    if (!ParsedOrLogged(&check, payload, L"KQAVClientDlg::Room_AnchorVIPCheck", __LINE__)) {
        return 0;
    }
    const auto found = state_.anchorMap.find(check.anchorname());
    if (found == state_.anchorMap.end()) {
        WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorVIPCheck", __LINE__, L"找不到次主播:%S",
                           check.anchorname().c_str());
        return 0;
    }
    const std::string tableSeq = found->second.tableSeq;
    panel_.ShowRequestWaiting(1);
    Room_UserVIPStatusReq(state_.account, check.anchorname(), tableSeq);
    panel_.ShowRequestWaiting(0);
    return 1;
}

int RoomSession::Room_UserVIPStatusReq(const std::string& account, const std::string& anchorAccount,
                                       const std::string& tableSeq) {
    KQAVRoomVIPRoomStatusReq request;
    request.set_username(account);
    request.set_tableseq(tableSeq);
    KQAVRoomVIPRoomStatusAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_UserVIPStatusReq", __LINE__, L"[请求]用户VIP房间状态",
                              L"请求用户VIP房间状态失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomVIPRoomStatusReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    const KQAVRoomVIPRoomStatusAck::VIPRoomInfo& info = reply.info();
    WriteLogLine(L"[应答]用户Vip房间状态");
    WriteLogLine(L"--Status:%d TicketID:%d Demands:%d Holding:%d", info.status(), info.ticket_id(),
                 info.ticket_demands(), info.ticket_holding());
    TakeHeldCount(state_.propMap, info.ticket_id(), info.ticket_holding());
    panel_.SetPropCount(info.ticket_id(), info.ticket_holding());
    if (info.status() == 0) {
        panel_.SetVIPRoomStatus(anchorAccount, info.ticket_id(), info.ticket_holding(), info.ticket_demands());
        return 1;
    }
    PtInner::VIPAnchorEnter enter;
    enter.set_anchorname(anchorAccount);
    enter.set_ticketcostid(info.ticket_id());
    enter.set_ticketcostnum(0);
    std::string bytes;
    if (enter.SerializeToString(&bytes)) {
        Room_VIPAnchorEnter(bytes);
    }
    return 1;
}

int RoomSession::Room_VIPAnchorEnter(const std::string& payload) {
    if (WorksAtATable(state_)) {
        return 0;
    }
    PtInner::VIPAnchorEnter enter;
    if (!ParsedOrLogged(&enter, payload, L"KQAVClientDlg::Room_VIPAnchorEnter", __LINE__)) {
        return 0;
    }
    panel_.ShowRequestWaiting(1);
    if (state_.anchorMap.count(enter.anchorname()) != 0) {
        SwitchToTable(enter.anchorname());
        const auto ticket = state_.propMap.find(enter.ticketcostid());
        if (ticket != state_.propMap.end() && enter.ticketcostnum() > 0 &&
            ticket->second.heldCount >= enter.ticketcostnum()) {
            ticket->second.heldCount -= enter.ticketcostnum();
            panel_.SetPropCount(enter.ticketcostid(), ticket->second.heldCount);
            WriteLogLine(L"首次进入此VIP房间，需要消耗VIP门票%d张", enter.ticketcostnum());
        }
    }
    EndSwitch();
    return 1;
}
