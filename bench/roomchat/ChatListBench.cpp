// A row appended to a chat list that already holds 4,000 rows, paint included: two-line rich
// chat rows (text and emoticons) beside one-line static tip rows, in the same run over the same
// number of appends. Prints the cost of each and their ratio (the goal is at most 2). Then the
// anchor list's grid refilled with 1,000 anchors, paint included (the goal is under 50 ms, a tenth
// of the refill period).
// Usage: roomchat_bench [appends]
#include "AnchorGridBench.h"

#include "RoomUiRig.h"

#include "chat/ChatContent.h"
#include "chat/PanelChatMsg.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

std::string RichContent() {
    std::vector<chat::Piece> pieces = {{0, L"今天的直播真好看，主播唱得太棒了，大家一起来刷礼物吧"},
                                       {1, L"FaceSmall\\3.png"},
                                       {0, L"再来一首！再来一首！再来一首！"},
                                       {1, L"FaceSmall\\7.png"}};
    return chat::BuildText("fan", "", 0xFFFFFFFF, 20, pieces);
}

// Milliseconds per append (with a paint) after the list was filled to its limit.
double PerAppend(int appends, const std::function<void(AVClientMainDlg&)>& add) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    for (int i = 0; i < PanelChatMsg::kRowLimit; ++i) add(*rig.root);
    rig.PaintAndSample(900, 400);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < appends; ++i) {
        add(*rig.root);
        rig.PaintAndSample(900, 400);
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / appends;
}

}  // namespace

int main(int argc, char** argv) {
    const int appends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string rich = RichContent();
    double richMs = PerAppend(appends, [&](AVClientMainDlg& r) { r.AddChatPublic("fan", L"粉丝", 0, rich); });
    double staticMs = PerAppend(appends, [](AVClientMainDlg& r) { r.AddChatNotice(L"粉丝进入房间"); });
    std::printf("chat list of %d rows, %d appends each, paint included\n", PanelChatMsg::kRowLimit, appends);
    std::printf("  rich two-line chat row:   %.3f ms per append\n", richMs);
    std::printf("  static one-line tip row:  %.3f ms per append\n", staticMs);
    std::printf("  ratio rich / static:      %.2f (goal: at most 2)\n", richMs / staticMs);
    constexpr int kAnchors = 1000;
    std::printf("anchor grid of %d anchors, %d refills, paint included\n", kAnchors, appends);
    std::printf("  refill:                   %.3f ms (goal: under 50)\n", AnchorGridRefillMs(kAnchors, appends));
    return 0;
}
