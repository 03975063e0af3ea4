// The viewer list of a crowded room: viewers joining through the root panel's operation, a level
// change each, the list's 5,000 ms sort tick and a full paint, each timed around the operation or
// delivery, which holds the render lock for its whole run. Printed beside one refresh of a plain
// list box holding the same rows. The goals: all the joins under 0.5 s, the sort tick under 20 ms.
// Usage: gifts_bench [viewers]

#include "RoomUiRig.h"

#include "gifts/PlayerLists.h"
#include "kite2d/Kite2DListBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string Account(int i) { return "viewer" + std::to_string(i); }

}  // namespace

int main(int argc, char** argv) {
    const int viewers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    RoomUiRig rig;
    AVClientMainDlg& root = *rig.root;
    root.ShowRoom(0, 0, 0, 0);
    root.SetTableUserCount(viewers);
    const double adds = Milliseconds([&] {
        for (int i = 0; i < viewers; ++i) root.AddPlayer(Account(i), L"观众" + std::to_wstring(i), i % 30);
    });
    const double levels = Milliseconds([&] {
        for (int i = 0; i < viewers; ++i) root.UpdatePlayer(Account(i), L"观众" + std::to_wstring(i), i % 30 + 1);
    });
    const double sort = Milliseconds([&] { rig.Timer(PlayerListDlg::kSortTimer); });
    const double paint = Milliseconds([&] { rig.PaintAndSample(90, 400); });

    // The same rows in a plain list box, refreshed once.
    Kite2DListBox plain;
    double refresh = 0;
    {
        Kite2DRenderLock lock(&root);
        plain.Create(&root);
        plain.SetWindowPos(0, 257, 180, RoomUiRig::kHeight - 5);
        for (int i = 0; i < viewers; ++i) {
            auto* row = new PlayerListItem(ReportsThrough(root));
            plain.PushBack(row);
            row->SetUser(Account(i), L"观众" + std::to_wstring(i));
            row->SetLevel(i % 30 + 1);
        }
        refresh = Milliseconds([&] { plain.Refresh(); });
    }

    std::printf("viewer list of %d viewers, render-lock time\n", viewers);
    std::printf("  joins:          %8.3f ms in all, %.4f ms per viewer (goal: all under 500 ms)\n", adds,
                adds / viewers);
    std::printf("  level changes:  %8.3f ms in all, %.4f ms per viewer\n", levels, levels / viewers);
    std::printf("  sort tick:      %8.3f ms (goal: under 20 ms)\n", sort);
    std::printf("  full paint:     %8.3f ms\n", paint);
    std::printf("  plain list box: %8.3f ms for one refresh of the same rows\n", refresh);
    return 0;
}
