/*
 * Builds the jackpot's notices and decides which goes out next. A log-in makes a connection known
 * and gives it the current top three; after that Notify picks between a due top three, a draw and
 * the rates, and Push sends the choice to the known connections. A paid draw changes the top three
 * at once but tells it one notice later. The log-in handler, Notify and Announce hold one mutex
 * while they send, so their notices do not mix.
 */
#include "JackpotService.h"

#include "Unserved.h"

#include "kqprotocol/MessageIds.h"
#include "KQPPrize2Client.pb.h"

#include <ctime>

using namespace KQPReturnsPrize2Client;
using kqpeer::OutFrame;

namespace {

constexpr size_t kPlaces = 3;

OutFrame Rates(size_t notice) {
    KQPReturnsPrizeStatNtf rates;
    rates.set_ratecontributions(5);
    // The second rate runs from 60 to 89 and starts over: notice 29 gives 89, notice 30 gives 60
    // again.
    rates.set_ratereturnsprize(static_cast<uint32_t>(60 + notice % 30));
    return OutFrame::Make(kqid::KQPReturnsPrizeStatNtf, rates.SerializeAsString());
}

// Each winner's type is its place, 1 to 3.
OutFrame TopThree(const std::vector<JackpotWin>& winners) {
    KQPTopThreeWinnerNtf notice;
    for (size_t place = 0; place < winners.size(); ++place) {
        KQPTopThreeWinnerNtf::winner* winner = notice.add_winner_list();
        winner->set_nickname(winners[place].nickname);
        winner->set_type(static_cast<int32_t>(place + 1));
        winner->set_coins(static_cast<uint32_t>(winners[place].coins));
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
      // The period before the platform started, whose prizes the canned balances already hold.
      m_topThree{{"BOB", "鲍勃", 1, 30000}, {"CAROL", "卡罗", 1, 20000}, {"DAVE", "大卫", 1, 10000}},
      m_traffic(log, "jackpot",
                {[this](size_t c) { m_connections.Opened(c); }, [this](size_t c) { m_connections.Gone(c); }}),
      m_peer(port) {
    m_peer.Observe(&m_traffic);
    m_peer.OnAny(AnswerUnserved(log, "jackpot"));
    m_peer.On(kqid::KQPlayerEnterReq, [this](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
        KQPlayerEnterReq request;
        KQPlayerEnterAck reply;
        reply.set_result(request.ParseFromString(frame.body) ? 0 : 1);
        std::lock_guard lock(m_mutex);
        if (reply.result() == 0) {
            m_connections.Identify(connection.Index(), Visitor{request.username(), false});
        }
        connection.Send(OutFrame::ReplyTo(frame.id, reply.SerializeAsString()));
        // The client shows no pop-up for the first top three after its log-in, the one it is
        // taken to know already: this one fills its places, and the next draw's pops up.
        if (reply.result() == 0) connection.Send(TopThree(m_topThree));
    });
}

// Locks only to read the flag, since Notify takes the same non-recursive mutex. Calls in a row
// give draw, top three, draw after a win, or draw, rates, draw when no one wins.
size_t JackpotService::NotifyNext() {
    bool draw = false;
    {
        std::lock_guard lock(m_mutex);
        draw = !m_lastDrew;
    }
    return Notify(draw);
}

size_t JackpotService::Notify(bool draw) {
    std::lock_guard lock(m_mutex);
    const size_t notice = m_notices++;
    m_lastDrew = false;
    // A due top three goes first: a draw asked for in this call is not made, and m_lastDrew stays
    // false, so the next NotifyNext draws.
    if (m_topThreeDue) {
        m_topThreeDue = false;
        return Push(TopThree(m_topThree));
    }
    // Runs under m_mutex, so the function behind m_draw must not call back into this service.
    const std::optional<JackpotWin> win = draw && m_draw ? m_draw() : std::nullopt;
    m_lastDrew = draw;
    if (!win) return Push(Rates(notice));
    // The winner takes the first place; the others move down, an account keeping one place.
    std::erase_if(m_topThree, [&](const JackpotWin& placed) { return placed.account == win->account; });
    // With BOB, CAROL and DAVE placed, a win by DAVE gives DAVE, BOB, CAROL; a win by ERIN gives
    // ERIN, BOB, CAROL, and DAVE drops out.
    m_topThree.insert(m_topThree.begin(), *win);
    if (m_topThree.size() > kPlaces) m_topThree.resize(kPlaces);
    m_topThreeDue = true;
    return Push(Won(*win));
}

// Leaves the top three and m_lastDrew as they were, so the order of the draws' notices is not
// disturbed.
size_t JackpotService::Announce(const JackpotWin& win) {
    std::lock_guard lock(m_mutex);
    return Push(Won(win));
}

size_t JackpotService::Push(const OutFrame& notice) {
    size_t reached = 0;
    for (size_t connection : m_connections.Known()) {
        reached += m_peer.Push(notice, connection) ? 1 : 0;
    }
    return reached;
}
