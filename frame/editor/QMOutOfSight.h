#pragma once

// Whether anybody can see a component: an animation has nothing to repaint while its window is
// minimised or hidden. JUCE's own isShowing sees a minimised top-level window, but not a host
// hiding the window a plug-in's editor is embedded in (the editor's own window stays mapped,
// inside an unmapped one).

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani
{
/** True when the component is on a window that nobody can see: the component or a parent is
    hidden, or its window is minimised or not mapped on the screen. False for a component on no
    window (painted only when asked to, as into a snapshot). Message thread only. */
bool isOutOfSight(const juce::Component& component);
} // namespace orvani
