// A card put back in starts from silence: the module clears its graph on the audio thread before
// the first block of its fade-in. This is what that clear costs per card, and the whole block in
// which a card is inserted (clear, graph, cross-fade and the limiter) against an ordinary block.

#include "EngineBench.h"

#include <memory>

namespace
{
using namespace enginebench;

void BM_GraphClear(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto rack = std::make_unique<EffectRack>();
    orvani::prepareRack(*rack, kRate, kBlock);
    dspFaust& graph = graphOf(*rack, card);
    for (auto _ : state)
    {
        graph.instanceClear();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GraphClear)->DenseRange(1, 5)->ArgName("card")->Unit(benchmark::kMicrosecond);

// Each iteration takes the card out (its fade-out runs to the end, untimed) and times the block
// that puts it back in.
void BM_InsertionBlock(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto rack = std::make_unique<EffectRack>();
    orvani::prepareRack(*rack, kRate, kBlock);
    const auto source = noise(kBlock, 0.5f, 1);
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (auto _ : state)
    {
        state.PauseTiming();
        rack->activeEffect = 0;
        for (int k = 0; k < 20; ++k) // 0.21 s: past the fade-out
        {
            buffer.makeCopyOf(source, true);
            orvani::processRack(*rack, juce::dsp::AudioBlock<float>(buffer));
        }
        rack->activeEffect = card;
        buffer.makeCopyOf(source, true);
        state.ResumeTiming();
        orvani::processRack(*rack, juce::dsp::AudioBlock<float>(buffer));
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[kBlock - 1]);
    }
}
BENCHMARK(BM_InsertionBlock)->DenseRange(1, 5)->ArgName("card")->Unit(benchmark::kMicrosecond);
} // namespace
