#pragma once

// Hover fading of the frame's image buttons: the component alpha follows the button state.

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani
{
// The opacity a button shows in its current state: down while toggled on, else by normal, over or
// down state.
float hoverFadeTarget(const juce::Button& button, float normalOpacity, float overOpacity,
                      float downOpacity) noexcept;

// Fades the button's component alpha to its state's opacity over 250 ms on the desktop's
// animator; nothing when it already shows that alpha. Call from the button's onStateChange.
void fadeToStateOpacity(juce::Button& button, float normalOpacity, float overOpacity, float downOpacity);
} // namespace orvani
