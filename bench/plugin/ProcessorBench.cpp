// The whole processor as a host drives it: processBlock per card at 48 kHz with 512- and 64-frame
// blocks, the cost of a silent tail after loud input (with the processor's flush-to-zero, and the
// same modules run without it for comparison), and the memory one instance takes.
// Run through tools/bench.sh, which gives the process a temporary HOME with the update check
// pointed at a closed local port.

#include "../dsp/BenchUtil.h"
#include "PluginProcessor.h"
#include "rack/RackChain.h"

#include <juce_events/juce_events.h>

#include <malloc.h>

#include <memory>

namespace
{
constexpr double kRate = 48000.0;

juce::AudioBuffer<float> noise(int frames, float amplitude)
{
    juce::Random random(17);
    juce::AudioBuffer<float> b(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            b.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return b;
}

std::unique_ptr<PluginProcessor> makeProcessor(int card, int block)
{
    auto p = std::make_unique<PluginProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    p->setBusesLayout(layout);
    p->setRateAndBufferSizeDetails(kRate, block);
    p->prepareToPlay(kRate, block);
    p->setDspSelection(card);
    p->resetParametersToDefaults(card);
    return p;
}

// Runs `seconds` of input (noise, or silence when amplitude is 0) through the processor.
void feed(PluginProcessor& p, int block, double seconds, float amplitude)
{
    auto source = noise(block, amplitude);
    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    for (int n = 0; n < static_cast<int>(seconds * kRate / block); ++n)
    {
        io.makeCopyOf(source, true);
        p.processBlock(io, midi);
    }
}

void measureProcessor(benchmark::State& state, PluginProcessor& p, int block, float amplitude)
{
    auto source = noise(block, amplitude);
    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    orvani::bench::measureFrames(state, block, kRate,
                                 [&]
                                 {
                                     io.makeCopyOf(source, true);
                                     p.processBlock(io, midi);
                                     benchmark::DoNotOptimize(io.getReadPointer(0));
                                 });
}

// Args: card, block size.
void BM_ProcessorLoud(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    auto p = makeProcessor(card, block);
    feed(*p, block, 1.0, 0.5f); // past the card's fade-in
    measureProcessor(state, *p, block, 0.5f);
}
BENCHMARK(BM_ProcessorLoud)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {512, 64}})->ArgNames({"card", "block"});

// The host's bypass: the effects keep running so that its release continues where they would
// be, and the output is replaced by the delayed dry signal. Against BM_ProcessorLoud, this is the
// cost of that choice.
void BM_ProcessorBypassed(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto p = makeProcessor(card, 512);
    feed(*p, 512, 1.0, 0.5f);
    auto source = noise(512, 0.5f);
    juce::AudioBuffer<float> io(2, 512);
    juce::MidiBuffer midi;
    orvani::bench::measureFrames(state, 512, kRate,
                                 [&]
                                 {
                                     io.makeCopyOf(source, true);
                                     p->processBlockBypassed(io, midi);
                                     benchmark::DoNotOptimize(io.getReadPointer(0));
                                 });
}
BENCHMARK(BM_ProcessorBypassed)->DenseRange(0, 5)->ArgNames({"card"});

// Silence long after loud input: the feedback networks' tails decay toward subnormal numbers.
void BM_ProcessorSilentTail(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto p = makeProcessor(card, 512);
    feed(*p, 512, 2.0, 0.5f);
    feed(*p, 512, 30.0, 0.0f);
    measureProcessor(state, *p, 512, 0.0f);
}
BENCHMARK(BM_ProcessorSilentTail)->DenseRange(0, 5)->ArgNames({"card"});

// The same history through the same modules without the processor's flush-to-zero: the cost
// the tail had before processBlock flushed subnormal numbers to zero.
void BM_ModulesSilentTailWithoutFlush(benchmark::State& state)
{
    const int card = static_cast<int>(state.range(0));
    auto p = makeProcessor(card, 512);
    auto& rack = p->effectRack;
    auto loud = noise(512, 0.5f);
    juce::AudioBuffer<float> io(2, 512);
    auto run = [&](const juce::AudioBuffer<float>& source, double seconds)
    {
        for (int n = 0; n < static_cast<int>(seconds * kRate / 512); ++n)
        {
            io.makeCopyOf(source, true);
            orvani::processRack(rack, juce::dsp::AudioBlock<float>(io));
        }
    };
    run(loud, 2.0);
    auto silence = noise(512, 0.0f);
    run(silence, 30.0);
    orvani::bench::measureFrames(state, 512, kRate,
                                 [&]
                                 {
                                     io.makeCopyOf(silence, true);
                                     orvani::processRack(rack, juce::dsp::AudioBlock<float>(io));
                                     benchmark::DoNotOptimize(io.getReadPointer(0));
                                 });
}
BENCHMARK(BM_ModulesSilentTailWithoutFlush)->DenseRange(0, 5)->ArgNames({"card"});

// Heap taken by one prepared instance (every card's graph is allocated at once).
void BM_InstanceMemory(benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto before = mallinfo2();
        auto p = makeProcessor(1, 512);
        const auto after = mallinfo2();
        const double bytes =
            static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
        state.counters["instance_MB"] = bytes / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
