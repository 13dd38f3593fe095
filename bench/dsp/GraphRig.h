#pragma once

// A stereo graph at 48 kHz in 512-frame blocks with its control map, a loop of loud noise and a
// silent block, and the cases every graph is measured in: loud input once it has settled, and the
// silent tail after a loud input, which decays into subnormal numbers in the thread's default
// floating-point mode (the plug-in does not change it), also with flush-to-zero for scale.
//
//     struct FlangeRig : orvani::bench::GraphRig<flangeDSP> { FlangeRig() { controls.setParamValue(...); } };
//     BENCHMARK(orvani::bench::GraphCases<FlangeRig>::loud)->Name("BM_FlangeLoud");

#include "BenchUtil.h"

#include "graph/ControlMap.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace orvani::bench
{
constexpr int kRate = 48000;
constexpr int kBlock = 512;

template <class Graph> struct GraphRig
{
    // Loud input before every case, and silence after it before the tail cases; a rig may hide
    // these with its own.
    static constexpr double kSettleSeconds = 1.0;
    static constexpr double kTailSeconds = 20.0;

    std::unique_ptr<Graph> dsp = std::make_unique<Graph>();
    ControlMap controls;
    std::vector<float> loudL, loudR; // one loop of input
    std::vector<float> silence = std::vector<float>(kBlock, 0.0f);
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
    std::size_t position = 0;

    GraphRig()
    {
        dsp->buildUserInterface(&controls);
        dsp->init(kRate);
        fillNoise(kRate - kBlock, [](double) { return 0.5f; }); // about a second
    }

    // A loop of loopLength samples per channel where blocks start, one block longer so that a block
    // starting near its end reads on; noise drawn left and right in turn, shaped by envelope(seconds).
    template <typename Envelope>
    void fillNoise(std::size_t loopLength, Envelope&& envelope, std::mt19937::result_type seed = 1)
    {
        const std::size_t length = loopLength + kBlock;
        loudL.resize(length);
        loudR.resize(length);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        for (std::size_t n = 0; n < length; ++n)
        {
            const float a = envelope(static_cast<double>(n) / kRate);
            loudL[n] = a * dist(rng);
            loudR[n] = a * dist(rng);
        }
        position = 0;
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
    void blocks(int count, bool loud)
    {
        for (int b = 0; b < count; ++b)
            loud ? loudBlock() : silentBlock();
    }
    void seconds(double s, bool loud) { blocks(static_cast<int>(s * kRate / kBlock), loud); }
};

// The timing loop over one block per iteration, counted in frames at the rig's rate.
template <typename Block> void measureBlocks(benchmark::State& state, Block&& block)
{
    measureFrames(state, kBlock, kRate,
                  [&]
                  {
                      block();
                      benchmark::ClobberMemory();
                  });
}

template <class Rig> void measureLoud(benchmark::State& state, Rig& rig)
{
    measureBlocks(state,
                  [&]
                  {
                      rig.loudBlock();
                      benchmark::DoNotOptimize(rig.outL.data());
                  });
}

// Loud blocks with change(n) before block n = 1, 2, ..., for controls that never settle.
template <class Rig, typename Change>
void measureLoudWhile(benchmark::State& state, Rig& rig, Change&& change)
{
    int n = 0;
    measureBlocks(state,
                  [&]
                  {
                      change(++n);
                      rig.loudBlock();
                      benchmark::DoNotOptimize(rig.outL.data());
                  });
}

template <class Rig> void measureSilent(benchmark::State& state, Rig& rig)
{
    measureBlocks(state,
                  [&]
                  {
                      rig.silentBlock();
                      benchmark::DoNotOptimize(rig.outL.data());
                  });
}

#if defined(__SSE__)
// Flush-to-zero and denormals-are-zero for the calling thread while it lives.
class FlushToZero
{
public:
    FlushToZero() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
    ~FlushToZero() { _mm_setcsr(saved); }
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

private:
    unsigned saved;
};
#endif

// The common cases as benchmark functions, each on a rig of its own.
template <class Rig> struct GraphCases
{
    static void loud(benchmark::State& state)
    {
        Rig rig;
        rig.seconds(Rig::kSettleSeconds, true);
        measureLoud(state, rig);
    }
    static void silentTail(benchmark::State& state)
    {
        Rig rig;
        measureTail(state, rig);
    }
#if defined(__SSE__)
    static void silentTailFlushToZero(benchmark::State& state)
    {
        const FlushToZero mode; // before the rig, so that the whole run is flushed
        Rig rig;
        measureTail(state, rig);
    }
#endif

private:
    static void measureTail(benchmark::State& state, Rig& rig)
    {
        rig.seconds(Rig::kSettleSeconds, true);
        rig.seconds(Rig::kTailSeconds, false);
        measureSilent(state, rig);
    }
};
} // namespace orvani::bench
