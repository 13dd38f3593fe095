#include "QMHoverFade.h"

namespace orvani
{
float hoverFadeTarget(const juce::Button& button, float normalOpacity, float overOpacity,
                      float downOpacity) noexcept
{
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

    juce::Desktop::getInstance().getAnimator().animateComponent(&button, button.getBounds(), target, 250,
                                                                false, 0.0, 0.0);
}
} // namespace orvani
