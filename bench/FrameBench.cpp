// Frame reassembly plus parsing against parsing alone, on the same bodies. The stream arrives in
// pieces the size of a typical receive, goes through the receive thread's reassembler, and each
// body is parsed; the baseline parses the same bodies straight from memory. Prints the ratio.

#include "common/FrameAssembler.h"

#include "KQPAVRoom.pb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAnchorListAck = 0x080E0004;
constexpr size_t kReceivePiece = 4096;

struct Workload {
    std::vector<std::string> bodies;
    std::string stream;
};

std::string AnchorListBody(int anchors) {
    KQAVRProtocol::KQAVRoomGetAnchorListAck ack;
    ack.set_result(0);
    ack.set_pageno(1);
    ack.set_pagecount(3);
    for (int i = 0; i < anchors; ++i) {
        KQAVRProtocol::KQAVAnchorBaseInfo* anchor = ack.add_anchors();
        anchor->set_username("anchor" + std::to_string(i));
        anchor->set_nickname("主播昵称" + std::to_string(i));
        anchor->set_picture("http://127.0.0.1/pictures/anchor" + std::to_string(i) + ".png");
        anchor->set_tableseq("T" + std::to_string(1000 + i));
        anchor->set_bcurrent(i == 0);
        anchor->set_startime("2026-12-14 20:00:00");
        anchor->set_endtime("2026-12-14 23:00:00");
        anchor->set_bonline(true);
        anchor->set_anchortype(1);
        anchor->set_wealth_level(static_cast<uint32_t>(i % 30));
        anchor->set_next_level_wealth(1000000 + i);
        anchor->set_next_level_need(5000 + i);
    }
    return ack.SerializeAsString();
}

const Workload& Load() {
    static const Workload workload = [] {
        Workload w;
        for (int i = 0; i < 200; ++i) {
            w.bodies.push_back(AnchorListBody(1 + i % 30));
        }
        uint32_t sequence = 0;
        for (const std::string& body : w.bodies) {
            w.stream += BuildFrame(kAnchorListAck, body, sequence++);
        }
        return w;
    }();
    return workload;
}

void RawParse(benchmark::State& state) {
    const Workload& w = Load();
    KQAVRProtocol::KQAVRoomGetAnchorListAck ack;
    for (auto _ : state) {
        for (const std::string& body : w.bodies) {
            benchmark::DoNotOptimize(ack.ParseFromArray(body.data(), static_cast<int>(body.size())));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.stream.size()));
}

void FramedParse(benchmark::State& state) {
    const Workload& w = Load();
    KQAVRProtocol::KQAVRoomGetAnchorListAck ack;
    FrameAssembler frames;
    const auto* bytes = reinterpret_cast<const unsigned char*>(w.stream.data());
    auto parse = [&](const FrameHeader&, const unsigned char* body, size_t size) {
        benchmark::DoNotOptimize(ack.ParseFromArray(body, static_cast<int>(size)));
    };
    for (auto _ : state) {
        for (size_t at = 0; at < w.stream.size(); at += kReceivePiece) {
            const size_t count = std::min(kReceivePiece, w.stream.size() - at);
            frames.Append(bytes + at, count, parse);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.stream.size()));
}

BENCHMARK(RawParse);
BENCHMARK(FramedParse);

// Keeps the time per iteration of each benchmark beside the console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.Time("RawParse");
    const double framed = reporter.Time("FramedParse");
    if (raw > 0 && framed > 0) {
        std::printf("framed/raw throughput ratio: %.3f (goal: at least 0.8)\n", raw / framed);
    }
    benchmark::Shutdown();
    return 0;
}
