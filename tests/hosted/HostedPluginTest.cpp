// Loads the built VST3 and LV2 bundles through JUCE's own plug-in hosting, as a host would,
// and checks what a host relies on: names, parameters, latency, audio, bypass, layouts and state.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "HostedSupport.h"
#include "frame/support/MessagePump.h"

#include <cmath>
#include <memory>
#include <random>

namespace
{
using orvani::hosted::FormatCase;

class HostedPlugin : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        format = orvani::hosted::makeFormat(GetParam().name);
        bundle = juce::File(juce::String::fromUTF8(GetParam().bundle));
        ASSERT_TRUE(bundle.exists()) << bundle.getFullPathName();
        juce::String error;
        ASSERT_TRUE(orvani::hosted::findBuiltPlugin(*format, bundle, description, error)) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> create(double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription(description, rate, block, error);
        EXPECT_NE(instance, nullptr) << error;
        if (instance != nullptr)
        {
            const auto wrongBinary = orvani::hosted::checkLoadedFromBuild(GetParam().name, bundle);
            EXPECT_TRUE(wrongBinary.isEmpty()) << wrongBinary;
        }
        return instance;
    }

    static void prepare(juce::AudioPluginInstance& p, double rate, int block, int inputs = 2)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(inputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        layout.outputBuses.add(juce::AudioChannelSet::stereo());
        p.setBusesLayout(layout);
        p.setRateAndBufferSizeDetails(rate, block);
        p.prepareToPlay(rate, block);
    }

    // LV2 hosting names the parameters "des:<plug-in URI>:<identifier>" (in its own order, after
    // the host's bypass); VST3 hosting gives numeric ids but keeps the layout order.
    static juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& p, int position)
    {
        static const char* const ids[] = {"BYPASS", "SWITCH", "WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"};
        const auto& params = p.getParameters();
        for (auto* param : params)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(param))
                if (hosted->getParameterID().endsWith(juce::String(":") + ids[position]))
                    return param;
        return position < params.size() ? params[position] : nullptr;
    }

    // Hosts deliver latency changes asynchronously (LV2 only after a block has run).
    static int reportedLatency(juce::AudioPluginInstance& p, int block)
    {
        juce::AudioBuffer<float> silence(2, block);
        silence.clear();
        juce::MidiBuffer midi;
        p.processBlock(silence, midi);
        orvani::test::pumpMessagesFor(50);
        return p.getLatencySamples();
    }

    // Changes the card in a host's saved state, as reopening a project made with that card would:
    // the product's own chunk is found inside the format's wrapping and rewritten there.
    void selectCardThroughState(juce::AudioPluginInstance& p, int card)
    {
        juce::MemoryBlock hostState;
        p.getStateInformation(hostState);
        juce::MemoryBlock changed;
        if (juce::String(GetParam().name) == "VST3")
            changed = withCardVst3(hostState, card);
        else
            changed = withCardLv2(hostState, card);
        ASSERT_GT(changed.getSize(), 0u);
        p.setStateInformation(changed.getData(), static_cast<int>(changed.getSize()));
        orvani::test::pumpMessagesFor(20);
    }

    // A chunk written by copyXmlToBinary: "VC2!", the text's length, the text and a zero byte.
    static juce::MemoryBlock withCardInChunk(const juce::MemoryBlock& data, int card, bool& ok)
    {
        ok = false;
        auto xml = juce::AudioProcessor::getXmlFromBinary(data.getData(), static_cast<int>(data.getSize()));
        if (xml == nullptr || data.getSize() < 8)
            return data;
        const auto textLength =
            juce::ByteOrder::littleEndianInt(static_cast<const char*>(data.getData()) + 4);
        const auto chunkSize = 8u + static_cast<size_t>(textLength) + 1u;
        xml->setAttribute("dspSelection", card);
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(*xml, result);
        if (data.getSize() > chunkSize) // whatever the format's wrapper appends after the chunk
            result.append(static_cast<const char*>(data.getData()) + chunkSize, data.getSize() - chunkSize);
        ok = true;
        return result;
    }

    static juce::MemoryBlock withCardVst3(const juce::MemoryBlock& hostState, int card)
    {
        auto head = juce::AudioProcessor::getXmlFromBinary(hostState.getData(),
                                                           static_cast<int>(hostState.getSize()));
        if (head == nullptr)
            return {};
        auto* component = head->getChildByName("IComponent");
        if (component == nullptr)
            return {};
        juce::MemoryBlock inner;
        if (!inner.fromBase64Encoding(component->getAllSubText().trim()))
            return {};
        bool ok = false;
        const auto changed = withCardInChunk(inner, card, ok);
        if (!ok)
            return {};
        component->deleteAllTextElements();
        component->addTextElement(changed.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(*head, result);
        return result;
    }

    // LV2 state is a Turtle text; the product's chunk is one string literal in JUCE's base64.
    static juce::MemoryBlock withCardLv2(const juce::MemoryBlock& hostState, int card)
    {
        auto text = hostState.toString();
        for (int start = text.indexOfChar('"'); start >= 0;)
        {
            const int end = text.indexOfChar(start + 1, '"');
            if (end < 0)
                break;
            const auto literal = text.substring(start + 1, end);
            juce::MemoryBlock inner;
            if (inner.fromBase64Encoding(literal))
            {
                bool ok = false;
                const auto changed = withCardInChunk(inner, card, ok);
                if (ok)
                {
                    text = text.substring(0, start + 1) + changed.toBase64Encoding() + text.substring(end);
                    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
                }
            }
            start = text.indexOfChar(end + 1, '"');
        }
        return {};
    }

    // Runs `blocks` blocks of deterministic noise through the plug-in; returns the output.
    static juce::AudioBuffer<float> run(juce::AudioPluginInstance& p, int blocks, int block, int inputs = 2,
                                        bool bypassed = false, unsigned seed = 7)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        juce::AudioBuffer<float> out(2, blocks * block);
        juce::AudioBuffer<float> io(2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            io.clear();
            for (int i = 0; i < block; ++i)
            {
                const float v = dist(rng);
                io.setSample(0, i, v);
                io.setSample(1, i, inputs == 1 ? 0.0f : -v);
            }
            if (bypassed)
                p.processBlockBypassed(io, midi);
            else
                p.processBlock(io, midi);
            for (int c = 0; c < 2; ++c)
                out.copyFrom(c, b * block, io, c, 0, block);
        }
        return out;
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::File bundle;
    juce::PluginDescription description;
};

TEST_P(HostedPlugin, DescribesItselfAsTheProduct)
{
    EXPECT_EQ(description.name, "QM Orvani");
    EXPECT_EQ(description.manufacturerName, "Quillmarch");
    if (juce::String(GetParam().name) == "VST3") // JUCE's LV2 hosting leaves the version empty
    {
        EXPECT_EQ(description.version, "1.0.1");
    }
    EXPECT_FALSE(description.isInstrument);

    auto p = create();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getName(), "QM Orvani");
    const char* names[] = {"Bypass", "SYNC", "SPEED", "FEEDBACK", "RESONANCE", "GAIN", "MIX"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(parameter(*p, i)->getName(64), names[i]) << i;
    // The seven, plus at most the bypass parameter a format's wrapper adds.
    EXPECT_GE(p->getParameters().size(), 7);
    EXPECT_LE(p->getParameters().size(), 8);
}

TEST_P(HostedPlugin, ParameterNamesAndTextsFollowTheCard)
{
    auto p = create();
    ASSERT_NE(p, nullptr);
    prepare(*p, 48000.0, 512);
    auto* sw = parameter(*p, 1);
    auto* knob1 = parameter(*p, 3);
    ASSERT_NE(sw, nullptr);
    ASSERT_NE(knob1, nullptr);
    EXPECT_EQ(sw->getName(64), "SYNC");
    EXPECT_EQ(knob1->getName(64), "FEEDBACK");

    selectCardThroughState(*p, 4);
    if (juce::String(GetParam().name) == "LV2")
        GTEST_SKIP() << "LV2 ports carry the names and ranges written in the bundle's description";
    EXPECT_EQ(sw->getName(64), "GORGE");
    EXPECT_EQ(knob1->getName(64), "PRE DLY");
    EXPECT_TRUE(knob1->getText(0.06f, 64).startsWith("30")) << knob1->getText(0.06f, 64);
}

TEST_P(HostedPlugin, ReportsTwoMillisecondsOfLatencyAtEachRate)
{
    auto p = create(44100.0, 256);
    ASSERT_NE(p, nullptr);
    prepare(*p, 44100.0, 256);
    EXPECT_EQ(reportedLatency(*p, 256), 88);
    p->releaseResources();
    prepare(*p, 48000.0, 256);
    EXPECT_EQ(reportedLatency(*p, 256), 96);
}

TEST_P(HostedPlugin, EveryCardProducesBoundedAudio)
{
    for (int card = 1; card <= 5; ++card)
    {
        SCOPED_TRACE("card " + std::to_string(card));
        auto p = create();
        ASSERT_NE(p, nullptr);
        prepare(*p, 48000.0, 512);
        selectCardThroughState(*p, card);
        const auto out = run(*p, 200, 512);
        float peak = 0.0f;
        double energy = 0.0;
        bool finite = true;
        for (int c = 0; c < 2; ++c)
            for (int i = 96; i < out.getNumSamples(); ++i)
            {
                const float v = out.getSample(c, i);
                finite = finite && std::isfinite(v);
                peak = std::max(peak, std::abs(v));
                energy += double(v) * v;
            }
        EXPECT_TRUE(finite);
        EXPECT_GT(energy, 1.0);
        EXPECT_LE(peak, 0.99f + 1e-6f);
    }
}

TEST_P(HostedPlugin, HostBypassDelaysTheDrySignalByTheLatency)
{
    auto p = create();
    ASSERT_NE(p, nullptr);
    prepare(*p, 48000.0, 512);
    const int latency = reportedLatency(*p, 512);
    ASSERT_EQ(latency, 96);
    if (p->getBypassParameter() == nullptr)
        GTEST_SKIP() << GetParam().name << " offers the host no bypass of its own";

    juce::AudioBuffer<float> io(2, 512);
    juce::MidiBuffer midi;
    // JUCE's LV2 hosting leaves engaging the bypass port to the host.
    p->getBypassParameter()->setValue(1.0f);
    // The first bypassed block cross-fades from the processed sound over 5 ms; after it the
    // bypassed output is the input delayed by the latency.
    io.clear();
    p->processBlockBypassed(io, midi);
    io.clear();
    io.setSample(0, 10, 0.5f);
    io.setSample(1, 20, -0.25f);
    p->processBlockBypassed(io, midi);
    for (int i = 0; i < 512; ++i)
    {
        EXPECT_EQ(io.getSample(0, i), i == 10 + latency ? 0.5f : 0.0f) << i;
        EXPECT_EQ(io.getSample(1, i), i == 20 + latency ? -0.25f : 0.0f) << i;
    }
}

TEST_P(HostedPlugin, MonoInputFeedsBothChannels)
{
    auto p = create();
    ASSERT_NE(p, nullptr);
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::stereo());
    if (!p->checkBusesLayoutSupported(mono))
        GTEST_SKIP() << GetParam().name << " wrapper has fixed ports";
    prepare(*p, 48000.0, 512, 1);
    selectCardThroughState(*p, 0); // the limiter alone: both outputs carry the one input
    const auto out = run(*p, 20, 512, 1);
    double energy = 0.0;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        ASSERT_EQ(out.getSample(0, i), out.getSample(1, i)) << i;
        energy += double(out.getSample(0, i)) * out.getSample(0, i);
    }
    EXPECT_GT(energy, 1.0);
}

TEST_P(HostedPlugin, RestoredStateGivesIdenticalAudio)
{
    auto first = create();
    ASSERT_NE(first, nullptr);
    prepare(*first, 48000.0, 512);
    selectCardThroughState(*first, 3);
    // Values that every format carries exactly (LV2 ports hold real-world values).
    parameter(*first, 3)->setValueNotifyingHost(0.8f);
    parameter(*first, 6)->setValueNotifyingHost(0.25f);
    run(*first, 1, 512); // hosts pass new values to LV2 ports when a block runs
    orvani::test::pumpMessagesFor(20);
    juce::MemoryBlock chunk;
    first->getStateInformation(chunk);

    auto second = create();
    ASSERT_NE(second, nullptr);
    prepare(*second, 48000.0, 512);
    second->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    orvani::test::pumpMessagesFor(20);

    run(*second, 1, 512); // the same history as the first: one block, then a reset
    first->reset();
    second->reset();
    const auto a = run(*first, 60, 512);
    const auto b = run(*second, 60, 512);
    // VST3 carries the normalised values exactly. LV2 re-applies every parameter from its port,
    // snapped to the parameter's 1e-7 step, so a value can move by that much.
    const bool exact = juce::String(GetParam().name) == "VST3";
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            if (exact)
            {
                ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;
            }
            else
            {
                ASSERT_NEAR(a.getSample(c, i), b.getSample(c, i), 1e-5f) << c << " " << i;
            }
        }

    juce::MemoryBlock again;
    second->getStateInformation(again);
    EXPECT_EQ(again, chunk);
}

TEST_P(HostedPlugin, PreparesAgainAtASecondRate)
{
    auto p = create(44100.0, 128);
    ASSERT_NE(p, nullptr);
    prepare(*p, 44100.0, 128);
    run(*p, 10, 128);
    p->releaseResources();
    prepare(*p, 96000.0, 1024);
    EXPECT_EQ(reportedLatency(*p, 1024), 192);
    const auto out = run(*p, 20, 1024);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(out.getSample(c, i)));
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedPlugin,
                         ::testing::Values(FormatCase{"VST3", ORVANI_VST3_BUNDLE},
                                           FormatCase{"LV2", ORVANI_LV2_BUNDLE}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
} // namespace
