#pragma once

// What lies beneath a component that draws it into its own pictures so that it can be opaque (a
// tick then repaints the component alone, not everything under it). Whoever places the component
// sets the painter; the component never needs to know what it lies on.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace orvani
{
/** Paints what lies under a component, in that component's coordinates; returns whether every
    pixel of its bounds is covered. */
using PaintUnder = std::function<bool(juce::Graphics&)>;

/** Runs the painter when one is set; returns whether it covered every pixel. */
inline bool paintUnder(const PaintUnder& painter, juce::Graphics& g)
{
    return painter ? painter(g) : false;
}
} // namespace orvani
