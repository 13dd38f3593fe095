#pragma once

// What the X server shows in an area of the screen, for tests of editors whose pixels live in a
// plug-in's own window, out of reach of the host's component snapshots.

#include <juce_graphics/juce_graphics.h>

namespace orvani::hosted
{
/** The screen's pixels in the area (opaque RGB), or an invalid image without a display. */
juce::Image captureScreen(juce::Rectangle<int> area);
/** The average colour of an area of the screen (transparent black without a display). */
juce::Colour averageOnScreen(juce::Rectangle<int> area);
/** The sum of the channels' differences. */
int colourDistance(juce::Colour a, juce::Colour b);
} // namespace orvani::hosted
