/*
 * Holds preset XML texts and the names read from them, and finds a preset by cutting the name out
 * of its path identity and searching the name list.
 */
#include "FactoryPresetList.h"

#include "QMUserData.h"

namespace
{
constexpr int factoryPrefixLength = 9; // "$FACTORY/"
constexpr int extensionLength = 7;     // ".preset"
} // namespace

void FactoryPresetList::setPresets(const juce::StringArray& texts)
{
    presetTexts = texts;
    // A text that does not parse still adds an empty name, so the names after it keep their
    // positions.
    for (int i = 0; i < presetTexts.size(); ++i)
        presetNames.add(getPresetName(i));
}

juce::ValueTree FactoryPresetList::getPreset(int i) const
{
    if (!juce::isPositiveAndBelow(i, presetTexts.size()))
        return {};
    if (const auto xml = juce::parseXML(presetTexts[i]))
        return juce::ValueTree::fromXml(*xml);
    return {};
}

juce::String FactoryPresetList::getPresetName(int i) const
{
    // An invalid tree has no properties and yields an empty string, so no check is needed.
    return getPreset(i).getProperty(presetNameId).toString();
}

juce::String FactoryPresetList::getPresetNameFromPath(const juce::String& identity)
{
    const auto length = identity.length();
    if (length <= factoryPrefixLength + extensionLength)
        return {};
    // For "$FACTORY/Wide.preset" the length is 20, so characters 9 to 12 remain: "Wide".
    return identity.substring(factoryPrefixLength, length - extensionLength);
}

int FactoryPresetList::indexOfPresetPath(const juce::String& identity) const
{
    return presetNames.indexOf(getPresetNameFromPath(identity), false);
}

bool FactoryPresetList::containsPresetPath(const juce::String& identity) const
{
    return indexOfPresetPath(identity) >= 0;
}
