#include "JackpotService.h"

#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPPrize2Client.pb.h"

#include <ctime>

using namespace KQPReturnsPrize2Client;
using kqpeer::OutFrame;

namespace {

OutFrame Rates(size_t turn) {
    KQPReturnsPrizeStatNtf notice;
    notice.set_ratecontributions(5);
    notice.set_ratereturnsprize(static_cast<uint32_t>(60 + turn % 30));
    return OutFrame::Make(kqid::KQPReturnsPrizeStatNtf, notice.SerializeAsString());
}

// The period before the platform started, whose prizes the canned balances already hold.
OutFrame TopThree() {
    KQPTopThreeWinnerNtf notice;
    const char* names[] = {"鲍勃", "卡罗", "大卫"};
    for (uint32_t place = 0; place < 3; ++place) {
        KQPTopThreeWinnerNtf::winner* winner = notice.add_winner_list();
        winner->set_nickname(names[place]);
        winner->set_type(static_cast<int32_t>(place + 1));  // the place, 1 to 3
        winner->set_coins(30000 - place * 10000);
    }
    return OutFrame::Make(kqid::KQPTopThreeWinnerNtf, notice.SerializeAsString());
}

OutFrame Won(const JackpotWin& win) {
    KQPUserReturnsPrizeNtf notice;
    notice.set_nickname(win.nickname);
    notice.set_type(win.type);
    notice.set_coins(static_cast<uint32_t>(win.coins));
    notice.set_timestamp(static_cast<int32_t>(std::time(nullptr)));
    return OutFrame::Make(kqid::KQPUserReturnsPrizeNtf, notice.SerializeAsString());
}

}  // namespace

JackpotService::JackpotService(uint16_t port, PlatformLog& log, WinDraw draw)
    : m_draw(std::move(draw)),
      m_traffic(log, "jackpot",
                {[this](size_t c) { m_connections.Opened(c); }, [this](size_t c) { m_connections.Gone(c); }}),
      m_peer(port) {
    m_peer.Observe(&m_traffic);
    m_peer.OnAny(AnswerUnserved(log, "jackpot"));
    m_peer.On(kqid::KQPlayerEnterReq, [this](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
        KQPlayerEnterReq request;
        KQPlayerEnterAck reply;
        reply.set_result(request.ParseFromString(frame.body) ? 0 : 1);
        if (reply.result() == 0) {
            m_connections.Identify(connection.Index(), Visitor{request.username(), false});
        }
        connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
    });
}

size_t JackpotService::NotifyNext() { return Notify(m_turn.load()); }

size_t JackpotService::Notify(size_t turn) {
    m_turn = turn + 1;
    switch (turn % 3) {
    case 0: return Push(Rates(turn));
    case 1: {
        const std::optional<JackpotWin> win = m_draw ? m_draw() : std::nullopt;
        return Push(win ? Won(*win) : Rates(turn));
    }
    default: return Push(TopThree());
    }
}

size_t JackpotService::Announce(const JackpotWin& win) { return Push(Won(win)); }

size_t JackpotService::Push(const OutFrame& notice) {
    size_t reached = 0;
    for (size_t connection : m_connections.Known()) {
        reached += m_peer.Push(notice, connection) ? 1 : 0;
    }
    return reached;
}
