#include "QMLogo.h"

#include <QMFrameData.h>

namespace
{
constexpr int fadeMilliseconds = 250;
}

QMLogo::QMLogo(const juce::String& name)
    : juce::ImageButton(name), logoImage(juce::ImageCache::getFromMemory(QMFrameData::QMHeaderLogo_png,
                                                                         QMFrameData::QMHeaderLogo_pngSize))
{
    const auto clear = juce::Colours::transparentBlack;
    setImages(false, true, true, logoImage, normalOpacity, clear, logoImage, overOpacity, clear, logoImage,
              downOpacity, clear, 0.0f);
    onStateChange = [this] { fadeToState(); };
}

QMLogo::~QMLogo()
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
}

float QMLogo::targetOpacity() const noexcept
{
    if (getToggleState())
        return downOpacity;
    switch (getState())
    {
    case buttonOver:
        return overOpacity;
    case buttonDown:
        return downOpacity;
    case buttonNormal:
    default:
        return normalOpacity;
    }
}

void QMLogo::fadeToState()
{
    const auto target = targetOpacity();
    if (target != getAlpha())
        juce::Desktop::getInstance().getAnimator().animateComponent(this, getBounds(), target,
                                                                    fadeMilliseconds, false, 0.0, 0.0);
}
