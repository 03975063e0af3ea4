/*
 * Runs one mole round at a time as a small state machine. Start sets the players and the
 * countdown, Authenticate ties a connection to one of them, and Tick moves the round from
 * countdown to play to its end. Hits from a connection and from the script meet in HitLocked,
 * which lowers the mole and counts the score. Frames for the boards are collected under m_mutex
 * and sent by ToBoards after it is released, because ToBoards locks it again.
 */
#include "MoleGame.h"

#include "gopherbash/GameMessageIds.h"
#include "gopherbash/KQPGame_Dartvole_Client.pb.h"

#include <algorithm>

namespace dv = KQPGame_Dartvole_Client;
using kqpeer::OutFrame;

MoleGame::MoleGame(uint32_t seed) : m_random(seed) {
    m_peer.On(gopherbash::kAuthReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame& f) { Authenticate(c, f); });
    m_peer.On(gopherbash::kHitReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame& f) { Hit(c, f); });
}

// Drops the boards of the round before, so its connections must authenticate again under the new
// session. No frame goes out here; the first status comes with the next Tick.
void MoleGame::Start(uint32_t session, const std::map<std::string, std::string>& players, bool still) {
    std::lock_guard lock(m_mutex);
    m_session = session;
    m_still = still;
    m_status = 1;
    m_left = kCountdown;
    std::fill(m_moles.begin(), m_moles.end(), 0);
    m_scores.clear();
    m_boards.clear();
    for (const auto& [account, nickname] : players) m_scores[account] = Score{account, nickname, 0, 0};
}

bool MoleGame::Running() const {
    std::lock_guard lock(m_mutex);
    return m_status != 0;
}

// Admitted: a signed-up player of the running round, by its session.
void MoleGame::Authenticate(kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
    dv::KQDVGamePlayerAuthReq request;
    dv::KQDVGamePlayerAuthAck reply;
    std::lock_guard lock(m_mutex);
    // The parse stands first, as the later tests read the request. A refused player still gets the
    // status and the holes in the reply.
    const bool admitted = request.ParseFromString(frame.body) && m_status != 0 && request.session_id() == m_session &&
                          m_scores.count(request.username()) != 0;
    reply.set_result(admitted ? 0 : 1);
    reply.set_playertype(1);
    reply.set_status(m_status);
    reply.set_holenum(kHoles);
    for (int32_t mole : m_moles) reply.add_holemark(mole);
    if (admitted) m_boards[connection.Index()] = request.username();
    // Sent under the lock: ToBoards needs it to list this connection, so the reply goes before the
    // round's notices.
    connection.Send(OutFrame::Make(gopherbash::kAuthAck, reply.SerializeAsString()));
}

bool MoleGame::HitLocked(const std::string& account, int32_t hole, std::vector<OutFrame>* out) {
    const auto player = m_scores.find(account);
    // Holes count from 1 in the protocol and from 0 in m_moles, so hole 18 is m_moles[17]; the
    // range test must come before that index. A hole already hit reads 0 and misses.
    if (m_status != 2 || player == m_scores.end() || hole < 1 || hole > kHoles || m_moles[hole - 1] == 0) return false;
    m_moles[hole - 1] = 0;
    ++player->second.hits;
    if (m_log != nullptr) {
        m_log->Line("mole: " + player->second.nickname + " hit hole " + std::to_string(hole) + ", " +
                    std::to_string(player->second.hits) + " hit(s)");
    }
    dv::KQDVDartvoleHitNtf hit;
    hit.set_nickname(player->second.nickname);
    hit.set_hole_num(hole);
    out->push_back(OutFrame::Make(gopherbash::kHitNtf, hit.SerializeAsString()));
    return true;
}

void MoleGame::Hit(kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
    dv::KQDVDartvoleHitReq request;
    std::vector<OutFrame> out;
    bool scored = false;
    {
        std::lock_guard lock(m_mutex);
        const auto board = m_boards.find(connection.Index());
        scored = request.ParseFromString(frame.body) && board != m_boards.end() &&
                 HitLocked(board->second, request.click_value(), &out);
    }
    dv::KQDVDartvoleHitAck reply;
    reply.set_result(scored ? 0 : kMiss);
    // The hitter gets its own answer before the notice that goes to the boards.
    connection.Send(OutFrame::Make(gopherbash::kHitAck, reply.SerializeAsString()));
    ToBoards(out);
}

void MoleGame::ScriptedHit(const std::string& account) {
    std::vector<OutFrame> out;
    {
        std::lock_guard lock(m_mutex);
        // The script takes the lowest raised hole and does nothing when none is up.
        const auto up = std::find(m_moles.begin(), m_moles.end(), 1);
        if (up != m_moles.end()) HitLocked(account, static_cast<int32_t>(up - m_moles.begin()) + 1, &out);
    }
    ToBoards(out);
}

std::vector<MoleGame::Score> MoleGame::RankedLocked() const {
    std::vector<Score> ranked;
    for (const auto& [account, score] : m_scores) ranked.push_back(score);
    // Players with equal hits stay in account order, as the map lists them, and still get
    // different places.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Score& a, const Score& b) { return a.hits > b.hits; });
    for (size_t i = 0; i < ranked.size(); ++i) ranked[i].place = static_cast<int32_t>(i + 1);
    return ranked;
}

OutFrame MoleGame::StatusLocked() const {
    dv::KQDVDartvoleStatusNtf status;
    status.set_status(m_status);
    status.set_curr_players(static_cast<int32_t>(m_scores.size()));
    status.set_left_time(m_left);
    for (const Score& score : RankedLocked()) {
        auto* entry = status.add_list();
        entry->set_nickname(score.nickname);
        entry->set_click_count(score.hits);
        entry->set_topn(score.place);
    }
    return OutFrame::Make(gopherbash::kStatusNtf, status.SerializeAsString());
}

std::vector<MoleGame::Score> MoleGame::Tick() {
    std::vector<OutFrame> out;
    std::vector<Score> ended;
    {
        std::lock_guard lock(m_mutex);
        if (m_status == 0) return ended;
        // From Start, the third tick ends the countdown, sets 30 seconds and raises the first
        // moles below; the 33rd ends the round.
        if (--m_left <= 0 && m_status == 1) {
            m_status = 2;
            m_left = kPlaySeconds;
        } else if (m_left <= 0) {
            // The podium, then the end.
            m_status = 3;
            out.push_back(StatusLocked());
            out.push_back(OutFrame::Make(gopherbash::kGameOverNtf, ""));
            ended = RankedLocked();
            // Status 3 shows only in the podium frame; 0 keeps the steps below from running for an
            // ended round. The boards stay listed, so the last frames still go to them.
            m_status = 0;
        }
        const bool noneUp = std::find(m_moles.begin(), m_moles.end(), 1) == m_moles.end();
        if (m_status == 2 && (!m_still || noneUp)) {
            // Four new moles a second (a still round's once the last is hit).
            std::fill(m_moles.begin(), m_moles.end(), 0);
            // Draws may fall on the same hole, so one to four moles come up.
            for (int i = 0; i < 4; ++i) m_moles[m_random() % kHoles] = 1;
            dv::KQDVDartvoleRandListNtf list;
            for (int32_t mole : m_moles) list.add_holemark(mole);
            out.push_back(OutFrame::Make(gopherbash::kRandListNtf, list.SerializeAsString()));
        }
        if (m_status != 0) out.push_back(StatusLocked());
    }
    ToBoards(out);
    return ended;
}

void MoleGame::ToBoards(const std::vector<OutFrame>& frames) {
    std::vector<size_t> boards;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [connection, account] : m_boards) boards.push_back(connection);
    }
    for (size_t board : boards) {
        for (const OutFrame& frame : frames) m_peer.Push(frame, board);
    }
}
