#pragma once

// Mouse events made up in code and handed straight to a component's handlers, for tests that
// drag or click a control without a real pointer.

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani::test
{
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> downPosition, bool buttonDown, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    const auto mods =
        buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), position, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1, dragged);
}

/** Presses at `from`, drags to `from + movement` in steps, releases there. */
inline void drag(juce::Component& component, juce::Point<float> from, juce::Point<float> movement,
                 int steps = 10)
{
    component.mouseDown(mouseEventAt(component, from, from, true, false));
    for (int i = 1; i <= steps; ++i)
        component.mouseDrag(
            mouseEventAt(component, from + movement * (static_cast<float>(i) / static_cast<float>(steps)),
                         from, true, true));
    component.mouseUp(mouseEventAt(component, from + movement, from, false, true));
}

/** Presses and releases at one point without moving. */
inline void click(juce::Component& component, juce::Point<float> at)
{
    component.mouseDown(mouseEventAt(component, at, at, true, false));
    component.mouseUp(mouseEventAt(component, at, at, false, false));
}

inline void hover(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseEnter(mouseEventAt(component, centre, centre, false, false));
}

inline void leave(juce::Component& component)
{
    const auto outside = juce::Point<float>(-10.0f, -10.0f);
    component.mouseExit(mouseEventAt(component, outside, outside, false, false));
}
} // namespace orvani::test
