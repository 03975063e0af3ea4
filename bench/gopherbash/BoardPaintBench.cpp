// The whack-a-mole board painted mid-game on the room client's 621 x 698 rectangle, on an offscreen
// device with the product's packs: 18 moles up, three hitters' names floating, a full podium and
// the hammer. Against the same board drawn with plain cairo and pango: the fills, pictures and texts
// of one paint, recorded as the board drew them and replayed with the same clipping onto the same
// kind of surface, checked to give the same pixels. Prints the cost per paint of each, the ratio
// and the share of the room window's 10 ms paint period that the board takes.

#include "BoardRig.h"
#include "PaintRecord.h"
#include "RawCairoReplay.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

void SetUpMidGame(BoardRig& rig) {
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
}

// As the host panel paints it: clipped to the board's rectangle.
void PaintClipped(BoardRig& rig) {
    rig.device.System_BeginScene();
    Kite2DClipScope clip(&rig.device, Kite2DRect(BoardRig::kRoomBoard));
    rig.board.Paint();
}

void BoardPaint(benchmark::State& state) {
    BoardRig rig;
    SetUpMidGame(rig);
    PaintClipped(rig);  // pictures decoded and texts laid out once, untimed, as on the replay's side
    for (auto _ : state) {
        PaintClipped(rig);
        benchmark::DoNotOptimize(rig.device.System_GetBackBuffer());
    }
}

void RawCairoBoard(benchmark::State& state) {
    BoardRig rig;
    SetUpMidGame(rig);
    kite2dbench::PaintRecord record;
    rig.device.Render_SetDrawListener(&record);
    PaintClipped(rig);
    rig.device.Render_SetDrawListener(nullptr);

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, BoardRig::kWidth, BoardRig::kHeight);
    cairo_t* cr = cairo_create(target);
    kite2dbench::RawCairoReplay replay(record);
    replay.Draw(cr);
    if (record.Draws().empty() || kite2dbench::DifferingPixels(rig.device.System_GetBackBuffer(), target) != 0)
        state.SkipWithError("the replay does not paint what the board painted");
    for (auto _ : state) {
        replay.Draw(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

BENCHMARK(BoardPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCairoBoard)->Unit(benchmark::kMillisecond);

// Remembers the real time per paint of each side while printing as usual: the median of the
// repetitions where there are several, else the one run.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed = true;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            Side& side = run.run_name.function_name == "BoardPaint" ? board : raw;
            if (median || !side.median) side = Side{run.GetAdjustedRealTime(), median};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Side {
        double ms = 0;
        bool median = false;
    };
    Side board, raw;
    bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions of each side in random turns, so that a change in the machine's load falls
    // on both alike; flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    if (keeper.board.ms > 0 && keeper.raw.ms > 0) {
        std::printf(
            "board paint: %.3f ms, the same board with plain cairo: %.3f ms, board/raw ratio: %.3f%s; "
            "board paint is %.1f%% of the 10 ms paint period (goal: well under it)\n",
            keeper.board.ms, keeper.raw.ms, keeper.board.ms / keeper.raw.ms,
            keeper.board.median ? " (medians of interleaved repetitions)" : "", keeper.board.ms * 10.0);
    }
    benchmark::Shutdown();
    // A benchmark that could not measure what it claims (the replay painting something else) fails.
    return keeper.failed ? 1 : 0;
}
