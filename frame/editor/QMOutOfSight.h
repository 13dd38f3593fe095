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

/** isOutOfSight for a timer that asks on every tick: the component's and its parents' visibility
    is looked at each time, but what the window system says of the window (a round trip to the X
    server) is asked again only after `intervalMs` or for another window. */
class SightCheck
{
public:
    explicit SightCheck(juce::uint32 intervalMs = 200) noexcept : interval(intervalMs) {}

    bool isOutOfSight(const juce::Component& component);

private:
    const juce::uint32 interval;
    const juce::ComponentPeer* peerAsked = nullptr;
    juce::uint32 askedAt = 0;
    bool windowOutOfSight = false;
};
} // namespace orvani
