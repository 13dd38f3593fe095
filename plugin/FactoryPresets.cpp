#include "FactoryPresets.h"

#include <BinaryData.h>

namespace orvani
{
juce::StringArray factoryPresetTexts()
{
    struct Resource
    {
        const char* data;
        int size;
    };

    // "Speed Wheel " was saved under another file name, hence its resource name.
    static const Resource resources[] = {
        {BinaryData::Default_preset, BinaryData::Default_presetSize},
        {BinaryData::_100_degrees_preset, BinaryData::_100_degrees_presetSize},
        {BinaryData::Chemtrails_preset, BinaryData::Chemtrails_presetSize},
        {BinaryData::Computer_pocket_preset, BinaryData::Computer_pocket_presetSize},
        {BinaryData::Desert_Mic_preset, BinaryData::Desert_Mic_presetSize},
        {BinaryData::Digital_Nebula_preset, BinaryData::Digital_Nebula_presetSize},
        {BinaryData::Event_Horizon_preset, BinaryData::Event_Horizon_presetSize},
        {BinaryData::Fear_the_Peacock_preset, BinaryData::Fear_the_Peacock_presetSize},
        {BinaryData::Grand_Canyon_preset, BinaryData::Grand_Canyon_presetSize},
        {BinaryData::Kingpin_preset, BinaryData::Kingpin_presetSize},
        {BinaryData::Murph_preset, BinaryData::Murph_presetSize},
        {BinaryData::Pseudo_tape_preset, BinaryData::Pseudo_tape_presetSize},
        {BinaryData::Spaghettification_preset, BinaryData::Spaghettification_presetSize},
        {BinaryData::Special_Relativity_preset, BinaryData::Special_Relativity_presetSize},
        {BinaryData::Speed_as_Mod_Wheel__preset, BinaryData::Speed_as_Mod_Wheel__presetSize},
        {BinaryData::Synth_groove_preset, BinaryData::Synth_groove_presetSize},
        {BinaryData::Tack_Piano_preset, BinaryData::Tack_Piano_presetSize},
        {BinaryData::Unnexpected_Flanger_preset, BinaryData::Unnexpected_Flanger_presetSize},
        {BinaryData::Orvani_Notches_preset, BinaryData::Orvani_Notches_presetSize},
        {BinaryData::Bass_Gentle_Width_preset, BinaryData::Bass_Gentle_Width_presetSize},
        {BinaryData::Gtr_around_the_fire_preset, BinaryData::Gtr_around_the_fire_presetSize},
        {BinaryData::Juno_Dance_preset, BinaryData::Juno_Dance_presetSize},
        {BinaryData::Endtroducing_preset, BinaryData::Endtroducing_presetSize},
        {BinaryData::Future_Days_preset, BinaryData::Future_Days_presetSize},
        {BinaryData::One_Size_Fits_All_preset, BinaryData::One_Size_Fits_All_presetSize},
        {BinaryData::Stratosfear_preset, BinaryData::Stratosfear_presetSize},
        {BinaryData::Watcher_of_the_Skies_preset, BinaryData::Watcher_of_the_Skies_presetSize},
    };

    juce::StringArray texts;
    for (const auto& resource : resources)
        texts.add(juce::String::fromUTF8(resource.data, resource.size));
    return texts;
}
} // namespace orvani
