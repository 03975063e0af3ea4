// The main window's side of the window-message link with the room client and the outside games,
// and the starts of the programs the hall opens.
#include "HallGlobalState.h"
#include "KQHallMainDlg.h"
#include "ProgramStarts.h"

#include "common/HallRecords.h"
#include "common/LogWriter.h"
#include "common/Utilities.h"

#include <cstring>

namespace {

// Kinds from the room client and the outside games.
enum : uint32_t {
    // The kind travels in wParam, both here and in SendToRoomClient, while the dwData field that
    // WM_COPYDATA offers for this goes out as 0.
    kGetRoomInfo = 1,
    kGameDataChanged = 257,
    kGoodsChanged = 258,
    kOpenAccount = 259,
    kGameExit = 260,
    kGameDataUpdate = 261,
    kPrizeStateChanged = 262,
    kCoinsChanged = 263,
    kBeansChanged = 264,
};

// The 8-byte records (kinds 1, 263, 264); any other size is refused.
bool EightBytes(const COPYDATASTRUCT* data, int32_t* low, int32_t* high) {
    // Refused records leave low and high untouched, so callers use them only on true. A null
    // record is logged as size -1.
    if (data == nullptr || data->cbData != 8 || data->lpData == nullptr) {
        WriteLogLineTagged(L"KQHallMainDlg::OnGameToHallMessage", __LINE__, L"记录大小不对:%d",
                           data != nullptr ? static_cast<int>(data->cbData) : -1);
        return false;
    }
    std::memcpy(low, data->lpData, 4);
    std::memcpy(high, static_cast<const char*>(data->lpData) + 4, 4);
    return true;
}

// Joins the halves of a 64-bit balance. The inner cast of low stops sign extension: low -1 with
// high 0 gives 4294967295, where a plain widening would give -1 and overwrite the high half. Low 0
// with high 1 gives 4294967296.
int64_t Int64Of(int32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

}  // namespace

// Looks the window up afresh on each call by its exact title, so no handle is kept that could
// outlive the client. An empty caption returns null at once instead of being searched for, since
// it could match an untitled window.
HWND KQHallMainDlg::FindRoomClient() const {
    return m_state.roomClientCaption.empty() ? nullptr : FindWindowW(nullptr, m_state.roomClientCaption.c_str());
}

// Blocks until the client's window procedure has handled the record, so the record's buffer need
// only live for this call. True means that a window was found and the message sent; the client's
// own answer is discarded.
bool KQHallMainDlg::SendToRoomClient(uint32_t kind, const std::string& record) {
    const HWND client = FindRoomClient();
    if (client == nullptr) {
        return false;
    }
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(record.size());
    data.lpData = const_cast<char*>(record.data());
    ::SendMessageW(client, WM_COPYDATA, kind, reinterpret_cast<LPARAM>(&data));
    return true;
}

LRESULT KQHallMainDlg::OnGameToHallMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    int32_t low = 0;
    int32_t high = 0;
    switch (static_cast<uint32_t>(wParam)) {
    case kGetRoomInfo:
        if (EightBytes(data, &low, &high)) {
            WriteLogLine(L"收到CIP_REQ|CIP_ID_GET_ROOM_INFO");
            // Tells doHallGetRoomInfoAck that a running client asked, so a reply for a type other
            // than 1 or 2 just stores the room address and does not start another client.
            m_gameRequest = 1;
            m_state.outsideGameRoomType = low;
            doHallGetRoomInfoReq(m_state.account, low, high);
        }
        break;
    case kHallKindInitInfoReq:
        m_gameRequest = 0;
        SendVideoGameInfo();
        WriteLogLine(L"收到CIP_ID_GET_INIT_INFO | CIP_REQ");
        break;
    case kHallKindGuestInitInfoReq:
        SendVideoGameInfo();
        WriteLogLine(L"CIP_GUEST_GET_INIT_INFO | CIP_REQ");
        break;
    case kGameDataChanged: WriteLogLine(L"通知游戏数据改变消息"); break;
    case kGoodsChanged: WriteLogLine(L"通知物品改变消息"); break;
    case kOpenAccount: WriteLogLine(L"打开账户消息"); break;
    case kGameExit: WriteLogLine(L"游戏退出消息"); break;
    case kGameDataUpdate: WriteLogLine(L"获取游戏数据更新消息"); break;
    case kPrizeStateChanged: WriteLogLine(L"领奖状态变更消息"); break;
    case kCoinsChanged:
        if (EightBytes(data, &low, &high)) {
            // The whole balance is replaced, not adjusted. The log prints its low half alone.
            m_state.gameCoins = Int64Of(low, high);
            WriteLogLine(L"游戏通知大厅游戏币变化[%d]", low);
            m_env.panels.RefreshPersonInfo();
        }
        break;
    case kBeansChanged:
        if (EightBytes(data, &low, &high)) {
            m_state.gameBeans = Int64Of(low, high);
            WriteLogLine(L"游戏通知大厅游戏豆变化[%d]", low);
            m_env.panels.RefreshPersonInfo();
        }
        break;
    default:
        WriteLogLineTagged(L"KQHallMainDlg::OnGameToHallMessage", __LINE__, L"不能识别的游戏请求消息::%d",
                           static_cast<int>(wParam));
        break;
    }
    return 0;
}

// Answered from inside the room client's request: it waits in its send meanwhile.
void KQHallMainDlg::SendVideoGameInfo() {
    if (FindRoomClient() == nullptr) {
        WriteLogLineTagged(L"KQHallMainDlg::SendVideoGameInfo", __LINE__, L"没有发现游戏窗口::%s",
                           m_state.roomClientCaption.c_str());
        return;
    }
    // The guest flag picks the block, not the kind that was asked for: both requests come here,
    // and a guest gets the nickname as UTF-8 where a member gets certificate and digest.
    if (m_state.guest == 1) {
        std::string nickname;
        WideToUtf8(m_state.nickname, &nickname);
        SendToRoomClient(kHallKindGuestInitInfoAck,
                         EncodeGuestStartupBlock(GuestStartupInfo{m_state.account, nickname, m_state.roomServerAddress,
                                                                  m_state.roomServerPort, m_state.outsideGameRoomType,
                                                                  m_state.FirstFamily()}));
        return;
    }
    SendToRoomClient(kHallKindInitInfoAck,
                     EncodeHallStartupBlock(HallStartupInfo{
                         m_state.account, m_state.certificate, m_state.roomServerAddress, m_state.roomServerPort,
                         m_state.outsideGameRoomType, m_state.passwordDigest, m_state.FirstFamily()}));
}

void KQHallMainDlg::SendNoticeToClient() {
    if (FindRoomClient() == nullptr) {
        WriteLogLine(L"FindWindow:%s Fialed.", m_state.roomClientCaption.c_str());
        return;
    }
    WriteLogLine(L"通知视频客户端");
    std::string text;
    // Notice text goes out as ANSI, unlike the guest nickname, which is UTF-8.
    WideToAnsi(m_state.noticeText, &text);
    SendToRoomClient(kHallKindBroadcastNotice, EncodeBroadcastNotice(BroadcastNoticeInfo{m_state.noticeSeconds, text}));
    WriteLogLine(L"通知视频客户端成功");
}

void KQHallMainDlg::OpenVideoGameExe() {
    std::wstring line;
    if (!RoomClientCommandLine(m_state, &line)) {
        return;
    }
    WriteLogLine(L"CreateProcess:%s", line.c_str());
    if (const unsigned error = StartProgram(line)) {
        WriteLogLineTagged(L"KQHallMainDlg::OpenVideoGameExe", __LINE__, L"打开视频场失败,Error::%d", error);
    }
    WriteLogLine(L"打开视频场游戏");
    // A positive value means the last broadcast asked to be displayed, possibly before this client
    // existed, so the notice timer is set for 5 seconds.
    if (m_state.noticeSeconds > 0) {
        SetTimer(kNoticeTimer, 5000);
    }
}

// Reached from doHallGetRoomInfoAck for type 2, after the room address is stored. StartProgram
// returns 0 on success, so the branch runs on an error code.
void KQHallMainDlg::OpenLordGame() {
    std::wstring line;
    AnsiToWide(FenmoCommandLine(m_state), &line);
    if (const unsigned error = StartProgram(line)) {
        WriteLogLineTagged(L"KQHallMainDlg::OpenLordGame", __LINE__, L"打开斗地主游戏失败 Error:%d", error);
    }
}

void KQHallMainDlg::OnBtnKQWebBrowser() {
    std::wstring line;
    AnsiToWide(MarketCommandLine(m_state), &line);
    // A named string is needed because StartProgram takes its address; it travels apart from the
    // command line.
    const std::string digest = DigestStandardInput(m_state);
    if (const unsigned error = StartProgram(line, &digest)) {
        WriteLogLineTagged(L"KQHallMainDlg::OnBtnKQWebBrowser", __LINE__, L"打开交易市场失败 Error:%d", error);
    }
}
