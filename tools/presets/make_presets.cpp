// Writes the 27 factory presets as preset files, with JUCE's own XML writer so the files have
// exactly the layout the preset manager writes (declaration, 60-character attribute wrapping,
// "\r\n" line ends).
//
//   orvani_make_presets <folder>

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
// Rows of the table below fill this struct by position, so its field order is part of the data.
// Swapping fileName and name would still compile and would silently exchange the two.
struct FactoryPreset
{
    // Becomes the name on disk, so it has to be unique: a second row with the same one would
    // overwrite the first row's file. It may differ from the name inside the file, as "Speed as
    // Mod Wheel " does from "Speed Wheel ".
    const char* fileName; // without ".preset"
    const char* name;
    // 1 to 5 in the table, written unchanged as dspSelection.
    int card;
    // Copied into the file row by row, so presets from one run carry different versions.
    const char* version;
    // SWITCH, WHEEL, KNOB1, KNOB2, KNOB3, KNOB4, exactly as stored
    const char* values[6];
};

// clang-format off
const FactoryPreset presets[] = {
    {"Default", "Default", 1, "0.0.4", {"0.0", "0.4274558126926422", "0.5858585834503174", "0.0", "0.5", "0.5"}},
    {"100 degrees", "100 degrees", 4, "0.1.3", {"1.0", "1.0", "0.06000000238418579", "0.0", "0.8536586165428162", "0.2040029019117355"}},
    {"Chemtrails", "Chemtrails", 2, "0.0.4", {"0.0", "0.4460873007774353", "1.0", "0.9019799828529358", "0.3418644964694977", "0.800000011920929"}},
    {"Computer pocket", "Computer pocket", 2, "0.0.4", {"1.0", "1.0", "0.1736679971218109", "1.0", "0.0", "1.0"}},
    {"Desert Mic", "Desert Mic", 4, "0.1.3", {"1.0", "0.01352600008249283", "0.02335689961910248", "0.2868280112743378", "0.8536586165428162", "0.3971984088420868"}},
    {"Digital Nebula", "Digital Nebula", 2, "0.1.3", {"1.0", "0.211854100227356", "1.0", "1.0", "0.0", "0.800000011920929"}},
    {"Event Horizon", "Event Horizon", 2, "0.0.4", {"1.0", "0.407868891954422", "1.0", "1.0", "0.0", "1.0"}},
    {"Fear the Peacock", "Fear the Peacock", 5, "0.1.3", {"0.0", "1.0", "0.1800000071525574", "1.0", "0.1035175994038582", "0.08542709797620773"}},
    {"Grand Canyon", "Grand Canyon", 4, "0.0.4", {"0.0", "1.0", "0.06000000238418579", "1.0", "0.8536586165428162", "0.2637590169906616"}},
    {"Kingpin", "Kingpin", 3, "0.1.3", {"1.0", "0.0", "0.2979806065559387", "0.3659031093120575", "0.8170732259750366", "0.5597959160804749"}},
    {"Murph", "Murph", 2, "0.0.4", {"1.0", "0.3576643168926239", "0.0", "1.0", "0.1400000005960464", "1.0"}},
    {"Pseudo tape", "Pseudo tape", 3, "0.0.4", {"0.0", "0.4467436969280243", "0.6641017198562622", "0.4444445073604584", "0.8170732259750366", "0.8500000238418579"}},
    {"Spaghettification", "Spaghettification", 2, "0.0.4", {"1.0", "0.6127101182937622", "1.0", "1.0", "0.0", "1.0"}},
    {"Special Relativity", "Special Relativity", 2, "0.1.3", {"0.0", "0.1834973990917206", "1.0", "0.6439020037651062", "0.2024185955524445", "0.800000011920929"}},
    {"Speed as Mod Wheel ", "Speed Wheel ", 3, "0.9.0", {"0.0", "0.6301994919776917", "0.05024180188775063", "1.0", "0.8170732259750366", "0.6000000238418579"}},
    {"Synth groove", "Synth groove", 1, "0.0.4", {"1.0", "0.5384616255760193", "0.5858585834503174", "0.133333295583725", "0.5", "1.0"}},
    {"Tack Piano", "Tack Piano", 5, "0.1.3", {"1.0", "0.5076287984848022", "0.1800000071525574", "1.0", "0.1035175994038582", "0.08542709797620773"}},
    {"Unnexpected Flanger", "Unnexpected Flanger", 2, "0.1.3", {"1.0", "1.0", "1.0", "0.0", "0.0", "0.800000011920929"}},
    {"Orvani Notches", "Orvani Notches", 1, "0.0.4", {"0.0", "0.4274558126926422", "0.5858585834503174", "0.0", "0.5", "0.5"}},
    {"Bass Gentle Width", "Bass Gentle Width", 5, "0.1.3", {"0.0", "1.0", "0.1061875000596046", "0.1028750017285347", "0.0", "0.1767657995223999"}},
    {"Gtr around the fire", "Gtr around the fire", 4, "0.1.3", {"1.0", "0.1062813997268677", "0.0", "0.1078283041715622", "0.8536586165428162", "0.1572811007499695"}},
    {"Juno Dance", "Juno Dance", 3, "0.1.3", {"0.0", "0.345859706401825", "0.3068124055862427", "0.3358508050441742", "0.8534594178199768", "0.5682501196861267"}},
    {"Endtroducing", "Endtroducing", 1, "0.9.0", {"1.0", "0.5384616255760193", "0.6025165319442749", "0.3202344179153442", "0.5165148973464966", "0.2044934034347534"}},
    {"Future Days", "Future Days", 5, "0.9.0", {"1.0", "0.6572096943855286", "0.3487626910209656", "0.8984342217445374", "0.1053863987326622", "0.08542709797620773"}},
    {"One Size Fits All", "One Size Fits All", 2, "0.9.0", {"0.0", "0.2895455062389374", "0.3596591949462891", "0.6598107218742371", "1.0", "0.583421528339386"}},
    {"Stratosfear", "Stratosfear", 3, "0.9.0", {"1.0", "0.0615203008055687", "0.04477259889245033", "0.5827274918556213", "0.8415809869766235", "0.4266163110733032"}},
    {"Watcher of the Skies", "Watcher of the Skies", 4, "0.9.0", {"1.0", "0.6923487186431885", "0.4952779114246368", "1.0", "0.8267015814781189", "1.0"}},
};
// clang-format on

std::unique_ptr<juce::XmlElement> makeXml(const FactoryPreset& preset)
{
    // Attributes are written in the order they are first set, so the order of these calls is part
    // of the file layout.
    auto root = std::make_unique<juce::XmlElement>("Parameters");
    root->setAttribute("presetName", preset.name);
    root->setAttribute("companyName", "Quillmarch");
    root->setAttribute("pluginName", "QMOrvani");
    root->setAttribute("version", preset.version);
    root->setAttribute("dspSelection", preset.card);

    // The state's children are in the text order of the identifiers.
    auto addParam = [&root](const char* id, const char* value)
    {
        // The new element is appended to root and owned by it; the pointer is only borrowed, and
        // call order becomes file order. Values stay text throughout, so digits such as
        // "0.800000011920929" reach the file without a float conversion that could change them.
        auto* param = root->createNewChildElement("PARAM");
        param->setAttribute("id", id);
        param->setAttribute("value", value);
    };
    // The table has no column for BYPASS, so every preset stores it as "0.0".
    addParam("BYPASS", "0.0");
    // The indices jump because the file order differs from the table order: values holds SWITCH
    // and WHEEL first, then the knobs, so KNOBn is values[n + 1]. For "Synth groove", KNOB2 takes
    // values[3], "0.133333295583725", and SWITCH, written after the knobs, takes values[0], "1.0".
    addParam("KNOB1", preset.values[2]);
    addParam("KNOB2", preset.values[3]);
    addParam("KNOB3", preset.values[4]);
    addParam("KNOB4", preset.values[5]);
    addParam("SWITCH", preset.values[0]);
    addParam("WHEEL", preset.values[1]);
    return root;
}
} // namespace

// Exits with 2 for a wrong argument count, 1 when the folder or a file cannot be written, and 0
// once every preset is on disk.
int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: orvani_make_presets <folder>\n";
        return 2;
    }

    // A relative argument is resolved against the working directory; an absolute path is used as
    // it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // Creates missing parent folders too, and succeeds if the folder already exists, so the tool
    // can be run again on the same one.
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& preset : presets)
    {
        // The juce::String makes the + a string concatenation; two plain character pointers could
        // not be added. A trailing space in the name is kept, giving "Speed as Mod Wheel .preset".
        const auto file = folder.getChildFile(juce::String(preset.fileName) + ".preset");
        // An existing file of that name is replaced. The first failure ends the run, leaving the
        // presets already written in place.
        if (!makeXml(preset)->writeTo(file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
