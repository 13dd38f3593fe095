#pragma once

#include "PaintUnder.h"
#include "QMKeptPicture.h"
#include "QMOutOfSight.h"
#include "VisualiserSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

/** Death Flange: a part of the picture rotating about a fixed point. */
class FlangeVis : public juce::Component, public juce::Timer
{
public:
    explicit FlangeVis(PluginProcessor& processor);
    ~FlangeVis() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float getAngle() const noexcept { return angle; }
    /** The area a tick repaints: the square about the turning point that the part's visible
        pixels never leave. */
    juce::Rectangle<int> turningBounds() const noexcept;

    /** The point the part turns about, in the component's coordinates (fixed, whatever its size). */
    static constexpr juce::Point<float> turningCentre{663.0f, 295.0f};

    /** What lies under it where it is placed, kept in its still picture. */
    orvani::PaintUnder paintUnder;

private:
    static float reachOf(const juce::Image& part);
    // The moving part at a window's scale below 1, made when the scale changes; else the part.
    const juce::Image& movingPartAt(float scale);

    [[maybe_unused]] PluginProcessor& processor;
    juce::RangedAudioParameter* const wheel;
    float angle = 0.0f;
    const juce::Image staticPart;
    const juce::Image movingPart;
    const float reach; // of the moving part's visible pixels from its centre
    QMKeptPicture keptMovingPart;
    QMKeptPicture keptStaticPart;

    orvani::SightCheck sight; // whether anybody sees the window, for the timer

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FlangeVis)
};
