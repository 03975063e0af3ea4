/*
 * Handles the seats that cars carry in the room: opening and closing them, and taking one from its
 * holder. Commands from the window send a request and leave the seat display alone; the
 * notifications draw the cars and seats. No seat is remembered here: the window holds the cars,
 * and the coin balance is the one shared value assigned directly. Seat numbers from the server are
 * range-checked before they reach the window, and nicknames are compared with the user's own to
 * keep the self-seated flag current.
 */
#include "core/session/RoomCarSeats.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/session/AnchorSelection.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/session/PictureQueue.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include "platform/Win32Format.h"

#include <algorithm>

using namespace KQAVRProtocol;

namespace {

// Every handler of the car seats logs a body that does not parse without a full stop.
constexpr const wchar_t* kParseFailure = L"ParseFromString failed";
// Shared by the requests below, so a refusal is told apart by the operation tag, not by its text;
// %d takes the server's result.
constexpr const wchar_t* kRefusal = L"应答失败 Ret:%d";
// The seat states ParkCar draws; a seat in another state keeps what SetTransportTaxi left there.
constexpr int32_t kSeatFree = 0;
constexpr int32_t kSeatHeld = 1;

// Runs one exchange and reduces its outcome to the handlers' 1 or 0. The reply belongs to the
// caller, who can read further fields from it after a 1.
template <typename Request, typename Reply>
int RunCarSeatRequest(RoomExchange& exchange, uint32_t requestId, const Request& request, Reply* reply,
                      const wchar_t* operation, int line, std::wstring requestLine) {
    const ExchangeTexts texts{operation, line, std::move(requestLine), kRefusal};
    if (exchange.Run(requestId, request, reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]成功");
    return 1;
}

// Opening and closing a car's seats: the car chosen on the panel, the request naming it.
template <typename Request, typename Reply>
int RunSeatsSwitch(RoomExchange& exchange, uint32_t requestId, const std::string& payload, const wchar_t* operation,
                   int line, const wchar_t* requestFormat) {
    // Opening and closing share this payload type. Request and Reply must be named at the call, as
    // no argument lets them be deduced, and requestFormat must have exactly one %d, for the car's
    // id.
    PtInner::TransportTaxiOpt choice;
    if (!ParsedOrLogged(&choice, payload, operation, line)) {
        return 0;
    }
    Request request;
    request.set_mounts_id(choice.mounts_id());
    Reply reply;
    return RunCarSeatRequest(exchange, requestId, request, &reply, operation, line,
                             FormatW(requestFormat, choice.mounts_id()));
}

}  // namespace

// The key joins car, seat and holder, so seat 2 of car 7 held by Ann gives 7-2-Ann. With the
// holder in it, a late picture of a previous holder can be told from the present one. A nickname
// may itself contain a dash, so code that splits the key must take the rest after the second
// separator as the name.
void RoomCarSeats::QueueCarSeatAvatar(int32_t mountsId, int32_t seat, const std::wstring& holder,
                                      const std::string& avatarUtf8) {
    if (!avatarUtf8.empty()) {
        m_c.pictures.AddTask(kPictureTaxiSeat, FormatW(L"%d-%d-%s", mountsId, seat, holder.c_str()),
                             WideFromUtf8(avatarUtf8));
    }
}

// Draws one car with its seats and returns the holders' names, each followed by a comma, or an
// empty string when no seat is held. It is a template because the state notice's car entries and
// the join notice are different message types with the same fields.
template <typename Car>
std::wstring RoomCarSeats::ParkCar(const Car& car, const wchar_t* operation) {
    const std::wstring owner = WideFromUtf8(car.nickname());
    WriteLogLine(L"--MId:%d Loads:%d NName:%s Level:%d Opened:%d", car.mounts_id(), car.loads(), owner.c_str(),
                 car.level(), car.opened() ? 1 : 0);
    // The car is placed before its seats, since the seat calls below refer to it by its id.
    m_c.panel.SetTransportTaxi(car.mounts_id(), car.category_id(), car.mounts_type_id(), car.loads(), car.username(),
                               owner, car.level(), car.opened() ? 1 : 0);
    std::wstring holders;
    for (int32_t seat = 0; seat < car.info_size(); ++seat) {
        const auto& info = car.info(seat);
        const std::wstring holder = WideFromUtf8(info.nickname());
        WriteLogLine(L"----State:%d NName:%s Coins:%d", info.stat(), holder.c_str(), info.cost_coins());
        // A seat's number is its position in the list, so free seats must be listed too for the
        // numbers to hold. Entries beyond kCarSeats are skipped, and the rest of the car is still
        // drawn.
        if (!IndexInRange(seat, kCarSeats, operation, __LINE__, L"car seat")) {
            continue;
        }
        if (info.stat() == kSeatFree) {
            m_c.panel.TransportTaxiStandUp(car.mounts_id(), seat, info.cost_coins());
        } else if (info.stat() == kSeatHeld) {
            // The displaced name is empty: this seat is shown as it stands, and nobody was just
            // moved out of it.
            m_c.panel.SetTransportTaxiSeat(car.mounts_id(), seat, holder, L"", info.cost_coins());
            // The chat line names the user as 自己 (oneself), so a car with Ann and the user gives
            // "Ann,自己,".
            holders += (m_c.IsOwnNickname(holder) ? std::wstring(L"自己") : holder) + L",";
        }
        // Called for free seats as well, where an empty avatar address queues nothing.
        QueueCarSeatAvatar(car.mounts_id(), seat, holder, info.avatar());
        // Sets the flag but does not clear it: the user's absence from this car says nothing about
        // a seat in another one.
        if (m_c.IsOwnNickname(holder)) {
            m_c.panel.SetSelfSeated(1);
        }
    }
    return holders;
}

int RoomCarSeats::Room_TransportTaxiOpenReq(const std::string& payload) {
    // Checked before the payload is parsed, so outside a broadcast the user gets the chat notice
    // and no request is sent.
    if (!m_c.state.videoLive) {
        m_c.panel.AddChatNotice(L"直播中才可以开启座驾带人");
        return 0;
    }
    return RunSeatsSwitch<KQAVRoomMountsSofaOpenReq, KQAVRoomMountsSofaOpenAck>(
        m_c.exchange, kqid::KQAVRoomMountsSofaOpenReq, payload, L"KQAVClientDlg::Room_TransportTaxiOpenReq", __LINE__,
        L"[请求]打开座驾座位 MId:%d");
}

// Has no live check, unlike opening, so seats can still be closed after the broadcast has ended.
int RoomCarSeats::Room_TransportTaxiCloseReq(const std::string& payload) {
    return RunSeatsSwitch<KQAVRoomMountsSofaCloseReq, KQAVRoomMountsSofaCloseAck>(
        m_c.exchange, kqid::KQAVRoomMountsSofaCloseReq, payload, L"KQAVClientDlg::Room_TransportTaxiCloseReq", __LINE__,
        L"[请求]关闭座驾座位 MId:%d");
}

// Asks for a seat at the offered price. The reply yields just the balance; the seat changes in the
// window when Room_TransportTaxiTableKickNtf arrives.
int RoomCarSeats::Room_TransportTaxiTableKickReq(const std::string& payload) {
    // A guest's balance is not real coins: a paid seat is for members.
    if (m_c.StopsGuest()) {
        // Reported as handled, not as a failure, and before the payload is read.
        return 1;
    }
    const wchar_t* operation = L"KQAVClientDlg::Room_TransportTaxiTableKickReq";
    PtInner::TransportTaxiTableKick kick;
    if (!ParsedOrLogged(&kick, payload, operation, __LINE__)) {
        return 0;
    }
    KQAVRoomMountsSofaKickoffReq request;
    request.set_mounts_id(kick.mounts_id());
    request.set_index(kick.index());
    request.set_cost_coins(static_cast<uint32_t>(kick.cost_coins()));
    KQAVRoomMountsSofaKickoffAck reply;
    if (!RunCarSeatRequest(m_c.exchange, kqid::KQAVRoomMountsSofaKickoffReq, request, &reply, operation, __LINE__,
                           FormatW(L"[请求]座驾沙发踢人 MId:%d Index:%d Coins:%d", kick.mounts_id(), kick.index(),
                                   kick.cost_coins()))) {
        return 0;
    }
    // A balance the server left out is not a zero balance.
    if (reply.has_leftcoins()) {
        m_c.state.coins = reply.leftcoins();
    }
    return 1;
}

int RoomCarSeats::Room_TransportTaxiOpenNtf(const std::string& body) {
    return HandleParsed<KQAVRoomMountsSofaOpenNtf>(body, L"KQAVClientDlg::Room_TransportTaxiOpenNtf", __LINE__,
                                                   kParseFailure, [&](const auto& notice) {
                                                       WriteLogLine(L"[通知]打开座驾沙发 MId:%d", notice.mounts_id());
                                                       std::wstring owner;
                                                       // The notice carries just the car's id, so the
                                                       // window supplies the owner's name for the chat
                                                       // line.
                                                       m_c.panel.TransportTaxiOpen(notice.mounts_id(), &owner);
                                                       m_c.panel.AddChatTaxiOpened(owner);
                                                   });
}

int RoomCarSeats::Room_TransportTaxiCloseNtf(const std::string& body) {
    return HandleParsed<KQAVRoomMountsSofaCloseNtf>(body, L"KQAVClientDlg::Room_TransportTaxiCloseNtf", __LINE__,
                                                    kParseFailure, [&](const auto& notice) {
                                                        WriteLogLine(L"[通知]关闭座驾沙发 MId:%d", notice.mounts_id());
                                                        std::wstring owner;
                                                        m_c.panel.TransportTaxiClose(notice.mounts_id(), &owner);
                                                        // No owner's name came back from the window, so
                                                        // there is nobody to name in the chat and the line
                                                        // is left out.
                                                        if (!owner.empty()) {
                                                            m_c.panel.AddChatTaxiClosed(owner);
                                                        }
                                                    });
}

int RoomCarSeats::Room_TransportTaxiStateNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_TransportTaxiStateNtf";
    return HandleParsed<KQAVRoomMountsSofaStatNtf>(body, operation, __LINE__, kParseFailure, [&](const auto& notice) {
        WriteLogLine(L"[通知]座驾沙发状态");
        // The notice lists the whole park, so it is emptied first; otherwise cars missing from the
        // list would stay on display.
        m_c.panel.ClearTransportPark();
        for (const KQAVRoomMountsSofaStatNtf::MountsInfo& car : notice.mounts_info()) {
            // The returned names are not used: these cars are a snapshot, not arrivals to
            // announce.
            ParkCar(car, operation);
        }
    });
}

int RoomCarSeats::Room_TransportTaxiJoinNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_TransportTaxiJoinNtf";
    return HandleParsed<KQAVRoomNewMountsJoinNtf>(body, operation, __LINE__, kParseFailure, [&](const auto& car) {
        WriteLogLine(L"[通知]座驾带人进场");
        std::wstring holders = ParkCar(car, operation);
        // Also keeps pop_back away from an empty string, where it is undefined. A car arriving
        // with no one seated gets no chat line.
        if (!holders.empty()) {
            holders.pop_back();  // the last comma
            m_c.panel.AddChatTaxiJoined(WideFromUtf8(car.nickname()), holders);
        }
    });
}

// In this notice dst is the new holder of the seat and src the one who loses it; src may be empty.
int RoomCarSeats::Room_TransportTaxiTableKickNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_TransportTaxiTableKickNtf";
    return HandleParsed<KQAVRoomMountsSofaKickoffNtf>(
        body, operation, __LINE__, kParseFailure, [&](const auto& notice) {
            const std::wstring holder = WideFromUtf8(notice.dst_nickname());
            const std::wstring displaced = WideFromUtf8(notice.src_nickname());
            WriteLogLine(L"[通知]座驾沙发踢人 MId:%d Index:%d %s->%s Coins:%d", notice.mounts_id(), notice.index(),
                         holder.c_str(), displaced.c_str(), notice.cost_coins());
            // Leaves the lambda alone: the handler still returns 1, since the body did parse, but
            // neither the window nor the flag is touched.
            if (!IndexInRange(notice.index(), kCarSeats, operation, __LINE__, L"car seat")) {
                return;
            }
            m_c.panel.SetTransportTaxiSeat(notice.mounts_id(), notice.index(), holder, displaced, notice.cost_coins());
            QueueCarSeatAvatar(notice.mounts_id(), notice.index(), holder, notice.avatar());
            // The new holder is tested first, so the user counts as seated if both names are
            // theirs. A swap between two other people leaves the flag as it is.
            if (m_c.IsOwnNickname(holder)) {
                m_c.panel.SetSelfSeated(1);
            } else if (m_c.IsOwnNickname(displaced)) {
                m_c.panel.SetSelfSeated(0);
            }
            // The chat reports a kick just to the two people concerned, and just when someone was
            // displaced: taking an empty seat leaves displaced empty and adds no line.
            if (!holder.empty() && !displaced.empty() && (m_c.IsOwnNickname(holder) || m_c.IsOwnNickname(displaced))) {
                m_c.panel.AddChatTaxiKicked(holder, displaced);
            }
        });
}

int RoomCarSeats::Room_TransportTaxiTableStandupNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_TransportTaxiTableStandupNtf";
    return HandleParsed<KQAVRoomMountsSofaLeaveNtf>(body, operation, __LINE__, kParseFailure, [&](const auto& notice) {
        const std::wstring nickname = WideFromUtf8(notice.nickname());
        WriteLogLine(L"[通知]座驾沙发站起来 MId:%d Index:%d NName:%s Coins:%d", notice.mounts_id(), notice.index(),
                     nickname.c_str(), notice.cost_coins());
        if (!IndexInRange(notice.index(), kCarSeats, operation, __LINE__, L"car seat")) {
            return;
        }
        // The price goes along because the window shows the freed seat with it, as ParkCar does
        // for a free seat.
        m_c.panel.TransportTaxiStandUp(notice.mounts_id(), notice.index(), notice.cost_coins());
        if (m_c.IsOwnNickname(nickname)) {
            m_c.panel.SetSelfSeated(0);
        }
    });
}

// Returns nothing, as does the table switch below, so the parse result is dropped and a failure
// shows up in the log alone.
void RoomCarSeats::Room_TransportTaxiLeaveNtf(const std::string& body) {
    HandleParsed<KQAVRoomMountsSofaQuitNtf>(body, L"KQAVClientDlg::Room_TransportTaxiLeaveNtf", __LINE__, kParseFailure,
                                            [&](const auto& notice) {
                                                WriteLogLine(L"[通知]座驾离开 MId:%d", notice.mounts_id());
                                                m_c.panel.TransportTaxiLeave(notice.mounts_id());
                                            });
}

// Takes the client along when the car's owner moves to another table. The notice names the table,
// while the switch needs an anchor's account, hence the search through anchorMap.
void RoomCarSeats::Room_TransportTaxiSwitchTable(const std::string& body) {
    HandleParsed<KQAVRoomSwitchTableNtf>(
        body, L"KQAVClientDlg::Room_TransportTaxiSwitchTable", __LINE__, kParseFailure, [&](const auto& notice) {
            WriteLogLine(L"[通知]座驾沙发车主切换到直播间 SeqId:%S", notice.tableseq().c_str());
            // Must come before the waiting display is turned on, since this path returns without
            // calling EndSwitch.
            if (notice.tableseq() == m_c.state.currentTable) {
                WriteLogLine(L"--已经在桌子上了，无需切换");
                return;
            }
            m_c.panel.ShowRequestWaiting(1);
            const auto found =
                std::find_if(m_c.state.anchorMap.begin(), m_c.state.anchorMap.end(),
                             [&](const auto& entry) { return entry.second.tableSeq == notice.tableseq(); });
            if (found != m_c.state.anchorMap.end()) {
                m_selection.SwitchToTable(found->first);
            }
            // Called whether or not an anchor was found at the table, so the switch is ended on
            // both paths.
            m_selection.EndSwitch();
        });
}

void RoomCarSeats::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::CarSeatsOpen, Calls(this, &RoomCarSeats::Room_TransportTaxiOpenReq));
    dispatch.Set(PanelCommand::CarSeatsClose, Calls(this, &RoomCarSeats::Room_TransportTaxiCloseReq));
    dispatch.Set(PanelCommand::CarSeatKick, Calls(this, &RoomCarSeats::Room_TransportTaxiTableKickReq));
}

// The message names and the handler names cross over: the Leave message is a person getting up,
// handled by the standup handler, while the Quit message is the whole car leaving. Pair them by
// the type the handler parses, not by name.
void RoomCarSeats::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomMountsSofaOpenNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiOpenNtf));
    dispatch.Set(kqid::KQAVRoomMountsSofaCloseNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiCloseNtf));
    dispatch.Set(kqid::KQAVRoomMountsSofaStatNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiStateNtf));
    dispatch.Set(kqid::KQAVRoomNewMountsJoinNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiJoinNtf));
    dispatch.Set(kqid::KQAVRoomMountsSofaKickoffNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiTableKickNtf));
    dispatch.Set(kqid::KQAVRoomMountsSofaLeaveNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiTableStandupNtf));
    dispatch.Set(kqid::KQAVRoomMountsSofaQuitNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiLeaveNtf));
    dispatch.Set(kqid::KQAVRoomSwitchTableNtf, Calls(this, &RoomCarSeats::Room_TransportTaxiSwitchTable));
}
