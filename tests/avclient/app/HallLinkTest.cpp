#include "core/state/ClientState.h"
#include "core/app/HallLink.h"

#include "RecordingPanel.h"
#include "StandInHall.h"
#include "TempFolder.h"

#include "platform/Win32Kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr wchar_t kRoomClass[] = L"HallLinkTestRoom";

// The room window as far as the hall sees it: a window with the caption the hall chose, whose
// WM_COPYDATA goes to the hall link.
class RoomWindowStub {
public:
    // The window keeps a bare pointer to the link, so the link has to outlive it. The tests
    // declare the link first, and reverse destruction then takes the window down before the link.
    // Registration is repeated for each stub and its result ignored: creating the window needs
    // only that the class exists.
    RoomWindowStub(const std::wstring& caption, HallLink& link) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &RoomWindowStub::Procedure;
        windowClass.lpszClassName = kRoomClass;
        RegisterClassExW(&windowClass);
        m_hwnd =
            CreateWindowExW(0, kRoomClass, caption.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Messages that arrive during CreateWindowExW come before this pointer is set; the null
        // check in Procedure sends them to DefWindowProcW.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&link));
    }
    ~RoomWindowStub() { DestroyWindow(m_hwnd); }
    HWND Handle() const { return m_hwnd; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* link = reinterpret_cast<HallLink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_COPYDATA && link != nullptr) {
            // The link's result becomes the message's result, so the sender of the WM_COPYDATA
            // sees it.
            return link->OnCopyDataMsg(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};

class HallLinkTest : public testing::Test {
protected:
    HallLinkTest() {
        // The process id makes the window titles differ between test processes running at the same
        // time, so one does not find the other's hall or room by title.
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        m_state.hallTitle = L"大厅 " + tag;
        m_state.caption = L"房间 " + tag;
        m_member.account = "alice";
        // The explicit length keeps the zero byte and what follows it; built from the bare
        // literal, the string would end after "C".
        m_member.certificate = std::string("C\0ERT", 5);
        m_member.roomAddress = "127.0.0.1";
        m_member.roomPort = 20701;
        m_member.roomType = 4;
        m_member.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
        m_guest.account = "guest001";
        m_guest.nicknameUtf8 = "游客甲";
        m_guest.roomAddress = "127.0.0.2";
        m_guest.roomPort = 20702;
    }

    // The callbacks count into this fixture, so a link must not use them after the fixture is
    // gone. The last action stays empty here; the test of repeated blocks sets updateState itself.
    HallLink::Actions Actions() {
        return {[this] { ++m_started; }, [this] { ++m_ended; }, [this](bool show) { m_shown.push_back(show); }, {}};
    }

    ClientState m_state;
    RecordingPanel m_panel;
    TempFolder m_folder;
    HallStartupInfo m_member;
    GuestStartupInfo m_guest;
    int m_started = 0;
    int m_ended = 0;
    std::vector<bool> m_shown;
};

TEST_F(HallLinkTest, AMemberGetsItsStartUpBlockFromInsideTheRequest) {
    StandInHall hall(m_state.hallTitle, m_state.caption, m_member, m_guest);
    HallLink link(m_state, m_panel, m_folder.Wide(), Actions());
    RoomWindowStub room(m_state.caption, link);

    ASSERT_EQ(1, link.Hall_InitInfoReq());
    // No wait stands between the request and this check: the answer has been taken in by the time
    // Hall_InitInfoReq returns.
    EXPECT_EQ(1, m_started);
    EXPECT_EQ(kHallKindInitInfoReq, hall.Records().at(0).kind);
    EXPECT_EQ("alice", m_state.account);
    EXPECT_EQ(std::string("C\0ERT", 5), m_state.certificate);
    EXPECT_EQ(L"127.0.0.1", m_state.roomServerAddress);
    EXPECT_EQ(20701, m_state.roomServerPort);
    EXPECT_EQ(L"0123456789ABCDEF0123456789ABCDEF", m_state.passwordDigest);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "alice.log"));

    // Larger than 32 bits can hold (4,294,967,295), so a balance cut short on the way would not
    // compare equal.
    m_state.coins = 123456789012LL;
    EXPECT_EQ(1, link.Hall_ChipsUpdate());
    // The balance may reach the hall after the call has returned, hence the wait. Record 0 is the
    // start-up request, record 1 the balance.
    ASSERT_TRUE(hall.WaitRecords(2));
    EXPECT_EQ(kHallKindCoinBalance, hall.Records().at(1).kind);
    int64_t coins = 0;
    ASSERT_TRUE(DecodeCoinBalanceRecord(hall.Records()[1].record.data(), hall.Records()[1].record.size(), &coins));
    EXPECT_EQ(123456789012LL, coins);
}

TEST_F(HallLinkTest, AGuestGetsTheGuestBlockAndReportsNoBalance) {
    m_state.guest = 1;
    StandInHall hall(m_state.hallTitle, m_state.caption, m_member, m_guest);
    HallLink link(m_state, m_panel, m_folder.Wide(), Actions());
    RoomWindowStub room(m_state.caption, link);
    ASSERT_EQ(1, link.Hall_InitInfoReq());
    EXPECT_EQ(kHallKindGuestInitInfoReq, hall.Records().at(0).kind);
    EXPECT_EQ("guest001", m_state.account);
    EXPECT_EQ(L"游客甲", m_state.nickname);
    EXPECT_EQ(L"127.0.0.2", m_state.roomServerAddress);
    // A guest's call still returns 1, yet the hall's records stay at the one start-up request.
    EXPECT_EQ(1, link.Hall_ChipsUpdate());
    EXPECT_EQ(1u, hall.Records().size());
}

TEST_F(HallLinkTest, AMissingHallLeavesTheClientIdle) {
    HallLink link(m_state, m_panel, m_folder.Wide(), Actions());
    EXPECT_EQ(0, link.Hall_InitInfoReq());
    EXPECT_EQ(0, m_started);
    // No hall title names no hall, not the first untitled window (here the room window's own).
    m_state.hallTitle.clear();
    RoomWindowStub untitled(L"", link);
    EXPECT_EQ(0, link.Hall_InitInfoReq());
    EXPECT_EQ(0, m_started);
}

TEST_F(HallLinkTest, TheHallsOtherMessagesAreCheckedAndActedOn) {
    HallLink link(m_state, m_panel, m_folder.Wide(), Actions());
    // The kind travels in wParam and dwData stays 0. The record is taken by value because lpData
    // needs a pointer to writable bytes.
    const auto send = [&](WPARAM kind, std::string record) {
        COPYDATASTRUCT data{0, static_cast<DWORD>(record.size()), record.data()};
        return link.OnCopyDataMsg(kind, &data);
    };
    EXPECT_EQ(0, send(kHallKindBroadcastNotice, EncodeBroadcastNotice({30, "停服维护"})));
    EXPECT_EQ(0, send(kHallKindBroadcastNotice, "short"));
    EXPECT_EQ(0, send(kHallKindShowWindow, EncodeShowWindowRecord(0)));
    EXPECT_EQ(0, send(kHallKindShowWindow, EncodeShowWindowRecord(1)));
    EXPECT_EQ(0, send(kHallKindShowWindow, "12345678"));
    EXPECT_EQ(0, send(0x204, ""));
    EXPECT_EQ(0, send(kHallKindEnd, ""));
    EXPECT_EQ((std::vector<std::string>{"30,停服维护"}), m_panel.ArgsOf("ShowSystemNotice"));
    // Three show-window messages went in, but only the records 0 and 1 reached the action; the
    // malformed one left no entry.
    EXPECT_EQ((std::vector<bool>{false, true}), m_shown);
    EXPECT_EQ(1, m_ended);

    // A block of the wrong size fills nothing; the threads start once, whatever comes again.
    EXPECT_EQ(0, send(kHallKindInitInfoAck, std::string(100, 'x')));
    EXPECT_EQ("", m_state.account);
    EXPECT_EQ(0, send(kHallKindInitInfoAck, EncodeHallStartupBlock(m_member)));
    // One start in total also shows that the 100-byte block before it started nothing.
    EXPECT_EQ(1, m_started);
    EXPECT_EQ("alice", m_state.account);
}

TEST_F(HallLinkTest, OnceTheThreadsRunARepeatedBlockReachesTheStateOnlyThroughTheWorker) {
    std::vector<std::function<void(ClientState&)>> queued;
    HallLink::Actions actions = Actions();
    // Holds the updates back so that the test can look at the state before and after one runs.
    actions.updateState = [&](std::function<void(ClientState&)> update) { queued.push_back(std::move(update)); };
    HallLink link(m_state, m_panel, m_folder.Wide(), actions);
    const auto send = [&](WPARAM kind, std::string record) {
        COPYDATASTRUCT data{0, static_cast<DWORD>(record.size()), record.data()};
        return link.OnCopyDataMsg(kind, &data);
    };
    send(kHallKindInitInfoAck, EncodeHallStartupBlock(m_member));
    EXPECT_EQ(1, m_started);
    EXPECT_EQ("alice", m_state.account);
    // The first block is written to the state directly, since nothing else is using the state
    // before the start.
    EXPECT_TRUE(queued.empty());

    m_member.account = "bob";
    m_member.roomPort = 20709;
    send(kHallKindInitInfoAck, EncodeHallStartupBlock(m_member));
    EXPECT_EQ(1, m_started);
    EXPECT_EQ("alice", m_state.account);
    ASSERT_EQ(1u, queued.size());
    // Plays the worker's part: until this call the account is still "alice", and the one update
    // brings both the new account and port 20709.
    queued[0](m_state);
    EXPECT_EQ("bob", m_state.account);
    EXPECT_EQ(20709, m_state.roomServerPort);
}

TEST_F(HallLinkTest, AnAccountThatWouldLeaveTheFolderNamesNoLog) {
    HallLink link(m_state, m_panel, m_folder.Wide(), Actions());
    m_member.account = "../../evil";
    const std::string block = EncodeHallStartupBlock(m_member);
    // The block itself is accepted; just the log is left out. For a folder /a/b, the name would
    // have led to /a/b/../../evil.log, that is /evil.log, which the last check looks for.
    EXPECT_EQ(1, link.Hall_InitInfoAck(block.data(), block.size()));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path().parent_path().parent_path() / "evil.log"));
}

}  // namespace
