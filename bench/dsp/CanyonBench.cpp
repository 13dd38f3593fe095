// The Canyon graph at 48 kHz in 512-frame blocks, in the thread's default floating-point mode
// (no flush to zero, as in the plug-in): a loud part, a part whose level sits in the gate's knee
// (every transcendental of the gate recomputed each sample), and a long silent tail after a loud
// input, by then deep in subnormal numbers. Reported as ns per stereo frame and % of one core.

#include "BenchUtil.h"
#include "graph/ControlMap.h"
#include "graphs/canyonDSP.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kBlock = 512;

struct Rig
{
    std::unique_ptr<canyonDSP> graph = std::make_unique<canyonDSP>();
    ControlMap controls;
    std::vector<float> left, right; // one loop of input, a whole number of blocks
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
    std::size_t position = 0;

    Rig()
    {
        graph->buildUserInterface(&controls);
        graph->init(kRate);
        controls.setParamValue("Toggle", 1.0f); // the card's switch is on by default
    }
    void block(const float* l, const float* r)
    {
        float* ins[2] = {const_cast<float*>(l), const_cast<float*>(r)};
        float* outs[2] = {outL.data(), outR.data()};
        graph->compute(kBlock, ins, outs);
    }
    void next()
    {
        block(left.data() + position, right.data() + position);
        position = (position + kBlock) % left.size();
    }
    void run(std::size_t blocks)
    {
        for (std::size_t b = 0; b < blocks; ++b)
            next();
    }
};

// Two seconds of noise; `envelope` shapes its amplitude over the loop.
template <typename Envelope> void fill(Rig& rig, Envelope envelope)
{
    const std::size_t length = 2 * kRate / kBlock * kBlock;
    rig.left.resize(length);
    rig.right.resize(length);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (std::size_t n = 0; n < length; ++n)
    {
        const float a = envelope(static_cast<double>(n) / kRate);
        rig.left[n] = a * dist(rng);
        rig.right[n] = a * dist(rng);
    }
}

void runBenchmark(benchmark::State& state, Rig& rig)
{
    orvani::bench::measureFrames(state, kBlock, kRate,
                                 [&]
                                 {
                                     rig.next();
                                     benchmark::DoNotOptimize(rig.outL.data());
                                     benchmark::ClobberMemory();
                                 });
}

void BM_CanyonLoud(benchmark::State& state)
{
    static const auto rig = []
    {
        auto r = std::make_unique<Rig>();
        fill(*r, [](double) { return 0.5f; });
        r->run(2 * kRate / kBlock);
        return r;
    }();
    runBenchmark(state, *rig);
}

void BM_CanyonKnee(benchmark::State& state)
{
    // The held level wanders through the knee around the -12 dB threshold.
    static const auto rig = []
    {
        auto r = std::make_unique<Rig>();
        fill(*r, [](double t)
             { return static_cast<float>(0.25 * (1.0 + 0.15 * std::sin(2.0 * 3.14159265 * 0.5 * t))); });
        r->run(2 * kRate / kBlock);
        return r;
    }();
    runBenchmark(state, *rig);
}

void BM_CanyonSilentTail(benchmark::State& state)
{
    // Two seconds loud, then 200 s of silence: the tail has decayed into subnormal numbers, where
    // it keeps circulating.
    static const auto rig = []
    {
        auto r = std::make_unique<Rig>();
        fill(*r, [](double) { return 0.5f; });
        r->run(2 * kRate / kBlock);
        std::fill(r->left.begin(), r->left.end(), 0.0f);
        std::fill(r->right.begin(), r->right.end(), 0.0f);
        r->run(200 * kRate / kBlock);
        return r;
    }();
    runBenchmark(state, *rig);
}
} // namespace

BENCHMARK(BM_CanyonLoud)->MinTime(1.0);
BENCHMARK(BM_CanyonKnee)->MinTime(1.0);
BENCHMARK(BM_CanyonSilentTail)->MinTime(1.0);
