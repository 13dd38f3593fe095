#include "GraphRig.h"

#include "graphs/notchesDSP.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

namespace
{
using orvani::bench::kBlock;
using orvani::bench::kRate;

// The product's ranges: Speed from the wheel, Feedback and Q from the knobs, set by path as the
// module does. Loud, broadband stereo input: full-scale noise, different on each channel, blocks
// starting in a loop of the given number of blocks.
struct NotchesRig : orvani::bench::GraphRig<notchesDSP>
{
    NotchesRig(float speed, float feedback, float q, int loopBlocks, std::mt19937::result_type seed)
    {
        const auto fullScale = [](double) { return 1.0f; };
        fillNoise(static_cast<std::size_t>(loopBlocks * kBlock), fullScale, seed);
        controls.setParamValue("/OrvaniNotches/Controls/Speed", speed);
        controls.setParamValue("/OrvaniNotches/Controls/Feedback", feedback);
        controls.setParamValue("/OrvaniNotches/Controls/Q", q);
    }
};

// Loud input, blocks of 512 stereo frames at 48 kHz. Args: speed in mHz, feedback %, Q in tenths.
void BM_NotchesLoud(benchmark::State& state)
{
    NotchesRig rig(static_cast<float>(state.range(0)) * 0.001f, static_cast<float>(state.range(1)),
                   static_cast<float>(state.range(2)) * 0.1f, 1, 7); // one block, again and again
    orvani::bench::measureLoud(state, rig);
}
BENCHMARK(BM_NotchesLoud)->Args({40, 17, 7})->Args({500, 99, 20})->Args({4000, -60, 10});

// The first loud case with each build of the controls, coefficients and signal path: 0 baseline,
// 1 AVX2, 2 AVX-512 (a build the processor cannot run is reported as skipped).
void BM_NotchesLoudBuild(benchmark::State& state)
{
    NotchesRig rig(0.04f, 17.0f, 0.7f, 1, 7);
    const auto wanted = static_cast<notchesDSP::Vectors>(state.range(0));
    if (rig.dsp->useVectors(wanted) != wanted)
    {
        state.SkipWithError("this processor cannot run the build");
        return;
    }
    orvani::bench::measureLoud(state, rig);
}
BENCHMARK(BM_NotchesLoudBuild)->Arg(0)->Arg(1)->Arg(2);

// Silence after one second of loud input: the chains, high-pass and low-pass decay towards
// subnormal numbers. Each pass restarts from the state the given number of seconds into the tail
// and processes half a second of it. Args: seconds of silence before the measured stretch.
void silentTail(benchmark::State& state)
{
    NotchesRig rig(0.04f, 17.0f, 0.7f, kRate / kBlock, 11); // a second of noise, played once
    rig.seconds(1.0, true);
    rig.seconds(static_cast<double>(state.range(0)), false);

    constexpr int kBlocksPerPass = kRate / 2 / kBlock;
    const auto snapshot = std::make_unique<notchesDSP>(*rig.dsp);
    orvani::bench::measureFrames(state, static_cast<std::int64_t>(kBlocksPerPass) * kBlock, kRate,
                                 [&]
                                 {
                                     *rig.dsp = *snapshot;
                                     for (int b = 0; b < kBlocksPerPass; ++b)
                                     {
                                         rig.silentBlock();
                                         benchmark::DoNotOptimize(rig.outL.data());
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
    const orvani::bench::FlushToZero mode;
    silentTail(state);
}
BENCHMARK(BM_NotchesSilentTailFlushed)->Arg(0)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);
#endif
} // namespace
