#include "QMLogo.h"

#include "QMHoverFade.h"

#include <QMFrameData.h>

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
    return orvani::hoverFadeTarget(*this, normalOpacity, overOpacity, downOpacity);
}

void QMLogo::fadeToState()
{
    orvani::fadeToStateOpacity(*this, normalOpacity, overOpacity, downOpacity);
}
