#pragma once

// Pictures of the product's editor come from the embedded resources through JUCE's image cache
// and are drawn as software images. The cache hands every caller the same pixels (and converting
// an image that already is a software image returns it unchanged), so a picture whose pixels are
// changed must be a private copy.

#include <juce_graphics/juce_graphics.h>

namespace orvani
{
/** The embedded picture as a software image; its pixels may be shared and must not be changed. */
juce::Image softwareImage(const void* data, int size);
/** A private software copy of the embedded picture, safe to change. */
juce::Image privateSoftwareImage(const void* data, int size);
} // namespace orvani
