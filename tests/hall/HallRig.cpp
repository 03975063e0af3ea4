/*
 * Runs the hall's main dialog on a thread of its own against a scripted peer, and lets a test
 * drive it from outside. The constructor prepares folders, global state, skin, configuration and
 * scripted replies, and Start then launches the thread, whose loop repeats the dialog for as long
 * as it asks for another run. Tests reach windows and global state through calls carried over to
 * that thread, while run counts, end code and readiness are shared under one lock and condition.
 * Reply bodies are built as protobuf messages, the panels note their calls before passing them on,
 * and a second window thread plays the room client by exchanging WM_COPYDATA records.
 */
#include "HallRig.h"

#include "KQLoginDlg.h"

#include "KQPHall2Client.pb.h"

#include "skin/SkinManager.h"

#include "common/LogWriter.h"

#include "platform/Win32Controls.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace KQPHall2Client;
using kqpeer::OutFrame;

namespace {

constexpr wchar_t kRoomClientClass[] = L"StandInRoomClient";
// Private message that moves a request onto the client's window thread, so the record is sent to
// the hall from there and not from the test's thread.
constexpr UINT kSendRequest = WM_APP + 1;

// Travels as the lParam of kSendRequest. Request allocates it and the window procedure deletes it
// after sending.
struct PendingRequest {
    WPARAM kind;
    std::string record;
};

// Sets every required field a reply leaves out to its default, as a service that fills them all.
void FillRequired(google::protobuf::Message* message) {
    const google::protobuf::Descriptor* descriptor = message->GetDescriptor();
    const google::protobuf::Reflection* reflection = message->GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const google::protobuf::FieldDescriptor* field = descriptor->field(i);
        using Field = google::protobuf::FieldDescriptor;
        // Goes down into every element of a repeated field, and into a single one if it is
        // required or already set. An optional message that is absent stays absent, because asking
        // for its mutable form would create it.
        if (field->cpp_type() == Field::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int j = 0; j < reflection->FieldSize(*message, field); ++j) {
                    FillRequired(reflection->MutableRepeatedMessage(message, field, j));
                }
            } else if (field->is_required() || reflection->HasField(*message, field)) {
                FillRequired(reflection->MutableMessage(message, field));
            }
            continue;
        }
        // A value the caller has set is kept, and optional fields are not invented.
        if (!field->is_required() || reflection->HasField(*message, field)) {
            continue;
        }
        switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32: reflection->SetInt32(message, field, 0); break;
        case Field::CPPTYPE_INT64: reflection->SetInt64(message, field, 0); break;
        case Field::CPPTYPE_UINT32: reflection->SetUInt32(message, field, 0); break;
        case Field::CPPTYPE_UINT64: reflection->SetUInt64(message, field, 0); break;
        case Field::CPPTYPE_BOOL: reflection->SetBool(message, field, false); break;
        case Field::CPPTYPE_STRING: reflection->SetString(message, field, ""); break;
        // Other types, such as enums and floating-point numbers, get no default here.
        default: break;
        }
    }
}

// Works on its own copy, so the caller's message keeps its gaps. Filling comes first because
// protobuf does not accept a message for serialising while required fields are missing.
template <typename Message>
std::string Bytes(Message message) {
    FillRequired(&message);
    std::string body;
    message.SerializeToString(&body);
    return body;
}

}  // namespace

// ---- bodies ----

std::string LoginAck(int result) {
    KQPUserLoginAck ack;
    ack.set_result(result);
    // A refusal carries its result code, with defaults for the other required fields; the account
    // data comes with result 0 alone.
    if (result == 0) {
        // Built from pointer and length, so a zero byte inside would not cut the certificate
        // short.
        ack.set_cert(std::string(HallRig::kCertificate, HallRig::kCertificateSize));
        ack.set_nickname("\xE7\x88\xB1\xE4\xB8\xBD\xE4\xB8\x9D");  // 爱丽丝
        ack.set_avatar_url("http://127.0.0.1:9/avatar.png");
        ack.set_vir_currency(12);
        ack.set_sex(1);
        KQPFieldInitInfo* field = ack.add_fields();
        field->set_type(2);
        // Level 0 gets a base score of 10 and a minimum of 1000, level 1 gets 20 and 2000, so
        // values mixed up between the levels can be told apart.
        for (int level = 0; level < 2; ++level) {
            KQPLevelInitInfo* info = field->add_levels();
            info->set_level(level);
            info->set_basicscore(10 * (level + 1));
            info->set_mincoins(1000 * (level + 1));
        }
    }
    return Bytes(ack);
}

// Takes the id of the reply, which is the request id plus kReplyOffset. The sample content is
// filled in whatever the result is, so a failing reply still carries data. An id without a case
// gives an empty body.
std::string ResultOnly(uint32_t replyId, int result) {
    switch (replyId) {
    case kPropBagReq + kReplyOffset: {
        KQPNewUserPropBagAck ack;
        ack.set_result(result);
        for (const auto& [goods, count] : {std::pair{1, 5000}, std::pair{2, 800}, std::pair{3, 9}}) {
            KQPUserPropInfo* prop = ack.add_user_props();
            prop->set_goods_id(goods);
            prop->set_goods_count(count);
        }
        return Bytes(ack);
    }
    case kFamilyReq + kReplyOffset: {
        KQPFamilyInfoListAck ack;
        ack.set_result(result);
        // Family 7 comes twice on purpose of the data: the list holds a duplicate id, with 3
        // between the two.
        for (const int id : {7, 3, 7}) {
            KQPFamilyInfo* family = ack.add_familys();
            family->set_familyid(id);
            family->set_roomid(100 + id);
            // The entry being filled is already counted, so the size is 2 while the second one is
            // written. The names become "family", "first", "family" and the rooms 107, 103, 107.
            family->set_fname(family->familyid() == 3 && ack.familys_size() == 2 ? "first" : "family");
            family->set_brokerid(id);
            family->set_manager("m");
            family->set_createtime("t");
            family->set_picture("p");
            family->set_intro("i");
            family->set_rectime("r");
        }
        return Bytes(ack);
    }
    case kRecommendReq + kReplyOffset: {
        KQPGetRecommendAnchorAck ack;
        ack.set_result(result);
        // Gives ANCHOR0 with level 1 and ANCHOR1 with level 2, both in family 7, which the family
        // list above contains.
        for (int i = 0; i < 2; ++i) {
            auto* anchor = ack.add_anchor();
            anchor->set_username("ANCHOR" + std::to_string(i));
            anchor->set_nickname("a" + std::to_string(i));
            anchor->set_url("http://127.0.0.1:9/a.png");
            anchor->set_level(i + 1);
            anchor->set_familyid(7);
        }
        return Bytes(ack);
    }
    case kPreviewReq + kReplyOffset: {
        KQPGetPreviewAnchorAck ack;
        ack.set_result(result);
        auto* anchor = ack.add_anchor();
        anchor->set_username("STAR");
        anchor->set_nickname("s");
        anchor->set_url("http://127.0.0.1:9/s.png");
        anchor->set_intro("x");
        anchor->set_familyid(7);
        return Bytes(ack);
    }
    case kVisitorReq + kReplyOffset: {
        KQPGetVisitorInfoAck ack;
        ack.set_result(result);
        ack.set_username("GUEST0001");
        ack.set_nickname("\xE6\xB8\xB8\xE5\xAE\xA2");  // 游客
        return Bytes(ack);
    }
    default: return {};
    }
}

std::string RoomInfoAck(int result, const std::string& address, int port) {
    KQPUserGetRoomInfoAck ack;
    ack.set_result(result);
    ack.set_ipaddr(address);
    ack.set_port(port);
    return Bytes(ack);
}

std::string BroadcastBody(int seconds, const std::string& utf8) {
    KQPBroadCastMsg message;
    message.set_type(1);
    message.set_display_time(seconds);
    message.set_content(utf8);
    return Bytes(message);
}

std::string OfflineBody(int reason) {
    KQPForceOfflineNotify message;
    message.set_reason(reason);
    return Bytes(message);
}

// Each direction has its own message type, but both report the new totals, not the amount moved,
// and coins go into the same-named field in both.
std::string ExchangeAck(bool coinsToBeans, int result, int64_t coins, int64_t beans) {
    if (coinsToBeans) {
        KQPYXB2YXDAck ack;
        ack.set_result(result);
        ack.set_total_yxb(coins);
        ack.set_total_yxd(beans);
        return Bytes(ack);
    }
    KQPYXD2YXBAck ack;
    ack.set_result(result);
    ack.set_total_yxb(coins);
    ack.set_total_yxd(beans);
    return Bytes(ack);
}

// ---- recording panels ----

void RecordingPanels::Note(const std::wstring& call) {
    // Notes are added while the hall runs, and a test may ask for the list from another thread at
    // the same time.
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.push_back(call);
}

void RecordingPanels::RefreshPersonInfo() {
    // Noted before the real panel is called, so the record keeps the order in which calls began,
    // even if the panel makes further ones.
    Note(L"Refresh");
    HallPanelSet::RefreshPersonInfo();
}

void RecordingPanels::SetAvatarFile(const std::wstring& file) {
    Note(L"Avatar " + file);
    HallPanelSet::SetAvatarFile(file);
}

void RecordingPanels::SetAnchor(int index, const std::wstring& account, const std::wstring& nickname, int level) {
    Note(L"Anchor " + std::to_wstring(index) + L" " + account + L" " + nickname + L" " + std::to_wstring(level));
    HallPanelSet::SetAnchor(index, account, nickname, level);
}

void RecordingPanels::SetAnchorPicture(int index, const std::wstring& file) {
    Note(L"AnchorPicture " + std::to_wstring(index) + L" " + file);
    HallPanelSet::SetAnchorPicture(index, file);
}

void RecordingPanels::SetSpecialEntry(int index, const std::wstring& account, const std::wstring& nickname) {
    Note(L"Special " + std::to_wstring(index) + L" " + account + L" " + nickname);
    HallPanelSet::SetSpecialEntry(index, account, nickname);
}

void RecordingPanels::SetSpecialEntryPicture(int index, const std::wstring& file) {
    Note(L"SpecialPicture " + std::to_wstring(index) + L" " + file);
    HallPanelSet::SetSpecialEntryPicture(index, file);
}

void RecordingPanels::ShowNotice(const std::wstring& text) {
    Note(L"Notice " + text);
    HallPanelSet::ShowNotice(text);
}

void RecordingPanels::SyncSystemSettings() {
    Note(L"Sync");
    HallPanelSet::SyncSystemSettings();
}

std::vector<std::wstring> RecordingPanels::Calls() {
    // The list is copied under the lock, so the caller can go through it while new calls arrive.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

// ---- stand-in room client ----

StandInRoomClient::StandInRoomClient(const std::wstring& caption) {
    // The constructor returns once the window exists, so Request and the destructor have a handle
    // to post to.
    m_thread = std::thread(&StandInRoomClient::Run, this, caption);
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_hwnd != nullptr; });
}

StandInRoomClient::~StandInRoomClient() {
    // If the window has been closed already, this post reaches nothing and the thread is ending by
    // itself, so the join returns in both cases.
    PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    m_thread.join();
}

void StandInRoomClient::Run(std::wstring caption) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &StandInRoomClient::Procedure;
    windowClass.lpszClassName = kRoomClientClass;
    // The result is not looked at: a second client in the same process finds the name already
    // registered, and that earlier class serves it as well.
    RegisterClassExW(&windowClass);
    // Without WS_VISIBLE the window never appears; it exists for its caption and its messages.
    const HWND hwnd = CreateWindowExW(0, kRoomClientClass, caption.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    // Stored before the handle is published below, so a message posted by another thread always
    // finds its client object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hwnd = hwnd;
    }
    m_changed.notify_all();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK StandInRoomClient::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Still null for the messages sent during window creation. Those end in the default branch,
    // which does not use it.
    auto* client = reinterpret_cast<StandInRoomClient*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    // The sender's data is valid only while this message is being handled, so the bytes are copied
    // into the record. A missing block is kept as an empty record, and wParam is kept as its kind.
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        {
            std::lock_guard<std::mutex> guard(client->m_lock);
            client->m_records.push_back({wParam, data != nullptr && data->lpData != nullptr
                                                     ? std::string(static_cast<const char*>(data->lpData), data->cbData)
                                                     : std::string()});
        }
        client->m_changed.notify_all();
        return 1;
    }
    // SendMessageW returns after the hall has handled the record, so the request can be deleted
    // right behind it. A thread waiting there still receives sent messages, so the hall may answer
    // with a WM_COPYDATA of its own in the meantime; the lock is not held here for that reason to
    // work.
    case kSendRequest: {
        auto* request = reinterpret_cast<PendingRequest*>(lParam);
        COPYDATASTRUCT data{0, static_cast<DWORD>(request->record.size()),
                            request->record.empty() ? nullptr : request->record.data()};
        SendMessageW(FindWindowW(nullptr, L"澜果游戏平台"), WM_COPYDATA, request->kind,
                     reinterpret_cast<LPARAM>(&data));
        delete request;
        return 0;
    }
    // The flag is set before the window goes, and it stays set, so a later WaitClosed returns at
    // once.
    case WM_CLOSE: {
        std::lock_guard<std::mutex> guard(client->m_lock);
        client->m_closed = true;
    }
        client->m_changed.notify_all();
        DestroyWindow(hwnd);
        return 0;
    // Ends the message loop in Run, and with it the thread that the destructor joins.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void StandInRoomClient::Request(WPARAM kind, const std::string& record) {
    // Posting returns at once, so the hall may not have seen the record yet when the caller goes
    // on.
    PostMessageW(m_hwnd, kSendRequest, 0, reinterpret_cast<LPARAM>(new PendingRequest{kind, record}));
}

std::vector<StandInRoomClient::Received> StandInRoomClient::Records() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
}

bool StandInRoomClient::WaitClosed() {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(15), [&] { return m_closed; });
}

bool StandInRoomClient::WaitRecords(size_t count) {
    std::unique_lock<std::mutex> guard(m_lock);
    // Counts all records since the client was created, not those since the last wait. After 15
    // seconds without enough of them the result is false.
    return m_changed.wait_for(guard, std::chrono::seconds(15), [&] { return m_records.size() >= count; });
}

// ---- the rig ----

HallRig::HallRig() {
    const std::string runtime = m_folder.Narrow() + "run";
    mkdir(runtime.c_str(), 0700);
    // The folders are named before the log is opened, so hall.log lands in this rig's own folder,
    // where Log() looks for it.
    setenv("KQ_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("hall.log");
    // The state is global to the process and would otherwise carry over from the previous test.
    g_hallState = HallGlobalState{};
    SkinManager::CreateInstance(nullptr);
    SkinManager::GetInstance()->SetResourcePath(KQ_PRODUCT_BIN L"/Resources/");
    SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");
    m_config = m_folder.Narrow() + "hallconfig.xml";
    m_userInfo = m_folder.Narrow() + "userinfo.xml";
    // The peer already has its port here, so the configuration leads the hall to this rig's peer.
    // The unnamed stream closes the file at the end of the statement.
    std::ofstream(m_config) << HallConfigXml(m_peer.Port());
    ScriptHallService(m_peer);
}

HallRig::~HallRig() {
    // Not joinable if the test never called Start; then there is nothing to close.
    if (m_ui.joinable()) {
        // Closes whatever is up until the runs end: pop-ups, the login dialog, the main window.
        for (int round = 0; round < 50; ++round) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (!m_uiReady) {
                    break;
                }
            }
            // Closing one window can bring back another underneath, so every round looks afresh at
            // what is open. Fifty rounds with waits of up to 200 ms give the hall about ten
            // seconds.
            OnUi([] {
                g_hallState.accountSwitch = 0;
                g_hallState.noQuitDialog = 1;
                for (const HWND popUp : g_hallState.bossKeyWindows) {
                    // Posted, because a window handling its close takes itself off this very list,
                    // which must not change while the loop walks it.
                    PostMessageW(popUp, WM_CLOSE, 0, 0);
                }
                if (g_hallMainWindow == nullptr) {
                    return;
                }
                // A live login dialog is closed first; the main window has its turn in a later
                // round, when the dialog is gone.
                if (KQLoginDlg* login = g_hallMainWindow->LoginDialog(); login != nullptr && IsWindow(login->m_hWnd)) {
                    PostMessageW(login->m_hWnd, WM_CLOSE, 0, 0);
                } else {
                    PostMessageW(g_hallMainWindow->m_hWnd, WM_CLOSE, 0, 0);
                }
            });
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait_for(guard, std::chrono::milliseconds(200), [this] { return !m_uiReady; });
        }
        // Joined without holding the lock, which the UI thread still needs for its last steps.
        m_ui.join();
    }
    // The skin goes after the UI thread has ended, since the windows there may use it until then.
    SkinManager::DestroyInstance();
}

std::string HallConfigXml(int port) {
    std::string xml = "<config><host ip=\"127.0.0.1\" port=\"" + std::to_string(port) +
                      "\"/><kardohost ip=\"127.0.0.1\" port=\"20901\"/>";
    // Each address ends in the name of its own entry, so a test can tell from an opened page which
    // entry it came from.
    for (const char* name : {"account", "recharge", "dealwith", "notice", "sign", "help", "service", "personinfo",
                             "changelogo", "ranklist", "item", "ie", "feedback", "transaction", "regedit"}) {
        xml += std::string("<") + name + " url=\"http://127.0.0.1:9/" + name + "\"/>";
    }
    return xml + "<CompanyID data=\"1\"/></config>";
}

void ScriptHallService(kqpeer::FramePeer& peer) {
    peer.Answer(kLoginReq, {OutFrame::ReplyTo(kLoginReq, LoginAck(0))});
    for (const uint32_t id : {kPropBagReq, kFamilyReq, kRecommendReq, kPreviewReq, kVisitorReq}) {
        // ReplyTo is given the request id while ResultOnly switches on the reply id, hence the
        // offset on one side only.
        peer.Answer(id, {OutFrame::ReplyTo(id, ResultOnly(id + kReplyOffset, 0))});
    }
    peer.Answer(kRoomInfoReq, {OutFrame::ReplyTo(kRoomInfoReq, RoomInfoAck(0, "127.0.0.1", 20701))});
}

void HallRig::Start() {
    m_ui = std::thread(&HallRig::RunUi, this);
    std::unique_lock<std::mutex> guard(m_lock);
    // Once the thread id is set, OnUi works, as readiness is set under the same lock. The main
    // window may not exist yet, so callers still have to wait for it.
    m_changed.wait(guard, [this] { return m_uiThread != 0; });
}

void HallRig::RunUi() {
    const KQHallMainDlg::Environment environment{
        m_net,
        m_panels,
        nullptr,
        nullptr,
        m_config,
        m_userInfo,
        [this](int code) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_endCode = code;
            }
            m_changed.notify_all();
            // Ends the message loop of the calling thread, so this callback has to run on the UI
            // thread.
            PostQuitMessage(0);
        },
    };
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_uiThread = GetCurrentThreadId();
        m_uiReady = true;
    }
    m_changed.notify_all();
    // Starts at 1 so that the dialog runs at least once. A return of 1 asks for another run, any
    // other value ends the loop, and so does an end code reported through the callback, with -1
    // standing for none so far.
    int code = 1;
    while (code == 1) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_runs;
        }
        code = RunHallDialog(g_hallState, environment, SW_SHOW);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_endCode != -1) {
            break;
        }
    }
    // The connection is closed before readiness is withdrawn, so whoever sees the runs as ended
    // also finds the network closed.
    m_net.Close();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_uiReady = false;
    }
    m_changed.notify_all();
}

void HallRig::OnUi(const std::function<void()>& call) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_uiReady) {
            return;  // the runs have ended
        }
    }
    // The lock has been released by now, because the UI thread takes it in the end callback and
    // would otherwise block. Callers pass lambdas that write to their local variables, so this
    // must not return before the call has run.
    platform::window::CallOnThread(m_uiThread, call);
}

bool HallRig::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool held = false;
        // The condition runs on the UI thread and may read windows and global state directly. It
        // is tried before the time is checked, so even a limit of zero gives one attempt. Once the
        // runs have ended it is no longer called and the wait ends in false.
        OnUi([&] { held = done(); });
        if (held) {
            return true;
        }
        std::unique_lock<std::mutex> guard(m_lock);
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // Woken early when the runs end; otherwise looks again after one drain period.
        m_changed.wait_for(guard, std::chrono::milliseconds(50));
    }
}

HWND HallRig::LoginWindow() {
    HWND login = nullptr;
    OnUi([&] {
        // The dialog object can exist without a live window, so the handle is tested too. If
        // nothing is found, or the runs have ended, the result stays null.
        if (g_hallMainWindow != nullptr && g_hallMainWindow->LoginDialog() != nullptr &&
            IsWindow(g_hallMainWindow->LoginDialog()->m_hWnd)) {
            login = g_hallMainWindow->LoginDialog()->m_hWnd;
        }
    });
    return login;
}

HWND HallRig::MainWindow() {
    HWND main = nullptr;
    OnUi([&] { main = g_hallMainWindow != nullptr ? g_hallMainWindow->m_hWnd : nullptr; });
    return main;
}

void HallRig::TypeAndLogIn(const std::wstring& account, const std::wstring& password) {
    HWND login = nullptr;
    // The handle is found on the UI thread and kept in the local variable for the step below.
    WaitUntil([&] {
        login = g_hallMainWindow != nullptr && g_hallMainWindow->LoginDialog() != nullptr
                    ? g_hallMainWindow->LoginDialog()->m_hWnd
                    : nullptr;
        return login != nullptr && IsWindow(login);
    });
    OnUi([&] {
        // Control 242 takes the account and 245 the password; both must be filled before 246 is
        // clicked. The click is sent, so its handler has run when the lambda ends.
        SetWindowTextW(GetDlgItem(login, 242), account.c_str());
        SetWindowTextW(GetDlgItem(login, 245), password.c_str());
        SendMessageW(GetDlgItem(login, 246), BM_CLICK, 0, 0);
    });
}

void HallRig::ClickGuest() {
    WaitUntil([] { return g_hallMainWindow != nullptr && g_hallMainWindow->LoginDialog() != nullptr; });
    OnUi([] { SendMessageW(GetDlgItem(g_hallMainWindow->LoginDialog()->m_hWnd, 265), BM_CLICK, 0, 0); });
}

void HallRig::LogInCompletely(const std::wstring& account, const std::wstring& password) {
    TypeAndLogIn(account, password);
    // The outcome of the wait is not passed on, so a test that depends on the login has to check
    // it itself.
    WaitUntil([] { return g_hallMainWindow != nullptr && g_hallMainWindow->LoginCompleted(); });
}

HWND HallRig::PopUp() {
    HWND popUp = nullptr;
    OnUi([&] {
        // The last entry is the window registered most recently among those still open; null means
        // that none is.
        if (!g_hallState.bossKeyWindows.empty()) {
            popUp = g_hallState.bossKeyWindows.back();
        }
    });
    return popUp;
}

std::wstring HallRig::TipText() {
    std::wstring text;
    OnUi([&] { text = g_hallMainWindow != nullptr ? g_hallMainWindow->LastTip() : L""; });
    return text;
}

int HallRig::EndCode() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_endCode;
}

int HallRig::Runs() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_runs;
}

bool HallRig::WaitEnded() {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(15), [this] { return !m_uiReady; });
}

std::vector<kqpeer::Frame> HallRig::Sent(uint32_t id) {
    std::vector<kqpeer::Frame> frames;
    // Goes through everything the peer has received so far, and keeps the order of arrival among
    // the matching frames.
    for (const auto& received : m_peer.Frames()) {
        if (received.frame.id == id) {
            frames.push_back(received.frame);
        }
    }
    return frames;
}

std::wstring HallRig::Log() { return ReadHallLog(m_folder.Narrow() + "hall.log"); }

std::wstring ReadHallLog(const std::string& path) {
    // Binary mode keeps the byte pairs intact. A file that cannot be opened yields no bytes and so
    // an empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    std::wstring text;
    // Stopping at i + 1 leaves out a lone last byte, as in a file read in the middle of a write.
    for (size_t i = 2; i + 1 < raw.size(); i += 2) {  // UTF-16LE after the byte-order mark
        // The low byte comes first: 0x31 and 0x72 give 0x7231, which is 爱. The casts to unsigned
        // char keep bytes from 0x80 up from turning negative and spoiling the upper bits.
        text += static_cast<wchar_t>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
    }
    return text;
}
