#pragma once

// Blocks and runs shared by the module and rack tests.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

namespace orvani::testing
{
// Two channels of uniform noise in [-amplitude, amplitude] from the given generator.
inline juce::AudioBuffer<float> noiseBlock(juce::Random& random, int frames, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> b(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            b.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return b;
}

// Both channels equal sample for sample.
inline bool equal(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}

// One replacing process call over the whole buffer with the given bypass flag.
inline void run(juce::dsp::ProcessorBase& module, juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::dsp::AudioBlock<float> block(buffer);
    juce::dsp::ProcessContextReplacing<float> context(block);
    context.isBypassed = bypassed;
    module.process(context);
}
} // namespace orvani::testing
