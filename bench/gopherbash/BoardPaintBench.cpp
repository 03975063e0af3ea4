// The whack-a-mole board painted mid-game on the room client's 621 x 698 rectangle, on an offscreen
// device with the product's packs: 18 moles up, three hitters' names floating, a full podium and
// the hammer. Prints the cost per paint beside the Kite2D benchmark's plain cairo loop of a whole
// room frame, and the share of the room window's 10 ms paint period that the board takes.

#include "BoardRig.h"
#include "RawCairoLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BoardPaint(benchmark::State& state) {
    BoardRig rig;
    rig.board.SetNickName(L"我自己");
    rig.board.SetPlayType(1);
    gopherbash::HoleFlags all;
    all.fill(true);
    rig.board.SetHoles(all);
    for (int i = 0; i < 26; ++i) {
        rig.board.OnTimer();
    }
    rig.board.SetHitName(2, L"小明");
    rig.board.SetHitName(9, L"小红");
    rig.board.SetHitName(16, L"老王");
    rig.board.SetStatus(2, 42, 8, {{L"小明", 12, 1}, {L"我自己", 9, 2}, {L"小红", 4, 3}});
    rig.board.MouseMove(POINT{300, 420});
    rig.board.Click(POINT{5, 700});  // the hammer swings
    const Kite2DRect board(BoardRig::kRoomBoard);
    for (auto _ : state) {
        // As the host panel paints it: clipped to the board's rectangle.
        rig.device.System_BeginScene();
        Kite2DClipScope clip(&rig.device, board);
        rig.board.Paint();
        benchmark::DoNotOptimize(rig.device.System_GetBackBuffer());
    }
}

BENCHMARK(BoardPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(kite2dbench::RawCairoPaint)->Name("RawCairoPaint")->Unit(benchmark::kMillisecond);

class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                if (run.run_name.function_name == "BoardPaint") board = run.GetAdjustedRealTime();
                if (run.run_name.function_name == "RawCairoPaint") raw = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double board = 0, raw = 0;  // milliseconds per paint
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    if (keeper.board > 0 && keeper.raw > 0) {
        std::printf("board paint: %.3f ms, Kite2D raw cairo room frame: %.3f ms, board/raw ratio: %.3f; "
                    "board paint is %.1f%% of the 10 ms paint period (goal: well under it)\n",
                    keeper.board, keeper.raw, keeper.board / keeper.raw, keeper.board * 10.0);
    }
    benchmark::Shutdown();
    return 0;
}
