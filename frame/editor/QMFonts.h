#pragma once

// The frame's embedded typefaces. A typeface made from memory cannot be found by family name on
// every platform, so fonts are built on these objects: juce::Font(orvani::fonts::interLight()).

#include <juce_graphics/juce_graphics.h>

namespace orvani::fonts
{
// Created from the embedded font data on first use and kept for the life of the process.
juce::Typeface::Ptr interLight();
juce::Typeface::Ptr interMedium();
} // namespace orvani::fonts
