#pragma once

#include "PaintUnder.h"
#include "QMKeptPicture.h"
#include "QMOutOfSight.h"
#include "VisualiserSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class PluginProcessor;

/** Canyon: a zoom into the canyon picture, following WHEEL. */
class CanyonVis : public juce::Component, public juce::AudioProcessorParameter::Listener, private juce::Timer
{
public:
    explicit CanyonVis(PluginProcessor& processor);
    ~CanyonVis() override;

    void paint(juce::Graphics& g) override;
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    /** The part of the picture shown at a zoom, in the picture's pixels, for a w x h component. */
    static juce::Rectangle<int> window(int width, int height, double zoom) noexcept;
    double getZoom() const noexcept { return zoom.load(std::memory_order_relaxed); }

    /** What lies under it where it is placed, kept in its picture. */
    orvani::PaintUnder paintUnder;

private:
    void timerCallback() override;

    PluginProcessor& processor;
    const juce::Image picture;
    std::atomic<double> zoom{1.0};
    double zoomAskedFor = 1.0; // message thread only
    QMKeptPicture kept;
    double keptZoom = 0.0; // the zoom the kept picture shows; message thread only

    orvani::SightCheck sight; // whether anybody sees the window, for the timer

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CanyonVis)
};
