#pragma once

// What the screen's visualisers share: the period of their timers and the way they read WHEEL
// and stretch a picture over their bounds.

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

namespace orvani
{
/** Period of every visualiser timer. */
constexpr int visualiserTimerMs = 40;
/** 2 pi in single precision. */
constexpr float twoPi = 6.2831855f;

namespace visualiser
{
/** The processor's WHEEL parameter. */
juce::RangedAudioParameter* wheelOf(PluginProcessor& processor);
/** A parameter's normalised value, 0 without one. */
float valueOf(const juce::RangedAudioParameter* parameter) noexcept;
/** Draws the whole image stretched over bounds. */
void drawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds);
} // namespace visualiser
} // namespace orvani
