#include "QMFonts.h"

#include <QMFrameData.h>

namespace orvani
{
juce::Typeface::Ptr interLightTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(
        QMFrameData::QMFontInterLight_otf, static_cast<size_t>(QMFrameData::QMFontInterLight_otfSize));
    return face;
}

juce::Typeface::Ptr interMediumTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(
        QMFrameData::QMFontInterMedium_otf, static_cast<size_t>(QMFrameData::QMFontInterMedium_otfSize));
    return face;
}

juce::Font fontOf(const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    return juce::Font(typeface).withHeight(height).withExtraKerningFactor(extraKerning);
}
} // namespace orvani
