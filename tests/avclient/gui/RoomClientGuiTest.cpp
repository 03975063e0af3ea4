// The room client program on the GTK back end under Xvfb: started as the hall starts it, it asks
// the (stand-in) hall for its start-up block, enters the canned room, reports its balance, and
// ends cleanly at the hall's end message, saving its settings.
#include "common/HallRecords.h"

#include "PrivateRuntimeFolder.h"
#include "ReadableReport.h"
#include "RoomService.h"
#include "StandInHall.h"
#include "TempFolder.h"

#include "kqprotocol/MessageIds.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>

namespace {

// Keeps the low byte of each character, which is enough for the ASCII titles passed here; anything
// wider would come out garbled.
std::string Narrow(const std::wstring& wide) {
    std::string out;
    for (const wchar_t c : wide) {
        out += static_cast<char>(c);
    }
    return out;
}

TEST(RoomClientGuiTest, TheProgramEntersTheRoomFromTheHallAndEndsAtItsEndMessage) {
    // The client's single-instance guard and the hall's window are this test's alone.
    kqtest::UsePrivateRuntimeFolder();
    // The process id keeps parallel runs apart: process 4321 gets the account "gui4321" and the
    // titles "Hall gui4321" and "Room gui4321".
    const std::string tag = "gui" + std::to_string(getpid());
    kqpeer::FramePeer peer;
    CannedRoom room;
    room.account = tag;
    ServeCannedRoom(peer, room);
    HallStartupInfo member;
    member.account = tag;
    member.certificate = "CERT";
    member.roomAddress = "127.0.0.1";
    member.roomPort = peer.Port();
    member.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
    const std::wstring hallTitle = L"Hall " + std::wstring(tag.begin(), tag.end());
    const std::wstring caption = L"Room " + std::wstring(tag.begin(), tag.end());
    // Set up before the fork, because the program gets this title as an argument and asks the hall
    // for its start-up block.
    StandInHall hall(hallTitle, caption, member, GuestStartupInfo{});

    TempFolder folder;
    const std::string preload = readable::PreloadSetting();
    const std::string report = readable::ReportSetting(folder.Path() / "readable.txt");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.Narrow().c_str()) == 0) {
            // The two readable settings go through env, so they reach the room client but not
            // xvfb-run itself.
            execlp("xvfb-run", "xvfb-run", "-a", "env", "GDK_BACKEND=x11", preload.c_str(), report.c_str(),
                   KQ_ROOM_CLIENT_PATH, Narrow(hallTitle).c_str(), Narrow(caption).c_str(), "0",
                   static_cast<char*>(nullptr));
        }
        // Reached only when chdir or execlp fails; _exit keeps the forked copy from running the
        // test program's own exit handlers.
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // waitpid has no time limit, so it runs on its own thread and the test can bound the wait
    // through the future.
    auto exited = std::async(std::launch::async, [child] {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    });

    ASSERT_TRUE(peer.WaitFor(kqid::KQAVRoomHeartBeatReq, 5, std::chrono::seconds(60)));
    ASSERT_TRUE(hall.WaitRecords(2));
    EXPECT_EQ(kHallKindInitInfoReq, hall.Records()[0].kind);
    EXPECT_EQ(kHallKindCoinBalance, hall.Records()[1].kind);

    const HWND roomWindow = FindWindowW(nullptr, caption.c_str());
    ASSERT_NE(nullptr, roomWindow);
    COPYDATASTRUCT end{0, 0, nullptr};
    // The kind of message travels in wParam, so the data block can stay empty.
    SendMessageW(roomWindow, WM_COPYDATA, kHallKindEnd, reinterpret_cast<LPARAM>(&end));
    ASSERT_EQ(std::future_status::ready, exited.wait_for(std::chrono::seconds(30)));
    const int status = exited.get();
    // The exit code means something only after a normal exit, hence both checks.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));

    // The account folder is made beside the program, not in the temporary working folder, so it
    // has to be removed by hand.
    const std::filesystem::path bin = std::filesystem::path(KQ_ROOM_CLIENT_PATH).parent_path();
    EXPECT_TRUE(std::filesystem::exists(bin / tag / "KQAVClient.db"));
    std::filesystem::remove_all(bin / tag);
    std::filesystem::remove(bin / (tag + ".log"));
    readable::FailForEachReported(folder.Path() / "readable.txt");
}

}  // namespace
