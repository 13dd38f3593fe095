// The Canyon graph at 48 kHz in 512-frame blocks, in the thread's default floating-point mode
// (no flush to zero, as in the plug-in): a loud part, a part whose level sits in the gate's knee
// (every transcendental of the gate recomputed each sample), and a long silent tail after a loud
// input, by then deep in subnormal numbers. Reported as ns per stereo frame and % of one core.

#include "GraphRig.h"

#include "graphs/canyonDSP.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using orvani::bench::kBlock;
using orvani::bench::kRate;

constexpr int kSettleBlocks = 2 * kRate / kBlock;

// Two seconds of noise, a whole number of blocks; `envelope` shapes its amplitude over the loop.
// The rigs take long to settle, so each case builds its own once and keeps it.
struct CanyonRig : orvani::bench::GraphRig<canyonDSP>
{
    template <typename Envelope> explicit CanyonRig(const Envelope& envelope)
    {
        controls.setParamValue("Toggle", 1.0f); // the card's switch is on by default
        fillNoise(static_cast<std::size_t>(kSettleBlocks * kBlock), envelope);
        blocks(kSettleBlocks, true);
    }
};

float constantLevel(double)
{
    return 0.5f;
}

void BM_CanyonLoud(benchmark::State& state)
{
    static const auto rig = std::make_unique<CanyonRig>(constantLevel);
    orvani::bench::measureLoud(state, *rig);
}

void BM_CanyonKnee(benchmark::State& state)
{
    // The held level wanders through the knee around the -12 dB threshold.
    static const auto rig = std::make_unique<CanyonRig>(
        [](double t)
        { return static_cast<float>(0.25 * (1.0 + 0.15 * std::sin(2.0 * 3.14159265 * 0.5 * t))); });
    orvani::bench::measureLoud(state, *rig);
}

void BM_CanyonSilentTail(benchmark::State& state)
{
    // Two seconds loud, then 200 s of silence: the tail has decayed into subnormal numbers, where
    // it keeps circulating.
    static const auto rig = []
    {
        auto r = std::make_unique<CanyonRig>(constantLevel);
        r->seconds(200.0, false);
        return r;
    }();
    orvani::bench::measureSilent(state, *rig);
}
} // namespace

BENCHMARK(BM_CanyonLoud)->MinTime(1.0);
BENCHMARK(BM_CanyonKnee)->MinTime(1.0);
BENCHMARK(BM_CanyonSilentTail)->MinTime(1.0);
