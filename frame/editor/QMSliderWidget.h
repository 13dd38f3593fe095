#pragma once

// Base of every editor control that drives a continuous parameter (knobs, the wheel, screen bars).
// Besides the common slider settings it carries the status-message convention: entering the
// control sends its help text to the listener (the processor), leaving it sends "".

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class QMSliderWidget : public juce::Slider, public juce::ActionBroadcaster
{
public:
    /** The state is passed through for the derived control, which makes its own attachment. */
    QMSliderWidget(juce::AudioProcessorValueTreeState& state, juce::ActionListener* listener,
                   juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition);
    ~QMSliderWidget() override;

    // Replace the Slider's own handlers: no hover popup, only the status message.
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    /** Full range of a drag, in the control's own units (the Slider's default is 250). */
    static constexpr int dragSensitivity = 625;

private:
    juce::ActionListener* const actionListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMSliderWidget)
};
