#include "MoleGame.h"

#include "gopherbash/GameMessageIds.h"
#include "gopherbash/KQPGame_Dartvole_Client.pb.h"

#include <algorithm>

namespace dv = KQPGame_Dartvole_Client;
using kqpeer::OutFrame;

MoleGame::MoleGame(uint32_t seed) : random_(seed) {
    peer_.On(gopherbash::kAuthReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame& f) { Authenticate(c, f); });
    peer_.On(gopherbash::kHitReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame& f) { Hit(c, f); });
}

void MoleGame::Start(uint32_t session, const std::map<std::string, std::string>& players) {
    std::lock_guard lock(mutex_);
    session_ = session;
    status_ = 1;
    left_ = kCountdown;
    std::fill(moles_.begin(), moles_.end(), 0);
    scores_.clear();
    boards_.clear();
    for (const auto& [account, nickname] : players) scores_[account] = Score{account, nickname, 0, 0};
}

bool MoleGame::Running() const {
    std::lock_guard lock(mutex_);
    return status_ != 0;
}

// Admitted: a signed-up player of the running round, by its session.
void MoleGame::Authenticate(kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
    dv::KQDVGamePlayerAuthReq request;
    dv::KQDVGamePlayerAuthAck reply;
    std::lock_guard lock(mutex_);
    const bool admitted = request.ParseFromString(frame.body) && status_ != 0 && request.session_id() == session_ &&
                          scores_.count(request.username()) != 0;
    reply.set_result(admitted ? 0 : 1);
    reply.set_playertype(1);
    reply.set_status(status_);
    reply.set_holenum(kHoles);
    for (int32_t mole : moles_) reply.add_holemark(mole);
    if (admitted) boards_[connection.Index()] = request.username();
    connection.Send(OutFrame::Make(gopherbash::kAuthAck, reply.SerializeAsString()));
}

bool MoleGame::HitLocked(const std::string& account, int32_t hole, std::vector<OutFrame>* out) {
    const auto player = scores_.find(account);
    if (status_ != 2 || player == scores_.end() || hole < 1 || hole > kHoles || moles_[hole - 1] == 0) return false;
    moles_[hole - 1] = 0;
    ++player->second.hits;
    if (log_ != nullptr) {
        log_->Line("mole: " + player->second.nickname + " hit hole " + std::to_string(hole) + ", " +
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
        std::lock_guard lock(mutex_);
        const auto board = boards_.find(connection.Index());
        scored = request.ParseFromString(frame.body) && board != boards_.end() &&
                 HitLocked(board->second, request.click_value(), &out);
    }
    dv::KQDVDartvoleHitAck reply;
    reply.set_result(scored ? 0 : kMiss);
    connection.Send(OutFrame::Make(gopherbash::kHitAck, reply.SerializeAsString()));
    ToBoards(out);
}

void MoleGame::ScriptedHit(const std::string& account) {
    std::vector<OutFrame> out;
    {
        std::lock_guard lock(mutex_);
        const auto up = std::find(moles_.begin(), moles_.end(), 1);
        if (up != moles_.end()) HitLocked(account, static_cast<int32_t>(up - moles_.begin()) + 1, &out);
    }
    ToBoards(out);
}

std::vector<MoleGame::Score> MoleGame::RankedLocked() const {
    std::vector<Score> ranked;
    for (const auto& [account, score] : scores_) ranked.push_back(score);
    std::stable_sort(ranked.begin(), ranked.end(), [](const Score& a, const Score& b) { return a.hits > b.hits; });
    for (size_t i = 0; i < ranked.size(); ++i) ranked[i].place = static_cast<int32_t>(i + 1);
    return ranked;
}

OutFrame MoleGame::StatusLocked() const {
    dv::KQDVDartvoleStatusNtf status;
    status.set_status(status_);
    status.set_curr_players(static_cast<int32_t>(scores_.size()));
    status.set_left_time(left_);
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
        std::lock_guard lock(mutex_);
        if (status_ == 0) return ended;
        if (--left_ <= 0 && status_ == 1) {
            status_ = 2;
            left_ = kPlaySeconds;
        } else if (left_ <= 0) {
            // The podium, then the end.
            status_ = 3;
            out.push_back(StatusLocked());
            out.push_back(OutFrame::Make(gopherbash::kGameOverNtf, ""));
            ended = RankedLocked();
            status_ = 0;
        }
        if (status_ == 2) {
            // Four new moles a second.
            std::fill(moles_.begin(), moles_.end(), 0);
            for (int i = 0; i < 4; ++i) moles_[random_() % kHoles] = 1;
            dv::KQDVDartvoleRandListNtf list;
            for (int32_t mole : moles_) list.add_holemark(mole);
            out.push_back(OutFrame::Make(gopherbash::kRandListNtf, list.SerializeAsString()));
        }
        if (status_ != 0) out.push_back(StatusLocked());
    }
    ToBoards(out);
    return ended;
}

void MoleGame::ToBoards(const std::vector<OutFrame>& frames) {
    std::vector<size_t> boards;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [connection, account] : boards_) boards.push_back(connection);
    }
    for (size_t board : boards) {
        for (const OutFrame& frame : frames) peer_.Push(frame, board);
    }
}
