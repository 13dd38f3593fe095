#pragma once

#include "PaintUnder.h"
#include "QMKeptPicture.h"
#include "QMOutOfSight.h"
#include "VisualiserSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

/** Singularity: a space-time grid swaying left and right over a star field. */
class SingularityVis : public juce::Component, public juce::Timer
{
public:
    explicit SingularityVis(PluginProcessor& processor);
    ~SingularityVis() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float getShear() const noexcept { return shear; }
    float getDirection() const noexcept { return direction; }

    /** What lies under it where it is placed, kept in its still picture. */
    orvani::PaintUnder paintUnder;

private:
    [[maybe_unused]] PluginProcessor& processor;
    juce::RangedAudioParameter* const wheel;
    const juce::Image starField;
    const juce::Image frameImage;
    const juce::Image grid;
    float shear = 0.0f;
    float direction = 1.0f;
    QMKeptPicture keptBase;     // the star field and the frame
    QMKeptPicture keptGrid;     // unsheared
    juce::Image composed;       // the base with the sheared grid, made at each paint
    bool baseCoversAll = false; // what lies under it leaves no pixel uncovered

    orvani::SightCheck sight; // whether anybody sees the window, for the timer

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SingularityVis)
};
