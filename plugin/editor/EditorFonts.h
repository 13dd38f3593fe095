#pragma once

// The product's own typefaces, made once from the embedded font data and kept until JUCE shuts
// down (the frame's Inter Light and Medium are in QMFonts.h). Fonts are built from these
// objects directly: on Linux a memory typeface is not found by family name.

#include "QMFonts.h"

namespace orvani
{
juce::Typeface::Ptr interBoldTypeface();
/** The retro screen's terminal face (the embedded Checkbook_ttf). */
juce::Typeface::Ptr screenTypeface();
} // namespace orvani
