/*
 * Turns a button's toggle and mouse state into an opacity and fades the component alpha to it.
 * hoverFadeTarget picks the value, fadeToStateOpacity animates towards it, and QMFadingImageButton
 * runs that fade from its onStateChange.
 */
#include "QMHoverFade.h"

namespace orvani
{
float hoverFadeTarget(const juce::Button& button, float normalOpacity, float overOpacity,
                      float downOpacity) noexcept
{
    // Checked first, so a button toggled on keeps downOpacity when the mouse moves over it or
    // leaves.
    if (button.getToggleState())
        return downOpacity;

    switch (button.getState())
    {
    case juce::Button::buttonOver:
        return overOpacity;
    case juce::Button::buttonDown:
        return downOpacity;
    case juce::Button::buttonNormal:
    default:
        return normalOpacity;
    }
}

void fadeToStateOpacity(juce::Button& button, float normalOpacity, float overOpacity, float downOpacity)
{
    const auto target = hoverFadeTarget(button, normalOpacity, overOpacity, downOpacity);
    if (target == button.getAlpha())
        return;

    // The button's own bounds are the destination, so only the alpha changes.
    juce::Desktop::getInstance().getAnimator().animateComponent(&button, button.getBounds(), target, 250,
                                                                false, 0.0, 0.0);
}
} // namespace orvani

//==============================================================================
QMFadingImageButton::QMFadingImageButton(const juce::String& name) : juce::ImageButton(name)
{
    // onStateChange holds one function: assigning another to it replaces the fade.
    onStateChange = [this] { orvani::fadeToStateOpacity(*this, normalOpacity, overOpacity, downOpacity); };
}

QMFadingImageButton::~QMFadingImageButton()
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
}

float QMFadingImageButton::targetOpacity() const noexcept
{
    return orvani::hoverFadeTarget(*this, normalOpacity, overOpacity, downOpacity);
}

// resizeButtonNowToFitThisImage false, rescaleImagesWhenButtonSizeChanges true,
// preserveImageProportions true, no overlay colours, every pixel hit-testable.
void QMFadingImageButton::showImages(const juce::Image& normal, const juce::Image& over,
                                     const juce::Image& down)
{
    // Component alpha and image opacity multiply: a button faded to rest shows its picture at 0.8
    // * 0.8 = 0.64.
    setImages(false, true, true, normal, normalOpacity, juce::Colours::transparentBlack, over, overOpacity,
              juce::Colours::transparentBlack, down, downOpacity, juce::Colours::transparentBlack, 0.0f);
}
