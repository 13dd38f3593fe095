#pragma once

// The frame's typefaces, made once from the embedded font data and kept until JUCE shuts down. On
// Linux a typeface made from memory is never found by its family name, and a style flag drops it
// for another face, so every font is built from one of these objects directly.

#include <juce_graphics/juce_graphics.h>

namespace orvani
{
/** The typeface of embedded font data, made on its first use and kept, with JUCE's other shared
    objects, until JUCE shuts down. */
juce::Typeface::Ptr keptTypeface(const void* data, size_t size);

juce::Typeface::Ptr interLightTypeface();
juce::Typeface::Ptr interMediumTypeface();

/** A font of the given embedded typeface, height and extra kerning factor. */
juce::Font fontOf(const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);
} // namespace orvani
