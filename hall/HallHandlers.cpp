// The main window's side of the hall service protocol: one request operation per request, one
// handler per reply or notification; the replies run the login sequence.
#include "HallGlobalState.h"
#include "KQHallMainDlg.h"

#include "KQPHall2Client.pb.h"

#include "common/LogWriter.h"
#include "common/UrlFileDownload.h"
#include "common/Utilities.h"

#include <algorithm>
#include <string>

using namespace KQPHall2Client;

namespace {

// A reply's id is its request's id plus kReply: login goes out as 0x00051001 and is answered as
// 0x08051001. The notifications have no request and stand as plain numbers in kHandlers.
enum : int {
    kLoginReq = 0x00051001,
    kRoomInfoReq = 0x00051003,
    kPropBagReq = 0x0005100C,
    kFamilyListReq = 0x0005100D,
    kPreviewAnchorReq = 0x0005100E,
    kRecommendAnchorReq = 0x0005100F,
    kCoinToBeanReq = 0x00051010,
    kBeanToCoinReq = 0x00051011,
    kVisitorReq = 0x00051014,
    kReply = 0x08000000,
};

std::wstring Wide(const std::string& utf8) {
    std::wstring text;
    Utf8ToWide(utf8, &text);
    return text;
}

std::string Ansi(const std::string& utf8) {
    std::string text;
    Utf8ToAnsi(utf8, &text);
    return text;
}

std::wstring Format(const wchar_t* format, int value) {
    wchar_t text[256];
    swprintf(text, 256, format, value);
    return text;
}

}  // namespace

// Connects each message id with its member function. A new reply needs a row here, or Dispatch
// will drop it. Ids must be unique, as the first match wins.
const std::pair<int, KQHallMainDlg::Handler> KQHallMainDlg::kHandlers[] = {
    {kLoginReq + kReply, &KQHallMainDlg::doHallEnterAck},
    {kRoomInfoReq + kReply, &KQHallMainDlg::doHallGetRoomInfoAck},
    {kPropBagReq + kReply, &KQHallMainDlg::doHallPropAck},
    {kFamilyListReq + kReply, &KQHallMainDlg::doHallFamilyInfoAck},
    {kRecommendAnchorReq + kReply, &KQHallMainDlg::DoHallSmallAnchorAck},
    {kPreviewAnchorReq + kReply, &KQHallMainDlg::DoHallBigAnchorAck},
    {kCoinToBeanReq + kReply, &KQHallMainDlg::doCoin2BeanAck},
    {kBeanToCoinReq + kReply, &KQHallMainDlg::doBean2CoinAck},
    {kVisitorReq + kReply, &KQHallMainDlg::DoHallVisitorAck},
    {0x01051010, &KQHallMainDlg::doHallLordStateNtf},
    {0x01051012, &KQHallMainDlg::doHallBroadCastNtf},
    {0x01051013, &KQHallMainDlg::doHallForceOffLineNtf},
};

// Runs the first handler whose id matches and hands it the raw body; parsing, and what a bad body
// leads to, is up to that handler. Ids without a handler are dropped, silently when listed in
// kIgnoredReplies and otherwise with a log line.
void KQHallMainDlg::Dispatch(int id, const std::string& body) {
    for (const auto& [handlerId, handler] : kHandlers) {
        if (handlerId == id) {
            (this->*handler)(body);
            return;
        }
    }
    if (std::find(std::begin(kIgnoredReplies), std::end(kIgnoredReplies), id) == std::end(kIgnoredReplies)) {
        WriteLogLine(L"登录过程不能识别消息ID:%08X", static_cast<unsigned>(id));
    }
}

// ---- requests ----

template <typename Message>
static bool Serialize(const Message& message, std::string* body, const wchar_t* operation, int line,
                      const wchar_t* failure = L"SerializeToString failed.") {
    // The line number and operation are the caller's, so the log names the request that failed and
    // not this helper. On false the caller sends nothing.
    if (message.SerializeToString(body)) {
        return true;
    }
    WriteLogLineTagged(operation, line, failure);
    return false;
}

// Starts the member login. doHallEnterAck takes the answer and asks for the bag and the family
// list, and the family reply leads on to the recommended and then the preview anchors. A request
// reports nothing to its caller: the outcome shows in the handlers.
void KQHallMainDlg::doHallEnterReq(const std::string& account, const std::string& digest) {
    KQPUserLoginReq request;
    request.set_type(0);
    request.set_username(account);
    request.set_password(digest);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::doHallEnterReq", __LINE__)) {
        WriteLogLine(L"[请求]进入大厅");
        m_env.net.Send(kLoginReq, body);
    }
}

void KQHallMainDlg::doHallGetRoomInfoReq(const std::string& account, int type, int level) {
    KQPUserGetRoomInfoReq request;
    request.set_username(account);
    request.set_type(type);
    request.set_level(level);
    // The reply handler decides what to open by the type kept here, so it must be set before the
    // request goes out. With several requests under way, the latest type counts.
    m_state.roomRequestType = type;
    m_state.roomRequestLevel = level;
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::doHallGetRoomInfoReq", __LINE__)) {
        WriteLogLine(L"[请求]可用房间信息 Type:%d Level:%d", type, level);
        m_env.net.Send(kRoomInfoReq, body);
    }
}

void KQHallMainDlg::doHallPropReq(int type) {
    KQPNewUserPropBagReq request;
    request.set_type(type);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::doHallPropReq", __LINE__)) {
        SetStatus(L"获取物品背包...");
        m_env.net.Send(kPropBagReq, body);
    }
}

// Shared by both logins: a member gets here from doHallEnterAck, a guest from DoHallVisitorAck.
void KQHallMainDlg::doHallFamilyInfoReq() {
    KQPFamilyInfoListReq request;
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::doHallFamilyInfoReq", __LINE__)) {
        WriteLogLine(L"[请求]家族列表");
        SetStatus(L"获取家族列表...");
        m_env.net.Send(kFamilyListReq, body);
    }
}

void KQHallMainDlg::DoHallSmallAnchorReq() {
    KQPGetRecommendAnchorReq request;
    request.set_familyid(0);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::DoHallSmallAnchorReq", __LINE__)) {
        WriteLogLine(L"[请求]推荐主播列表");
        SetStatus(L"获取推荐主播列表...");
        m_env.net.Send(kRecommendAnchorReq, body);
    }
}

void KQHallMainDlg::DoHallBigAnchorReq() {
    KQPGetPreviewAnchorReq request;
    request.set_familyid(0);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::DoHallBigAnchorReq", __LINE__)) {
        WriteLogLine(L"[请求]预览主播列表");
        SetStatus(L"获取预览主播列表...");
        m_env.net.Send(kPreviewAnchorReq, body);
    }
}

// No balance changes here; doExchangeAck stores the new totals when the service answers. The full
// 64-bit amount is sent, while the log shows it cut to an int.
void KQHallMainDlg::doCoin2BeanReq(int64_t amount) {
    KQPYXB2YXDReq request;
    request.set_username(m_state.account);
    request.set_exchange_count(amount);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::doCoin2BeanReq", __LINE__)) {
        WriteLogLine(L"[请求]游戏币兑换游戏豆传值后%d", static_cast<int>(amount));
        m_env.net.Send(kCoinToBeanReq, body);
    }
}

void KQHallMainDlg::doBean2CoinReq(int64_t amount) {
    KQPYXD2YXBReq request;
    request.set_username(m_state.account);
    request.set_exchange_count(amount);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::doBean2CoinReq", __LINE__)) {
        WriteLogLine(L"[请求]游戏豆兑换游戏币传值后%d", static_cast<int>(amount));
        m_env.net.Send(kBeanToCoinReq, body);
    }
}

void KQHallMainDlg::DoHallVisitorReq() {
    KQPGetVisitorInfoReq request;
    request.set_channel(0);
    std::string body;
    if (Serialize(request, &body, L"KQHallMainDlg::DoHallVisitorReq", __LINE__, L"Serialize Failed")) {
        WriteLogLine(L"[请求]游客登录");
        SetStatus(L"游客登录...");
        m_env.net.Send(kVisitorReq, body);
    }
}

// ---- replies ----

void KQHallMainDlg::FailLoginStep(bool disconnect, const wchar_t* operation, int line, const std::wstring& logText,
                                  const std::wstring& status) {
    // Callers pass true where the connection is to be given up, as for an unreadable login, family
    // or anchor reply, and false where it is left alone, as for a refused bag, guest login or
    // exchange. Either way the connection is marked failed and the step count returns to 0.
    if (disconnect) {
        DisconnectHallServer();
    }
    // The text goes through %s, so a percent sign in it is not read as a format.
    WriteLogLineTagged(operation, line, L"%s", logText.c_str());
    if (!status.empty()) {
        SetStatus(status);
    }
    SetConnectionFailed(1);
    m_state.loginStep = 0;
}

void KQHallMainDlg::doHallEnterAck(const std::string& body) {
    KQPUserLoginAck ack;
    if (!ack.ParseFromString(body)) {
        FailLoginStep(true, L"KQHallMainDlg::doHallEnterAck", __LINE__, L"ParseFromString failed.", L"");
        // FailLoginStep does not touch loginSent, so each failing path of this handler clears it
        // itself.
        m_state.loginSent = 0;
        return;
    }
    if (ack.result() != 0) {
        // Result 1 gets the wrong name or password text; any other nonzero result gets the blocked
        // account text.
        FailLoginStep(true, L"KQHallMainDlg::doHallEnterAck", __LINE__, Format(L"进入大厅失败. Err:%d", ack.result()),
                      ack.result() == 1 ? L"用户名密码错误..." : L"当前账号已被封...");
        m_state.loginSent = 0;
        return;
    }
    m_state.loggedIn = 1;
    ++m_state.loginStep;
    WriteLogLine(L"[应答]进入大厅");
    m_state.certificate = ack.cert();
    m_state.nickname = Wide(ack.nickname());
    // The account must already be set, as this handler does not take it from the reply;
    // FindRoomClient relies on the caption.
    m_state.SetRoomClientCaption();
    m_state.avatarUrl = ack.avatar_url();
    m_state.platformCurrency = ack.vir_currency();
    m_state.sex = ack.sex();
    const KQPUserGameInfo& game = ack.gameinfo();
    m_state.wins = game.wingames();
    // Derived from the two counts read here: 10 games with 7 wins give 3 losses, and a game not
    // won counts as lost.
    m_state.losses = game.games() - game.wingames();
    m_state.experience = game.exp();
    m_state.level = game.level();
    // The downloader may be absent, and an account may have no avatar; then the login goes on
    // without a picture. Task kind 0 is the avatar, 1 the preview anchors and 2 the recommended
    // ones.
    if (m_env.downloader != nullptr && !m_state.avatarUrl.empty()) {
        std::wstring url;
        AnsiToWide(m_state.avatarUrl, &url);
        m_env.downloader->AddTask(0, L"0", url);
    }
    WriteLogLine(L"NN:%s Sex:%d AUrl:%S", m_state.nickname.c_str(), m_state.sex, m_state.avatarUrl.c_str());
    WriteLogLine(L"VirCurrency:%I64d", m_state.platformCurrency);
    for (const KQPFieldInitInfo& field : ack.fields()) {
        for (const KQPLevelInitInfo& level : field.levels()) {
            WriteLogLine(L"Type:%d Level:%d", field.type(), level.level());
            WriteLogLine(L"----DT:%d Status:%d StartTime:%d StopTime:%d", level.dispatchtype(), level.status(),
                         level.start_time(), level.stop_time());
            WriteLogLine(L"----Players:%d TableCNT:%d TablePerPage:%d", level.players(), level.tablecount(),
                         level.tableperpage());
            WriteLogLine(L"----MinCoin:%I64d MaxCoin:%I64d KickOff-Min:%I64d Max:%I64d", level.mincoins(),
                         level.maxcoins(), level.kickoffmin(), level.kickoffmax());
            WriteLogLine(L"----BasicScore:%d ServiceCost:%d WinExp:%d LossExp:%d", level.basicscore(),
                         level.servicecost(), level.winnerexp(), level.loserexp());
            if (field.type() != 2) {
                continue;
            }
            // Levels other than 0 and 1 are logged and otherwise ignored. A level missing from the
            // reply keeps its earlier values.
            if (level.level() == 0) {
                m_state.noviceBaseBet = level.basicscore();
                m_state.noviceMinimum = level.mincoins();
                WriteLogLine(L"----新手场低注:%d,准备金额:%d", level.basicscore(), static_cast<int>(level.mincoins()));
            } else if (level.level() == 1) {
                m_state.advancedBaseBet = level.basicscore();
                m_state.advancedMinimum = level.mincoins();
                WriteLogLine(L"----高级场低注:%d,准备金额:%d", level.basicscore(), static_cast<int>(level.mincoins()));
            }
        }
    }
    // Both go out without waiting for each other, so the replies may come in either order. The bag
    // reply just adds its step and balances; the family reply carries the sequence on, so losing
    // it would stop the login here.
    doHallPropReq(1);
    doHallFamilyInfoReq();
}

void KQHallMainDlg::doHallPropAck(const std::string& body) {
    KQPNewUserPropBagAck ack;
    if (!ack.ParseFromString(body)) {
        FailLoginStep(true, L"KQHallMainDlg::doHallPropAck", __LINE__, L"ParseFromString failed.", L"");
        return;
    }
    if (ack.result() != 0) {
        FailLoginStep(false, L"KQHallMainDlg::doHallPropAck", __LINE__,
                      Format(L"获取物品背包失败. Err:%d", ack.result()), L"获取物品背包失败...");
        return;
    }
    ++m_state.loginStep;
    for (const KQPUserPropInfo& prop : ack.user_props()) {
        // Goods 1 are the coins and 2 the beans; other goods are skipped, and a balance with no
        // entry stays as it was. If an id came twice, the last count would stand.
        if (prop.goods_id() == 1) {
            m_state.gameCoins = prop.goods_count();
        } else if (prop.goods_id() == 2) {
            m_state.gameBeans = prop.goods_count();
        }
    }
    m_env.panels.RefreshPersonInfo();
}

void KQHallMainDlg::doHallFamilyInfoAck(const std::string& body) {
    KQPFamilyInfoListAck ack;
    if (!ack.ParseFromString(body)) {
        FailLoginStep(true, L"KQHallMainDlg::doHallFamilyInfoAck", __LINE__, L"ParseFromString failed.", L"");
        return;
    }
    if (ack.result() != 0) {
        FailLoginStep(true, L"KQHallMainDlg::doHallFamilyInfoAck", __LINE__,
                      Format(L"获取家族列表信息. Err:%d", ack.result()), L"获取家族列表信息...");
        return;
    }
    WriteLogLine(L"[应答]家族列表信息");
    ++m_state.loginStep;
    // The map is not emptied first, so families from an earlier reply stay, and win over new ones
    // with the same id, until Reset clears them.
    for (const KQPFamilyInfo& family : ack.familys()) {
        const HallFamilyInfo record{family.roomid(),        Ansi(family.fname()),      family.brokerid(),
                                    Ansi(family.manager()), Ansi(family.createtime()), Ansi(family.picture()),
                                    Ansi(family.intro()),   Ansi(family.rectime())};
        m_state.families.emplace(family.familyid(), record);  // a repeated id keeps its first record
        WriteLogLine(
            L"familyid:%d,roomid:%d,fname:%S,brokerid:%d,manager:%S,createtime:%S,prcture:%S,intro:%S,rectime:%S",
            family.familyid(), record.roomId, record.name.c_str(), record.brokerId, record.manager.c_str(),
            record.createTime.c_str(), record.picture.c_str(), record.intro.c_str(), record.recommendTime.c_str());
    }
    SetStatus(L"获取家族列表成功");
    DoHallSmallAnchorReq();
}

void KQHallMainDlg::DoHallSmallAnchorAck(const std::string& body) {
    KQPGetRecommendAnchorAck ack;
    if (!ack.ParseFromString(body)) {
        FailLoginStep(true, L"KQHallMainDlg::DoHallSmallAnchorAck", __LINE__, L"ParseFromString failed.", L"");
        return;
    }
    if (ack.result() != 0) {
        FailLoginStep(true, L"KQHallMainDlg::DoHallSmallAnchorAck", __LINE__,
                      Format(L"推荐主播列表失败. Err:%d", ack.result()), L"获取大厅推荐主播失败...");
        return;
    }
    SetStatus(L"获取大厅推荐主播成功");
    ++m_state.loginStep;
    WriteLogLine(L"[应答]获取大厅推荐主播");
    // The position i names both the panel slot and the download task, so picture and text belong
    // to the same anchor; with three anchors the slots and task names are 0, 1 and 2.
    for (int i = 0; i < ack.anchor_size(); ++i) {
        const auto& anchor = ack.anchor(i);
        std::wstring account;
        AnsiToWide(anchor.username(), &account);
        m_env.panels.SetAnchor(i, account, Wide(anchor.nickname()), anchor.level());
        if (m_env.downloader != nullptr) {
            m_env.downloader->AddTask(2, std::to_wstring(i), Wide(anchor.url()));
        }
        WriteLogLine(L"index:[%d],nickname:[%s],level:[%d],url:[%S]", i, Wide(anchor.nickname()).c_str(),
                     anchor.level(), anchor.url().c_str());
    }
    DoHallBigAnchorReq();
}

void KQHallMainDlg::DoHallBigAnchorAck(const std::string& body) {
    KQPGetPreviewAnchorAck ack;
    if (!ack.ParseFromString(body)) {
        FailLoginStep(true, L"KQHallMainDlg::DoHallBigAnchorAck", __LINE__, L"ParseFromString failed.", L"");
        return;
    }
    if (ack.result() != 0) {
        FailLoginStep(true, L"KQHallMainDlg::DoHallBigAnchorAck", __LINE__,
                      Format(L"预览主播列表失败. Err:%d", ack.result()), L"获取大厅预览主播失败...");
        return;
    }
    SetStatus(L"获取大厅预览主播成功");
    ++m_state.loginStep;
    WriteLogLine(L"[应答]获取大厅预览主播");
    // Same pairing of slot and task name as for the recommended anchors, with task kind 1 keeping
    // the two sets of pictures apart.
    for (int i = 0; i < ack.anchor_size(); ++i) {
        const auto& anchor = ack.anchor(i);
        m_env.panels.SetSpecialEntry(i, Wide(anchor.username()), Wide(anchor.nickname()));
        if (m_env.downloader != nullptr) {
            m_env.downloader->AddTask(1, std::to_wstring(i), Wide(anchor.url()));
        }
        WriteLogLine(L"index:[%d],nickname:[%s],url:[%S]", i, Wide(anchor.nickname()).c_str(), anchor.url().c_str());
    }
    // Last step of both logins. A bag reply that comes later refreshes the person panel again by
    // itself.
    m_env.panels.RefreshPersonInfo();
    m_env.panels.SyncSystemSettings();
    // Cleared here and not by the earlier replies, so the flag stays set while the sequence runs.
    m_state.accountSwitch = 0;
}

void KQHallMainDlg::DoHallVisitorAck(const std::string& body) {
    KQPGetVisitorInfoAck ack;
    if (!ack.ParseFromString(body)) {
        WriteLogLineTagged(L"KQHallMainDlg::DoHallVisitorAck", __LINE__, L"Parse Failed");
        return;
    }
    if (ack.result() != 0) {
        FailLoginStep(false, L"KQHallMainDlg::DoHallVisitorAck", __LINE__,
                      Format(L"游客登录失败. Err:%d", ack.result()), L"游客登录失败...");
        return;
    }
    WriteLogLine(L"[应答]游客登录");
    // A guest skips the member login and the bag, so the count is set outright instead of raised;
    // the family reply then makes it 4.
    m_state.loginStep = 3;
    m_state.nickname = Wide(ack.nickname());
    // Must come before SetRoomClientCaption, which builds the caption from account.
    m_state.account = ack.username();
    m_state.guest = 1;
    // No bag is requested for a guest, so balances left from an earlier member are cleared here.
    m_state.gameCoins = 0;
    m_state.gameBeans = 0;
    m_state.SetRoomClientCaption();
    doHallFamilyInfoReq();
}

void KQHallMainDlg::doHallGetRoomInfoAck(const std::string& body) {
    KQPUserGetRoomInfoAck ack;
    if (!ack.ParseFromString(body)) {
        WriteLogLineTagged(L"KQHallMainDlg::doHallGetRoomInfoAck", __LINE__, L"ParseFromString failed.");
        return;
    }
    if (ack.result() != 0) {
        WriteLogLineTagged(L"KQHallMainDlg::doHallGetRoomInfoAck", __LINE__, L"获取可用房间信息失败. Err:%d",
                           ack.result());
        SetStatus(L"获取可用房间信息失败...");
        return;
    }
    WriteLogLine(L"[应答]可用房间信息");
    // Stored before anything is started, because the programs' command lines are built from
    // m_state.
    m_state.roomServerAddress = ack.ipaddr();
    m_state.roomServerPort = ack.port();
    WriteLogLine(L"IPAddr:%S Port:%d", m_state.roomServerAddress.c_str(), m_state.roomServerPort);
    // Type 1 needs the address alone and opens nothing. Type 2 opens its game whoever asked. Any
    // other type starts the room client, unless a running client made the request: type 3 asked
    // through kGetRoomInfo sets m_gameRequest to 1, so the reply only updates the address and
    // port.
    if (m_state.roomRequestType == 1) {
        return;
    }
    if (m_state.roomRequestType == 2) {
        OpenLordGame();
    } else if (!m_gameRequest) {
        OpenVideoGameExe();
    }
}

void KQHallMainDlg::doCoin2BeanAck(const std::string& body) { doExchangeAck(body, true); }
void KQHallMainDlg::doBean2CoinAck(const std::string& body) { doExchangeAck(body, false); }

void KQHallMainDlg::doExchangeAck(const std::string& body, bool coinsToBeans) {
    const wchar_t* operation = coinsToBeans ? L"KQHallMainDlg::doCoin2BeanAck" : L"KQHallMainDlg::doBean2CoinAck";
    int result = 0;
    int64_t coins = 0;
    int64_t beans = 0;
    bool parsed = false;
    if (coinsToBeans) {
        KQPYXB2YXDAck ack;
        parsed = ack.ParseFromString(body);
        result = ack.result();
        coins = ack.total_yxb();
        beans = ack.total_yxd();
    } else {
        KQPYXD2YXBAck ack;
        parsed = ack.ParseFromString(body);
        result = ack.result();
        coins = ack.total_yxb();
        beans = ack.total_yxd();
    }
    if (!parsed) {
        WriteLogLineTagged(operation, __LINE__, L"ParseFromString failed.");
        SetConnectionFailed(1);
        m_state.loginStep = 0;
        return;
    }
    if (result != 0) {
        FailLoginStep(
            false, operation, __LINE__,
            Format(coinsToBeans ? L"获取游戏币兑换游戏豆应答失败. Err:%d" : L"获取游戏豆兑换游戏币应答失败. Err:%d",
                   result),
            coinsToBeans ? L"获取游戏币兑换游戏豆应答失败..." : L"获取游戏豆兑换游戏币应答失败...");
        // Result -13 has its own tip, that no exchange is possible during video or a game; other
        // failures get the general one.
        ShowTip(result == -13 ? L"亲：视频或游戏中不能兑换哦" : L"亲：兑换失败");
        return;
    }
    SetStatus(coinsToBeans ? L"获取游戏币兑换游戏豆" : L"获取游戏豆兑换游戏币");
    WriteLogLine(coinsToBeans ? L"[应答]获取游戏币兑换游戏豆,游戏币:%lld,游戏豆:%lld"
                              : L"[应答]获取游戏豆兑换游戏币,游戏币:%lld,游戏豆:%lld",
                 static_cast<long long>(coins), static_cast<long long>(beans));
    // The reply carries totals, not differences, so they replace the balances: coins 900 and beans
    // 50 are stored as such, whatever was there before.
    m_state.gameCoins = coins;
    m_state.gameBeans = beans;
    m_env.panels.RefreshPersonInfo();
}

// Keeps the player counts of type 2 current, level 0 as novice and 1 as advanced. Levels not
// mentioned keep their last count, and no panel is refreshed from here.
void KQHallMainDlg::doHallLordStateNtf(const std::string& body) {
    KQPFieldInfoUpdateNotify notify;
    if (!notify.ParseFromString(body)) {
        WriteLogLineTagged(L"KQHallMainDlg::doHallLordStateNtf", __LINE__, L"ParseFromString failed.");
        return;
    }
    for (const KQPFieldUpdateInfo& field : notify.fields()) {
        if (field.type() != 2) {
            continue;
        }
        for (const KQPLevelUpdateInfo& level : field.levels()) {
            if (level.level() == 0) {
                m_state.novicePlayers = level.players();
            } else if (level.level() == 1) {
                m_state.advancedPlayers = level.players();
            }
        }
    }
}

void KQHallMainDlg::doHallBroadCastNtf(const std::string& body) {
    KQPBroadCastMsg notify;
    if (!notify.ParseFromString(body)) {
        WriteLogLineTagged(L"KQHallMainDlg::doHallBroadCastNtf", __LINE__, L"ParseFromString failed.");
        return;
    }
    const std::wstring content = Wide(notify.content());
    WriteLogLine(L"[通知]系统广播消息 Type:%d CostTime:%d", notify.type(), notify.display_time());
    WriteLogLine(L"%s", content.c_str());
    // Both fields must be stored before SendNoticeToClient, which reads them from m_state. They
    // also outlive this call: OpenVideoGameExe checks noticeSeconds to set the notice timer for a
    // client started later.
    m_state.noticeText = content;
    m_state.noticeSeconds = notify.display_time();
    m_env.panels.ShowNotice(content);
    SendNoticeToClient();
}

// Unpacks the reason and leaves the rest to doHallForceOffLine; an unreadable notification is
// logged and has no other effect.
void KQHallMainDlg::doHallForceOffLineNtf(const std::string& body) {
    KQPForceOfflineNotify notify;
    if (!notify.ParseFromString(body)) {
        WriteLogLineTagged(L"KQHallMainDlg::doHallForceOffLineNtf", __LINE__, L"ParseFromString failed.");
        return;
    }
    doHallForceOffLine(notify.reason());
}
