// The table's five pay seats: taking one over for a price, and the notifications that light,
// take, hand over and leave seats and bring the own income from one.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/NoticeParse.h"
#include "core/session/PropDictEntry.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/session/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

namespace {

constexpr int kSeatHeld = 1;
constexpr int kSeatFree = 0;

}  // namespace

int RoomSession::Room_PayTableKickReq(const std::string& payload) {
    if (StopsGuest()) {
        return 1;
    }
    PtInner::PaySeatKick kick;
    if (!ParsedOrLogged(&kick, payload, L"KQAVClientDlg::Room_PayTableKickReq", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[请求]新沙发踢人:%d Val:%d", kick.index(), kick.value());
    KQAVRoomSofaKickoffExReq request;
    request.set_index(kick.index());
    request.set_cost_coins(static_cast<uint32_t>(kick.value()));
    KQAVRoomSofaKickoffExAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_PayTableKickReq", __LINE__, L"", L"[应答]新沙发踢人失败 Ret:%d"};
    texts.examineSend = false;
    texts.refusalTagged = false;
    switch (exchange_.Run(kqid::KQAVRoomSofaKickoffExReq, request, &reply, texts)) {
        case ExchangeStatus::Failed:
            return 0;
        case ExchangeStatus::Refused:
            return 1;  // a refused take-over is the server's answer, not a failure
        case ExchangeStatus::Ok:
            break;
    }
    WriteLogLine(L"[应答]新沙发踢人成功");
    WriteLogLine(L"--剩余金币:%I64d", reply.leftcoins());
    // A balance the server left out is not a zero balance.
    if (reply.has_leftcoins()) {
        state_.coins = reply.leftcoins();
    }
    return 1;
}

int RoomSession::Room_PayTableLightenNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableLightenNtf";
    return HandleParsed<KQAVRoomSofaOpenExNtf>(body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
        WriteLogLine(L"[通知]新沙发点亮");
        for (const int32_t seat : notice.index()) {
            WriteLogLine(L"Index:%d", seat);
            if (IndexInRange(seat, kPaySeats, operation, __LINE__, L"seat")) {
                panel_.LightenPaySeat(seat);
            }
        }
    });
}

int RoomSession::Room_PayTableGrabNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableGrabNtf";
    return HandleParsed<KQAVRoomSofaGrabExNtf>(body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
        const std::wstring nickname = WideFromUtf8(notice.nickname());
        WriteLogLine(L"[通知]新沙发被抢 Index:%d NN:%s LeftTime:%d", notice.index(), nickname.c_str(),
                     notice.lefttime());
        if (!IndexInRange(notice.index(), kPaySeats, operation, __LINE__, L"seat")) {
            return;
        }
        if (nickname == state_.nickname) {
            panel_.SetSelfSeated(1);
        }
        panel_.SetPaySeat(notice.index(), kSeatHeld, notice.lefttime(), 0, nickname);
        ApplyPaySeatAvatar(notice.index(), nickname, notice.avatar());
    });
}

int RoomSession::Room_PayTableKickNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableKickNtf";
    return HandleParsed<KQAVRoomSofaKickoffExNtf>(body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
        const std::wstring holder = WideFromUtf8(notice.dst_nickname());
        const std::wstring displaced = WideFromUtf8(notice.src_nickname());
        WriteLogLine(L"[通知]新沙发被踢 Index:%d LeftTime:%d KickCoin:%d %s->%s", notice.index(), notice.lefttime(),
                     notice.cost_coins(), holder.c_str(), displaced.c_str());
        if (!IndexInRange(notice.index(), kPaySeats, operation, __LINE__, L"seat")) {
            return;
        }
        if (!displaced.empty()) {
            panel_.AddChatSeatKick(holder, displaced);
        }
        if (displaced == state_.nickname) {
            panel_.SetSelfSeated(0);
        }
        if (holder == state_.nickname) {
            panel_.SetSelfSeated(1);
        }
        panel_.SetPaySeat(notice.index(), kSeatHeld, notice.lefttime(), notice.cost_coins(), holder);
        ApplyPaySeatAvatar(notice.index(), holder, notice.avatar());
    });
}

int RoomSession::Room_PayTableLeaveNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableLeaveNtf";
    return HandleParsed<KQAVRoomSofaLeaveExNtf>(body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
        const std::wstring nickname = WideFromUtf8(notice.nickname());
        const bool own = nickname == state_.nickname;
        int seated = 0;
        panel_.GetSelfSeated(&seated);
        if (!seated && own) {
            return;  // the own user holds no seat to leave
        }
        WriteLogLine(L"[通知]新沙发离开NName:%s Index:%d KickCoin:%d", nickname.c_str(), notice.index(),
                     notice.cost_coins());
        if (!IndexInRange(notice.index(), kPaySeats, operation, __LINE__, L"seat")) {
            return;
        }
        if (own) {
            panel_.SetSelfSeated(0);
        }
        panel_.SetPaySeat(notice.index(), kSeatFree, 0, notice.cost_coins(), nickname);
    });
}

int RoomSession::Room_PayTableIncomeNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PayTableIncomeNtf";
    return HandleParsed<KQAVRoomSofaIncomeExNtf>(body, operation, __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
        WriteLogLine(L"[通知]新沙发上的收益");
        state_.coins = notice.total_coins();
        WriteLogLine(L"--CurCoin:%I64d IncCoin:%d IncContri:%d Level:%d NextVal:%I64d NextNeed:%I64d", state_.coins,
                     notice.incre_coins(), notice.incre_contri(), notice.level(), notice.next_level_value(),
                     notice.next_level_need());
        WriteLogLine(L"--IncreRQ:%d TotalRQ:%I64d", notice.incre_rq(), notice.total_rq());
        panel_.AddChatSeatIncome(L"自己", notice.incre_coins(), notice.incre_contri(), notice.incre_rq());
        panel_.SetSelfLevel(notice.level(), notice.next_level_value(), notice.next_level_need());
        TakeHeldCount(state_.propMap, kGoodsIdTimedGift, notice.total_rq());
        panel_.SetPropState(kGoodsIdTimedGift, notice.incre_rq(), notice.total_rq(), 1);
    });
}
