/*
 * Loads the logo picture and uses it for all three button states, so only the opacity shows
 * hovering.
 */
#include "QMLogo.h"

#include <QMFrameData.h>

QMLogo::QMLogo(const juce::String& name)
    : QMFadingImageButton(name), logoImage(juce::ImageCache::getFromMemory(QMFrameData::QMHeaderLogo_png,
                                                                           QMFrameData::QMHeaderLogo_pngSize))
{
    showImages(logoImage, logoImage, logoImage);
}

QMLogo::~QMLogo() = default;
