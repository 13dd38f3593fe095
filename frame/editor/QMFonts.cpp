#include "QMFonts.h"

#include <QMFrameData.h>

namespace orvani::fonts
{
juce::Typeface::Ptr interLight()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        QMFrameData::QMFontInterLight_otf, static_cast<size_t>(QMFrameData::QMFontInterLight_otfSize));
    return typeface;
}

juce::Typeface::Ptr interMedium()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        QMFrameData::QMFontInterMedium_otf, static_cast<size_t>(QMFrameData::QMFontInterMedium_otfSize));
    return typeface;
}
} // namespace orvani::fonts
