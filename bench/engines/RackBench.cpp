// The whole rack per card (the selected module, four idle ones and the limiter) against the
// selected graph alone, and the rack with no card (five idle modules and the limiter).
// 48 kHz, 512-frame blocks of noise; the fade has reached full level before timing starts.

#include "EngineBench.h"

#include <memory>

namespace
{
using namespace enginebench;

void BM_Rack(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto rack = std::make_unique<EffectRack>();
    rack->activeEffect = card;
    orvani::prepareRack(*rack, kRate, kBlock);
    const auto source = noise(kBlock, 0.5f, 1);
    juce::AudioBuffer<float> buffer(2, kBlock);
    for (int k = 0; k < 60; ++k) // 0.64 s: past the fade
    {
        buffer.makeCopyOf(source, true);
        orvani::processRack(*rack, juce::dsp::AudioBlock<float>(buffer));
    }
    measureBlocks(state,
                  [&]
                  {
                      buffer.makeCopyOf(source, true);
                      orvani::processRack(*rack, juce::dsp::AudioBlock<float>(buffer));
                      benchmark::DoNotOptimize(buffer.getReadPointer(0)[kBlock - 1]);
                  });
}
BENCHMARK(BM_Rack)->DenseRange(0, 5)->ArgName("card");

// The selected card's graph alone, computed as its module does (separate input and output arrays).
void BM_GraphAlone(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto rack = std::make_unique<EffectRack>();
    orvani::prepareRack(*rack, kRate, kBlock);
    dspFaust& graph = graphOf(*rack, card);
    const auto source = noise(kBlock, 0.5f, 1);
    juce::AudioBuffer<float> input(2, kBlock), output(2, kBlock);
    float* ins[2] = {input.getWritePointer(0), input.getWritePointer(1)};
    float* outs[2] = {output.getWritePointer(0), output.getWritePointer(1)};
    for (int k = 0; k < 60; ++k)
    {
        input.makeCopyOf(source, true);
        graph.compute(kBlock, ins, outs);
    }
    measureBlocks(state,
                  [&]
                  {
                      input.makeCopyOf(source, true);
                      graph.compute(kBlock, ins, outs);
                      benchmark::DoNotOptimize(outs[0][kBlock - 1]);
                  });
}
BENCHMARK(BM_GraphAlone)->DenseRange(1, 5)->ArgName("card");
} // namespace
