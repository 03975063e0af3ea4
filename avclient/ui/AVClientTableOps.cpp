// Root operations: anchors, favourites, fly-screen and follower terms, paid seats, PK, rankings
// and viewers; each passes its values to its panel under the render lock.
#include "ui/AVClientMainDlg.h"

#include "chat/AnchorOverlays.h"
#include "chat/PanelChatMsg.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PaySeats.h"
#include "gifts/PlayerLists.h"
#include "ui/AniRendering.h"
#include "ui/PanelVideo.h"
#include "panel/RoomState.h"

#include "common/Utilities.h"

#include <algorithm>

namespace {

// Runs `change` on the anchor of that account, marking it changed when asked.
template <class F>
void OnAnchor(const std::string& account, bool markChanged, F&& change) {
    // An unknown account is ignored, so a late message about an anchor already removed cannot
    // create a half-filled entry; only UpdateAnchor adds one. No lock is taken here: callers run
    // this inside Kept or Locked. The reference given to change must not be kept after the call.
    auto it = g_RoomState.anchors.find(account);
    if (it == g_RoomState.anchors.end()) return;
    change(it->second);
    if (markChanged) it->second.changed = 1;
}

}  // namespace

void AVClientMainDlg::QueueLevelUp(const std::wstring& nickname, int level, int kind) {
    // This takes no lock itself, because its callers, SetAnchorLevel and UpdatePlayer, are already
    // inside Locked. They pass kind 4 for an anchor and 3 for a player. The name is narrowed since
    // the animation queue is given a std::string.
    std::string narrow;
    WideToAnsi(nickname, &narrow);
    m_aniRendering->AddLevelUpAni(narrow, level, kind);
    m_aniRendering->ShowWindow(1);
}

void AVClientMainDlg::UpdateAnchor(const std::string& account, const std::wstring& nickname, int wealthLevel,
                                   int64_t nextLevelValue, int64_t nextLevelNeed) {
    Kept([&] {
        // try_emplace leaves a known anchor in place, so its picture, info text and diamond values
        // survive a repeated update. Table status, user count, rqValues and the family flag go
        // back to 0 and need their own setters again. A new entry skips this reset and starts from
        // the defaults of AnchorEntry.
        auto [it, inserted] = g_RoomState.anchors.try_emplace(account);
        AnchorEntry& a = it->second;
        if (!inserted) {
            a.tableStatus = 0;
            a.userCount = 0;
            std::fill(std::begin(a.rqValues), std::end(a.rqValues), 0);
            a.hasFamily = 0;
        }
        a.account = account;
        a.nickName = nickname;
        a.wealthLevel = wealthLevel;
        a.nextLevelWealth = nextLevelValue;
        a.nextLevelNeed = nextLevelNeed;
        a.changed = 1;
    });
}

void AVClientMainDlg::RemoveAnchor(const std::string& account) {
    // Erasing destroys the entry, so a reader has to copy what it needs while it holds the room
    // lock, as AVRightBottomTipDlg::SetAnchor does. An account that is not listed is no error.
    Kept([&] { g_RoomState.anchors.erase(account); });
}

void AVClientMainDlg::SetAnchorPicture(const std::string& account, const std::wstring& file) {
    Kept([&] { OnAnchor(account, true, [&](AnchorEntry& a) { a.pictureFile = file; }); });
}

void AVClientMainDlg::SetAnchorUserCount(const std::string& account, int count) {
    Kept([&] { OnAnchor(account, true, [&](AnchorEntry& a) { a.userCount = count; }); });
}

void AVClientMainDlg::SetAnchorTableStatus(const std::string& account, int liveState, int gameType) {
    Kept([&] {
        // Like the picture and the user count, these values are passed with markChanged true, so
        // the entry is flagged for whoever reads `changed`. Nothing is redrawn from here.
        OnAnchor(account, true, [&](AnchorEntry& a) {
            a.tableStatus = liveState;
            a.tableGameKind = gameType;
        });
    });
}

void AVClientMainDlg::SetAnchorCurrent(const std::string& account, int current) {
    Kept([&] { OnAnchor(account, true, [&](AnchorEntry& a) { a.current = current; }); });
}

void AVClientMainDlg::SetAnchorKind(const std::string& account, int anchorType) {
    Kept([&] { OnAnchor(account, true, [&](AnchorEntry& a) { a.anchorType = anchorType; }); });
}

void AVClientMainDlg::SetAnchorLevel(const std::string& account, int level, int64_t nextLevelValue,
                                     int64_t nextLevelNeed) {
    Locked({m_video}, [&] {
        OnAnchor(account, true, [&](AnchorEntry& a) {
            // The comparison has to come before the new level is stored, or it would never find a
            // difference. An anchor at level 12 that receives 13 queues one animation; a repeated
            // 13 queues none but still refreshes the two progress values.
            if (a.wealthLevel != level) QueueLevelUp(a.nickName, level, 4);
            a.wealthLevel = level;
            a.nextLevelWealth = nextLevelValue;
            a.nextLevelNeed = nextLevelNeed;
        });
        // The video panel shows the anchor of the current table only, so other anchors change just
        // their entry. The count check is needed because SetCurrentTable accepts an account that
        // is not in the table.
        if (account == g_RoomState.currentTable && g_RoomState.anchors.count(account)) m_video->SetAnchorLevel(level);
    });
}

void AVClientMainDlg::SetAnchorInfoText(const std::string& account, const std::wstring& pageAddress) {
    // The false here, as in the family setters below, leaves the changed flag as it was, so
    // updating these fields alone does not mark the anchor.
    Kept([&] { OnAnchor(account, false, [&](AnchorEntry& a) { a.infoText = pageAddress; }); });
}

void AVClientMainDlg::SetAnchorHasFamily(const std::string& account, int has) {
    Kept([&] { OnAnchor(account, false, [&](AnchorEntry& a) { a.hasFamily = has; }); });
}

void AVClientMainDlg::SetAnchorFamily(const std::string& account, int, const std::wstring&, int medalId, int,
                                      int familyState) {
    Kept([&] {
        OnAnchor(account, false, [&](AnchorEntry& a) {
            a.familyMedalId = medalId;
            a.familyStat = familyState;
        });
    });
}

void AVClientMainDlg::SetAnchorFamilyTitle(const std::string& account, int titleId, int, int64_t) {
    Kept([&] { OnAnchor(account, false, [&](AnchorEntry& a) { a.familyTitleId = titleId; }); });
}

void AVClientMainDlg::SetAnchorRQInfo(const std::string& account, int weekPopularity, int weekPlace,
                                      int lastWeekPlace) {
    Kept([&] {
        OnAnchor(account, true, [&](AnchorEntry& a) {
            // The slots have a fixed order that readers must follow: this week's value, this
            // week's place, last week's place. diamondValues uses the same order, but UpdateAnchor
            // clears only rqValues for a known anchor.
            a.rqValues[0] = weekPopularity;
            a.rqValues[1] = weekPlace;
            a.rqValues[2] = lastWeekPlace;
        });
    });
}

void AVClientMainDlg::SetAnchorDiamondInfo(const std::string& account, int weekDiamonds, int weekPlace,
                                           int lastWeekPlace) {
    Kept([&] {
        OnAnchor(account, true, [&](AnchorEntry& a) {
            a.diamondValues[0] = weekDiamonds;
            a.diamondValues[1] = weekPlace;
            a.diamondValues[2] = lastWeekPlace;
        });
    });
}

void AVClientMainDlg::ClearFavoriteAnchors() {
    Kept([] { g_RoomState.favoriteAnchors.clear(); });
}

void AVClientMainDlg::SetFavoriteAnchors(const std::string& account, int flag) {
    Kept([&] {
        // A favourite counts only if its anchor is already listed, so the anchors must be loaded
        // through UpdateAnchor first. An account that is unknown at this moment is dropped and not
        // remembered for later.
        if (g_RoomState.anchors.count(account)) g_RoomState.favoriteAnchors.emplace(account, flag);
    });
}

void AVClientMainDlg::SetFlyScreenPrice(int unitPrice, int levelLimit) {
    Kept([&] {
        g_RoomState.flyScreenPrice = unitPrice;
        g_RoomState.flyScreenLevelLimit = levelLimit;
    });
}

void AVClientMainDlg::SetFlyScreenFreeTimes(int count) {
    Kept([&] { g_RoomState.flyScreenFreeTimes = count; });
}

void AVClientMainDlg::AddFlyScreen(const std::wstring& senderNickname, const std::string& richText) {
    // Entries are appended, so they wait in order of arrival. ClearVideo empties the queue when
    // the picture is cleared.
    Kept([&] { g_RoomState.flyScreenQueue.push_back(FlyScreenEntry{senderNickname, richText}); });
}

void AVClientMainDlg::SetFollowerPrice(int unitPrice, int levelLimit) {
    Kept([&] {
        g_RoomState.followerPrice = unitPrice;
        g_RoomState.followerLevelLimit = levelLimit;
    });
}

void AVClientMainDlg::SetFollowerFreeTimes(int count) {
    Kept([&] { g_RoomState.followerFreeTimes = count; });
}

void AVClientMainDlg::AddFollowerChat(const std::string& display) {
    Locked({m_chat}, [&] { m_chat->AddErrandMsg(display); });
}

void AVClientMainDlg::ClearPayTables() {
    // The paid seats exist twice, in the gift panel and as the big table, and ShowRoom picks the
    // view by game. Each seat operation writes both copies, so switching views needs no refill; a
    // new one must do the same.
    Locked({&m_gifts->SeatTable(), m_seatsBig}, [&] {
        m_gifts->SeatTable().ResetSeats();
        m_seatsBig->ResetSeats();
    });
}

void AVClientMainDlg::SetSelfSeated(int seated) {
    Kept([&] {
        g_RoomState.selfSeated = seated;
        // Leaving a seat resets the index to -1, meaning no seat. Taking one does not set the
        // index here, because this message carries no seat number; SetPaySeat fills it in when the
        // seat itself arrives.
        if (!seated) g_RoomState.selfSeatIndex = -1;
    });
}

void AVClientMainDlg::GetSelfSeated(int* seated) {
    Kept([&] { *seated = g_RoomState.selfSeated; });
}

void AVClientMainDlg::LightenPaySeat(int seat) {
    Locked({&m_gifts->SeatTable(), m_seatsBig}, [&] {
        m_gifts->SeatTable().SetSeatOpen(seat);
        m_seatsBig->SetSeatOpen(seat);
    });
}

void AVClientMainDlg::SetPaySeat(int seat, int state, int remainingTime, int price, const std::wstring& nickname) {
    Locked({&m_gifts->SeatTable(), m_seatsBig}, [&] {
        // Valid seats are 0 to 4. Any other number is dropped before the own seat index or either
        // table is touched, so the two copies cannot drift apart.
        if (seat < 0 || seat > 4) return;
        // The chat colours the own lines by this seat: only a seat the own user took counts.
        if (state == 1 && nickname == g_RoomState.selfNickName) g_RoomState.selfSeatIndex = seat;
        m_gifts->SeatTable().SetSeat(seat, state, remainingTime, price, nickname);
        m_seatsBig->SetSeat(seat, state, remainingTime, price, nickname);
    });
}

void AVClientMainDlg::SetPaySeatAvatar(int seat, const std::wstring& file) {
    Locked({&m_gifts->SeatTable(), m_seatsBig}, [&] {
        if (seat < 0 || seat > 4) return;
        m_gifts->SeatTable().SetSeatAvatar(seat, file);
        m_seatsBig->SetSeatAvatar(seat, file);
    });
}

// The PK strip and the bulletin cross the top of the video where the anchor-list help lies, each
// half see-through: while one of them shows the help makes way (it is not dismissed, and comes back
// with the next room view, or as the bulletin goes).
void AVClientMainDlg::HelpMakesWay() { m_helpAnchorList->ShowWindow(0); }

// The bulletin gone, the help is back where the room view shows it: in the room without a game, and
// while no PK strip holds its place.
void AVClientMainDlg::HelpComesBack() {
    // The test mirrors the branch in ShowRoom that shows the help, with the PK strip added as a
    // reason to stay away. It reads the state without locking.
    const RoomState& s = g_RoomState;
    if (s.inRoom && !s.gameRunning && !m_video->ShowsPK()) m_helpAnchorList->ShowHelp();
}

void AVClientMainDlg::SetPKStarted(int anchorControl) {
    // Each PK stage, from start to over, draws the strip and then hides the help, so a client that
    // enters in the middle of a PK and gets only a later stage ends up with the same view.
    Locked({m_video}, [&] {
        m_video->ShowPKStart(anchorControl);
        HelpMakesWay();
    });
}

void AVClientMainDlg::SetPKPaused(int anchorControl) {
    Locked({m_video}, [&] {
        m_video->ShowPKPause(anchorControl);
        HelpMakesWay();
    });
}

void AVClientMainDlg::SetPKActor(int row, const std::wstring& nickname, const std::wstring& score) {
    // This only fills a row of the strip, so the help is left alone; the stage operations take
    // care of it.
    Locked({m_video}, [&] { m_video->SetPKActor(row, nickname, score); });
}

void AVClientMainDlg::SetPKEndCountdown(int anchorControl, int seconds) {
    Locked({m_video}, [&] {
        m_video->ShowPKStopCountdown(anchorControl, seconds);
        HelpMakesWay();
    });
}

void AVClientMainDlg::SetPKEnded(int anchorControl, int gameFlag) {
    Locked({m_video}, [&] {
        m_video->ShowPKOver(anchorControl, gameFlag);
        HelpMakesWay();
    });
}

void AVClientMainDlg::ClearCurrentRanking() {
    Kept([] { g_RoomState.currentRanking.clear(); });
}

void AVClientMainDlg::AddCurrentRanking(const std::string& account, const std::wstring& nickname, unsigned level,
                                        uint64_t contribution) {
    // Rows only gather here, in order of arrival, and the panel does not change. A full update is
    // ClearCurrentRanking, one call of this per row, then RefreshTopPlayerList.
    Kept([&] {
        g_RoomState.currentRanking.push_back(
            RankingRow{account, nickname, static_cast<int32_t>(level), static_cast<int64_t>(contribution)});
    });
}

void AVClientMainDlg::RefreshTopPlayerList() {
    Locked({m_ranking}, [&] {
        m_ranking->ClearContributors();
        std::vector<RankingRow>& rows = g_RoomState.currentRanking;
        // The sort works on the stored rows themselves, so currentRanking stays sorted afterwards.
        // The rank is simply the position, counted from 1: two rows with equal contributions in
        // the first places still get 1 and 2. The panel is emptied first, so calling this twice
        // does not double the list.
        giftui::SortByContribution(rows);
        int rank = 1;
        for (const RankingRow& row : rows)
            m_ranking->AddContributor(row.userName, row.nickName, rank++, row.level, row.contributions);
    });
}

void AVClientMainDlg::ClearGlobalRanking() {
    Kept([] { g_RoomState.globalRanking.clear(); });
}

void AVClientMainDlg::AddGlobalRanking(const std::string& account, const std::wstring& nickname, int, unsigned level,
                                       uint64_t contribution) {
    Kept([&] {
        g_RoomState.globalRanking.push_back(
            RankingRow{account, nickname, static_cast<int32_t>(level), static_cast<int64_t>(contribution)});
    });
}

void AVClientMainDlg::EndRankingUpdate() {
    // No data changes here: the global rows are already in g_RoomState.globalRanking, put there by
    // AddGlobalRanking.
    Kept([] {});
}

void AVClientMainDlg::AddPlayer(const std::string& account, const std::wstring& nickname, int level) {
    Locked({m_players}, [&] {
        m_players->AddPlayer(account, nickname, level);
        // The panel is told on every call, but the table keeps the first entry for an account, so
        // adding a known player again does not change the stored level; UpdatePlayer does that.
        // The table owns each PlayerEntry through a unique_ptr.
        if (!g_RoomState.players.count(account))
            g_RoomState.players.emplace(account, std::make_unique<PlayerEntry>(PlayerEntry{account, nickname, level}));
    });
}

void AVClientMainDlg::RemovePlayer(const std::string& account) {
    Locked({m_players}, [&] {
        m_players->DelPlayer(account);
        // Erasing frees the PlayerEntry, so no pointer to it may be held beyond the lock. The
        // panel drops its row within the same locked step, so list and table agree.
        g_RoomState.players.erase(account);
    });
}

void AVClientMainDlg::UpdatePlayer(const std::string& account, const std::wstring& nickname, int level) {
    Locked({m_players}, [&] {
        m_players->SetPlayerLevel(account, level);
        // The nickname serves only as the label of the animation. Unlike SetAnchorLevel, this does
        // not compare with the old level, so each call queues one.
        QueueLevelUp(nickname, level, 3);
        auto it = g_RoomState.players.find(account);
        if (it != g_RoomState.players.end()) it->second->level = level;
    });
}

void AVClientMainDlg::SetPlayerNewbie(const std::string& account, int mark) {
    Locked({m_players}, [&] { m_players->SetPlayerNewbie(account, mark); });
}

void AVClientMainDlg::SetPlayerNewRich(const std::string& account, int mark) {
    Locked({m_players}, [&] { m_players->SetPlayerNewRich(account, mark); });
}

void AVClientMainDlg::SetPlayerHasFamily(const std::string& account, int has) {
    Locked({m_players}, [&] { m_players->SetPlayerHasFamily(account, has); });
}

void AVClientMainDlg::SetPlayerFamily(const std::string& account, int, const std::wstring&, int medalId, int,
                                      int familyState) {
    // Family details go to the list panel alone; this operation writes nothing to
    // g_RoomState.players.
    Locked({m_players}, [&] { m_players->SetPlayerFamily(account, medalId, familyState); });
}

void AVClientMainDlg::SetPlayerFamilyRank(const std::string& account, int titleId, int, int64_t) {
    Locked({m_players}, [&] { m_players->SetPlayerFamilyTitle(account, titleId); });
}

void AVClientMainDlg::ClearPlayers() {
    Locked({m_players}, [&] {
        m_players->ClearPlayers();
        g_RoomState.players.clear();
    });
}
