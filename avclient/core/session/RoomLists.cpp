// The lists and terms that the room and table entry ask for: props, anchors, favourites,
// fly-screen and follower terms, timed gift, cards, red-packet rule and pay seats.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/PictureQueue.h"
#include "core/view/RootPanel.h"
#include "core/session/ServerValues.h"
#include "core/session/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPGame_GiftAccu.pb.h"

#include "platform/Win32Format.h"

using namespace KQAVRProtocol;

namespace {

// The request type selects what KQAVRoomPropsListReq returns; Room_PropListReq sends this one and
// Room_CardConfigGet the next.
constexpr int32_t kPropsAskedForProps = 2;
constexpr int32_t kPropsAskedForCards = 4;
constexpr uint32_t kAnchorPageSize = 50;

// heldCount is not filled here and keeps its default until Room_PropListReq stores the own count.
PropDictEntry PropEntryOf(const KQAVRoomPropsCfgAck::PropsCfg& config) {
    PropDictEntry entry;
    entry.goodsId = config.goods_id();
    entry.goodsType = config.goods_type();
    entry.display = config.display();
    entry.expireTime = config.expire_time();
    entry.unitPrice = config.unit_price();
    entry.name = WideFromUtf8(config.name());
    entry.unit = WideFromUtf8(config.goods_unit());
    entry.pictureUrl = WideFromUtf8(config.imageurl());
    entry.detail = WideFromUtf8(config.detail());
    return entry;
}

}  // namespace

// Nickname and picture address are converted from UTF-8, while userName keeps its raw bytes
// because it serves as the key of anchorMap and of the panel calls. The current flag becomes 1 or
// 0.
AnchorRecord AnchorRecordOf(const KQAVAnchorBaseInfo& info) {
    AnchorRecord record;
    record.userName = info.username();
    record.nickname = WideFromUtf8(info.nickname());
    record.pictureUrl = WideFromUtf8(info.picture());
    record.tableSeq = info.tableseq();
    record.current = info.bcurrent() ? 1 : 0;
    record.anchorType = info.anchortype();
    record.wealthLevel = static_cast<int32_t>(info.wealth_level());
    record.nextLevelValue = info.next_level_wealth();
    record.nextLevelNeed = info.next_level_need();
    return record;
}

// Has to run before Room_PropListReq, which stores counts only for ids it finds in propMap. A
// failed exchange leaves both map and panel as they were.
int RoomSession::Room_PropDictReq() {
    KQAVRoomPropsCfgReq request;
    KQAVRoomPropsCfgAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_PropDictReq", __LINE__, L"[请求]道具字典", L"道具字典失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomPropsCfgReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]道具字典");
    for (const KQAVRoomPropsCfgAck::PropsCfg& config : reply.config()) {
        const PropDictEntry entry = PropEntryOf(config);
        // An id already present keeps its old entry, held count included, since emplace does not
        // overwrite.
        state_.propMap.emplace(entry.goodsId, entry);
        // The entry is in the map by now, so skipping the panel does not make the timed gift
        // unknown. It is displayed only to viewers who are not guests.
        if (entry.goodsId == kGoodsIdTimedGift && (!IsViewer(state_) || state_.guest)) {
            WriteLogLine(L"主播不显示计时礼物~~~");
            continue;
        }
        panel_.SetPropDict(entry.goodsId, entry.goodsType, entry.display, entry.unitPrice, entry.name, entry.unit);
        if (!entry.pictureUrl.empty()) {
            // The goods id travels as text with the task, so that the picture can be related to
            // its prop.
            pictures_.AddTask(kPictureProp, std::to_wstring(entry.goodsId), entry.pictureUrl);
        }
    }
    // Coins do not go through propMap; non-viewers get them as an extra panel item at a unit price
    // of 1, with the balance as the count.
    if (!IsViewer(state_)) {
        panel_.SetPropDict(kGoodsIdGameCoin, 2, 65535, 1, L"游戏币", L"个");
        panel_.SetPropCount(kGoodsIdGameCoin, state_.coins);
        panel_.SetPropPicture(kGoodsIdGameCoin, L"Pic\\coin.png");
    }
    return 1;
}

int RoomSession::Room_PropListReq(const std::string& account) {
    KQAVRoomPropsListReq request;
    request.set_username(account);
    request.set_type(kPropsAskedForProps);
    KQAVRoomPropsListAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_PropListReq", __LINE__, L"[请求]道具列表", L"道具列表失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomPropsListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]持有道具列表");
    for (const KQAVRoomPropsListAck::PropsInfo& info : reply.infos()) {
        // Counts are accepted only for props the dictionary knows; an unknown id is logged and
        // skipped, and the rest of the list is still processed.
        const auto found = state_.propMap.find(info.goods_id());
        if (found == state_.propMap.end()) {
            WriteLogLineTagged(L"KQAVClientDlg::Room_PropListReq", __LINE__, L"字典里面没有发现此道具ID:%d",
                               info.goods_id());
            continue;
        }
        found->second.heldCount = info.goods_count();
        WriteLogLine(L"--持有道具数量Name:%s Number:%d", found->second.name.c_str(), info.goods_count());
        panel_.SetPropCount(info.goods_id(), info.goods_count());
    }
    // Called once after the loop, so the panel is refreshed with all counts in place.
    panel_.RefreshPropPanel();
    return 1;
}

// Asks for page after page until RequestAnchorPage reports 0 as the next one. With three pages it
// requests 1, 2 and 3, and the third reply ends the loop. It returns 0 only when a page request
// fails; a list cut short by a page number that stalls or by the page limit still returns 1 with
// the anchors gathered so far.
int RoomSession::Room_AnchorListReq() {
    // Emptied before the first request, since the pages add to the map one by one. If a later page
    // fails, the anchors of the earlier pages remain.
    state_.anchorMap.clear();
    uint32_t page = 1;
    // A server that keeps naming further pages must not keep the entry waiting for ever.
    for (uint32_t asked = 0; asked < kMaxAnchorPages; ++asked) {
        uint32_t nextPage = 0;
        if (!RequestAnchorPage(page, kAnchorPageSize, &nextPage)) {
            return 0;
        }
        if (nextPage == 0) {
            return 1;
        }
        // Paging is driven by the server's page numbers: one that does not advance would repeat.
        if (nextPage <= page) {
            // nextPage is the server's page plus one, so subtracting one logs the page the server
            // named. If page 3 was asked for and the reply says page 2 of 9, nextPage is 3, which
            // is no further than page, and the loop stops.
            WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorListReq", __LINE__, L"主播列表页码未前进:%u", nextPage - 1);
            return 1;
        }
        page = nextPage;
    }
    WriteLogLineTagged(L"KQAVClientDlg::Room_AnchorListReq", __LINE__, L"主播列表页数过多:%u", kMaxAnchorPages);
    return 1;
}

// Adds one page of anchors to the map and the panel. On success nextPage receives the page after
// the one the server named, or 0 when that was the last: page 2 of 5 gives 3, page 5 of 5 gives 0.
// On failure it is not written, so the caller has to check the result first.
int RoomSession::RequestAnchorPage(uint32_t pageNo, uint32_t pageSize, uint32_t* nextPage) {
    KQAVRoomGetAnchorListReq request;
    request.set_pageno(pageNo);
    request.set_pagesize(pageSize);
    KQAVRoomGetAnchorListAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_AnchorListReq", __LINE__,
                              FormatW(L"[请求]主播列表 PageNum:%d PageSize:%d", pageNo, pageSize),
                              L"主播列表失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomGetAnchorListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]主播列表");
    for (const KQAVAnchorBaseInfo& info : reply.anchors()) {
        const AnchorRecord record = AnchorRecordOf(info);
        // An account that was listed before keeps its first record.
        state_.anchorMap.emplace(record.userName, record);
        // The account name is appended as the s3 parameter, which gives each anchor an own page
        // address.
        const std::wstring page = state_.anchorPageUrl + L"s3=" + WideFromAnsi(record.userName);
        panel_.UpdateAnchor(record.userName, record.nickname, record.wealthLevel, record.nextLevelValue,
                            record.nextLevelNeed);
        panel_.SetAnchorCurrent(record.userName, record.current);
        panel_.SetAnchorKind(record.userName, record.anchorType);
        panel_.SetAnchorInfoText(record.userName, page);
        // Family data is optional in the message; without this test an anchor with no family would
        // be shown with the default values of the empty fields.
        if (info.has_finfo()) {
            const KQAVUserFamilyInfo& member = info.finfo();
            panel_.SetAnchorHasFamily(record.userName, 1);
            panel_.SetAnchorFamily(record.userName, member.finfo().id(), WideFromUtf8(member.finfo().name()),
                                   member.finfo().medal_id(), member.finfo().level(), member.finfo().stat());
            panel_.SetAnchorFamilyTitle(record.userName, member.title_id(), member.level(), member.contributions());
        } else {
            // Set explicitly, so that each listed anchor gets the flag one way or the other.
            panel_.SetAnchorHasFamily(record.userName, 0);
        }
        if (!record.pictureUrl.empty()) {
            pictures_.AddTask(kPictureAnchor, WideFromAnsi(record.userName), record.pictureUrl);
        }
    }
    *nextPage = reply.pageno() < reply.pagecount() ? reply.pageno() + 1 : 0;
    return 1;
}

int RoomSession::Room_CollectAnchorListReq() {
    KQAVRoomCollectAnchorReq request;
    request.set_act(1);
    KQAVRoomCollectAnchorAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_CollectAnchorListReq", __LINE__, L"[请求]查询收藏主播列表",
                              L"收藏主播列表失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomCollectAnchorReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]已收藏主播数量:%d", reply.info_size());
    // Cleared only once the reply is good, so a failed query keeps the earlier favourites in the
    // map and on the panel.
    state_.favouriteMap.clear();
    for (const KQAVRoomCollectAnchorAck::AnchorInfo& info : reply.info()) {
        state_.favouriteMap.emplace(info.anchor(), info.flag());
    }
    ShowFavourites();
    return 1;
}

// Rebuilds the panel's favourites from favouriteMap. Clearing first is what removes accounts that
// have left the map, so it is enough to change the map and call this.
void RoomSession::ShowFavourites() {
    panel_.ClearFavoriteAnchors();
    for (const auto& [account, flag] : state_.favouriteMap) {
        panel_.SetFavoriteAnchors(account, flag);
    }
}

// The terms go straight to the panel and are not kept in the state, so a failed request leaves the
// panel's previous values standing.
int RoomSession::Room_FeipingStatReq() {
    KQAVRoomGetFeipingStatReq request;
    KQAVRoomGetFeipingStatAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_FeipingStatReq", __LINE__, L"[请求]飞屏状态",
                              L"[请求]飞屏状态失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomGetFeipingStatReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]飞屏状态");
    WriteLogLine(L"--Free times:%d,Uint price:%d,Limit level:%d", reply.free_times(), reply.unit_price(),
                 reply.limit_level());
    panel_.SetFlyScreenPrice(reply.unit_price(), reply.limit_level());
    panel_.SetFlyScreenFreeTimes(reply.free_times());
    return 1;
}

// Follows the same course as Room_FeipingStatReq with its own message pair. The follower number is
// only logged.
int RoomSession::Room_FollowerStatReq() {
    KQAVRoomGetFollowerStatReq request;
    KQAVRoomGetFollowerStatAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_FollowerStatReq", __LINE__, L"[请求]跟班说话状态",
                              L"[请求]跟班说话状态失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomGetFollowerStatReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]跟班说话状态");
    WriteLogLine(L"--Free times:%d,Uint prices:%d,Limit level:%d,Followers:%d", reply.free_times(),
                 reply.unit_price(), reply.limit_level(), reply.followers());
    panel_.SetFollowerPrice(reply.unit_price(), reply.limit_level());
    panel_.SetFollowerFreeTimes(reply.free_times());
    return 1;
}

int RoomSession::Room_TimeGiftReq() {
    KQAVRoomRQGiftStatExReq request;
    request.set_rev(0);
    KQAVRoomRQGiftStatExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_TimeGiftReq", __LINE__, L"[请求]计时礼物状态", L"计时礼物失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomRQGiftStatExReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]计时礼物状态");
    WriteLogLine(L"--CurProcess:%d SpeedUpVal:%d Continue:%d", reply.current_process(), reply.speedup_val(),
                 reply.bcontinue() ? 1 : 0);
    panel_.SetTimeGiftProcess(reply.current_process(), reply.speedup_val(), reply.bcontinue() ? 1 : 0);
    return 1;
}

// Runs two exchanges in a row: the first fetches the card categories, the second the cards the own
// account holds. If the second fails the method returns 0, but the new categories are already on
// the panel.
int RoomSession::Room_CardConfigGet() {
    KQAVRoomCardCfgReq request;
    request.set_rev(0);
    KQAVRoomCardCfgAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_CardConfigGet", __LINE__, L"[请求]获取卡牌配置", L"获取卡牌配置 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomCardCfgReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]获取卡牌配置");
    panel_.ClearCardConfig();
    for (const KQAVRoomCardCfgAck::CardInfo& card : reply.cards()) {
        // The nested lists are flattened into pairs: a category 3 with cards 7 and 8 leads to the
        // calls (3, 7) and (3, 8).
        for (const int32_t cardId : card.card_ids()) {
            panel_.SetCardConfig(card.category_id(), cardId);
        }
    }
    KQAVRoomPropsListReq heldRequest;
    heldRequest.set_username(state_.account);
    // The same message as in Room_PropListReq, told apart only by this type; the answers go to the
    // panel and not into propMap.
    heldRequest.set_type(kPropsAskedForCards);
    KQAVRoomPropsListAck held;
    const ExchangeTexts heldTexts{L"KQAVClientDlg::Room_CardConfigGet", __LINE__, L"[请求]获取卡牌数量",
                                  L"获取卡牌数量 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomPropsListReq, heldRequest, &held, heldTexts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]获取卡牌数量:%d", held.infos_size());
    for (const KQAVRoomPropsListAck::PropsInfo& info : held.infos()) {
        panel_.SetUserCards(info.goods_id(), info.goods_count(), 0);
    }
    return 1;
}

int RoomSession::Room_RedPacketRule() {
    KQAVRoomRedEnvelopsRuleReq request;
    KQAVRoomRedEnvelopsRuleAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_RedPacketRule", __LINE__, L"[请求]红包规则", L"请求红包规则失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomRedEnvelopsRuleReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]红包规则");
    WriteLogLine(L"--CNT:%d GrabNum:%d", reply.count(), reply.max_grab_times());
    panel_.SetRedPacketRule(reply.count(), reply.max_grab_times());
    return 1;
}

// The reply's entries carry no seat number that is read here; the position in the list is the
// seat, counted from 0. The parameter is unused.
int RoomSession::Room_PayTableStatReq(const std::string&) {
    KQAVRoomSofaStatExReq request;
    request.set_rev(0);
    KQAVRoomSofaStatExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_PayTableStatReq", __LINE__, L"[请求]新沙发状态",
                              L"[请求]抢沙发状态失败 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomSofaStatExReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]新沙发状态");
    // Wiped before the loop, so that seats the reply does not mention show nothing from an earlier
    // answer.
    panel_.ClearPayTables();
    panel_.SetSelfSeated(0);
    int seat = 0;
    for (const KQAVRoomSofaStatExAck::SofaInfo& info : reply.info()) {
        const std::wstring nickname = WideFromUtf8(info.nickname());
        WriteLogLine(L"--Index:%d State:%d Type:%d LeftTime:%d KickCoin:%d NN:%s", seat, info.stat(), info.type(),
                     info.lefttime(), info.cost_coins(), nickname.c_str());
        // Entries beyond the seats the panel has are left out, since seat is used as an index
        // there.
        if (IndexInRange(seat, kPaySeats, L"KQAVClientDlg::Room_PayTableStatReq", __LINE__, L"seat")) {
            panel_.SetPaySeat(seat, info.stat(), info.lefttime(), info.cost_coins(), nickname);
            ApplyPaySeatAvatar(seat, nickname, info.avatar());
        }
        // Counted for skipped entries too, so that the number always matches the position in the
        // reply.
        ++seat;
    }
    return 1;
}

// The own seat takes the avatar file already held in the state, and other seats queue a download
// marked with the seat number. Without an address no task is queued.
void RoomSession::ApplyPaySeatAvatar(int seat, const std::wstring& nickname, const std::string& avatarUtf8) {
    // The comparison is between wide strings, so the caller has to pass the converted nickname.
    if (nickname == state_.nickname) {
        panel_.SetPaySeatAvatar(seat, state_.selfAvatarFile);
    } else if (!avatarUtf8.empty()) {
        pictures_.AddTask(kPicturePaySeat, std::to_wstring(seat), WideFromUtf8(avatarUtf8));
    }
}

// Loads the rules of the accumulated-gift game and hands them to the panel in the order the server
// sent them. The parameter is unused.
int RoomSession::GameFull_RuleList(const std::string&) {
    KQGame_GiftAccu::KQGiftAccuRuleListReq request;
    request.set_rev(0);
    KQGame_GiftAccu::KQGiftAccuRuleListAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::GameFull_RuleList", __LINE__, L"[礼物累计游戏-请求]查询规则",
                        L"规则查询失败 Ret:%d"};
    texts.sendFailureFormat = L"请求失败Error:%d";
    if (exchange_.Run(kqid::KQGiftAccuRuleListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[礼物累计游戏-请求]查询规则成功");
    // Needed because rules are appended one at a time; a second call would otherwise list them
    // twice.
    panel_.ClearGameFullRules();
    for (const KQGame_GiftAccu::KQGiftAccuRuleListAck::Rule& rule : reply.rules()) {
        const std::wstring action = WideFromUtf8(rule.action());
        WriteLogLine(L"--RuleID:%d CNT:%I64d Act:%s", rule.ruleid(), rule.accu_count(), action.c_str());
        panel_.AddGameFullRule(rule.ruleid(), rule.accu_count(), action);
    }
    return 1;
}
