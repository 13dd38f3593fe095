#pragma once

// The maker's logo in the header: an image button that fades to full opacity while hovered or
// pressed and back to 0.8 at rest. The frame gives it its click action (opening the logo menu).

#include <juce_gui_basics/juce_gui_basics.h>

class QMLogo : public juce::ImageButton
{
public:
    explicit QMLogo(const juce::String& name = {});
    ~QMLogo() override;

    juce::Image logoImage;
    const float normalOpacity = 0.8f;
    const float overOpacity = 1.0f;
    const float downOpacity = 1.0f;

    // The alpha the button fades to in its current toggle and button state.
    float targetOpacity() const noexcept;

private:
    void fadeToState();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMLogo)
};
