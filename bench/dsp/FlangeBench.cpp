// Cost of the Death Flange graph at 48 kHz in 512-frame blocks: ns per stereo frame and the share
// of one core that real time needs. Measured on a loud input and on the silent tail after one: the
// decaying network runs into subnormal numbers when the thread keeps the default floating-point mode,
// which the plug-in does not change; the last case shows the same tail with flush-to-zero for scale.

#include "GraphRig.h"

#include "graphs/flangeDSP.h"

#include <benchmark/benchmark.h>

namespace
{
struct FlangeRig : orvani::bench::GraphRig<flangeDSP>
{
    FlangeRig()
    {
        // The module's fixed settings and mid-way knobs.
        controls.setParamValue("Min Delay", 8.6f);
        controls.setParamValue("Max Delay", 13.5f);
        controls.setParamValue("SinLFO", 46.3f);
        controls.setParamValue("RandomLFO", 75.7f);
        controls.setParamValue("SmoothClicks", 0.1f);
        controls.setParamValue("GangDepth", 50.0f);
        controls.setParamValue("Decay", 1.0f);
        controls.setParamValue("Mix", 50.0f);
    }
};
using Cases = orvani::bench::GraphCases<FlangeRig>;

// The decay knob moving all the time: the line gains are recomputed on every sample.
void BM_FlangeLoudDecayMoving(benchmark::State& state)
{
    FlangeRig rig;
    rig.seconds(FlangeRig::kSettleSeconds, true);
    orvani::bench::measureLoudWhile(state, rig,
                                    [&](int n) { rig.controls.setParamValue("Decay", n % 2 ? 1.2f : 0.8f); });
}
} // namespace

BENCHMARK(Cases::loud)->Name("BM_FlangeLoud")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlangeLoudDecayMoving)->Unit(benchmark::kMicrosecond);
// After 1 s of loud input and 20 s of silence the tail sits in subnormal numbers.
BENCHMARK(Cases::silentTail)->Name("BM_FlangeSilentTail")->Unit(benchmark::kMicrosecond);
#if defined(__SSE__)
BENCHMARK(Cases::silentTailFlushToZero)
    ->Name("BM_FlangeSilentTailFlushToZero")
    ->Unit(benchmark::kMicrosecond);
#endif
