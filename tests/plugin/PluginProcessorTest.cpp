// The product's processor: card selection, defaults, tempo sync, the host state chunk, presets
// and the preset menu, the parameter push and the audio path.

#include "PluginProcessor.h"
#include "QMPresetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace
{
using namespace orvani;

// Counts what the processor announces to the host.
struct HostListener : juce::AudioProcessorListener
{
    // The listener interface requires this override; changes of a value are not counted.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // One call can carry several flags, so each counter looks at its own and ignores the
        // other.
        parameterInfo += details.parameterInfoChanged ? 1 : 0;
        latency += details.latencyChanged ? 1 : 0;
    }
    int parameterInfo = 0;
    int latency = 0;
};

// Counts changes of the card in the state tree. A ValueTree stays silent when a property is set to
// the value it already has, so selecting the same card twice counts once.
struct StateListener : juce::ValueTree::Listener
{
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override
    {
        changes += property == juce::Identifier("dspSelection") ? 1 : 0;
    }
    int changes = 0;
};

// A host transport with a fixed tempo; playing or not.
struct TestPlayHead : juce::AudioPlayHead
{
    // Filled in at each call, so a test can change tempo or playing between two blocks. At the
    // default 120 bpm a beat lasts 0.5 s, the figure behind the expected rates below.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setIsPlaying(playing);
        return info;
    }
    double bpm = 120.0;
    bool playing = false;
};

// Counts resets and starts of playback, whoever calls them.
struct CountingProcessor : PluginProcessor
{
    // Counts and then forwards, so the processor behaves as usual. Being virtual, it also catches
    // calls the base class makes itself once construction is over.
    void reset() override
    {
        ++resets;
        PluginProcessor::reset();
    }
    void transportStarted() override
    {
        ++starts;
        PluginProcessor::transportStarted();
    }
    int resets = 0;
    int starts = 0;
};

// Reads a control of an effect by its name. An unknown name fails the test and returns NaN, which
// equals nothing, so a comparison by the caller fails too instead of reading through a null
// pointer.
float zone(ControlMap& map, const char* name)
{
    const auto* z = map.findZone(name);
    // An expectation, because GoogleTest's ASSERT macros can't be used in a function that returns
    // a value.
    EXPECT_NE(z, nullptr) << name;
    return z != nullptr ? *z : std::nanf("");
}

void prepare(PluginProcessor& p, double rate, int block)
{
    // Stores rate and block size where getSampleRate() and getBlockSize() find them;
    // prepareToPlay() alone does not set these.
    p.setRateAndBufferSizeDetails(rate, block);
    p.prepareToPlay(rate, block);
}

// The fixed seed makes every call with the same arguments return the same signal, which the
// comparisons between processors rely on. One generator runs through all channels, so left and
// right differ.
juce::AudioBuffer<float> noise(int channels, int samples, unsigned seed = 3)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, dist(rng));
    return buffer;
}

// Takes the position in the processor's parameter list, where BYPASS and SWITCH come first. That
// is a different index from the control row used for the range tables.
juce::AudioProcessorParameter& param(PluginProcessor& p, int position)
{
    return *p.getParameters()[position];
}

// GoogleTest builds a new fixture for each test, so each starts with an untouched processor on its
// initial card.
class Processor : public ::testing::Test
{
protected:
    std::unique_ptr<PluginProcessor> p = std::make_unique<PluginProcessor>();
};

TEST_F(Processor, FreshInstanceHasNotchesWithItsDefaults)
{
    EXPECT_EQ(p->getName(), "QM Orvani");
    EXPECT_EQ(p->getTailLengthSeconds(), 20.0);
    // The selected card is held in three places: the processor, the rack that runs the effects and
    // the saved state tree. They have to agree from the start.
    EXPECT_EQ(p->dspSelection.load(), 1);
    EXPECT_EQ(p->effectRack.activeEffect.load(), 1);
    EXPECT_EQ(static_cast<int>(p->apvts->state.getProperty("dspSelection")), 1);
    EXPECT_NEAR(param(*p, wheelPosition).getValue(), 0.4258819f, 1e-6f);
    EXPECT_EQ(param(*p, switchPosition).getValue(), 0.0f);
    EXPECT_NEAR(param(*p, knob1Position).getValue(), 0.5858586f, 1e-6f);
    EXPECT_EQ(param(*p, knob1Position).getName(64), "FEEDBACK");
    EXPECT_TRUE(p->presetPath.toString().isEmpty());

    // The state tree's properties in the order they were first set, and no preset path.
    const auto& state = p->apvts->state;
    // The order counts because the XML attributes of the saved chunk follow it. The preset path is
    // missing here on purpose; saving adds it to a copy.
    ASSERT_EQ(state.getNumProperties(), 5);
    const char* names[] = {"presetName", "companyName", "pluginName", "version", "dspSelection"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(state.getPropertyName(i).toString(), names[i]);
    EXPECT_EQ(state["companyName"].toString(), "Quillmarch");
    EXPECT_EQ(state["pluginName"].toString(), "QMOrvani");
    EXPECT_EQ(state["version"].toString(), "1.0.1");
    EXPECT_TRUE(state["presetName"].toString().isEmpty());
}

TEST_F(Processor, BusRules)
{
    using Set = juce::AudioChannelSet;
    auto layout = [](Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    // The product: stereo out from mono or stereo in.
    EXPECT_TRUE(p->isBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_TRUE(p->isBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_FALSE(p->isBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_FALSE(p->isBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    // The frame's base also allows mono to mono.
    EXPECT_TRUE(p->QMProcessor::isBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_TRUE(p->QMProcessor::isBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_TRUE(p->QMProcessor::isBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_FALSE(p->QMProcessor::isBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    EXPECT_EQ(p->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p->getBus(false, 0)->getName(), "Output");
}

TEST_F(Processor, CardSelectionIsClampedAndAnnouncedForEachControl)
{
    HostListener host;
    StateListener tree;
    p->addListener(&host);
    p->apvts->state.addListener(&tree);

    // 7 lies above the last card and is clamped to 5, and the clamped number is what reaches the
    // rack and the tree.
    p->setDspSelection(7);
    EXPECT_EQ(p->dspSelection.load(), 5);
    EXPECT_EQ(p->effectRack.activeEffect.load(), 5);
    EXPECT_EQ(static_cast<int>(p->apvts->state["dspSelection"]), 5);
    EXPECT_EQ(param(*p, knob1Position).getName(64), "SHIFT");
    // One announcement for each of the switch, the wheel and the four knobs, whose names change
    // with the card.
    EXPECT_EQ(host.parameterInfo, 6);
    EXPECT_EQ(tree.changes, 1);

    // The same card again: announced again, but the tree does not change.
    p->setDspSelection(5);
    EXPECT_EQ(host.parameterInfo, 12);
    EXPECT_EQ(tree.changes, 1);

    const auto knobValue = param(*p, knob2Position).getValue();
    // Below the range the selection ends at 0, no card. Only the meaning of the controls changes,
    // not their positions.
    p->setDspSelection(-2);
    EXPECT_EQ(p->dspSelection.load(), 0);
    EXPECT_EQ(p->effectRack.activeEffect.load(), 0);
    EXPECT_EQ(param(*p, switchPosition).getName(64), "NONE");
    EXPECT_EQ(param(*p, knob2Position).getValue(), knobValue); // values are kept

    // Both listeners live on this function's stack while the processor belongs to the fixture, so
    // they must be taken off before the function returns.
    p->apvts->state.removeListener(&tree);
    p->removeListener(&host);
}

TEST_F(Processor, DefaultsOfACard)
{
    p->setDspSelection(4);
    // Selecting a card keeps the current values; its defaults are loaded by this separate call.
    p->resetParametersToDefaults(4);
    EXPECT_EQ(param(*p, switchPosition).getValue(), 1.0f); // GORGE on
    EXPECT_NEAR(param(*p, knob3Position).getValue(), 0.8536586f, 1e-6f);
    EXPECT_EQ(param(*p, wheelPosition).getValue(), 1.0f);

    // Bypass is switched on first so that the 0 below proves that the reset covers it too.
    param(*p, bypassPosition).setValueNotifyingHost(1.0f);
    p->resetParametersToDefaults(9); // outside the tables: everything 0
    EXPECT_EQ(param(*p, bypassPosition).getValue(), 0.0f);
    EXPECT_EQ(param(*p, switchPosition).getValue(), 0.0f);
    EXPECT_EQ(param(*p, knob4Position).getValue(), 0.0f);
}

TEST_F(Processor, SwitchDrivesTheWheelsTempoSync)
{
    // A cast of the address gives null on a wrong type, which the next line can check; a cast of
    // the reference would throw.
    auto* wheel = dynamic_cast<WheelParameter*>(&param(*p, wheelPosition));
    ASSERT_NE(wheel, nullptr);
    HostListener host;
    p->addListener(&host);

    p->setDspSelection(2);
    // Selecting the card has already announced all its controls, so the count starts again to
    // isolate the switch.
    host.parameterInfo = 0;
    param(*p, switchPosition).setValueNotifyingHost(1.0f);
    // The flag follows the switch on every card, including those that don't use it. That is why
    // the switch can stay on through the change to Notches below and the divisions appear at once.
    EXPECT_TRUE(wheel->syncOn.load());
    EXPECT_EQ(host.parameterInfo, 1);
    EXPECT_EQ(wheel->getNumSteps(), 2147483647); // Singularity does not follow the tempo

    p->setDspSelection(1);
    EXPECT_EQ(param(*p, switchPosition).getValue(), 1.0f);
    EXPECT_EQ(wheel->getNumSteps(), 14);
    EXPECT_EQ(wheel->getText(1.0f, 16), "1/16");

    param(*p, switchPosition).setValueNotifyingHost(0.0f);
    EXPECT_FALSE(wheel->syncOn.load());
    p->removeListener(&host);
}

// A host's automation curve may leave SWITCH anywhere between 0 and 1: the text, the wheel's
// synced mode and the sound all take on the same way, as the stored value does.
TEST_F(Processor, FractionalSwitchValuesMeanOnAlikeEverywhere)
{
    prepare(*p, 48000.0, 512);
    TestPlayHead head;
    p->setPlayHead(&head);
    auto* wheel = dynamic_cast<WheelParameter*>(&param(*p, wheelPosition));
    ASSERT_NE(wheel, nullptr);
    // Step 5 is the dotted quarter of 1.5 beats. It lasts 0.75 s at 120 bpm, which makes the
    // synced speed 1 / 0.75 = 1.333 Hz.
    param(*p, wheelPosition).setValueNotifyingHost(5.0f / 13.0f); // "1/4 Dot." when synced
    // Converts the value read back, not 5 / 13, because the parameter may have snapped it.
    const auto ownRate = p->parameterRanges[wheelRow][1].convertFrom0to1(param(*p, wheelPosition).getValue());
    for (const auto& [value, on] : {std::pair<float, bool>{0.3f, false}, {0.7f, true}})
    {
        SCOPED_TRACE(value);
        auto& sw = param(*p, switchPosition);
        sw.setValueNotifyingHost(value);
        // The raw value is the one after snapping, 0 or 1, while the host's 0.3 or 0.7 is just
        // what was sent.
        const bool stored = p->apvts->getRawParameterValue("SWITCH")->load() != 0.0f;
        EXPECT_EQ(stored, on);
        EXPECT_EQ(sw.getText(sw.getValue(), 8), on ? "ON" : "OFF");
        EXPECT_EQ(wheel->syncOn.load(), on);
        EXPECT_EQ(wheel->getText(param(*p, wheelPosition).getValue(), 16) == "1/4 Dot.", on);
        // Pushes the parameters into the effects directly, so no audio has to run before the
        // control is read.
        p->updateDspParameters();
        const float speed = zone(p->effectRack.notches.controls(), "/OrvaniNotches/Controls/Speed");
        EXPECT_FLOAT_EQ(speed, on ? 1.0f / 0.75f : ownRate); // 1.5 beats at 120 bpm
    }
    // The play head is a local object and the processor outlives it, so the pointer must be
    // cleared.
    p->setPlayHead(nullptr);
}

// Every step of the synced wheel, set as a host sets it (k / 13, snapped by the parameter to its
// 1e-7 grid), shows and plays its own division.
TEST_F(Processor, EverySyncedWheelStepShowsAndPlaysItsDivision)
{
    prepare(*p, 48000.0, 512);
    TestPlayHead head;
    p->setPlayHead(&head);
    // Set once before the loop: the switch keeps its position when the card changes.
    param(*p, switchPosition).setValueNotifyingHost(1.0f);
    const auto names = divisionNames();
    for (int card : {1, 3})
    {
        p->setDspSelection(card);
        auto& wheel = param(*p, wheelPosition);
        for (int k = 0; k < numDivisions; ++k)
        {
            SCOPED_TRACE(testing::Message() << "card " << card << " step " << k);
            wheel.setValueNotifyingHost(static_cast<float>(k) / 13.0f);
            EXPECT_EQ(wheel.getText(wheel.getValue(), 16), names[k]);
            p->updateDspParameters();
            // The two synced cards keep their rate under different control names, so the lookup
            // depends on the card.
            const float rate = card == 1
                                   ? zone(p->effectRack.notches.controls(), "/OrvaniNotches/Controls/Speed")
                                   : zone(p->effectRack.deathFlange.controls(), "GangRate");
            // 120 bpm are 2 beats a second, so the rate is 2 divided by the division's beats: 2 /
            // 8 = 0.25 Hz at step 0 and 2 / 0.25 = 8 Hz at step 13.
            EXPECT_NEAR(rate, 2.0f / p->divisionBeats[static_cast<size_t>(k)], 1e-4f); // 120 bpm
        }
    }
    p->setPlayHead(nullptr);
}

// Micro Pitch Shift's SHIFT moves the pitch by 2 cents per unit of its value, and says so.
TEST_F(Processor, ShiftTextGivesTheCentsShifted)
{
    p->setDspSelection(5);
    auto& shift = param(*p, knob1Position);
    EXPECT_EQ(shift.getLabel(), "cts");
    const auto& range = p->parameterRanges[knob1Row][5];
    // The range is asked for the position of each value, and the text then shows twice that value:
    // 9 appears as 18.
    for (const auto& [value, text] : {std::pair<float, const char*>{0.0f, "0"}, {9.0f, "18"}, {50.0f, "100"}})
        EXPECT_EQ(shift.getText(range.convertTo0to1(value), 8), text) << value;
    // Stored value and the graph's control stay in the card's own units.
    p->resetParametersToDefaults(5);
    EXPECT_FLOAT_EQ(range.convertFrom0to1(shift.getValue()), 9.0f);
    p->updateDspParameters();
    // The doubling belongs to the text alone. The effect receives 9, not the 18 on display.
    EXPECT_FLOAT_EQ(zone(p->effectRack.shifter.controls(), "LShift"), 9.0f);
    // The other cards' first knobs show their values unscaled.
    p->setDspSelection(1);
    // The same parameter object on another card: 17 stays 17, so the factor has to depend on the
    // card and not on the knob.
    EXPECT_EQ(shift.getText(p->parameterRanges[knob1Row][1].convertTo0to1(17.0f), 8), "17");
}

// Builds a small chunk in the form the processor saves: attributes on the root and a PARAM child
// per control, here for KNOB1 alone. It carries no preset path, so loading it shows what happens
// to an old one.
juce::MemoryBlock chunkWithRoot(const juce::String& tag, int card)
{
    juce::XmlElement xml(tag);
    xml.setAttribute("presetName", "x");
    xml.setAttribute("dspSelection", card);
    // The new element belongs to its parent, so the plain pointer must not be deleted.
    auto* knob = xml.createNewChildElement("PARAM");
    knob->setAttribute("id", "KNOB1");
    knob->setAttribute("value", 0.125);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    return block;
}

TEST_F(Processor, StateChunkRoundTripRestoresCardValuesAndPresetPath)
{
    p->setDspSelection(3);
    param(*p, knob1Position).setValueNotifyingHost(0.8f);
    param(*p, wheelPosition).setValueNotifyingHost(0.3f);
    p->presetPath = "/somewhere/My preset.preset";

    juce::MemoryBlock chunk;
    p->getStateInformation(chunk);
    // JUCE puts an 8-byte header before the XML text, four bytes of marker and four of length, so
    // a chunk of 8 bytes would hold no state.
    ASSERT_GT(chunk.getSize(), 8u);
    EXPECT_EQ(std::memcmp(chunk.getData(), "VC2!", 4), 0);
    // The text is closed by a zero byte, which is part of the chunk's size.
    EXPECT_EQ(static_cast<const char*>(chunk.getData())[chunk.getSize() - 1], '\0');
    EXPECT_FALSE(p->apvts->state.hasProperty("presetPath")); // only the copy carries it

    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
    EXPECT_EQ(xml->getStringAttribute("presetPath"), "/somewhere/My preset.preset");
    EXPECT_EQ(xml->getIntAttribute("dspSelection"), 3);

    // A new instance starts on card 1, so everything found on it below must come from the chunk.
    PluginProcessor restored;
    restored.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(restored.dspSelection.load(), 3);
    EXPECT_EQ(restored.effectRack.activeEffect.load(), 3);
    EXPECT_EQ(param(restored, knob1Position).getName(64), "DEPTH");
    // Restoring selects the card without loading its defaults, which would overwrite the saved
    // positions.
    EXPECT_NEAR(param(restored, knob1Position).getValue(), 0.8f, 1e-6f); // no defaults loaded
    EXPECT_NEAR(param(restored, wheelPosition).getValue(), 0.3f, 1e-6f);
    EXPECT_EQ(restored.presetPath.toString(), "/somewhere/My preset.preset");
    EXPECT_FALSE(restored.apvts->state.hasProperty("presetPath"));

    juce::MemoryBlock again;
    restored.getStateInformation(again);
    // Saving again must give the same bytes, so attribute order and the writing of numbers have to
    // survive a round trip as well.
    EXPECT_EQ(again, chunk);
}

TEST_F(Processor, ChunkRootIsComparedWithoutCase)
{
    // A marker value: it shows whether a load replaced the path or left it alone.
    p->presetPath = "kept";
    const auto lower = chunkWithRoot("parameters", 2);
    p->setStateInformation(lower.getData(), static_cast<int>(lower.getSize()));
    EXPECT_EQ(p->dspSelection.load(), 2);
    EXPECT_NEAR(param(*p, knob1Position).getValue(), 0.125f, 1e-6f);
    EXPECT_TRUE(p->presetPath.toString().isEmpty()); // the chunk had no preset path

    p->presetPath = "kept";
    // A root with another name makes the whole chunk count as foreign: neither its card nor its
    // missing path is taken over.
    const auto other = chunkWithRoot("PROPERTIES", 4);
    p->setStateInformation(other.getData(), static_cast<int>(other.getSize()));
    EXPECT_EQ(p->dspSelection.load(), 2);
    EXPECT_EQ(p->presetPath.toString(), "kept");

    const char garbage[] = "VC2!\x05\x00\x00\x00<a/";
    // Seven bytes end inside the 8-byte header, so no XML can be read and the state stays as it
    // was.
    p->setStateInformation(garbage, 7);
    EXPECT_EQ(p->dspSelection.load(), 2);
}

TEST_F(Processor, ChunkWithoutCardSelectsNone)
{
    // With the attribute absent the card number reads as 0. The fixture starts on card 1, so the
    // change is visible.
    juce::XmlElement xml("Parameters");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    p->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(p->dspSelection.load(), 0);
}

TEST_F(Processor, FactoryPresetSelectsItsCard)
{
    // Presets are counted from 0 here; the menu's item IDs are one higher. Loading sets card,
    // values and identity together.
    p->presetManager->loadFactoryPreset(1);
    EXPECT_EQ(p->dspSelection.load(), 4);
    EXPECT_EQ(param(*p, knob1Position).getName(64), "PRE DLY");
    EXPECT_EQ(param(*p, switchPosition).getValue(), 1.0f);
    EXPECT_NEAR(param(*p, knob3Position).getValue(), 0.8536586165428162f, 1e-7f);
    // A factory preset is identified by a $FACTORY prefix and its name, not by a path on disk.
    EXPECT_EQ(p->presetPath.toString(), "$FACTORY/100 degrees.preset");

    // The trailing blank of "Speed Wheel " stays in its identity; the card is Death Flange.
    p->presetManager->loadFactoryPreset(14);
    EXPECT_EQ(p->presetPath.toString(), "$FACTORY/Speed Wheel .preset");
    EXPECT_EQ(p->dspSelection.load(), 3);
    EXPECT_TRUE(p->presetManager->isFactoryIdentity(p->presetPath.toString()));
}

TEST_F(Processor, PresetMenuHasTheFactoryAndTalentBanks)
{
    const auto& factory = p->presetManager->factoryPresets;
    ASSERT_EQ(factory.presetTexts.size(), 27);
    EXPECT_EQ(factory.getPresetName(14), "Speed Wheel ");

    juce::PopupMenu::MenuItemIterator top(factory.presetMenu);
    std::vector<juce::String> topNames;
    // A multiset keeps duplicates, so an ID used by two items counts 2 and is found below.
    std::multiset<int> ids;
    // A std::function, because the lambda calls itself for submenus; the iterator goes through one
    // level at a time.
    std::function<void(const juce::PopupMenu&)> collect = [&](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                collect(*item.subMenu);
            else
            {
                ids.insert(item.itemID);
                // IDs start at 1, since 0 means "nothing chosen" in a JUCE menu, and the preset's
                // index is the ID minus 1.
                EXPECT_EQ(item.text, factory.getPresetName(item.itemID - 1));
                EXPECT_TRUE(item.isEnabled);
                EXPECT_FALSE(item.isTicked);
            }
        }
    };
    collect(factory.presetMenu);
    for (int id = 1; id <= 27; ++id)
        EXPECT_EQ(ids.count(id), 1u) << id;
    // Together with the loop above this rules out extra items: each ID from 1 to 27 occurs once
    // and there is no other.
    EXPECT_EQ(ids.size(), 27u);

    std::vector<const juce::PopupMenu::Item*> items;
    // The pointers refer to items inside the menu and hold as long as it isn't changed.
    while (top.next())
        items.push_back(&top.getItem());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->text, "Default");
    EXPECT_EQ(items[0]->itemID, 1);
    EXPECT_EQ(items[1]->text, "Factory");
    EXPECT_EQ(items[2]->text, "Talents");
    ASSERT_NE(items[2]->subMenu, nullptr);

    // The banks hold 1 + 3 + 5 = 9 presets with the IDs 19 to 27. With Default as 1, the Factory
    // submenu is left with 2 to 18.
    const std::vector<std::pair<juce::String, std::vector<int>>> banks = {
        {"Marrowby", {19}}, {"Fennick", {20, 21, 22}}, {"Strossel", {23, 24, 25, 26, 27}}};
    juce::PopupMenu::MenuItemIterator talents(*items[2]->subMenu);
    for (const auto& [name, bankIds] : banks)
    {
        ASSERT_TRUE(talents.next());
        EXPECT_EQ(talents.getItem().text, name);
        ASSERT_NE(talents.getItem().subMenu, nullptr);
        std::vector<int> found;
        for (juce::PopupMenu::MenuItemIterator it(*talents.getItem().subMenu); it.next();)
            found.push_back(it.getItem().itemID);
        EXPECT_EQ(found, bankIds) << name;
    }
    // No further bank may follow; the loop alone would not notice one.
    EXPECT_FALSE(talents.next());
}

//==============================================================================
TEST_F(Processor, LatencyIsReportedOnlyWhenItChanges)
{
    HostListener host;
    p->addListener(&host);
    prepare(*p, 44100.0, 256);
    // The expected latencies all match 2 ms in whole samples: 88.2 becomes 88 at 44.1 kHz, and 48
    // and 96 kHz give 96 and 192.
    EXPECT_EQ(p->getLatencySamples(), 88);
    EXPECT_EQ(host.latency, 1);
    prepare(*p, 44100.0, 512);
    // Another block size at the same rate leaves the latency as it was, so the host isn't told
    // again.
    EXPECT_EQ(host.latency, 1);
    prepare(*p, 48000.0, 256);
    EXPECT_EQ(p->getLatencySamples(), 96);
    EXPECT_EQ(host.latency, 2);
    prepare(*p, 96000.0, 256);
    EXPECT_EQ(p->getLatencySamples(), 192);
    p->removeListener(&host);
}

TEST_F(Processor, HostBypassDelaysTheDrySignalByTheLatency)
{
    prepare(*p, 44100.0, 512);
    ASSERT_EQ(p->getLatencySamples(), 88);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> block(2, 512);
    block.clear();
    // A single sample of different height on each channel shows the delay and would also reveal
    // swapped or mixed channels.
    block.setSample(0, 0, 1.0f);
    block.setSample(1, 0, -0.5f);
    p->processBlockBypassed(block, midi);
    for (int i = 0; i < 512; ++i)
    {
        // Compared exactly: the bypassed signal is a whole-sample delay without gain or filtering.
        // The block is longer than 88 samples, so the impulse comes out within the same call.
        EXPECT_EQ(block.getSample(0, i), i == 88 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(block.getSample(1, i), i == 88 ? -0.5f : 0.0f) << i;
    }
}

TEST_F(Processor, SyncedRatesFollowTheHostTempo)
{
    prepare(*p, 44100.0, 512);
    TestPlayHead head;
    p->setPlayHead(&head);
    param(*p, switchPosition).setValueNotifyingHost(1.0f);
    auto& speedMap = p->effectRack.notches.controls();
    const char* speed = "/OrvaniNotches/Controls/Speed";

    // From wheel position to Hz at 120 bpm: 8 beats last 4 s and give 0.25, a sixteenth lasts
    // 0.125 s and gives 8, a quarter 0.5 s and gives 2.
    const std::pair<float, float> cases[] = {{0.0f, 0.25f}, {1.0f, 8.0f}, {7.0f / 13.0f, 2.0f}};
    for (const auto& [wheel, rate] : cases)
    {
        param(*p, wheelPosition).setValueNotifyingHost(wheel);
        p->updateDspParameters();
        // The tolerance is relative, as the rates span a factor of 32.
        EXPECT_NEAR(zone(speedMap, speed), rate, rate * 1e-5f) << wheel;
    }

    // Each of the editor's fourteen steps plays its own division (a beat lasts 0.5 s at 120 bpm).
    for (int k = 0; k <= 13; ++k)
    {
        param(*p, wheelPosition).setValueNotifyingHost(static_cast<float>(k) / 13.0f);
        p->updateDspParameters();
        const auto expected = static_cast<float>(1.0 / (p->divisionBeats[static_cast<size_t>(k)] * 0.5));
        EXPECT_NEAR(zone(speedMap, speed), expected, expected * 1e-5f) << k;
    }

    // Without a play head the wheel's own rate applies.
    p->setPlayHead(nullptr);
    param(*p, wheelPosition).setValueNotifyingHost(0.5f);
    p->updateDspParameters();
    const auto own = p->parameterRanges[wheelRow][1].convertFrom0to1(param(*p, wheelPosition).getValue());
    EXPECT_FLOAT_EQ(zone(speedMap, speed), own);
    EXPECT_NEAR(own, 0.051f, 0.0005f);

    // Death Flange follows the tempo too.
    p->setPlayHead(&head);
    // The switch keeps its position through the card change, so this card is synced without
    // setting it again.
    p->setDspSelection(3);
    param(*p, wheelPosition).setValueNotifyingHost(1.0f);
    p->updateDspParameters();
    EXPECT_NEAR(zone(p->effectRack.deathFlange.controls(), "GangRate"), 8.0f, 1e-4f);
    p->setPlayHead(nullptr);
}

TEST_F(Processor, ParameterPushConvertsWithTheCardsRanges)
{
    prepare(*p, 48000.0, 512);

    p->setDspSelection(3);
    // Needed because the selection alone would leave the positions of the previous card, which
    // mean other values in this card's ranges.
    p->resetParametersToDefaults(3);
    p->updateDspParameters();
    auto& flange = p->effectRack.deathFlange.controls();
    EXPECT_NEAR(zone(flange, "GangRate"), 1.0f, 1e-5f);
    EXPECT_NEAR(zone(flange, "OutputLevel"), -3.0f, 1e-4f);
    EXPECT_NEAR(zone(flange, "Mix"), 60.0f, 1e-4f);

    p->setDspSelection(4);
    auto& canyon = p->effectRack.canyon.controls();
    param(*p, wheelPosition).setValueNotifyingHost(1.0f);
    p->updateDspParameters();
    // One wheel drives both decay controls, the second staying 0.05 above the first: 0.9 and 0.95
    // at the top, 0.5 and 0.55 at the bottom.
    EXPECT_FLOAT_EQ(zone(canyon, "DecayOn"), 0.9f);
    EXPECT_FLOAT_EQ(zone(canyon, "DecayOff"), 0.95f);
    param(*p, wheelPosition).setValueNotifyingHost(0.0f);
    param(*p, knob2Position).setValueNotifyingHost(1.0f);
    p->updateDspParameters();
    EXPECT_FLOAT_EQ(zone(canyon, "DecayOn"), 0.5f);
    EXPECT_FLOAT_EQ(zone(canyon, "DecayOff"), 0.55f);
    EXPECT_NEAR(zone(canyon, "Min Delay"), 34.0f, 1e-4f); // FLOW 100 %

    p->setDspSelection(5);
    param(*p, knob1Position).setValueNotifyingHost(0.5f);
    p->updateDspParameters();
    auto& shifter = p->effectRack.shifter.controls();
    // One knob sets both sides with opposite signs: half of a range up to 50 gives 25 on the left
    // and -25 on the right.
    EXPECT_FLOAT_EQ(zone(shifter, "LShift"), 25.0f);
    EXPECT_FLOAT_EQ(zone(shifter, "RShift"), -25.0f);

    p->setDspSelection(2);
    param(*p, knob4Position).setValueNotifyingHost(1.0f);
    p->updateDspParameters();
    EXPECT_FLOAT_EQ(zone(p->effectRack.singularity.controls(), "Mix"), 6.0f);

    // No card: nothing is written anywhere.
    p->setDspSelection(0);
    // Moved so that a push into the shifter would show: its control would go from 25 to 0.
    param(*p, knob1Position).setValueNotifyingHost(0.0f);
    p->updateDspParameters();
    EXPECT_FLOAT_EQ(zone(shifter, "LShift"), 25.0f);
}

// Runs blocks of `block` samples through a processor and returns the output.
juce::AudioBuffer<float> run(PluginProcessor& p, const juce::AudioBuffer<float>& input, int block)
{
    // Works on a copy, so the same input can be given to a second processor.
    juce::AudioBuffer<float> out(input);
    juce::MidiBuffer midi;
    for (int start = 0; start < out.getNumSamples(); start += block)
    {
        // The last block takes what is left: 1000 samples in blocks of 64 are 15 full ones and one
        // of 40.
        const auto n = juce::jmin(block, out.getNumSamples() - start);
        // The view points into the output buffer without copying, so each block is processed in
        // place and the results line up.
        juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
        p.processBlock(view, midi);
    }
    return out;
}

TEST_F(Processor, NoCardLeavesOnlyTheLimiter)
{
    prepare(*p, 48000.0, 512);
    p->setDspSelection(0);
    const auto input = noise(2, 4096);
    const auto out = run(*p, input, 512);

    // The reference is a limiter of its own, prepared with the same rate, block size and channel
    // count and fed in the same blocks.
    LimiterModule<float> limiter;
    limiter.prepare({48000.0, 512, 2});
    juce::AudioBuffer<float> expected(input);
    for (int start = 0; start < 4096; start += 512)
    {
        auto block = juce::dsp::AudioBlock<float>(expected).getSubBlock(static_cast<size_t>(start), 512);
        limiter.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(out.getSample(c, i), expected.getSample(c, i)) << c << " " << i;
}

TEST_F(Processor, RestoredStateGivesIdenticalAudio)
{
    for (int card = 1; card <= 5; ++card)
    {
        SCOPED_TRACE(card);
        PluginProcessor first;
        prepare(first, 48000.0, 512);
        first.setDspSelection(card);
        param(first, knob1Position).setValueNotifyingHost(0.8f);
        param(first, wheelPosition).setValueNotifyingHost(0.3f);
        // With the switch on, but without a play head, the two synced cards run at their own rate,
        // the same on both instances.
        param(first, switchPosition).setValueNotifyingHost(1.0f);
        juce::MemoryBlock chunk;
        first.getStateInformation(chunk);

        PluginProcessor second;
        prepare(second, 48000.0, 512);
        second.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));

        // Clears both instances, so what is compared depends on the state and not on the different
        // ways each one reached it.
        first.reset();
        second.reset();
        const auto input = noise(2, 48000);
        const auto a = run(first, input, 512);
        const auto b = run(second, input, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;
    }
}

TEST_F(Processor, MonoInputEntersTheEffectsOnBothChannels)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add(juce::AudioChannelSet::mono());
    mono.outputBuses.add(juce::AudioChannelSet::stereo());
    // The layout is set before preparing, so that the processor is prepared for the channels it
    // will get.
    ASSERT_TRUE(p->setBusesLayout(mono));
    prepare(*p, 48000.0, 256);

    // The base alone clears the channel without input.
    juce::MidiBuffer midi;
    // The buffer has two channels although the input is mono, because the stereo output shares it.
    // The second one arrives filled with noise that must not be heard.
    auto block = noise(2, 256);
    p->QMProcessor::processBlock(block, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(block.getSample(1, i), 0.0f);

    p->setDspSelection(0); // the limiter treats both channels alike
    // Left and right differ, so equal outputs mean that the first channel was copied over the
    // second.
    auto input = noise(2, 2048, 9);
    const auto out = run(*p, input, 256);
    double energy = 0.0;
    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_EQ(out.getSample(0, i), out.getSample(1, i)) << i;
        energy += double(out.getSample(0, i)) * out.getSample(0, i);
    }
    // Silence would also pass the comparison above. Noise between -0.5 and 0.5 has an energy of
    // about 2048 / 12 = 170, far above this limit.
    EXPECT_GT(energy, 1.0);
}

TEST_F(Processor, BlocksLongerThanPreparedAreProcessedInChunks)
{
    PluginProcessor other;
    // Prepared for 64 samples only, so the block of 1000 is larger than anything the effects were
    // told to expect.
    prepare(*p, 48000.0, 64);
    prepare(other, 48000.0, 64);
    const auto input = noise(2, 1000);
    const auto once = run(*p, input, 1000);   // one host block of 1000
    const auto small = run(other, input, 64); // the same in blocks of the prepared size
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(once.getSample(c, i), small.getSample(c, i)) << c << " " << i;
}

TEST_F(Processor, SubnormalNumbersBecomeZeroInsideTheBlock)
{
    // 1e-39 is below the smallest normal float, about 1.2e-38. Volatile keeps the compiler from
    // working out the product below in advance.
    volatile float tiny = 1e-39f;
    // If this thread already turned such numbers into zero, the zeros at the end would say nothing
    // about the processor.
    ASSERT_NE(tiny * 0.5f, 0.0f) << "the test thread itself must keep subnormal numbers";

    prepare(*p, 48000.0, 512);
    p->setDspSelection(0);
    juce::AudioBuffer<float> block(2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            block.setSample(c, i, tiny);
    const auto out = run(*p, block, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(out.getSample(c, i), 0.0f) << c << " " << i;
}

// Playback starts clear the effects once per start, with the cards fading around the clear; the
// full clear of reset() (the look-ahead included) is not run there.
TEST(ProcessorTransport, StartingPlaybackRestartsTheEffectsOncePerStart)
{
    CountingProcessor p;
    prepare(p, 48000.0, 128);
    TestPlayHead head;
    p.setPlayHead(&head);
    // Preparing may reset as well, so the count is taken afterwards and compared at the end.
    const int resets = p.resets;
    juce::AudioBuffer<float> block(2, 128);
    juce::MidiBuffer midi;
    // Runs a number of silent blocks with the transport in one state. The block is cleared each
    // time because processing writes its output into it.
    auto play = [&](bool playing, int blocks)
    {
        head.playing = playing;
        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            p.processBlock(block, midi);
        }
    };
    play(false, 2);
    EXPECT_EQ(p.starts, 0);
    play(true, 3);
    // Three playing blocks count as one start: what matters is the change from stopped to playing.
    EXPECT_EQ(p.starts, 1);
    // A single stopped block is enough for the next playing one to count as a new start.
    play(false, 1);
    play(true, 2);
    EXPECT_EQ(p.starts, 2);
    EXPECT_EQ(p.resets, resets);
    p.setPlayHead(nullptr);
}

} // namespace
