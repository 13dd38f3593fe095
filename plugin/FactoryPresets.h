#pragma once

#include <juce_core/juce_core.h>

namespace orvani
{
/** The 27 factory preset files, embedded in the plug-in, in menu-id order (id = index + 1). */
juce::StringArray factoryPresetTexts();
} // namespace orvani
