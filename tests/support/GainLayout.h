#pragma once

// The one parameter of the tests' minimal products on the processor base: GAIN, 0 to 1, default 0.5.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvani::test
{
inline juce::AudioProcessorValueTreeState::ParameterLayout gainLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID("GAIN", 1), "Gain",
                                                           juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
    return layout;
}
} // namespace orvani::test
