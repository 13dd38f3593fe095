// Cost of the Singularity graph at 48 kHz in 512-frame blocks: ns per stereo frame and the share
// of one core that real time needs. Cases: a loud input with the module's settings once the
// smoothers and the envelope have settled; the same with a knob moving every block, so nothing
// settles; and the silent tail, which decays into subnormal numbers in the thread's default
// floating-point mode (the plug-in does not change it), also shown with flush-to-zero for scale.

#include "BenchUtil.h"

#include "graph/ControlMap.h"
#include "graphs/singularityDSP.h"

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

struct SingularityRig
{
    std::unique_ptr<singularityDSP> dsp = std::make_unique<singularityDSP>();
    ControlMap controls;
    std::vector<float> loudL, loudR, silence, outL, outR;
    std::size_t position = 0;

    SingularityRig() : loudL(kRate), loudR(kRate), silence(kBlock, 0.0f), outL(kBlock), outR(kBlock)
    {
        dsp->buildUserInterface(&controls);
        dsp->init(kRate);
        // The module switches the three stages in; the knobs stay at their defaults.
        controls.setParamValue("MetaFlange", 1.0f);
        controls.setParamValue("MondoMod", 1.0f);
        controls.setParamValue("MicroPitch", 1.0f);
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

void BM_SingularityLoud(benchmark::State& state)
{
    SingularityRig rig;
    rig.seconds(4.0, true); // the 300 ms envelope comes to rest after about 2.5 s
    measure(state,
            [&]
            {
                rig.loudBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

// Depth and Detune change every block: every smoother moves, nothing is computed once per block.
void BM_SingularityKnobsMoving(benchmark::State& state)
{
    SingularityRig rig;
    rig.seconds(4.0, true);
    int n = 0;
    measure(state,
            [&]
            {
                ++n;
                rig.controls.setParamValue("Depth", 40.0f + static_cast<float>(n % 50));
                rig.controls.setParamValue("Detune", 5.0f + static_cast<float>(n % 7));
                rig.loudBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

void BM_SingularitySilentTail(benchmark::State& state)
{
    SingularityRig rig;
    rig.seconds(4.0, true);
    rig.seconds(20.0, false);
    measure(state,
            [&]
            {
                rig.silentBlock();
                benchmark::DoNotOptimize(rig.outL.data());
            });
}

#if defined(__SSE__)
void BM_SingularitySilentTailFlushToZero(benchmark::State& state)
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040); // flush-to-zero and denormals-are-zero
    SingularityRig rig;
    rig.seconds(4.0, true);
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

BENCHMARK(BM_SingularityLoud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingularityKnobsMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingularitySilentTail)->Unit(benchmark::kMicrosecond);
#if defined(__SSE__)
BENCHMARK(BM_SingularitySilentTailFlushToZero)->Unit(benchmark::kMicrosecond);
#endif
