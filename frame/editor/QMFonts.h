#pragma once

// The frame's typefaces, made once from the embedded font data and kept for the life of the
// program. On Linux a typeface made from memory is never found by its family name, and a style
// flag drops it for another face, so every font is built from one of these objects directly.

#include <juce_graphics/juce_graphics.h>

namespace orvani
{
juce::Typeface::Ptr interLightTypeface();
juce::Typeface::Ptr interMediumTypeface();

/** A font of the given embedded typeface, height and extra kerning factor. */
juce::Font fontOf(const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);
} // namespace orvani
