#pragma once

// Hover fading of the frame's image buttons (the logo, the preset panel's arrows and heart): the
// component alpha follows the button state.

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvani
{
// The opacity a button shows in its current state: down while toggled on, else by normal, over or
// down state.
float hoverFadeTarget(const juce::Button& button, float normalOpacity, float overOpacity,
                      float downOpacity) noexcept;

// Fades the button's component alpha to its state's opacity over 250 ms on the desktop's
// animator; nothing when it already shows that alpha. Call from the button's onStateChange.
void fadeToStateOpacity(juce::Button& button, float normalOpacity, float overOpacity, float downOpacity);
} // namespace orvani

// An image button that fades its component alpha to 0.8 at rest and 1.0 hovered, pressed or
// toggled on, over 250 ms; its images are drawn at the same opacities.
class QMFadingImageButton : public juce::ImageButton
{
public:
    ~QMFadingImageButton() override;

    const float normalOpacity = 0.8f;
    const float overOpacity = 1.0f;
    const float downOpacity = 1.0f;

    // The alpha the button fades to in its current toggle and button state.
    float targetOpacity() const noexcept;

protected:
    explicit QMFadingImageButton(const juce::String& name = {});

    // The three state images at the three opacities, rescaled to the button with their proportions
    // kept, no overlay colours, every pixel clickable.
    void showImages(const juce::Image& normal, const juce::Image& over, const juce::Image& down);
};
