#pragma once

#include "PaintUnder.h"
#include "QMKeptPicture.h"
#include "QMOutOfSight.h"
#include "VisualiserSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class PluginProcessor;

/** Micro Pitch Shift: two faint copies of a peacock spreading apart from the solid one, by KNOB1
    times WHEEL. */
class MicroShiftVis : public juce::Component,
                      public juce::AudioProcessorParameter::Listener,
                      private juce::Timer
{
public:
    explicit MicroShiftVis(PluginProcessor& processor);
    ~MicroShiftVis() override;

    void paint(juce::Graphics& g) override;
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    double getSpread() const noexcept { return spread.load(std::memory_order_relaxed); }
    const juce::Image& getPeacock() const noexcept { return peacock; }
    const juce::Image& getGhostPeacock() const noexcept { return ghostPeacock; }

    /** What lies under it where it is placed, kept in its picture. */
    orvani::PaintUnder paintUnder;

private:
    void timerCallback() override;

    PluginProcessor& processor;
    std::atomic<double> spread{0.0};
    double spreadAskedFor = 0.0; // message thread only
    const juce::Image base;
    const juce::Image peacock;
    juce::Image ghostPeacock;
    QMKeptPicture kept;
    double keptSpread = -1.0; // the spread the kept picture shows; message thread only

    orvani::SightCheck sight; // whether anybody sees the window, for the timer

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MicroShiftVis)
};
