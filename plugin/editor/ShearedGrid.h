#pragma once

// The Singularity's grid sheared sideways over its still picture, composed row by row from both
// kept at the window's scale.

#include "QMKeptPicture.h"

#include <juce_graphics/juce_graphics.h>

namespace orvani
{
/** Makes `out` the still picture with `grid` (a picture of the same size and scale) laid over it,
    sheared sideways by `shear` about the line y = halfHeight of the component's coordinates. A
    horizontal shear moves each row of pixels as a whole, so each row is its grid row moved by a
    fraction of a pixel (the two nearest pixels mixed), which is far cheaper than resampling the
    full-size grid through the transform. Where the still picture covers every pixel (`opaque`),
    the result has no alpha: drawn, it is then copied rather than blended. */
void composeSheared(juce::Image& out, const QMKeptPicture& still, const juce::Image& grid, float shear,
                    float halfHeight, bool opaque);
} // namespace orvani
