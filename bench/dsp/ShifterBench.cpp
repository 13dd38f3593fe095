// Cost of the Micro Pitch Shift graph at 48 kHz in 512-frame blocks: ns per stereo frame and the
// share of one core that real time needs. Cases: a loud input once the smoothers have settled,
// with cross-talk off and on (the dearer setting, kept for the other cases); the same with knobs moving every
// block, so nothing settles; and the silent tail, which decays into subnormal numbers in the thread's default
// floating-point mode (the plug-in does not change it), also shown with flush-to-zero for scale.

#include "BenchUtil.h"

#include "graph/ControlMap.h"
#include "graphs/shifterDSP.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr int kRate = 48000;
constexpr int kBlock = 512;

struct ShifterRig
{
    std::unique_ptr<shifterDSP> dsp = std::make_unique<shifterDSP>();
    ControlMap controls;
    std::vector<float> loudL, loudR, silence, outL, outR;
    std::size_t position = 0;

    explicit ShifterRig(bool crossTalk = true)
        : loudL(kRate), loudR(kRate), silence(kBlock, 0.0f), outL(kBlock), outR(kBlock)
    {
        dsp->buildUserInterface(&controls);
        dsp->init(kRate);
        // The knobs at their defaults, cross-talk on as with the function switch on.
        controls.setParamValue("XTalkHaas", crossTalk ? 100.0f : 0.0f);
        controls.setParamValue("XTalkShift", crossTalk ? 100.0f : 0.0f);
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        for (std::size_t i = 0; i < loudL.size(); ++i)
        {
            loudL[i] = dist(gen);
            loudR[i] = dist(gen);
        }
    }
    void loudBlock()
    {
        float* in[2] = {loudL.data() + position, loudR.data() + position};
        float* out[2] = {outL.data(), outR.data()};
        dsp->compute(kBlock, in, out);
        position = (position + kBlock) % (loudL.size() - kBlock);
    }
    void silentBlock()
    {
        float* in[2] = {silence.data(), silence.data()};
        float* out[2] = {outL.data(), outR.data()};
        dsp->compute(kBlock, in, out);
    }
    void seconds(double s, bool loud)
    {
        const int blocks = static_cast<int>(s * kRate / kBlock);
        for (int b = 0; b < blocks; ++b)
            loud ? loudBlock() : silentBlock();
    }
};

template <typename Block> void measure(benchmark::State& state, Block&& block)
{
    orvani::bench::measureFrames(state, kBlock, kRate, std::forward<Block>(block));
}

// Argument 1: cross-talk on (function switch on), 0: off.
void BM_ShifterLoud(benchmark::State& state)
{
    ShifterRig rig(state.range(0) != 0);
    rig.seconds(1.0, true); // the smoothers come to rest after about 0.4 s
    measure(state,
            [&]
            {
                rig.loudBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

// The shift and Haas knobs change every block: every smoother moves, nothing is computed once per block.
void BM_ShifterKnobsMoving(benchmark::State& state)
{
    ShifterRig rig;
    rig.seconds(1.0, true);
    int n = 0;
    measure(state,
            [&]
            {
                ++n;
                rig.controls.setParamValue("LShift", 5.0f + static_cast<float>(n % 7));
                rig.controls.setParamValue("RShift", -5.0f - static_cast<float>(n % 7));
                rig.controls.setParamValue("Haas", 40.0f + static_cast<float>(n % 50));
                rig.loudBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

void BM_ShifterSilentTail(benchmark::State& state)
{
    ShifterRig rig;
    rig.seconds(1.0, true);
    rig.seconds(20.0, false);
    measure(state,
            [&]
            {
                rig.silentBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

#if defined(__SSE__)
void BM_ShifterSilentTailFlushToZero(benchmark::State& state)
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040); // flush-to-zero and denormals-are-zero
    ShifterRig rig;
    rig.seconds(1.0, true);
    rig.seconds(20.0, false);
    measure(state,
            [&]
            {
                rig.silentBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
    _mm_setcsr(saved);
}
#endif
} // namespace

BENCHMARK(BM_ShifterLoud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShifterKnobsMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShifterSilentTail)->Unit(benchmark::kMicrosecond);
#if defined(__SSE__)
BENCHMARK(BM_ShifterSilentTailFlushToZero)->Unit(benchmark::kMicrosecond);
#endif
