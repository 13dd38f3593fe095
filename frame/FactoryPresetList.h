#pragma once

// The factory presets: XML texts compiled into the plug-in, their names and their menu.

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class FactoryPresetList
{
public:
    // Stores the texts and collects each text's presetName, in text order.
    void setPresets(const juce::StringArray& texts);

    // Parses text i afresh on every call; invalid for an index out of range or a text that does not parse.
    juce::ValueTree getPreset(int i) const;
    // The presetName of factory preset i, "" when it does not parse.
    juce::String getPresetName(int i) const;

    // "$FACTORY/<name>.preset" without its 9-character prefix and 7-character suffix; the prefix and
    // suffix are not checked, and an identity of 16 characters or fewer gives "".
    static juce::String getPresetNameFromPath(const juce::String& identity);
    // Index of the identity's name in presetNames (first match, case-sensitive), -1 when absent.
    int indexOfPresetPath(const juce::String& identity) const;
    bool containsPresetPath(const juce::String& identity) const;

    juce::StringArray presetNames;
    // Filled by the processor; factory preset i has the result ID i + 1.
    juce::PopupMenu presetMenu;
    juce::StringArray presetTexts;
};
