// The product's processor against what a hostile host or disk can hand it: state chunks that
// JUCE's XML parser cannot read safely, and the embedded presets read through the same checks.

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "QMPresetManager.h"
#include "QMSafeXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace orvani;

juce::MemoryBlock chunkOfBytes(const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return block;
}

std::string deeplyNested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<Parameters>";
    for (int i = 0; i < depth; ++i)
        text += "</Parameters>";
    return text;
}
} // namespace

TEST(HostileState, ChunksJuceCannotParseSafelyAreIgnored)
{
    PluginProcessor p;
    p.setDspSelection(4);
    p.getParameters()[knob2Position]->setValueNotifyingHost(0.3f);
    p.presetPath = "/kept.preset";

    const std::vector<std::pair<const char*, std::string>> chunks{
        {"processing instruction before text", "<Parameters><?x?>t</Parameters>"},
        {"invalid UTF-8", std::string("<Parameters presetPath=\"") + '\xff'},
        {"30000 nested elements", deeplyNested(30000)},
        {"document type", "<!DOCTYPE Parameters [<!ENTITY e \"x\">]><Parameters dspSelection=\"&e;\"/>"}};
    for (const auto& [what, text] : chunks)
    {
        const auto chunk = chunkOfBytes(text);
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(p.dspSelection.load(), 4) << what;
        EXPECT_NEAR(p.getParameters()[knob2Position]->getValue(), 0.3f, 1e-6f) << what;
        EXPECT_EQ(p.presetPath.toString(), "/kept.preset") << what;
    }

    // A chunk the processor wrote itself still restores, also with text past a zero byte.
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    p.setDspSelection(1);
    saved.append("<junk/>", 7);
    p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(p.dspSelection.load(), 4);
}

TEST(HostileState, EveryFactoryPresetReadsAsBefore)
{
    const auto texts = factoryPresetTexts();
    ASSERT_FALSE(texts.isEmpty());
    for (const auto& text : texts)
    {
        const auto* bytes = text.toRawUTF8();
        const auto size = text.getNumBytesAsUTF8();
        ASSERT_TRUE(isSafeXml(bytes, size)) << text.substring(0, 80);
        const auto safe = parseSafeXml(bytes, size);
        const auto plain = juce::parseXML(text);
        ASSERT_NE(safe, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(safe->isEquivalentTo(plain.get(), false)) << text.substring(0, 80);
    }
}
