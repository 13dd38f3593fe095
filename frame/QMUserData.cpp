/*
 * Builds the per-user data path once, during static initialisation, from the platform's base
 * folder.
 */
#include "QMUserData.h"

namespace orvani
{
juce::File localApplicationDataFolder()
{
#if JUCE_WINDOWS
    return juce::File::getSpecialLocation(juce::File::windowsLocalAppData);
#else
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
#endif
}

juce::File userDataFolderIn(const juce::File& base)
{
    return base.getChildFile("Quillmarch").getChildFile("Orvani");
}
} // namespace orvani

// Another file's static initialiser must not read these three: the order between source files is
// unspecified.
const juce::File userDataFolder = orvani::userDataFolderIn(orvani::localApplicationDataFolder());
const juce::String presetFileExtension{".preset"};
const juce::String presetNameId{"presetName"};
