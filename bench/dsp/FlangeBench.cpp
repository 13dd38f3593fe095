// Cost of the Death Flange graph at 48 kHz in 512-frame blocks: ns per stereo frame and the share
// of one core that real time needs. Measured on a loud input and on the silent tail after one: the
// decaying network runs into subnormal numbers when the thread keeps the default floating-point mode,
// which the plug-in does not change; the last case shows the same tail with flush-to-zero for scale.

#include "BenchUtil.h"

#include "graph/ControlMap.h"
#include "graphs/flangeDSP.h"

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

struct FlangeRig
{
    std::unique_ptr<flangeDSP> dsp = std::make_unique<flangeDSP>();
    ControlMap controls;
    std::vector<float> loudL, loudR, silence, outL, outR;
    std::size_t position = 0;

    FlangeRig() : loudL(kRate), loudR(kRate), silence(kBlock, 0.0f), outL(kBlock), outR(kBlock)
    {
        dsp->buildUserInterface(&controls);
        dsp->init(kRate);
        // The module's fixed settings and mid-way knobs.
        controls.setParamValue("Min Delay", 8.6f);
        controls.setParamValue("Max Delay", 13.5f);
        controls.setParamValue("SinLFO", 46.3f);
        controls.setParamValue("RandomLFO", 75.7f);
        controls.setParamValue("SmoothClicks", 0.1f);
        controls.setParamValue("GangDepth", 50.0f);
        controls.setParamValue("Decay", 1.0f);
        controls.setParamValue("Mix", 50.0f);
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

void BM_FlangeLoud(benchmark::State& state)
{
    FlangeRig rig;
    rig.seconds(1.0, true);
    measure(state,
            [&]
            {
                rig.loudBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

// The decay knob moving all the time: the line gains are recomputed on every sample.
void BM_FlangeLoudDecayMoving(benchmark::State& state)
{
    FlangeRig rig;
    rig.seconds(1.0, true);
    bool up = false;
    measure(state,
            [&]
            {
                up = !up;
                rig.controls.setParamValue("Decay", up ? 1.2f : 0.8f);
                rig.loudBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

// After 1 s of loud input and 20 s of silence the tail sits in subnormal numbers.
void BM_FlangeSilentTail(benchmark::State& state)
{
    FlangeRig rig;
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
void BM_FlangeSilentTailFlushToZero(benchmark::State& state)
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040); // flush-to-zero and denormals-are-zero
    FlangeRig rig;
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

BENCHMARK(BM_FlangeLoud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlangeLoudDecayMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlangeSilentTail)->Unit(benchmark::kMicrosecond);
#if defined(__SSE__)
BENCHMARK(BM_FlangeSilentTailFlushToZero)->Unit(benchmark::kMicrosecond);
#endif
