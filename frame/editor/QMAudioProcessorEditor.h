#pragma once

// The editor window a host shows: the frame's header, footer, logo menu and dialogs around the
// product's own editor content. The frame is laid out once at its base size and shown at any
// window size through one scale transform, so resizing keeps the aspect ratio and lays nothing
// out again. The chosen size is kept in the settings file as "sizeRatio".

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

    void resized() override;

    /** The window size for a stored ratio: the base size times the ratio, rounded, so that the
        ratio a window stores gives the same window again. */
    static juce::Rectangle<int> windowBoundsFor(int baseWidth, int baseHeight, double ratio) noexcept;

    /** How long a resize waits before its ratio is written, so a drag writes the file once. */
    static constexpr int saveDelayMs = 500;

    const int baseWidth;
    const int baseHeight;
    QMComponent component;
    juce::ApplicationProperties* const settings;

private:
    void timerCallback() override;
    void saveSizeRatio();

    // The ratio of the last resize that is not in the settings file yet.
    std::optional<float> unsavedRatio;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMAudioProcessorEditor)
};
