#pragma once

#include "PaintUnder.h"
#include "QMKeptPicture.h"
#include "QMOutOfSight.h"
#include "VisualiserSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

/** Notches: a turning silhouette from a 10 x 10 sprite sheet over a background. */
class OrvaniVis : public juce::Component, public juce::Timer
{
public:
    explicit OrvaniVis(PluginProcessor& processor);
    ~OrvaniVis() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** The sprite cell shown at a phase: cells run from 99 down to 0 as the phase grows, kept
        within 0 to 99 (a phase of exactly 2 pi would otherwise point outside the sheet). */
    static int spriteIndex(float phase) noexcept;
    float getPhase() const noexcept { return phase; }
    /** The area a tick repaints: the cell, centred at its own size. */
    juce::Rectangle<int> cellBounds() const noexcept;

    static constexpr int cellWidth = 196, cellHeight = 415;

    /** What lies under it where it is placed, kept in its background picture. */
    orvani::PaintUnder paintUnder;

private:
    [[maybe_unused]] PluginProcessor& processor;
    juce::RangedAudioParameter* const wheel;
    const juce::Image background;
    const juce::Image spriteSheet;
    float phase = 0.0f;
    QMKeptPicture keptBackground;

    orvani::SightCheck sight; // whether anybody sees the window, for the timer

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvaniVis)
};
