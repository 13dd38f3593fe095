// Cost of the Micro Pitch Shift graph at 48 kHz in 512-frame blocks: ns per stereo frame and the
// share of one core that real time needs. Cases: a loud input once the smoothers have settled,
// with cross-talk off and on (the dearer setting, kept for the other cases); the same with knobs moving every
// block, so nothing settles; and the silent tail, which decays into subnormal numbers in the thread's default
// floating-point mode (the plug-in does not change it), also shown with flush-to-zero for scale.

#include "GraphRig.h"

#include "graphs/shifterDSP.h"

#include <benchmark/benchmark.h>

namespace
{
struct ShifterRig : orvani::bench::GraphRig<shifterDSP>
{
    explicit ShifterRig(bool crossTalk = true)
    {
        // The knobs at their defaults, cross-talk on as with the function switch on.
        controls.setParamValue("XTalkHaas", crossTalk ? 100.0f : 0.0f);
        controls.setParamValue("XTalkShift", crossTalk ? 100.0f : 0.0f);
    }
};
using Cases = orvani::bench::GraphCases<ShifterRig>;

// Argument 1: cross-talk on (function switch on), 0: off.
void BM_ShifterLoud(benchmark::State& state)
{
    ShifterRig rig(state.range(0) != 0);
    rig.seconds(ShifterRig::kSettleSeconds, true); // the smoothers come to rest after about 0.4 s
    orvani::bench::measureLoud(state, rig);
}

// The shift and Haas knobs change every block: every smoother moves, nothing is computed once per block.
void BM_ShifterKnobsMoving(benchmark::State& state)
{
    ShifterRig rig;
    rig.seconds(ShifterRig::kSettleSeconds, true);
    orvani::bench::measureLoudWhile(
        state, rig,
        [&](int n)
        {
            rig.controls.setParamValue("LShift", 5.0f + static_cast<float>(n % 7));
            rig.controls.setParamValue("RShift", -5.0f - static_cast<float>(n % 7));
            rig.controls.setParamValue("Haas", 40.0f + static_cast<float>(n % 50));
        });
}
} // namespace

BENCHMARK(BM_ShifterLoud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShifterKnobsMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cases::silentTail)->Name("BM_ShifterSilentTail")->Unit(benchmark::kMicrosecond);
#if defined(__SSE__)
BENCHMARK(Cases::silentTailFlushToZero)
    ->Name("BM_ShifterSilentTailFlushToZero")
    ->Unit(benchmark::kMicrosecond);
#endif
