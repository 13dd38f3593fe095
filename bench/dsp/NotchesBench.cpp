#include "BenchUtil.h"

#include "graph/ControlMap.h"
#include "graphs/notchesDSP.h"

#include <benchmark/benchmark.h>

#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kBlock = 512;

struct StereoBlock
{
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    float* in[2] = {left.data(), right.data()};
};

// Loud, broadband stereo input: full-scale noise, different on each channel.
void fillNoise(StereoBlock& b, std::mt19937& rng)
{
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int i = 0; i < kBlock; ++i)
    {
        b.left[static_cast<std::size_t>(i)] = dist(rng);
        b.right[static_cast<std::size_t>(i)] = dist(rng);
    }
}

// The product's ranges: Speed from the wheel, Feedback and Q from the knobs.
void setControls(notchesDSP& graph, float speed, float feedback, float q)
{
    ControlMap map;
    graph.buildUserInterface(&map);
    map.setParamValue("/OrvaniNotches/Controls/Speed", speed);
    map.setParamValue("/OrvaniNotches/Controls/Feedback", feedback);
    map.setParamValue("/OrvaniNotches/Controls/Q", q);
}

// Loud input, blocks of 512 stereo frames at 48 kHz. Args: speed in mHz, feedback %, Q in tenths.
void BM_NotchesLoud(benchmark::State& state)
{
    auto graph = std::make_unique<notchesDSP>();
    graph->init(kRate);
    setControls(*graph, static_cast<float>(state.range(0)) * 0.001f, static_cast<float>(state.range(1)),
                static_cast<float>(state.range(2)) * 0.1f);
    StereoBlock input, output;
    std::mt19937 rng(7);
    fillNoise(input, rng);
    orvani::bench::measureFrames(state, kBlock, kRate,
                                 [&]
                                 {
                                     graph->compute(kBlock, input.in, output.in);
                                     benchmark::DoNotOptimize(output.left.data());
                                     benchmark::DoNotOptimize(output.right.data());
                                     benchmark::ClobberMemory();
                                 });
}
BENCHMARK(BM_NotchesLoud)->Args({40, 17, 7})->Args({500, 99, 20})->Args({4000, -60, 10});

// Silence after one second of loud input: the chains, high-pass and low-pass decay towards
// subnormal numbers. Each pass restarts from the state the given number of seconds into the tail
// and processes half a second of it. Args: seconds of silence before the measured stretch.
void silentTail(benchmark::State& state)
{
    auto graph = std::make_unique<notchesDSP>();
    graph->init(kRate);
    setControls(*graph, 0.04f, 17.0f, 0.7f);
    StereoBlock loud, silence, output;
    std::mt19937 rng(11);
    for (int b = 0; b < kRate / kBlock; ++b)
    {
        fillNoise(loud, rng);
        graph->compute(kBlock, loud.in, output.in);
    }
    const int silentBlocks = static_cast<int>(state.range(0)) * kRate / kBlock;
    for (int b = 0; b < silentBlocks; ++b)
        graph->compute(kBlock, silence.in, output.in);

    constexpr int kBlocksPerPass = kRate / 2 / kBlock;
    const auto snapshot = std::make_unique<notchesDSP>(*graph);
    orvani::bench::measureFrames(state, static_cast<std::int64_t>(kBlocksPerPass) * kBlock, kRate,
                                 [&]
                                 {
                                     *graph = *snapshot;
                                     for (int b = 0; b < kBlocksPerPass; ++b)
                                     {
                                         graph->compute(kBlock, silence.in, output.in);
                                         benchmark::DoNotOptimize(output.left.data());
                                         benchmark::ClobberMemory();
                                     }
                                 });
}
void BM_NotchesSilentTail(benchmark::State& state)
{
    silentTail(state);
}
BENCHMARK(BM_NotchesSilentTail)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

#if defined(__SSE__)
// The same tail with the thread in flush-to-zero and denormals-are-zero mode, for comparison
// only: the graph itself never flushes, and the processor does not set this mode around it.
void BM_NotchesSilentTailFlushed(benchmark::State& state)
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u); // FTZ and DAZ
    silentTail(state);
    _mm_setcsr(saved);
}
BENCHMARK(BM_NotchesSilentTailFlushed)->Arg(0)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);
#endif
} // namespace
