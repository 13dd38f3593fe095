// The embedded factory presets: complete preset files in the preset manager's own layout.

#include "FactoryPresets.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// What one preset's root element must say; the other attributes are the same for all presets.
struct Expected
{
    // Compared exactly, blanks included.
    const char* name;
    // Compared as text with the dspSelection attribute, so "1.0" or "01" would not pass for 1.
    int card;
    const char* version;
};

// The presets in menu-id order (id = index + 1).
const Expected expected[] = {
    {"Default", 1, "0.0.4"},
    {"100 degrees", 4, "0.1.3"},
    {"Chemtrails", 2, "0.0.4"},
    {"Computer pocket", 2, "0.0.4"},
    {"Desert Mic", 4, "0.1.3"},
    {"Digital Nebula", 2, "0.1.3"},
    {"Event Horizon", 2, "0.0.4"},
    {"Fear the Peacock", 5, "0.1.3"},
    {"Grand Canyon", 4, "0.0.4"},
    {"Kingpin", 3, "0.1.3"},
    {"Murph", 2, "0.0.4"},
    {"Pseudo tape", 3, "0.0.4"},
    {"Spaghettification", 2, "0.0.4"},
    {"Special Relativity", 2, "0.1.3"},
    {"Speed Wheel ", 3, "0.9.0"},
    {"Synth groove", 1, "0.0.4"},
    {"Tack Piano", 5, "0.1.3"},
    {"Unnexpected Flanger", 2, "0.1.3"},
    {"Orvani Notches", 1, "0.0.4"},
    {"Bass Gentle Width", 5, "0.1.3"},
    {"Gtr around the fire", 4, "0.1.3"},
    {"Juno Dance", 3, "0.1.3"},
    {"Endtroducing", 1, "0.9.0"},
    {"Future Days", 5, "0.9.0"},
    {"One Size Fits All", 2, "0.9.0"},
    {"Stratosfear", 3, "0.9.0"},
    {"Watcher of the Skies", 4, "0.9.0"},
};

// Walks the texts and the table side by side, so a preset that moved fails on its name even if its
// contents are right.
TEST(FactoryPresets, TwentySevenPresetFilesInMenuOrder)
{
    const auto texts = orvani::factoryPresetTexts();
    // Has to stop the test: the loop indexes the table by the number of texts, and more of them
    // would read past its end.
    ASSERT_EQ(texts.size(), 27);

    std::set<juce::String> names;
    for (int i = 0; i < texts.size(); ++i)
    {
        // Adds the index to every failure message in this round.
        SCOPED_TRACE(i);
        const auto xml = juce::parseXML(texts[i]);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getTagName(), "Parameters");

        // Root attributes in the state's order, and no preset path.
        ASSERT_EQ(xml->getNumAttributes(), 5);
        const juce::StringArray attributes{"presetName", "companyName", "pluginName", "version",
                                           "dspSelection"};
        // Checks the attributes by position, since reading them by name would accept any order.
        for (int a = 0; a < 5; ++a)
            EXPECT_EQ(xml->getAttributeName(a), attributes[a]);
        EXPECT_EQ(xml->getStringAttribute("presetName"), expected[i].name);
        EXPECT_EQ(xml->getStringAttribute("companyName"), "Quillmarch");
        EXPECT_EQ(xml->getStringAttribute("pluginName"), "QMOrvani");
        EXPECT_EQ(xml->getStringAttribute("version"), expected[i].version);
        EXPECT_EQ(xml->getStringAttribute("dspSelection"), juce::String(expected[i].card));
        names.insert(xml->getStringAttribute("presetName"));

        // The seven parameters in the state's child order, each a normalised value.
        const juce::StringArray ids{"BYPASS", "KNOB1", "KNOB2", "KNOB3", "KNOB4", "SWITCH", "WHEEL"};
        ASSERT_EQ(xml->getNumChildElements(), 7);
        for (int c = 0; c < 7; ++c)
        {
            const auto* param = xml->getChildElement(c);
            EXPECT_EQ(param->getTagName(), "PARAM");
            EXPECT_EQ(param->getStringAttribute("id"), ids[c]);
            // A missing value reads as -1 and so fails the lower bound instead of passing as 0.
            const auto value = param->getDoubleAttribute("value", -1.0);
            EXPECT_GE(value, 0.0);
            EXPECT_LE(value, 1.0);
        }
        // Child 0 is BYPASS: every preset stores it as off, in exactly this spelling.
        EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("value"), "0.0");
        // Child 5 is SWITCH, which may only be at one of its two ends, though the range check
        // above would accept 0.5.
        const auto sw = xml->getChildElement(5)->getStringAttribute("value");
        EXPECT_TRUE(sw == "0.0" || sw == "1.0") << sw;

        // Byte for byte the file the preset manager writes for the same tree.
        EXPECT_EQ(texts[i], xml->toString()) << "layout differs from JUCE's writer";
        // JUCE's writer ends lines with CR LF and leaves an empty line after the declaration.
        EXPECT_TRUE(texts[i].startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"));
        EXPECT_TRUE(texts[i].endsWith("</Parameters>\r\n"));
    }
    // The set drops duplicates, so two presets sharing a name would leave it with 26.
    EXPECT_EQ(names.size(), 27u) << "factory preset names must be unique";
}

// Index 14 is menu id 15. The name is spelled out here, so trimming the blank in both the preset
// and the table would still fail.
TEST(FactoryPresets, SpeedWheelKeepsItsTrailingBlank)
{
    const auto xml = juce::parseXML(orvani::factoryPresetTexts()[14]);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("presetName"), "Speed Wheel ");
}

// Indices 0 and 18 are menu ids 1 and 19. Values are compared as text, so even a difference in the
// last digit counts.
TEST(FactoryPresets, DefaultAndOrvaniNotchesHoldTheNotchesDefaults)
{
    const auto texts = orvani::factoryPresetTexts();
    const auto a = juce::parseXML(texts[0]);
    const auto b = juce::parseXML(texts[18]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(a->getChildElement(c)->getStringAttribute("value"),
                  b->getChildElement(c)->getStringAttribute("value"));
    // Child 1 is KNOB1 and child 6 is WHEEL. Fixed values are needed as well, because the loop
    // above would pass if both presets changed together.
    EXPECT_EQ(a->getChildElement(1)->getStringAttribute("value"), "0.5858585834503174");
    EXPECT_EQ(a->getChildElement(6)->getStringAttribute("value"), "0.4274558126926422");
}
} // namespace
