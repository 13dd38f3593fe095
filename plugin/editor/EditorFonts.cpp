/*
 * Passes each font's embedded bytes to keptTypeface, which does the keeping; nothing is stored
 * here.
 */
#include "EditorFonts.h"

#include <BinaryData.h>

namespace orvani
{
juce::Typeface::Ptr interBoldTypeface()
{
    return keptTypeface(BinaryData::InterBold_ttf, static_cast<size_t>(BinaryData::InterBold_ttfSize));
}

juce::Typeface::Ptr screenTypeface()
{
    return keptTypeface(BinaryData::Checkbook_ttf, static_cast<size_t>(BinaryData::Checkbook_ttfSize));
}
} // namespace orvani
