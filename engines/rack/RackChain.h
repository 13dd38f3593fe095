#pragma once

// The rack run the way the product's processor runs it: every module prepared with the same
// settings, the five effect modules in series with all but the selected card told they are
// bypassed, then the limiter. For the render tool, the tests and the benchmarks.

#include "rack/EffectRack.h"

namespace orvani
{
// Records the stream in the rack and prepares the six modules in processing order with one
// process spec carrying the output channel count.
inline void prepareRack(EffectRack& rack, double sampleRate, int maximumBlockSize, int numInputChannels = 2,
                        int numOutputChannels = 2)
{
    rack.numInputChannels = numInputChannels;
    rack.numOutputChannels = numOutputChannels;
    rack.sampleRate = sampleRate;
    rack.blockSize = maximumBlockSize;
    const juce::dsp::ProcessSpec spec{sampleRate, static_cast<juce::uint32>(maximumBlockSize),
                                      static_cast<juce::uint32>(numOutputChannels)};
    rack.notches.prepare(spec);
    rack.singularity.prepare(spec);
    rack.deathFlange.prepare(spec);
    rack.canyon.prepare(spec);
    rack.shifter.prepare(spec);
    rack.limiter.prepare(spec);
}

// Silences every module completely: each module's own reset, and the Canyon's reverb lines and the
// limiter's delay and followers as well, which those resets keep. Zones stay as they are; the card
// that sounds fades in again from its input as a card put back in, so that its cleared graph does
// not start at full level.
inline void clearRack(EffectRack& rack) noexcept
{
    rack.notches.reset();
    rack.singularity.reset();
    rack.deathFlange.reset();
    rack.canyon.reset();
    rack.canyon.getGraph().instanceClear();
    rack.shifter.reset();
    rack.limiter.reset();
    rack.limiter.channel(0).instanceClear();
    rack.limiter.channel(1).instanceClear();
    rack.notches.fadeInAgain();
    rack.singularity.fadeInAgain();
    rack.deathFlange.fadeInAgain();
    rack.canyon.fadeInAgain();
    rack.shifter.fadeInAgain();
}

// What the start of playback clears, with the audio flowing: each module's own reset, a sounding
// card first fading to its input and back in again around it. The Canyon's reset keeps its tail
// and the limiter's keeps its look-ahead, so nothing of theirs jumps and neither fades.
inline void restartRack(EffectRack& rack) noexcept
{
    rack.notches.restart();
    rack.singularity.restart();
    rack.deathFlange.restart();
    rack.canyon.reset();
    rack.shifter.restart();
    rack.limiter.reset();
}

inline void processRack(EffectRack& rack, juce::dsp::AudioBlock<float> block)
{
    juce::dsp::ProcessContextReplacing<float> context(block);
    juce::dsp::ProcessorBase* const cards[] = {&rack.notches, &rack.singularity, &rack.deathFlange,
                                               &rack.canyon, &rack.shifter};
    for (int k = 1; k <= 5; ++k)
    {
        context.isBypassed = rack.activeEffect.load(std::memory_order_relaxed) != k;
        cards[k - 1]->process(context);
    }
    rack.limiter.process(context);
}

// The processor's latency: the limiter's look-ahead of 2 ms at the rate its graph holds.
inline int rackLatency(EffectRack& rack)
{
    return static_cast<int>(rack.limiter.channel(0).getSampleRate() * 0.002);
}
} // namespace orvani
