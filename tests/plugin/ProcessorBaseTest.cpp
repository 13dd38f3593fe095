// The frame's processor base on its own, under a minimal product: buses, state properties, the
// host state chunk, the latency-compensated bypass, the transport-start reset, output clearing,
// the default preset menu and the status relay.

#include "QMPresetManager.h"
#include "QMProcessor.h"

#include "frame/support/MessagePump.h"
#include "support/GainLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
juce::String presetText(const juce::String& name, double gain)
{
    juce::XmlElement xml("Parameters");
    xml.setAttribute("presetName", name);
    auto* param = xml.createNewChildElement("PARAM");
    param->setAttribute("id", "GAIN");
    param->setAttribute("value", gain);
    return xml.toString();
}

// One parameter, two factory presets, the base's own menu and a fixed latency of 88 samples.
struct TestProduct : QMProcessor
{
    TestProduct() { initialise(); }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() override
    {
        return orvani::test::gainLayout();
    }
    juce::StringArray getFactoryPresets() override
    {
        return {presetText("First", 0.25), presetText("Second", 0.75)};
    }
    void prepareToPlay(double rate, int block) override
    {
        setLatencySamples(88);
        QMProcessor::prepareToPlay(rate, block);
    }
    void reset() override
    {
        ++resets;
        QMProcessor::reset();
    }

    float gain() { return apvts->getParameter("GAIN")->getValue(); }

    int resets = 0;
};

struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        return info;
    }
    bool playing = false;
};

juce::MemoryBlock chunkOf(const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    return block;
}

juce::XmlElement stateXml(const juce::String& tag, double gain, const juce::String& presetPath = {})
{
    juce::XmlElement xml(tag);
    xml.setAttribute("presetName", "Restored");
    if (presetPath.isNotEmpty())
        xml.setAttribute("presetPath", presetPath);
    auto* param = xml.createNewChildElement("PARAM");
    param->setAttribute("id", "GAIN");
    param->setAttribute("value", gain);
    return xml;
}

TEST(ProcessorBase, DefaultsOfTheFrame)
{
    TestProduct p;
    EXPECT_EQ(p.getName(), "JucePlugin_Name");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_TRUE(p.getProgramName(0).isEmpty());
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ(p.getMainBusNumOutputChannels(), 2);

    const auto& state = p.apvts->state;
    EXPECT_EQ(state.getType().toString(), "Parameters");
    ASSERT_EQ(state.getNumProperties(), 4);
    EXPECT_EQ(state.getPropertyName(0).toString(), "presetName");
    EXPECT_TRUE(state["presetName"].toString().isEmpty());
    EXPECT_EQ(state["companyName"].toString(), "Quillmarch");
    EXPECT_EQ(state["pluginName"].toString(), "QMOrvani");
    EXPECT_EQ(state["version"].toString(), "1.0.1");
    EXPECT_TRUE(p.presetPath.toString().isEmpty());
    ASSERT_NE(p.presetManager, nullptr);
    ASSERT_NE(p.updateManager, nullptr);
    EXPECT_EQ(p.presetManager->factoryPresets.presetTexts.size(), 2);
}

TEST(ProcessorBase, BusRules)
{
    TestProduct p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {{Set::mono(), Set::mono(), true},
                          {Set::mono(), Set::stereo(), true},
                          {Set::stereo(), Set::stereo(), true},
                          {Set::stereo(), Set::mono(), false},
                          {Set::createLCR(), Set::stereo(), false}};
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p.isBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " to " << c.out.getDescription();
    }
}

TEST(ProcessorBase, DefaultPresetMenuListsTheFactoryPresets)
{
    TestProduct p;
    const auto& menu = p.presetManager->factoryPresets.presetMenu;
    juce::PopupMenu::MenuItemIterator top(menu);
    ASSERT_TRUE(top.next());
    EXPECT_EQ(top.getItem().text, "Factory");
    ASSERT_NE(top.getItem().subMenu, nullptr);
    EXPECT_FALSE(top.next());

    juce::PopupMenu::MenuItemIterator items(*top.getItem().subMenu);
    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.getItem().itemID, 1);
    EXPECT_EQ(items.getItem().text, "First");
    ASSERT_TRUE(items.next());
    EXPECT_EQ(items.getItem().itemID, 2);
    EXPECT_EQ(items.getItem().text, "Second");
    EXPECT_FALSE(items.next());
}

TEST(ProcessorBase, StateChunkCarriesThePresetPathOnlyInTheCopy)
{
    TestProduct p;
    p.apvts->getParameter("GAIN")->setValueNotifyingHost(0.125f);
    p.presetPath = "$FACTORY/First.preset";

    juce::MemoryBlock chunk;
    chunk.append("stale bytes that must go", 24);
    p.getStateInformation(chunk);
    ASSERT_GT(chunk.getSize(), 9u);
    EXPECT_EQ(std::memcmp(chunk.getData(), "VC2!", 4), 0);
    juce::uint32 length = 0;
    std::memcpy(&length, static_cast<const char*>(chunk.getData()) + 4, 4);
    EXPECT_EQ(chunk.getSize(), juce::ByteOrder::swapIfBigEndian(length) + 9u); // header, text, zero
    EXPECT_EQ(static_cast<const char*>(chunk.getData())[chunk.getSize() - 1], '\0');
    EXPECT_FALSE(p.apvts->state.hasProperty("presetPath"));

    TestProduct restored;
    restored.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_NEAR(restored.gain(), 0.125f, 1e-6f);
    EXPECT_EQ(restored.presetPath.toString(), "$FACTORY/First.preset");
    EXPECT_FALSE(restored.apvts->state.hasProperty("presetPath"));
}

TEST(ProcessorBase, StateChunkChecks)
{
    TestProduct p;
    p.presetPath = "before";

    // The root tag is compared without case; a chunk without a preset path empties it.
    const auto lower = chunkOf(stateXml("parameters", 0.3));
    p.setStateInformation(lower.getData(), static_cast<int>(lower.getSize()));
    EXPECT_NEAR(p.gain(), 0.3f, 1e-6f);
    EXPECT_TRUE(p.presetPath.toString().isEmpty());

    // Another root, a damaged text, a short or foreign block: nothing changes.
    p.presetPath = "kept";
    const auto other = chunkOf(stateXml("PROPERTIES", 0.9, "/x.preset"));
    p.setStateInformation(other.getData(), static_cast<int>(other.getSize()));
    auto damaged = chunkOf(stateXml("Parameters", 0.9, "/x.preset"));
    static_cast<char*>(damaged.getData())[8] = 'x'; // no longer XML
    p.setStateInformation(damaged.getData(), static_cast<int>(damaged.getSize()));
    p.setStateInformation("VC2!", 4);
    const char foreign[] = "<Parameters presetPath=\"/x.preset\"/>";
    p.setStateInformation(foreign, static_cast<int>(sizeof(foreign)));
    EXPECT_NEAR(p.gain(), 0.3f, 1e-6f);
    EXPECT_EQ(p.presetPath.toString(), "kept");
    EXPECT_EQ(p.apvts->state["presetName"].toString(), "Restored");
}

TEST(ProcessorBase, BypassedSignalLeavesDelayedByTheLatency)
{
    TestProduct p;
    p.prepareToPlay(44100.0, 128);
    juce::MidiBuffer midi;

    // An impulse at sample 0 of the first block comes out at sample 88, across block edges.
    juce::AudioBuffer<float> out(2, 256);
    out.clear();
    juce::AudioBuffer<float> block(2, 128);
    for (int b = 0; b < 2; ++b)
    {
        block.clear();
        if (b == 0)
        {
            block.setSample(0, 0, 1.0f);
            block.setSample(1, 50, -1.0f);
        }
        p.processBlockBypassed(block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom(c, b * 128, block, c, 0, 128);
    }
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(out.getSample(0, i), i == 88 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(out.getSample(1, i), i == 138 ? -1.0f : 0.0f) << i;
    }

    juce::AudioBuffer<double> doubles(2, 128);
    doubles.clear();
    doubles.setSample(1, 3, 0.5);
    p.processBlockBypassed(doubles, midi);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(doubles.getSample(1, i), i == 91 ? 0.5 : 0.0) << i;
}

// A product whose processing negates the block, so its output tells itself apart from the dry
// signal; it ends its block as a product does.
struct NegatingProduct : TestProduct
{
    using TestProduct::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        QMProcessor::processBlock(buffer, midi);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::negate(buffer.getWritePointer(c), buffer.getReadPointer(c),
                                                buffer.getNumSamples());
        finishBlock(buffer);
    }
};

// The bypass delay line is fed while processing too: engaging the bypass continues the dry
// signal where it was, with no gap of silence.
TEST(ProcessorBase, EngagingTheBypassContinuesTheDrySignal)
{
    NegatingProduct p;
    p.prepareToPlay(44100.0, 128);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, 128);
    block.clear();
    block.setSample(0, 100, 1.0f);
    block.setSample(1, 127, 0.5f);
    p.processBlock(block, midi);
    block.clear();
    p.processBlockBypassed(block, midi);
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ(block.getSample(0, i), i == 60 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(block.getSample(1, i), i == 87 ? 0.5f : 0.0f) << i;
    }
}

// Releasing the bypass keeps the delayed dry signal for the latency (what the product's
// look-ahead still holds is from before the bypass), then cross-fades to the processed output
// over 5 ms on a raised cosine; from there the processed output is passed exactly.
TEST(ProcessorBase, ReleasingTheBypassHoldsTheDrySignalForTheLatencyThenCrossFades)
{
    NegatingProduct p;
    p.prepareToPlay(44100.0, 128);
    juce::MidiBuffer midi;
    auto input = [](int n) { return 0.001f * static_cast<float>(n % 500) + 0.1f; };
    int n = 0;
    auto fill = [&](juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i, ++n)
            for (int c = 0; c < 2; ++c)
                b.setSample(c, i, input(n));
    };
    juce::AudioBuffer<float> block(2, 128);
    for (int k = 0; k < 4; ++k)
    {
        fill(block);
        p.processBlockBypassed(block, midi);
    }

    const int fade = juce::roundToInt(44100.0 * 0.005); // 221 frames
    std::vector<float> out;
    const int released = n;
    for (int k = 0; k < 4; ++k)
    {
        fill(block);
        p.processBlock(block, midi);
        for (int i = 0; i < 128; ++i)
        {
            ASSERT_EQ(block.getSample(1, i), block.getSample(0, i));
            out.push_back(block.getSample(0, i));
        }
    }
    for (int j = 0; j < 88; ++j)
        ASSERT_EQ(out[static_cast<size_t>(j)], input(released + j - 88)) << j;
    for (int j = 88; j < 88 + fade; ++j)
    {
        const float w = 0.5f - 0.5f * std::cos(juce::MathConstants<float>::pi * static_cast<float>(j - 87) /
                                               static_cast<float>(fade + 1));
        const float expected = -w * input(released + j) + (1.0f - w) * input(released + j - 88);
        ASSERT_NEAR(out[static_cast<size_t>(j)], expected, 1e-6f) << j;
    }
    for (int j = 88 + fade; j < static_cast<int>(out.size()); ++j)
        ASSERT_EQ(out[static_cast<size_t>(j)], -input(released + j)) << j;
}

// A negating product that keeps processing while the host bypasses it.
struct RunningProduct : NegatingProduct
{
    using NegatingProduct::processBlockBypassed;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        if (beginBypassedBlock(buffer))
            processBlock(buffer, midi);
        else
            QMProcessor::processBlockBypassed(buffer, midi);
    }
};

namespace
{
// A ramp that tells every frame apart, on both channels, and the output of a run of blocks.
struct RampRun
{
    static float input(int n) { return 0.001f * static_cast<float>(n % 500) + 0.1f; }

    void run(QMProcessor& p, bool bypassed, int blocks)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block(2, 128);
        for (int k = 0; k < blocks; ++k)
        {
            for (int i = 0; i < 128; ++i)
                for (int c = 0; c < 2; ++c)
                    block.setSample(c, i, input(n + i));
            if (bypassed)
                p.processBlockBypassed(block, midi);
            else
                p.processBlock(block, midi);
            for (int i = 0; i < 128; ++i, ++n)
            {
                ASSERT_EQ(block.getSample(1, i), block.getSample(0, i));
                out.push_back(block.getSample(0, i));
            }
        }
    }
    float at(int frame) const { return out[static_cast<size_t>(frame)]; }

    int n = 0;
    std::vector<float> out;
};

float raisedCosine(int step, int steps)
{
    return 0.5f - 0.5f * std::cos(juce::MathConstants<float>::pi * static_cast<float>(step) /
                                  static_cast<float>(steps));
}
} // namespace

// A product that runs on while bypassed: engaging cross-fades from its output to the dry signal
// delayed by the latency over 5 ms on a raised cosine, after which the dry signal leaves exactly;
// releasing cross-fades back at once (its look-ahead holds nothing old) and then passes the
// processed output exactly.
TEST(ProcessorBase, BypassOfARunningProductCrossFadesBothWays)
{
    RunningProduct p;
    p.prepareToPlay(44100.0, 128);
    const int fade = juce::roundToInt(44100.0 * 0.005); // 221 frames
    RampRun r;
    r.run(p, false, 4);
    const int engaged = r.n;
    r.run(p, true, 4);
    const int released = r.n;
    r.run(p, false, 4);

    for (int j = 0; j < fade; ++j)
    {
        const int f = engaged + j;
        const float w = raisedCosine(fade - j, fade + 1);
        ASSERT_NEAR(r.at(f), -w * RampRun::input(f) + (1.0f - w) * RampRun::input(f - 88), 1e-6f) << j;
    }
    for (int f = engaged + fade; f < released; ++f)
        ASSERT_EQ(r.at(f), RampRun::input(f - 88)) << f;
    for (int j = 0; j < fade; ++j)
    {
        const int f = released + j;
        const float w = raisedCosine(j + 1, fade + 1);
        ASSERT_NEAR(r.at(f), -w * RampRun::input(f) + (1.0f - w) * RampRun::input(f - 88), 1e-6f) << j;
    }
    for (int f = released + fade; f < r.n; ++f)
        ASSERT_EQ(r.at(f), -RampRun::input(f)) << f;
}

// Bypassed from the first block on, there is no processed sound to fade from: the delayed dry
// signal from the start.
TEST(ProcessorBase, BypassFromTheFirstBlockIsTheDelayedDrySignal)
{
    RunningProduct p;
    p.prepareToPlay(44100.0, 128);
    RampRun r;
    r.run(p, true, 4);
    for (int f = 0; f < r.n; ++f)
        ASSERT_EQ(r.at(f), f < 88 ? 0.0f : RampRun::input(f - 88)) << f;
}

// A reset or a prepare with the audio flowing: the output stays silent for the latency (the
// product's cleared look-ahead) and then rises over 5 ms instead of stepping in. A first prepare
// has nothing to rise from.
TEST(ProcessorBase, OutputRisesFromSilenceAfterAClearWithAudioFlowing)
{
    const int fade = juce::roundToInt(44100.0 * 0.005);
    for (const bool prepareAgain : {false, true})
    {
        RunningProduct p;
        p.prepareToPlay(44100.0, 128);
        RampRun r;
        r.run(p, false, 2);
        EXPECT_EQ(r.at(0), -RampRun::input(0)) << "no rise after the first prepare";
        if (prepareAgain)
            p.prepareToPlay(44100.0, 128);
        else
            p.reset();
        const int cleared = r.n;
        r.run(p, false, 4);
        for (int j = 0; j < 88; ++j)
            ASSERT_EQ(r.at(cleared + j), 0.0f) << j;
        for (int j = 0; j < fade; ++j)
        {
            const int f = cleared + 88 + j;
            ASSERT_NEAR(r.at(f), -raisedCosine(j + 1, fade + 1) * RampRun::input(f), 1e-6f) << j;
        }
        for (int f = cleared + 88 + fade; f < r.n; ++f)
            ASSERT_EQ(r.at(f), -RampRun::input(f)) << f;
    }
}

TEST(ProcessorBase, BypassBeforePrepareLeavesTheBlockAlone)
{
    TestProduct p;
    juce::AudioBuffer<float> block(2, 16);
    block.clear();
    block.setSample(0, 3, 1.0f);
    juce::MidiBuffer midi;
    p.processBlockBypassed(block, midi);
    EXPECT_EQ(block.getSample(0, 3), 1.0f);
}

TEST(ProcessorBase, TransportStartResetsOncePerStartAndClearsTheBypassLine)
{
    TestProduct p;
    p.prepareToPlay(48000.0, 64);
    TestPlayHead head;
    p.setPlayHead(&head);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, 64);

    block.clear();
    block.setSample(0, 10, 1.0f);
    p.processBlockBypassed(block, midi); // the impulse is now inside the line

    const auto before = p.resets;
    auto run = [&](bool playing)
    {
        head.playing = playing;
        juce::AudioBuffer<double> doubles(2, 64);
        p.processBlock(doubles, midi); // the double path keeps the same transport state
    };
    run(false);
    EXPECT_EQ(p.resets, before);
    run(true);
    run(true);
    EXPECT_EQ(p.resets, before + 1);
    run(false);
    run(true);
    EXPECT_EQ(p.resets, before + 2);

    block.clear();
    p.processBlockBypassed(block, midi);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(block.getSample(0, i), 0.0f) << i;
    p.setPlayHead(nullptr);
}

TEST(ProcessorBase, ChannelsWithoutInputAreCleared)
{
    TestProduct p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::mono());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(p.setBusesLayout(layout));
    p.prepareToPlay(48000.0, 32);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, 32);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 32; ++i)
            block.setSample(c, i, 0.5f);
    p.processBlock(block, midi);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(block.getSample(0, i), 0.5f);
        EXPECT_EQ(block.getSample(1, i), 0.0f);
    }
}

TEST(ProcessorBase, StatusMessagesAreRelayedUnchanged)
{
    TestProduct p;
    struct Receiver : juce::ActionListener
    {
        void actionListenerCallback(const juce::String& message) override { received.add(message); }
        juce::StringArray received;
    } receiver;
    p.addActionListener(&receiver);
    juce::ActionBroadcaster control;
    control.addActionListener(&p);
    control.sendActionMessage("Turn to set the speed");
    control.sendActionMessage("");
    EXPECT_TRUE(orvani::test::pumpMessagesUntil([&] { return receiver.received.size() == 2; }));
    EXPECT_EQ(receiver.received, juce::StringArray({"Turn to set the speed", ""}));
    control.removeActionListener(&p);
    p.removeActionListener(&receiver);
}
} // namespace
