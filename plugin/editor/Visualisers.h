#pragma once

// The animated pictures of the retro screen, one per card. None of them looks at the audio: the
// Notches, Singularity and Death Flange pictures move on a 40 ms timer whose speed follows WHEEL;
// the Canyon and Micro Pitch Shift pictures follow WHEEL (and KNOB1) when they change.
//
// Parameter changes reach CanyonVis and MicroShiftVis on whichever thread made them, the audio
// thread included. There they only store the new value in an atomic; a message-thread timer
// repaints when the value differs from the one last asked for, so the last value written is the
// one painted and the audio thread never locks, posts a message or allocates. They listen to their
// parameters, not to the processor: JUCE reads the processor's listener list without its lock
// while a parameter tells its listeners, so registering there while a host automates from the
// audio thread (an editor opening during playback) is a data race.
//
// What does not move between two paints (the backgrounds, and the Canyon and Micro Pitch Shift
// pictures until their value changes) is kept as a picture at the window's physical scale, so a
// tick under the window's scale transform copies it instead of resampling it.

#include "QMKeptPicture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class PluginProcessor;

namespace orvani
{
/** Period of every visualiser timer. */
constexpr int visualiserTimerMs = 40;
/** 2 pi in single precision. */
constexpr float twoPi = 6.2831855f;
} // namespace orvani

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

private:
    [[maybe_unused]] PluginProcessor& processor;
    juce::RangedAudioParameter* const wheel;
    const juce::Image background;
    const juce::Image spriteSheet;
    float phase = 0.0f;
    QMKeptPicture keptBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvaniVis)
};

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
    bool baseCoversAll = false; // what lies under it on the screen leaves no pixel uncovered

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SingularityVis)
};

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
    juce::Image scaledPart;
    float scaledPartScale = 0.0f;
    QMKeptPicture keptStaticPart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FlangeVis)
};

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

private:
    void timerCallback() override;

    PluginProcessor& processor;
    const juce::Image picture;
    std::atomic<double> zoom{1.0};
    double zoomAskedFor = 1.0; // message thread only
    QMKeptPicture kept;
    double keptZoom = 0.0; // the zoom the kept picture shows; message thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CanyonVis)
};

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MicroShiftVis)
};
