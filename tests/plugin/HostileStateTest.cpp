// The product's processor against what a hostile host or disk can hand it: state chunks that
// JUCE's XML parser cannot read safely, and the embedded presets read through the same checks.

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "QMPresetManager.h"
#include "QMSafeXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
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

namespace
{
// The chunk's text with the stored value of one parameter replaced.
std::string withStoredValue(const juce::MemoryBlock& chunk, const std::string& id, const std::string& value)
{
    std::string text(static_cast<const char*>(chunk.getData()) + 8, chunk.getSize() - 9);
    const auto key = "id=\"" + id + "\" value=\"";
    const auto start = text.find(key);
    EXPECT_NE(start, std::string::npos) << text;
    const auto from = start + key.size();
    return text.replace(from, text.find('"', from) - from, value);
}
} // namespace

TEST(HostileState, StoredValuesThatAreNoSafeNumbers)
{
    PluginProcessor p;
    p.setDspSelection(2);
    auto& knob2 = *p.getParameters()[knob2Position];
    knob2.setValueNotifyingHost(0.3f);
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    const auto defaultValue = knob2.getDefaultValue();

    // "nan" used to stay in the state and be written back at every save.
    for (const auto* value : {"nan", "-inf", "inf"})
    {
        knob2.setValueNotifyingHost(0.3f);
        const auto chunk = chunkOfBytes(withStoredValue(saved, "KNOB2", value));
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(knob2.getValue(), defaultValue) << value;
        juce::MemoryBlock again;
        p.getStateInformation(again);
        EXPECT_EQ(again.toString().indexOfIgnoreCase("nan"), -1) << value;
        EXPECT_EQ(again.toString().indexOfIgnoreCase("inf\""), -1) << value;
    }

    // An exponent JUCE's number reader would overflow on: the chunk is refused as a whole.
    knob2.setValueNotifyingHost(0.3f);
    const auto chunk = chunkOfBytes(withStoredValue(saved, "KNOB2", "1e999999999999999"));
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_NEAR(knob2.getValue(), 0.3f, 1e-6f);
    EXPECT_EQ(p.dspSelection.load(), 2);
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

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

std::unique_ptr<PluginProcessor> preparedOn(int card)
{
    auto p = std::make_unique<PluginProcessor>();
    p->setDspSelection(card);
    p->resetParametersToDefaults(card);
    p->setRateAndBufferSizeDetails(rate, blockSize);
    p->prepareToPlay(rate, blockSize);
    return p;
}

// Deterministic noise of the given amplitude, one block at a time.
struct Noise
{
    explicit Noise(unsigned seed, float amplitude = 0.5f) : rng(seed), dist(-amplitude, amplitude) {}
    void fill(juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i, dist(rng));
    }
    std::mt19937 rng;
    std::uniform_real_distribution<float> dist;
};

// Finite and no louder than the limiter lets anything through.
void expectFiniteAndBounded(const juce::AudioBuffer<float>& out, const std::string& where)
{
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto x = out.getSample(c, i);
            ASSERT_TRUE(std::isfinite(x) && std::abs(x) <= 2.0f)
                << where << ": " << x << " at " << c << "/" << i;
        }
}

// Runs both processors on the same noise for 1.5 s: both stay finite and bounded, and from one
// second on the first sounds like the second.
void expectSameSoundWithinASecond(PluginProcessor& tested, PluginProcessor& reference,
                                  const std::string& where)
{
    Noise noise(11);
    juce::AudioBuffer<float> a(2, blockSize), b(2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int>(1.5 * rate) / blockSize;
    for (int k = 0; k < blocks; ++k)
    {
        noise.fill(a);
        b.makeCopyOf(a);
        tested.processBlock(a, midi);
        reference.processBlock(b, midi);
        expectFiniteAndBounded(a, where);
        if (k * blockSize < static_cast<int>(rate))
            continue;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR(a.getSample(c, i), b.getSample(c, i), 1e-4f)
                    << where << ": block " << k << ", channel " << c << ", sample " << i;
    }
}
} // namespace

TEST(HostileState, NonFiniteSamplesAndParameterValuesNeverReachTheEffects)
{
    for (int card = 0; card <= 5; ++card)
    {
        const auto where = "card " + std::to_string(card);
        auto tested = preparedOn(card);
        // Hears silence, block for block, with its parameters left alone.
        auto aligned = preparedOn(card);
        juce::AudioBuffer<float> a(2, blockSize), b(2, blockSize);
        juce::MidiBuffer midi;
        auto hostileBlock =
            [&](const std::function<void()>& before, const std::function<void()>& after, bool sameAsSilence)
        {
            a.clear();
            b.clear();
            before();
            tested->processBlock(a, midi);
            aligned->processBlock(b, midi);
            after();
            expectFiniteAndBounded(a, where);
            if (!sameAsSilence)
                return;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ(a.getSample(c, i), b.getSample(c, i))
                        << where << ", channel " << c << ", sample " << i;
        };
        auto onEachParameter = [&](float value, bool sameAsSilence)
        {
            for (int position = 0; position < 7; ++position)
            {
                auto& parameter = *tested->getParameters()[position];
                const auto before = parameter.getValue();
                hostileBlock([&] { parameter.setValueNotifyingHost(value); },
                             [&] { parameter.setValueNotifyingHost(before); }, sameAsSilence);
            }
        };

        // Non-finite samples enter as silence, and so do finite ones far beyond any signal: one
        // FLT_MAX sample used to hold the limiter's gain down for 14 seconds. A NaN value leaves
        // the control as it was.
        for (const float sample : {notANumber, infinity, -infinity, std::numeric_limits<float>::max(),
                                   -std::numeric_limits<float>::max(), 2.0e6f})
            hostileBlock([&] { a.setSample(card % 2, 100, sample); }, [] {}, true);
        onEachParameter(notANumber, true);
        // An infinite value is taken as the end of the range, a legal if extreme setting.
        onEachParameter(infinity, false);
        onEachParameter(-infinity, false);

        // Then the card plays on, and a reset makes it sound like a fresh one.
        tested->reset();
        auto fresh = preparedOn(card);
        expectSameSoundWithinASecond(*tested, *fresh, where);

        // So does preparing again with NaN still in every parameter.
        for (int position = 0; position < 7; ++position)
            tested->getParameters()[position]->setValueNotifyingHost(notANumber);
        tested->prepareToPlay(rate, blockSize);
        for (int position = 0; position < 7; ++position)
            tested->getParameters()[position]->setValueNotifyingHost(
                fresh->getParameters()[position]->getValue());
        fresh = preparedOn(card);
        expectSameSoundWithinASecond(*tested, *fresh, where + ", prepared with NaN values");
    }
}

TEST(HostileState, ResetAndPrepareClearEveryMemory)
{
    // Loud noise fills every card's memories, the Canyon's 20-second tail and the limiter's gain
    // reduction included; afterwards the card must sound like one that never heard it.
    const std::vector<std::pair<const char*, std::function<void(PluginProcessor&)>>> clears{
        {"reset", [](PluginProcessor& p) { p.reset(); }},
        {"prepareToPlay", [](PluginProcessor& p) { p.prepareToPlay(rate, blockSize); }}};
    for (const auto& [how, clear] : clears)
        for (int card = 0; card <= 5; ++card)
        {
            const auto where = std::string(how) + ", card " + std::to_string(card);
            auto tested = preparedOn(card);
            Noise loud(5, 4.0f);
            juce::AudioBuffer<float> block(2, blockSize);
            juce::MidiBuffer midi;
            for (int k = 0; k < static_cast<int>(2.0 * rate) / blockSize; ++k)
            {
                loud.fill(block);
                tested->processBlock(block, midi);
            }
            clear(*tested);

            auto reference = preparedOn(card);
            expectSameSoundWithinASecond(*tested, *reference, where);
        }
}
