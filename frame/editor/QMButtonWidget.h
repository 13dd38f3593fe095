#pragma once

// Base of every editor control that drives a switch-like parameter (switches, the slot's click
// area). Like QMSliderWidget it sends its help text on entry and "" on exit; hovering changes no
// button state, so a switch's onStateChange never fires from a hover.

#include <juce_gui_basics/juce_gui_basics.h>

class QMButtonWidget : public juce::ToggleButton, public juce::ActionBroadcaster
{
public:
    explicit QMButtonWidget(juce::ActionListener* listener);
    ~QMButtonWidget() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

private:
    juce::ActionListener* const actionListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMButtonWidget)
};
