/*
 * Turns two server notifications into calls on the root panel, one for the player list and one for
 * the contribution rankings. No player or ranking data is kept here: each notice is parsed, its
 * UTF-8 nicknames are widened, and the entries go to the panel in the order they arrive. Player
 * notices are increments that add, remove or update the listed users, while a ranking notice
 * replaces each ranking for which it brings entries.
 */
#include "core/session/RoomRankings.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/NotificationDispatch.h"
#include "kqprotocol/MessageIds.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "KQPAVRoom.pb.h"

using namespace KQAVRProtocol;

namespace {

// Change kinds of a player list notice; one kind holds for all users in the notice.
constexpr int32_t kPlayersAdded = 1;
constexpr int32_t kPlayersRemoved = 2;
constexpr int32_t kPlayersUpdated = 3;
constexpr int32_t kRichLevel = 1;

// The user's rich level: the last level entry of that type, 0 without one.
int RichLevelOf(const KQAVRoomUserListNtf::UserInfo& user) {
    // Scans to the end without stopping at a match: entries of 3 and then 5 with the rich type
    // give 5.
    int level = 0;
    for (const auto& entry : user.levels()) {
        if (entry.type() == kRichLevel) {
            level = entry.level();
        }
    }
    return level;
}

// Creates the player's row and then fills in its details. The row is added first because the later
// calls address the player by account name. The account is passed on as received; only display
// names are converted to wide text.
void AddPlayer(RootPanel& panel, const KQAVRoomUserListNtf::UserInfo& user) {
    const std::string& account = user.username();
    panel.AddPlayer(account, WideFromUtf8(user.nickname()), RichLevelOf(user));
    panel.SetPlayerNewbie(account, user.bnewbie() ? 1 : 0);
    // Family data is optional in the message, so its presence is tested; reading an absent one
    // would only give default values.
    if (user.has_finfo()) {
        const KQAVUserFamilyInfo& place = user.finfo();
        const KQAVFamilyInfo& family = place.finfo();
        panel.SetPlayerHasFamily(account, 1);
        panel.SetPlayerFamily(account, family.id(), WideFromUtf8(family.name()), family.medal_id(), family.level(),
                              family.stat());
        panel.SetPlayerFamilyRank(account, place.title_id(), place.level(), place.contributions());
    } else {
        // Stated outright, so that the row does not depend on what the panel assumes for a new
        // player.
        panel.SetPlayerHasFamily(account, 0);
    }
    panel.SetPlayerNewRich(account, user.bnew_rich() ? 1 : 0);
}

}  // namespace

// Applies one change kind to every user in the notice. An empty user list does nothing.
int RoomRankings::Room_PlayerListNtf(const std::string& body) {
    return HandleParsed<KQAVRoomUserListNtf>(
        body, L"KQAVClientDlg::Room_PlayerListNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            for (const auto& user : notice.users()) {
                switch (notice.type()) {
                case kPlayersAdded: AddPlayer(m_c.panel, user); break;
                case kPlayersRemoved: m_c.panel.RemovePlayer(user.username()); break;
                case kPlayersUpdated:
                    // An update carries only the nickname and rich level; newbie, family and
                    // new-rich details stay as AddPlayer set them.
                    m_c.panel.UpdatePlayer(user.username(), WideFromUtf8(user.nickname()), RichLevelOf(user));
                    break;
                // Leaves the whole callback, not just the switch: the kind is the same for all
                // users, so the rest need no look.
                default: return;  // a change kind this client does not know
                }
            }
        });
}

// Refreshes the current and the global ranking independently, so a notice that brings only one of
// them leaves the other's entries in place.
int RoomRankings::Room_UserContrListNtf(const std::string& body) {
    return HandleParsed<KQAVRoomUserContributionNtf>(
        body, L"KQAVClientDlg::Room_UserContrListNtf", __LINE__, L"ParseFromString failed", [&](const auto& notice) {
            // An empty list keeps the ranking shown before.
            if (!notice.current_ranking().empty()) {
                // Cleared before the new entries are added, since they are appended one at a time
                // and would otherwise follow the old ones.
                m_c.panel.ClearCurrentRanking();
            }
            for (const auto& entry : notice.current_ranking()) {
                m_c.panel.AddCurrentRanking(entry.username(), WideFromUtf8(entry.nickname()), entry.level(),
                                            entry.contributions());
            }
            m_c.panel.RefreshTopPlayerList();
            if (!notice.global_ranking().empty()) {
                m_c.panel.ClearGlobalRanking();
            }
            // Global entries carry an explicit place, counted from 1 in message order: the first
            // entry gets 1, the third gets 3. The count restarts with each notice because the list
            // was cleared.
            int position = 1;
            for (const auto& entry : notice.global_ranking()) {
                m_c.panel.AddGlobalRanking(entry.username(), WideFromUtf8(entry.nickname()), position++, entry.level(),
                                           entry.contributions());
            }
            // Called last, after both lists are complete, and also when the notice brought no
            // entries.
            m_c.panel.EndRankingUpdate();
        });
}

void RoomRankings::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomUserListNtf, Calls(this, &RoomRankings::Room_PlayerListNtf));
    dispatch.Set(kqid::KQAVRoomUserContributionNtf, Calls(this, &RoomRankings::Room_UserContrListNtf));
}
