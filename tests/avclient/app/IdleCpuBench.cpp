// Measures the CPU time a room client sitting in a quiet room uses: the room window (headless,
// with its timers and its paint tick over the full root panel), the worker and both connections,
// against the canned room and a jackpot service it is logged into, as in a real room.
// Prints the share of one core; the goal is under 5 %. With "loading", the video area shows its
// loading spinner throughout, as while a stream never answers (goal: under 2 % more than without).
// Usage: roomclient_idle_cpu [seconds] [loading]
#include "core/state/ClientState.h"
#include "core/window/KQAVClientDlg.h"
#include "core/media/MediaLibrary.h"
#include "ui/AVClientMainDlg.h"

#include "Fakes.h"
#include "RoomService.h"
#include "WindowPump.h"
#include "TempFolder.h"

#include "kqprotocol/MessageIds.h"
#include "KQPPrize2Client.pb.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"
#include "ProcessCpu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool loading = argc > 2 && std::string(argv[2]) == "loading";
    kqpeer::FramePeer peer;
    ServeCannedRoom(peer, CannedRoom{});
    kqpeer::FramePeer jackpot;
    KQPReturnsPrize2Client::KQPlayerEnterAck loggedIn;
    loggedIn.set_result(0);
    jackpot.Answer(kqid::KQPlayerEnterReq,
                   {kqpeer::OutFrame::ReplyTo(kqid::KQPlayerEnterReq, loggedIn.SerializeAsString())});
    // The program folder holds the product's pictures, as the installed program's does.
    TempFolder folder;
    std::filesystem::create_directory_symlink(KQ_PRODUCT_BIN "/Resources", folder.Path() / "Resources");
    setenv("FONTCONFIG_FILE", KQ_PRODUCT_BIN "/fonts.conf", 1);
    std::ofstream(folder.Path() / "config.xml")
        << "<config><handsel ipaddr=\"127.0.0.1\" port=\"" << jackpot.Port() << "\"/></config>";
    ClientState state;
    state.developer = 1;
    state.account = "alice";
    state.roomServerAddress = L"127.0.0.1";
    state.roomServerPort = peer.Port();
    state.visitAnchor = "anchor001";
    AVClientMainDlg panel;
    SilentMediaLibrary media;
    KQAVClientDlg room(
        KQAVClientDlg::Environment{state, panel, panel, media, folder.Wide(), L"KQAVClient", nullptr, [](int) {}});
    if (room.Create(0, 0, 1024, 738) == nullptr || !peer.WaitFor(kqid::KQAVRoomHeartBeatReq, 5)) {
        std::fprintf(stderr, "the client did not enter the room\n");
        return 1;
    }
    if (!jackpot.WaitFor(kqid::KQPlayerEnterReq)) {
        std::fprintf(stderr, "the client did not log into the jackpot service\n");
        return 1;
    }
    if (loading) {
        panel.ShowVideoLoading();
    }
    // Let the start settle, then measure.
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    const double cpuBefore = kqtest::ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    PumpUntil([] { return false; }, std::chrono::seconds(seconds));
    const double cpu = kqtest::ProcessCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    // The machine may be shared: the load beside the result says how far to trust it.
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf(
        "idle room client, jackpot connected%s: %.2f %% of one core over %.1f s (goal: under 5 %%; load "
        "average %.1f)\n",
        loading ? ", video loading" : "", 100.0 * cpu / wall, wall, load[0]);
    DestroyWindow(room.Handle());
    return 0;
}
