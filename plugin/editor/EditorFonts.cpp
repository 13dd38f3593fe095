#include "EditorFonts.h"

#include <BinaryData.h>

namespace orvani
{
juce::Typeface::Ptr interBoldTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(
        BinaryData::InterBold_ttf, static_cast<size_t>(BinaryData::InterBold_ttfSize));
    return face;
}

juce::Typeface::Ptr screenTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(
        BinaryData::Checkbook_ttf, static_cast<size_t>(BinaryData::Checkbook_ttfSize));
    return face;
}
} // namespace orvani
