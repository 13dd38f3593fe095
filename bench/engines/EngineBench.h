#pragma once

// Shared by the engine benchmarks: 48 kHz, 512-frame blocks, noise, the graph benchmarks'
// counters (ns per stereo frame and the share of one core real time needs) and the rack's graphs.

#include "../dsp/BenchUtil.h"
#include "rack/RackChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace enginebench
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

template <typename Body> void measureBlocks(benchmark::State& state, Body&& body)
{
    orvani::bench::measureFrames(state, kBlock, kRate, std::forward<Body>(body));
}

inline juce::AudioBuffer<float> noise(int frames, float amplitude, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> b(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            b.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return b;
}

/** The graph of a card of the rack, 1 to 5. */
inline dspFaust& graphOf(EffectRack& rack, int card)
{
    switch (card)
    {
    case 1:
        return rack.notches.getGraph();
    case 2:
        return rack.singularity.getGraph();
    case 3:
        return rack.deathFlange.getGraph();
    case 4:
        return rack.canyon.getGraph();
    default:
        return rack.shifter.getGraph();
    }
}
} // namespace enginebench
