/*
 * Checks the talk between the hall's window and HallLink, which runs over WM_COPYDATA between
 * windows known by their titles. The link sends a request to the hall; the answer comes to the
 * room window, whose procedure passes it to OnCopyDataMsg, and the state is filled before the
 * request returns. A hall and a room window must therefore both stand before Hall_InitInfoReq is
 * called. Other tests skip the windows and feed records straight to the link, watching the state,
 * the panel and the counters behind the callbacks.
 */
#include "core/session/ClientState.h"
#include "core/net/HallLink.h"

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
    RoomWindowStub(const std::wstring& caption, HallLink& link) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &RoomWindowStub::Procedure;
        windowClass.lpszClassName = kRoomClass;
        // The class is never unregistered, so for a later stub in the same process this call fails
        // and the first registration goes on serving.
        RegisterClassExW(&windowClass);
        hwnd_ = CreateWindowExW(0, kRoomClass, caption.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        // Set only after creation, so messages sent while the window is being made find no link
        // and take the default path. The link must outlive the window: the tests declare it first,
        // so that it is destroyed last.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&link));
    }
    ~RoomWindowStub() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* link = reinterpret_cast<HallLink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_COPYDATA && link != nullptr) {
            // The link's result goes back to the sender as the result of its message. The record
            // behind lParam belongs to the sender and is valid only during this call.
            return link->OnCopyDataMsg(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

class HallLinkTest : public testing::Test {
protected:
    HallLinkTest() {
        // The process id keeps the titles of test processes running side by side apart, so that
        // none finds another's window.
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        state_.hallTitle = L"大厅 " + tag;
        state_.caption = L"房间 " + tag;
        member_.account = "alice";
        // The length is given because the certificate holds a zero byte, at which a plain literal
        // would end after "C".
        member_.certificate = std::string("C\0ERT", 5);
        member_.roomAddress = "127.0.0.1";
        member_.roomPort = 20701;
        member_.roomType = 4;
        member_.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
        guest_.account = "guest001";
        guest_.nicknameUtf8 = "游客甲";
        guest_.roomAddress = "127.0.0.2";
        guest_.roomPort = 20702;
    }

    // Callbacks that count starts and ends and keep each show or hide request in order. They point
    // into the fixture. `updateState` stays empty here; the test of repeated blocks sets its own.
    HallLink::Actions Actions() {
        return {[this] { ++started_; }, [this] { ++ended_; }, [this](bool show) { shown_.push_back(show); }, {}};
    }

    ClientState state_;
    RecordingPanel panel_;
    TempFolder folder_;
    HallStartupInfo member_;
    GuestStartupInfo guest_;
    int started_ = 0;
    int ended_ = 0;
    std::vector<bool> shown_;
};

TEST_F(HallLinkTest, AMemberGetsItsStartUpBlockFromInsideTheRequest) {
    StandInHall hall(state_.hallTitle, state_.caption, member_, guest_);
    HallLink link(state_, panel_, folder_.Wide(), Actions());
    RoomWindowStub room(state_.caption, link);

    ASSERT_EQ(1, link.Hall_InitInfoReq());
    // Checked without waiting, as the answer was handled while the request was still being sent.
    EXPECT_EQ(1, started_);
    EXPECT_EQ(kHallKindInitInfoReq, hall.Records().at(0).kind);
    EXPECT_EQ("alice", state_.account);
    EXPECT_EQ(std::string("C\0ERT", 5), state_.certificate);
    EXPECT_EQ(L"127.0.0.1", state_.roomServerAddress);
    EXPECT_EQ(20701, state_.roomServerPort);
    EXPECT_EQ(L"0123456789ABCDEF0123456789ABCDEF", state_.passwordDigest);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "alice.log"));

    // Too large for 32 bits, so a balance cut short anywhere on its way would show in the
    // comparison below.
    state_.coins = 123456789012LL;
    EXPECT_EQ(1, link.Hall_ChipsUpdate());
    // The record must have arrived before it is read by index.
    ASSERT_TRUE(hall.WaitRecords(2));
    EXPECT_EQ(kHallKindCoinBalance, hall.Records().at(1).kind);
    int64_t coins = 0;
    ASSERT_TRUE(DecodeCoinBalanceRecord(hall.Records()[1].record.data(), hall.Records()[1].record.size(), &coins));
    EXPECT_EQ(123456789012LL, coins);
}

TEST_F(HallLinkTest, AGuestGetsTheGuestBlockAndReportsNoBalance) {
    state_.guest = 1;
    StandInHall hall(state_.hallTitle, state_.caption, member_, guest_);
    HallLink link(state_, panel_, folder_.Wide(), Actions());
    RoomWindowStub room(state_.caption, link);
    ASSERT_EQ(1, link.Hall_InitInfoReq());
    EXPECT_EQ(kHallKindGuestInitInfoReq, hall.Records().at(0).kind);
    EXPECT_EQ("guest001", state_.account);
    EXPECT_EQ(L"游客甲", state_.nickname);
    EXPECT_EQ(L"127.0.0.2", state_.roomServerAddress);
    EXPECT_EQ(1, link.Hall_ChipsUpdate());
    // The one record is the start-up request: for a guest the update reports success but sends the
    // hall nothing.
    EXPECT_EQ(1u, hall.Records().size());
}

TEST_F(HallLinkTest, AMissingHallLeavesTheClientIdle) {
    HallLink link(state_, panel_, folder_.Wide(), Actions());
    // The state does name a hall, but no window bears that title, so the request returns 0 and
    // starts nothing.
    EXPECT_EQ(0, link.Hall_InitInfoReq());
    EXPECT_EQ(0, started_);
    // No hall title names no hall, not the first untitled window (here the room window's own).
    state_.hallTitle.clear();
    RoomWindowStub untitled(L"", link);
    EXPECT_EQ(0, link.Hall_InitInfoReq());
    EXPECT_EQ(0, started_);
}

TEST_F(HallLinkTest, TheHallsOtherMessagesAreCheckedAndActedOn) {
    HallLink link(state_, panel_, folder_.Wide(), Actions());
    // The record is taken by value, which gives the writable pointer that COPYDATASTRUCT asks for
    // and keeps the bytes alive until the link returns. The kind travels in wParam, as it does
    // through the window.
    const auto send = [&](WPARAM kind, std::string record) {
        COPYDATASTRUCT data{0, static_cast<DWORD>(record.size()), record.data()};
        return link.OnCopyDataMsg(kind, &data);
    };
    EXPECT_EQ(0, send(kHallKindBroadcastNotice, EncodeBroadcastNotice({30, "停服维护"})));
    // A record of the wrong size returns 0 just like a good one, so only the lists compared below
    // show that it was dropped: one notice from two sent, two show requests from three.
    EXPECT_EQ(0, send(kHallKindBroadcastNotice, "short"));
    EXPECT_EQ(0, send(kHallKindShowWindow, EncodeShowWindowRecord(0)));
    EXPECT_EQ(0, send(kHallKindShowWindow, EncodeShowWindowRecord(1)));
    EXPECT_EQ(0, send(kHallKindShowWindow, "12345678"));
    EXPECT_EQ(0, send(0x204, ""));
    EXPECT_EQ(0, send(kHallKindEnd, ""));
    EXPECT_EQ((std::vector<std::string>{"30,停服维护"}), panel_.ArgsOf("ShowSystemNotice"));
    EXPECT_EQ((std::vector<bool>{false, true}), shown_);
    EXPECT_EQ(1, ended_);

    // A block of the wrong size fills nothing; the threads start once, whatever comes again.
    EXPECT_EQ(0, send(kHallKindInitInfoAck, std::string(100, 'x')));
    EXPECT_EQ("", state_.account);
    EXPECT_EQ(0, send(kHallKindInitInfoAck, EncodeHallStartupBlock(member_)));
    EXPECT_EQ(1, started_);
    EXPECT_EQ("alice", state_.account);
}

TEST_F(HallLinkTest, OnceTheThreadsRunARepeatedBlockReachesTheStateOnlyThroughTheWorker) {
    std::vector<std::function<void(ClientState&)>> queued;
    HallLink::Actions actions = Actions();
    // Plays the worker by keeping each update instead of running it, so the test can look at the
    // state before and after.
    actions.updateState = [&](std::function<void(ClientState&)> update) { queued.push_back(std::move(update)); };
    HallLink link(state_, panel_, folder_.Wide(), actions);
    const auto send = [&](WPARAM kind, std::string record) {
        COPYDATASTRUCT data{0, static_cast<DWORD>(record.size()), record.data()};
        return link.OnCopyDataMsg(kind, &data);
    };
    // The first block is written to the state directly, since no worker runs yet that could be
    // using it; hence the empty queue.
    send(kHallKindInitInfoAck, EncodeHallStartupBlock(member_));
    EXPECT_EQ(1, started_);
    EXPECT_EQ("alice", state_.account);
    EXPECT_TRUE(queued.empty());

    member_.account = "bob";
    member_.roomPort = 20709;
    send(kHallKindInitInfoAck, EncodeHallStartupBlock(member_));
    EXPECT_EQ(1, started_);
    // The second block has been taken in but not applied: the state keeps "alice" until the queued
    // update is run by hand below.
    EXPECT_EQ("alice", state_.account);
    ASSERT_EQ(1u, queued.size());
    queued[0](state_);
    EXPECT_EQ("bob", state_.account);
    EXPECT_EQ(20709, state_.roomServerPort);
}

TEST_F(HallLinkTest, AnAccountThatWouldLeaveTheFolderNamesNoLog) {
    HallLink link(state_, panel_, folder_.Wide(), Actions());
    member_.account = "../../evil";
    const std::string block = EncodeHallStartupBlock(member_);
    // The block itself is accepted and returns 1; only the log file is left out.
    EXPECT_EQ(1, link.Hall_InitInfoAck(block.data(), block.size()));
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
    // The account climbs two folders up from the log folder, so this is where its file would have
    // landed.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path().parent_path() / "evil.log"));
}

}  // namespace
