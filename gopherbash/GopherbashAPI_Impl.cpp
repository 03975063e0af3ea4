/*
 * Logs a player in to the game server and then keeps the board in step with it. Server messages
 * arrive on the receive thread and clicks come from the board; both are appended to m_postedList,
 * and the worker takes the whole list in Process and handles the items in order. Server items
 * change the board through its setters, while a click goes out as a hit request whose answer the
 * worker waits for.
 */
#include "GopherbashAPI_Impl.h"

#include "gopherbash/KQPGame_Dartvole_Client.pb.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

namespace gopherbash {

namespace {

namespace dv = KQPGame_Dartvole_Client;

bool Missing(const char* text) { return text == nullptr || text[0] == 0; }

std::wstring Wide(const std::string& utf8) {
    std::wstring out;
    Utf8ToWide(utf8, &out);
    return out;
}

// The mole flags of a hole list (entry i is hole i + 1; entries past the 18th set nothing), and
// every entry as "value," for the log.
template <typename Marks>
HoleFlags FlagsOf(const Marks& marks, std::wstring* logged) {
    // Marks of 0, 1, 1 set flags[1] and flags[2], so holes 2 and 3, and log "0,1,1,". Holes that a
    // short list leaves out stay false.
    HoleFlags flags{};
    for (int i = 0; i < marks.size(); ++i) {
        if (i < kHoleCount) {
            flags[i] = marks.Get(i) != 0;
        }
        *logged += std::to_wstring(marks.Get(i)) + L",";
    }
    return flags;
}

}  // namespace

GopherbashAPI_Impl::GopherbashAPI_Impl() = default;

// Both threads call overrides of this class and use its queue, so they have to end here; in the
// base destructors those overrides and members would already be gone.
GopherbashAPI_Impl::~GopherbashAPI_Impl() {
    // The connection first: a hit request under way then ends at once, and the worker can be joined.
    NetClose();
    Stop();
}

int GopherbashAPI_Impl::FailAuthentication() {
    NetClose();
    return 0;
}

// Runs the login on the caller's thread and blocks while connecting and while waiting for the
// reply. The old connection must be closed beforehand, as EnterGame does, or its receive thread
// could still add to the queue after it is cleared. Start comes last, so a return of 0 leaves no
// worker running.
int GopherbashAPI_Impl::AuthenConnect(const char* serverAddress, int port, const char* userName, const char* nickName,
                                      int sessionId, const char* tableSeq) {
    // The worker has to be gone before the reset: a handler still running could put state of the
    // last game back on the board, and its hit request would share the single reply slot with the
    // login below.
    Stop();
    Reset();
    {
        // What the last game left queued belongs to no one now.
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_postedList.clear();
    }
    if (Missing(serverAddress) || Missing(userName) || Missing(tableSeq)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::AuthenConnect", __LINE__, L"Params Failed.");
        return FailAuthentication();
    }
    // A missing nickname is no failure, unlike the three texts tested above; null is sent as an
    // empty name.
    const char* nick = nickName != nullptr ? nickName : "";
    WriteLogLine(L"连接并认证IP:%S Port:%d UName:%S SessionID:%d TableSeq:%S", serverAddress, port, userName, sessionId,
                 tableSeq);
    int error = 0;
    if (NetConnect(serverAddress, port, &error) == 0) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::AuthenConnect", __LINE__, L"NetworkClient::NetConnect::Err:%d", error);
        return FailAuthentication();
    }
    dv::KQDVGamePlayerAuthReq request;
    request.set_username(userName);
    request.set_nickname(nick);
    request.set_session_id(static_cast<uint32_t>(sessionId));
    request.set_table_seq(tableSeq);
    std::string body;
    if (!request.SerializeToString(&body)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::AuthenConnect", __LINE__, L"SerializeToString failed.");
        return FailAuthentication();
    }
    std::string replyBody;
    if (NetSendAndRecvEvent(kAuthReq, body, kAuthAck, &replyBody, &error) == 0) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::AuthenConnect", __LINE__,
                           L"NuNetClient::NetSendAndRecvEvent failed. Err:%d", error);
        return FailAuthentication();
    }
    dv::KQDVGamePlayerAuthAck reply;
    if (!reply.ParseFromString(replyBody)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::AuthenConnect", __LINE__, L"ParseFromString failed.");
        return FailAuthentication();
    }
    if (reply.result() != 0) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::AuthenConnect", __LINE__, L"认证失败Err:%d", reply.result());
        return FailAuthentication();
    }
    std::wstring marks;
    // The login reply carries the first hole list. It is applied before the worker starts, so
    // notifications queued meanwhile come on top of it and are not overwritten by it.
    SetHoles(FlagsOf(reply.holemark(), &marks));
    WriteLogLine(L"[AuthAck] %s", marks.c_str());
    m_cursorFlag = reply.playertype();
    SetPlayType(reply.playertype());
    SetNickName(Wide(nick));
    Start();
    return 1;
}

void GopherbashAPI_Impl::Post(GameQueueItem item) {
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_postedList.push_back(std::move(item));
    }
    // Woken after the queue lock is released, so the worker does not run straight into a lock
    // still held here.
    Wake();
}

void GopherbashAPI_Impl::PostInner(int32_t command, const std::string& body) {
    Post(GameQueueItem{kFromBoard, static_cast<uint32_t>(command), body});
}

// Runs on the receive thread, which must get back to reading; parsing and board changes are left
// to the worker.
void GopherbashAPI_Impl::OnRecv(uint32_t id, const std::string& body) { Post(GameQueueItem{kFromServer, id, body}); }

// Only logs. The worker goes on, and a click posted later fails in NetSendAndRecvEvent because the
// client is marked as stopped.
void GopherbashAPI_Impl::OnClose(int error) { WriteLogLine(L"[网络断开] nErr:[%d] ", error); }

void GopherbashAPI_Impl::Process() {
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        // The swap keeps the lock short; items posted while these are handled gather for the next
        // pass.
        m_workerList.swap(m_postedList);
    }
    for (const GameQueueItem& item : m_workerList) {
        if (item.type == kFromServer) {
            DispatchNtf(item.command, item.body);
        } else if (item.type == kFromBoard) {
            HandlePtInner(item.command, item.body);
        }
    }
    // The list must be empty before the next swap, which hands it back as m_postedList; items left
    // in it would be handled again.
    m_workerList.clear();
}

void GopherbashAPI_Impl::DispatchNtf(uint32_t id, const std::string& body) {
    switch (id) {
    case kStatusNtf: HandleGameStatus(body); break;
    case kGameOverNtf: WriteLogLine(L"游戏结果"); break;
    case kRandListNtf: RandlistNtf(body); break;
    case kHitNtf: HandleHitDs(body); break;
    default: break;
    }
}

void GopherbashAPI_Impl::HandleGameStatus(const std::string& body) {
    dv::KQDVDartvoleStatusNtf status;
    if (!status.ParseFromString(body)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::HandleGameStatus", __LINE__, L"ParseFromString failed.");
        return;
    }
    std::vector<TopPlayer> entries;
    entries.reserve(status.list_size());
    for (const auto& entry : status.list()) {
        // The braces fill TopPlayer by position, so exchanging its hits and place fields would mix
        // up the two numbers without a compile error.
        entries.push_back(TopPlayer{Wide(entry.nickname()), entry.click_count(), entry.topn()});
    }
    WriteLogLine(L"[游戏状态ntf]gamestatus:[%d],lefttime:[%d],topsize:[%d]", status.status(), status.left_time(),
                 status.list_size());
    SetStatus(status.status(), status.left_time(), status.curr_players(), std::move(entries));
}

void GopherbashAPI_Impl::RandlistNtf(const std::string& body) {
    dv::KQDVDartvoleRandListNtf list;
    if (!list.ParseFromString(body)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::RandlistNtf", __LINE__, L"ParseFromString failed.");
        return;
    }
    std::wstring marks;
    SetHoles(FlagsOf(list.holemark(), &marks));
    WriteLogLine(L"[随机地洞ntf]holenums:[%d], %s", list.holemark_size(), marks.c_str());
}

void GopherbashAPI_Impl::HandleHitDs(const std::string& body) {
    dv::KQDVDartvoleHitNtf hit;
    if (!hit.ParseFromString(body)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::HandleHitDs", __LINE__, L"ParseFromString failed.");
        return;
    }
    const std::wstring nickName = Wide(hit.nickname());
    WriteLogLine(L"[击中广播ntf]holeindex:[%d],nickname:%s", hit.hole_num(), nickName.c_str());
    SetHitName(hit.hole_num(), nickName);
}

// The body is already a serialised HoleInfo and goes out unchanged. While this waits for the
// answer, later items stay queued behind it. The result is only logged; the name at the hole comes
// with the hit broadcast, through HandleHitDs.
void GopherbashAPI_Impl::HandlePtInner(uint32_t command, const std::string& body) {
    if (command != kInnerClick) {
        return;
    }
    std::string replyBody;
    int error = 0;
    if (NetSendAndRecvEvent(kHitReq, body, kHitAck, &replyBody, &error) == 0) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::HandlePtInner", __LINE__,
                           L"NuNetClient::NetSendAndRecvEvent failed. Err:%d", error);
        return;
    }
    dv::KQDVDartvoleHitAck reply;
    if (!reply.ParseFromString(replyBody)) {
        WriteLogLineTagged(L"GopherbashAPI_Impl::HandlePtInner", __LINE__, L"ParseFromString failed.");
        return;
    }
    WriteLogLine(L"击中地洞:%d", reply.result());
}

}  // namespace gopherbash
