// Cost of the Singularity graph at 48 kHz in 512-frame blocks: ns per stereo frame and the share
// of one core that real time needs. Cases: a loud input with the module's settings once the
// smoothers and the envelope have settled; the same with a knob moving every block, so nothing
// settles; and the silent tail, which decays into subnormal numbers in the thread's default
// floating-point mode (the plug-in does not change it), also shown with flush-to-zero for scale.

#include "GraphRig.h"

#include "graphs/singularityDSP.h"

#include <benchmark/benchmark.h>

namespace
{
struct SingularityRig : orvani::bench::GraphRig<singularityDSP>
{
    static constexpr double kSettleSeconds = 4.0; // the 300 ms envelope comes to rest after about 2.5 s

    SingularityRig()
    {
        // The module switches the three stages in; the knobs stay at their defaults.
        controls.setParamValue("MetaFlange", 1.0f);
        controls.setParamValue("MondoMod", 1.0f);
        controls.setParamValue("MicroPitch", 1.0f);
    }
};
using Cases = orvani::bench::GraphCases<SingularityRig>;

// Depth and Detune change every block: every smoother moves, nothing is computed once per block.
void BM_SingularityKnobsMoving(benchmark::State& state)
{
    SingularityRig rig;
    rig.seconds(SingularityRig::kSettleSeconds, true);
    orvani::bench::measureLoudWhile(
        state, rig,
        [&](int n)
        {
            rig.controls.setParamValue("Depth", 40.0f + static_cast<float>(n % 50));
            rig.controls.setParamValue("Detune", 5.0f + static_cast<float>(n % 7));
        });
}

// The loud case with the baseline build of the per-sample loop, for comparison with the AVX2 build
// that the graph uses where the processor has it.
void BM_SingularityLoudBaselineBuild(benchmark::State& state)
{
    SingularityRig rig;
    rig.dsp->useWideBuild(false);
    rig.seconds(SingularityRig::kSettleSeconds, true);
    orvani::bench::measureLoud(state, rig);
}
} // namespace

BENCHMARK(Cases::loud)->Name("BM_SingularityLoud")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingularityLoudBaselineBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingularityKnobsMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cases::silentTail)->Name("BM_SingularitySilentTail")->Unit(benchmark::kMicrosecond);
#if defined(__SSE__)
BENCHMARK(Cases::silentTailFlushToZero)
    ->Name("BM_SingularitySilentTailFlushToZero")
    ->Unit(benchmark::kMicrosecond);
#endif
