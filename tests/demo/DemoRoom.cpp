// The product on one machine: a canned room service on loopback, a stand-in hall that hands the
// room client its start-up block, a live test-pattern stream that the room plays, and the room
// client itself, with a chat line now and then. Runs until the room window is closed or the demo
// is interrupted (Ctrl+C, SIGTERM); the stream's servers end with it.
//
// Usage: kq_demo [path of KQAVClient.exe]
#include "LiveStream.h"
#include "RoomService.h"
#include "StandInHall.h"

#include "common/HallRecords.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include "platform/Win32Window.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

constexpr wchar_t kHallTitle[] = L"KQ Demo Hall";
constexpr char kHallTitleText[] = "KQ Demo Hall";
constexpr wchar_t kCaption[] = L"KQ Demo Room";
constexpr char kCaptionText[] = "KQ Demo Room";
constexpr char kVisitAnchor[] = "anchor001";  // the canned room's first anchor: the room opens at her table
constexpr int kChatEverySeconds = 3;
constexpr int kEndGraceSeconds = 10;
// The room entry's heart-beats: the last follows the table entry, when the room shows.
constexpr size_t kEntryHeartBeats = 5;

struct ChatLine {
    const char* account;
    const char* nickname;
    const char* text;
};

constexpr ChatLine kChat[] = {
    {"bob", "鲍勃", "大家好!"},
    {"carol", "卡罗", "主播今天唱什么?"},
    {"dave", "大卫", "来了来了"},
    {"erin", "艾琳", "声音很清楚"},
};

// The room client in a process group of its own, so a Ctrl+C reaches only the demo, which then
// ends the client the way the hall does. It runs in the demo's own folder, where its logs go.
pid_t StartClient(const char* program) {
    const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(kHallTitleText),
                          const_cast<char*>(kCaptionText), const_cast<char*>("0"), const_cast<char*>(kVisitAnchor),
                          nullptr};
    pid_t child = -1;
    const int error = posix_spawn(&child, program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

void PushChat(kqpeer::FramePeer& room, int turn) {
    const ChatLine& line = kChat[turn % (sizeof kChat / sizeof kChat[0])];
    KQAVRProtocol::KQAVRoomPubChatNtf chat;
    chat.set_from_username(line.account);
    chat.set_from_nickname(line.nickname);
    chat.set_type(0);
    chat.set_faceid(0);
    chat.set_content(line.text);
    chat.set_curtime(static_cast<int64_t>(std::time(nullptr)));
    room.Push(kqpeer::OutFrame::Make(kqid::KQAVRoomPubChatNtf, chat.SerializeAsString()));
}

// True when the child ended within `seconds`; the awaited signals stay blocked throughout.
bool AwaitChildEnd(pid_t child, const sigset_t& awaited, int seconds) {
    const timespec step{1, 0};
    for (int waited = 0; waited <= seconds; ++waited) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return true;
        }
        sigtimedwait(&awaited, nullptr, &step);
    }
    return false;
}

// Ends the client as the hall does at its own end; if it does not go, it is killed.
void EndClient(pid_t child, const sigset_t& awaited) {
    const HWND roomWindow = FindWindowW(nullptr, kCaption);
    if (roomWindow != nullptr) {
        COPYDATASTRUCT end{0, 0, nullptr};
        SendMessageW(roomWindow, WM_COPYDATA, kHallKindEnd, reinterpret_cast<LPARAM>(&end));
    }
    if (!AwaitChildEnd(child, awaited, kEndGraceSeconds)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* client = argc > 1 ? argv[1] : KQ_DEMO_CLIENT;
    // Started before the signals are blocked, so its servers keep their default signal handling;
    // they end with the demo, whichever way it ends.
    LiveStream stream;
    const bool live = stream.Start("demo" + std::to_string(getpid()));
    if (!live) {
        std::fprintf(stderr, "kq_demo: the test stream did not start; the room shows no video\n");
    }
    // Blocked before any thread starts, so every thread inherits the mask and the main loop
    // alone takes these signals.
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGINT);
    sigaddset(&awaited, SIGTERM);
    sigaddset(&awaited, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &awaited, nullptr);

    kqpeer::FramePeer room;
    CannedRoom canned;
    canned.account = "demo" + std::to_string(getpid());
    canned.nickname = "演示用户";
    ServeCannedRoom(room, canned);
    HallStartupInfo member;
    member.account = canned.account;
    member.certificate = "DEMO";
    member.roomAddress = "127.0.0.1";
    member.roomPort = room.Port();
    member.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
    StandInHall hall(kHallTitle, kCaption, member, GuestStartupInfo{});

    const pid_t child = StartClient(client);
    if (child < 0) {
        std::fprintf(stderr, "kq_demo: cannot start %s\n", client);
        return 1;
    }
    std::printf("kq_demo: room service on 127.0.0.1:%u, room client pid %d\n", room.Port(), static_cast<int>(child));
    if (room.WaitFor(kqid::KQAVRoomHeartBeatReq, kEntryHeartBeats, std::chrono::seconds(60))) {
        std::printf("kq_demo: the room client is in the room\n");
        if (live) {
            room.Push(LiveStartNotice(stream.Url()));
            std::printf("kq_demo: the anchor's stream is %s\n", stream.Url().c_str());
        }
    }
    std::fflush(stdout);

    const timespec cadence{kChatEverySeconds, 0};
    for (int turn = 0;; ++turn) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return 0;  // the room window was closed
        }
        const int signal = sigtimedwait(&awaited, nullptr, &cadence);
        if (signal == SIGINT || signal == SIGTERM) {
            EndClient(child, awaited);
            return 0;
        }
        if (signal < 0) {
            PushChat(room, turn);
        }
    }
}
