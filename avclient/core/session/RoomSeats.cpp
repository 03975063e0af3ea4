/*
 * Keeps the table's paid seats current on the panel and lets the user take a seat over from its
 * holder. Room_PayTableStatReq loads all seats at once, and the notifications then change single
 * seats as they are lit, grabbed, taken over or left. Whether the own user is seated is stored in
 * the panel and not here, and ownership is decided by comparing nicknames with the client state.
 * Seat numbers from the server are checked against kPaySeats before they reach the panel. Avatars
 * go through ApplyPaySeatAvatar, which uses the local file for the own user and the picture queue
 * for everyone else.
 */
#include "core/session/RoomSeats.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/session/PictureQueue.h"
#include "core/state/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/NoticeParse.h"
#include "core/state/PropDictEntry.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

namespace {

// Seat states the notification handlers pass to SetPaySeat; the full status reply passes on the
// server's own value instead.
constexpr int kSeatHeld = 1;
constexpr int kSeatFree = 0;

}  // namespace

// Replaces the whole seat display with the server's list. The panel is cleared only after an Ok
// reply, so a failed request leaves the old display standing.
int RoomSeats::Room_PayTableStatReq(const std::string&) {
    KQAVRoomSofaStatExReq request;
    // Setting the field marks it as present, so it is sent even though its value is zero.
    request.set_rev(0);
    KQAVRoomSofaStatExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_PayTableStatReq", __LINE__, L"[请求]新沙发状态",
                              L"[请求]抢沙发状态失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomSofaStatExReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]新沙发状态");
    m_c.panel.ClearPayTables();
    m_c.panel.SetSelfSeated(0);
    // The reply's entries carry no number that is read here; a seat's number is its position in
    // the list, starting at 0.
    int seat = 0;
    for (const KQAVRoomSofaStatExAck::SofaInfo& info : reply.info()) {
        const std::wstring nickname = WideFromUtf8(info.nickname());
        WriteLogLine(L"--Index:%d State:%d Type:%d LeftTime:%d KickCoin:%d NN:%s", seat, info.stat(), info.type(),
                     info.lefttime(), info.cost_coins(), nickname.c_str());
        // Entries beyond the last seat are logged but not shown, and no picture is requested for
        // them.
        if (IndexInRange(seat, kPaySeats, L"KQAVClientDlg::Room_PayTableStatReq", __LINE__, L"seat")) {
            m_c.panel.SetPaySeat(seat, info.stat(), info.lefttime(), info.cost_coins(), nickname);
            ApplyPaySeatAvatar(seat, nickname, info.avatar());
        }
        // Counted outside the range check, so that the number always matches the entry's position.
        ++seat;
    }
    return 1;
}

// Puts a picture on a seat. The own user's file is already at hand and is set directly. For others
// a task is queued with the seat number as its key, so seat 2 is queued as the text 2. Someone
// else's empty avatar changes nothing.
void RoomSeats::ApplyPaySeatAvatar(int seat, const std::wstring& nickname, const std::string& avatarUtf8) {
    if (nickname == m_c.state.nickname) {
        m_c.panel.SetPaySeatAvatar(seat, m_c.state.selfAvatarFile);
    } else if (!avatarUtf8.empty()) {
        m_c.pictures.AddTask(kPicturePaySeat, std::to_wstring(seat), WideFromUtf8(avatarUtf8));
    }
}

// Asks the server to take a seat over at the given price. The reply updates only the balance here;
// the new holder is drawn by Room_PayTableKickNtf. Returns 0 for a bad payload or a failed
// exchange, and 1 for success, a refusal or a stopped guest.
int RoomSeats::Room_PayTableKickReq(const std::string& payload) {
    if (m_c.StopsGuest()) {
        return 1;
    }
    PtInner::PaySeatKick kick;
    if (!ParsedOrLogged(&kick, payload, L"KQAVClientDlg::Room_PayTableKickReq", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[请求]新沙发踢人:%d Val:%d", kick.index(), kick.value());
    KQAVRoomSofaKickoffExReq request;
    request.set_index(kick.index());
    // The price arrives signed and the request field is unsigned. The cast does not check the
    // sign, so a negative value would become a very large one.
    request.set_cost_coins(static_cast<uint32_t>(kick.value()));
    KQAVRoomSofaKickoffExAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_PayTableKickReq", __LINE__, L"", L"[应答]新沙发踢人失败 Ret:%d"};
    texts.examineSend = false;
    texts.refusalTagged = false;
    // Failed and Refused are told apart here, because they give the caller different results.
    switch (m_c.exchange.Run(kqid::KQAVRoomSofaKickoffExReq, request, &reply, texts)) {
    case ExchangeStatus::Failed: return 0;
    case ExchangeStatus::Refused: return 1;  // a refused take-over is the server's answer, not a failure
    case ExchangeStatus::Ok: break;
    }
    WriteLogLine(L"[应答]新沙发踢人成功");
    WriteLogLine(L"--剩余金币:%I64d", reply.leftcoins());
    // A balance the server left out is not a zero balance.
    if (reply.has_leftcoins()) {
        m_c.state.coins = reply.leftcoins();
    }
    return 1;
}

// One notice can light several seats. A number out of range is skipped and the remaining ones are
// still lit.
int RoomSeats::Room_PayTableLightenNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableLightenNtf";
    return HandleParsed<KQAVRoomSofaOpenExNtf>(
        body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            WriteLogLine(L"[通知]新沙发点亮");
            for (const int32_t seat : notice.index()) {
                WriteLogLine(L"Index:%d", seat);
                if (IndexInRange(seat, kPaySeats, operation, __LINE__, L"seat")) {
                    m_c.panel.LightenPaySeat(seat);
                }
            }
        });
}

int RoomSeats::Room_PayTableGrabNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableGrabNtf";
    return HandleParsed<KQAVRoomSofaGrabExNtf>(
        body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            const std::wstring nickname = WideFromUtf8(notice.nickname());
            WriteLogLine(L"[通知]新沙发被抢 Index:%d NN:%s LeftTime:%d", notice.index(), nickname.c_str(),
                         notice.lefttime());
            if (!IndexInRange(notice.index(), kPaySeats, operation, __LINE__, L"seat")) {
                return;
            }
            // Marks the own user as seated only after the seat number has passed the check, so a
            // bad notice cannot change the flag.
            if (nickname == m_c.state.nickname) {
                m_c.panel.SetSelfSeated(1);
            }
            // The grab notice is not asked for a take-over price, so 0 is shown until a later
            // notice or status reply sets one.
            m_c.panel.SetPaySeat(notice.index(), kSeatHeld, notice.lefttime(), 0, nickname);
            ApplyPaySeatAvatar(notice.index(), nickname, notice.avatar());
        });
}

// Shows that a seat changed hands. In this message dst is the new holder and src the one who lost
// the seat, and the log prints them in that order around the arrow.
int RoomSeats::Room_PayTableKickNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableKickNtf";
    return HandleParsed<KQAVRoomSofaKickoffExNtf>(
        body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            const std::wstring holder = WideFromUtf8(notice.dst_nickname());
            const std::wstring displaced = WideFromUtf8(notice.src_nickname());
            WriteLogLine(L"[通知]新沙发被踢 Index:%d LeftTime:%d KickCoin:%d %s->%s", notice.index(), notice.lefttime(),
                         notice.cost_coins(), holder.c_str(), displaced.c_str());
            if (!IndexInRange(notice.index(), kPaySeats, operation, __LINE__, L"seat")) {
                return;
            }
            // Without a displaced user there is no take-over to tell in the chat, but the seat is
            // still redrawn below.
            if (!displaced.empty()) {
                m_c.panel.AddChatSeatKick(holder, displaced);
            }
            // The displaced user is handled before the new holder. If both names are the own one,
            // the flag goes to 0 and then to 1 and ends as seated, which is right because the user
            // still holds the seat; the reverse order would end at 0.
            if (displaced == m_c.state.nickname) {
                m_c.panel.SetSelfSeated(0);
            }
            if (holder == m_c.state.nickname) {
                m_c.panel.SetSelfSeated(1);
            }
            m_c.panel.SetPaySeat(notice.index(), kSeatHeld, notice.lefttime(), notice.cost_coins(), holder);
            ApplyPaySeatAvatar(notice.index(), holder, notice.avatar());
        });
}

// Frees a seat that its holder has left. The price from the notice is still passed on, as a free
// seat keeps a cost on display.
int RoomSeats::Room_PayTableLeaveNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableLeaveNtf";
    return HandleParsed<KQAVRoomSofaLeaveExNtf>(
        body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            const std::wstring nickname = WideFromUtf8(notice.nickname());
            const bool own = nickname == m_c.state.nickname;
            // Starts at 0, so the value is defined even if the call below does not write it.
            int seated = 0;
            m_c.panel.GetSelfSeated(&seated);
            // Applies to the own user only; other users' departures are processed whatever the
            // flag says.
            if (!seated && own) {
                return;  // the own user holds no seat to leave
            }
            WriteLogLine(L"[通知]新沙发离开NName:%s Index:%d KickCoin:%d", nickname.c_str(), notice.index(),
                         notice.cost_coins());
            if (!IndexInRange(notice.index(), kPaySeats, operation, __LINE__, L"seat")) {
                return;
            }
            if (own) {
                m_c.panel.SetSelfSeated(0);
            }
            m_c.panel.SetPaySeat(notice.index(), kSeatFree, 0, notice.cost_coins(), nickname);
        });
}

// Applies the own user's earnings from a seat: balance, chat line, level and the count of one kind
// of goods. The balance and the goods count are totals from the server, while the incre fields
// hold only the gain and are used for display.
int RoomSeats::Room_PayTableIncomeNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableIncomeNtf";
    return HandleParsed<KQAVRoomSofaIncomeExNtf>(
        body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            WriteLogLine(L"[通知]新沙发上的收益");
            // Stored before logging, because the next line prints the balance from the state.
            m_c.state.coins = notice.total_coins();
            WriteLogLine(L"--CurCoin:%I64d IncCoin:%d IncContri:%d Level:%d NextVal:%I64d NextNeed:%I64d",
                         m_c.state.coins, notice.incre_coins(), notice.incre_contri(), notice.level(),
                         notice.next_level_value(), notice.next_level_need());
            WriteLogLine(L"--IncreRQ:%d TotalRQ:%I64d", notice.incre_rq(), notice.total_rq());
            // The chat line names the user as 自己, meaning oneself; the notice's earnings are
            // booked to the own balance, so no nickname is looked up.
            m_c.panel.AddChatSeatIncome(L"自己", notice.incre_coins(), notice.incre_contri(), notice.incre_rq());
            m_c.panel.SetSelfLevel(notice.level(), notice.next_level_value(), notice.next_level_need());
            // Records the new total in propMap first and then gives the panel both the gain and
            // the total, so that the stored count and the shown one agree.
            TakeHeldCount(m_c.state.propMap, kGoodsIdTimedGift, notice.total_rq());
            m_c.panel.SetPropState(kGoodsIdTimedGift, notice.incre_rq(), notice.total_rq(), 1);
        });
}

void RoomSeats::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::PaySeatKick, Calls(this, &RoomSeats::Room_PayTableKickReq));
}

// The handlers take raw bytes and choose the message type themselves, so each id must stay with
// its own handler.
void RoomSeats::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomSofaOpenExNtf, Calls(this, &RoomSeats::Room_PayTableLightenNtf));
    dispatch.Set(kqid::KQAVRoomSofaGrabExNtf, Calls(this, &RoomSeats::Room_PayTableGrabNtf));
    dispatch.Set(kqid::KQAVRoomSofaKickoffExNtf, Calls(this, &RoomSeats::Room_PayTableKickNtf));
    dispatch.Set(kqid::KQAVRoomSofaLeaveExNtf, Calls(this, &RoomSeats::Room_PayTableLeaveNtf));
    dispatch.Set(kqid::KQAVRoomSofaIncomeExNtf, Calls(this, &RoomSeats::Room_PayTableIncomeNtf));
}
