#pragma once

// The editor window a host shows: the frame's header, footer, logo menu and dialogs around the
// product's own editor content. The frame is laid out once at its base size and shown at any
// window size through one scale transform, so resizing lays nothing out again. Hosts do not
// always keep the aspect ratio the editor asks for: whatever box the editor is given, the whole
// frame is shown inside it, centred, at the largest scale that fits (and the limits allow), and
// the spare band is left in the bars' colour. The scale shown is kept in the settings file as
// "sizeRatio".

#include "QMComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class QMProcessor;

class QMAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    /** Takes ownership of the content (created with new) at once. */
    QMAudioProcessorEditor(QMProcessor& processor, juce::AudioProcessorEditor& content);
    ~QMAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The scale at which the whole frame is shown in a window of that size: the largest at which
        it fits, no larger than the size limits allow (0 for an empty window). */
    float fittedScale(int width, int height) const noexcept;
    /** Where the frame lies in the window, in the window's coordinates. */
    juce::Rectangle<float> shownArea() const noexcept;

    /** The window size for a stored ratio: the base size times the ratio, rounded, so that the
        ratio a window stores gives the same window again. */
    static juce::Rectangle<int> windowBoundsFor(int baseWidth, int baseHeight, double ratio) noexcept;

    /** How long a resize waits before its ratio is written, so a drag writes the file once. */
    static constexpr int saveDelayMs = 500;

    const int baseWidth;
    const int baseHeight;
    QMComponent component;
    juce::ApplicationProperties* const settings;

    /** Answers a size request (the resize corner, a host's resize through the wrapper, VST3's
        size check reads its aspect ratio and limits) with the largest window of the frame's aspect
        ratio that fits in the box asked for, within the size limits. */
    class FittingConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                         const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                         bool isStretchingBottom, bool isStretchingRight) override;

        /** The scale that fits the base size in the box, clamped to the size limits. */
        float scaleFor(int width, int height) const noexcept;

        int baseWidth = 0, baseHeight = 0;
    };
    FittingConstrainer fitting;

private:
    void timerCallback() override;
    void saveSizeRatio();

    // The ratio of the last resize that is not in the settings file yet.
    std::optional<float> unsavedRatio;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMAudioProcessorEditor)
};
