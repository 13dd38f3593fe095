#include "PluginProcessor.h"

#include "FactoryPresets.h"
#include "PluginEditor.h"
#include "QMAudioProcessorEditor.h"
#include "QMPresetManager.h"
#include "rack/RackChain.h"

#include <cmath>

namespace
{
using namespace orvani;

const juce::Identifier dspSelectionId{"dspSelection"};

// Control labels, built once: the parameter push runs on the audio thread.
const juce::String pulseSpeedLabel{"PulseSpeed"}, depthLabel{"Depth"}, singularityLabel{"Singularity"},
    detuneLabel{"Detune"}, mixLabel{"Mix"}, wetLabel{"Wet"}, bypassLabel{"Bypass"}, gangRateLabel{"GangRate"},
    gangDepthLabel{"GangDepth"}, decayLabel{"Decay"}, outputLevelLabel{"OutputLevel"},
    preDelayLabel{"PreDelay"}, toggleLabel{"Toggle"}, haasLabel{"Haas"}, leftDelayLabel{"LDelay"},
    rightDelayLabel{"RDelay"}, decayOnLabel{"DecayOn"}, decayOffLabel{"DecayOff"}, minDelayLabel{"Min Delay"},
    leftShiftLabel{"LShift"}, rightShiftLabel{"RShift"};
} // namespace

PluginProcessor::PluginProcessor()
{
    divisionBeats = makeDivisionBeats();
    parameterNames = makeParameterNames();
    parameterUnits = makeParameterUnits();
    parameterRanges = makeParameterRanges();
    parameterDefaults = makeParameterDefaults(parameterRanges);

    initialise();

    for (int position = 0; position < static_cast<int>(rawValues.size()); ++position)
        rawValues[static_cast<size_t>(position)] = apvts->getRawParameterValue(parameterIds()[position]);

    getParameters()[switchPosition]->addListener(this);
    apvts->state.addListener(this);

    setDspSelection(1);
    resetParametersToDefaults(1);
    for (size_t position = 0; position < rawValues.size(); ++position)
        finiteValues[position] = rawValues[position]->load(std::memory_order_relaxed);
}

PluginProcessor::~PluginProcessor()
{
    getParameters()[switchPosition]->removeListener(this);
    apvts->state.removeListener(this);
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return "QM Orvani";
}
double PluginProcessor::getTailLengthSeconds() const
{
    return 20.0;
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo() &&
           (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    return makeParameterLayout(parameterNames, parameterUnits, parameterRanges, parameterDefaults,
                               dspSelection.load(std::memory_order_relaxed));
}

juce::StringArray PluginProcessor::getFactoryPresets()
{
    return factoryPresetTexts();
}

juce::PopupMenu PluginProcessor::getPresetMenu()
{
    const auto& factory = presetManager->factoryPresets;
    auto addPresets = [&factory](juce::PopupMenu& menu, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            menu.addItem(i + 1, factory.getPresetName(i), true, false);
    };

    juce::PopupMenu menu;
    addPresets(menu, 0, 0);

    juce::PopupMenu factoryMenu;
    addPresets(factoryMenu, 1, 17);
    menu.addSubMenu("Factory", factoryMenu);

    juce::PopupMenu marrowby, fennick, strossel;
    addPresets(marrowby, 18, 18);
    addPresets(fennick, 19, 21);
    addPresets(strossel, 22, 26);
    juce::PopupMenu talents;
    talents.addSubMenu("Marrowby", marrowby);
    talents.addSubMenu("Fennick", fennick);
    talents.addSubMenu("Strossel", strossel);
    menu.addSubMenu("Talents", talents);
    return menu;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    PluginEditor::decodePicturesAhead();
    // The frame takes the face at once; the host owns the frame.
    return new QMAudioProcessorEditor(*this, *new PluginEditor(*this));
}

//==============================================================================
void PluginProcessor::announceParameterInfoChanged()
{
    updateHostDisplay(juce::AudioProcessor::ChangeDetails().withParameterInfoChanged(true));
}

void PluginProcessor::setDspSelection(int index)
{
    selectCardWithoutTellingEditor(index);
    // Outside the state lock: the editor's refresh takes JUCE's editor lock, which a host holds
    // while the editor is being built, and the editor's preset label takes the state lock then.
    tellEditorOfCardChange();
}

void PluginProcessor::selectCardWithoutTellingEditor(int index)
{
    // The card is a property of the state tree, which a host restore may be replacing.
    const juce::ScopedLock lock(presetManager->stateLock);
    const auto n = juce::jlimit(cardNumber(Card::none), cardNumber(Card::microPitchShift), index);
    dspSelection.store(n, std::memory_order_relaxed);
    apvts->state.setProperty(dspSelectionId, n, nullptr); // listeners hear only a change
    effectRack.activeEffect.store(n, std::memory_order_relaxed);

    const auto& params = getParameters();
    if (auto* sw = dynamic_cast<SwitchParameter*>(params[switchPosition]))
    {
        sw->effect.store(n, std::memory_order_relaxed);
        announceParameterInfoChanged();
    }
    if (auto* wheel = dynamic_cast<WheelParameter*>(params[wheelPosition]))
    {
        wheel->effect.store(n, std::memory_order_relaxed);
        announceParameterInfoChanged();
    }
    for (int position = knob1Position; position <= knob4Position; ++position)
        if (auto* knob = dynamic_cast<KnobParameter*>(params[position]))
        {
            knob->effect.store(n, std::memory_order_relaxed);
            announceParameterInfoChanged();
        }
}

void PluginProcessor::tellEditorOfCardChange()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        cardChangeToEditor.handleAsyncUpdate();
    else
        cardChangeToEditor.triggerAsyncUpdate();
}

void PluginProcessor::CardChangeToEditor::handleAsyncUpdate()
{
    processor.selectionChanged.sendSynchronousChangeMessage();
    if (auto* editor = processor.getActiveEditor())
        editor->repaint();
}

void PluginProcessor::resetParametersToDefaults(int effect)
{
    const auto& params = getParameters();
    params[bypassPosition]->setValueNotifyingHost(0.0f);
    params[switchPosition]->setValueNotifyingHost(parameterDefaults.switchOn[effect] ? 1.0f : 0.0f);
    params[wheelPosition]->setValueNotifyingHost(parameterDefaults.values[wheelRow][effect]);
    for (auto row : {knob1Row, knob2Row, knob3Row, knob4Row})
        params[knob1Position + row - knob1Row]->setValueNotifyingHost(parameterDefaults.values[row][effect]);
}

void PluginProcessor::parameterValueChanged(int parameterIndex, float newValue)
{
    if (parameterIndex != switchPosition)
        return;
    auto* sw = dynamic_cast<SwitchParameter*>(getParameters()[switchPosition]);
    if (auto* wheel = dynamic_cast<WheelParameter*>(getParameters()[wheelPosition]))
    {
        // On as the stored value and the sound take it, not any value above 0.
        wheel->syncOn.store(sw != nullptr ? sw->isOn(newValue) : newValue != 0.0f, std::memory_order_relaxed);
        announceParameterInfoChanged();
    }
}

void PluginProcessor::parameterGestureChanged(int, bool) {}

void PluginProcessor::valueTreeRedirected(juce::ValueTree& tree)
{
    // A state replaced under the state lock (a preset load, a host restore): the editor hears of
    // the card once that lock is released.
    selectCardWithoutTellingEditor(tree.getProperty(dspSelectionId, 0));
    cardChangeToEditor.triggerAsyncUpdate();
}

//==============================================================================
void PluginProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock(presetManager->stateLock);
    auto state = copyStateForHost();
    state.setProperty(dspSelectionId, dspSelection.load(std::memory_order_relaxed), nullptr);
    writeStateChunk(state, destData);
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    {
        // Held across both steps, so a preset load cannot slip in between.
        const juce::ScopedLock lock(presetManager->stateLock);
        QMProcessor::setStateInformation(data, sizeInBytes);
        // Also when the chunk was refused: the current card is applied again.
        selectCardWithoutTellingEditor(apvts->state.getProperty(dspSelectionId, 0));
    }
    tellEditorOfCardChange();
}

//==============================================================================
float PluginProcessor::lastFiniteValue(ParameterPosition position) noexcept
{
    // A non-finite control would stay in a graph's state for good, and some graphs turn controls
    // into whole numbers.
    const auto index = static_cast<size_t>(position);
    const auto value = rawValues[index]->load(std::memory_order_relaxed);
    if (std::isfinite(value))
        finiteValues[index] = value;
    return finiteValues[index];
}

float PluginProcessor::valueInCardUnits(ControlRow row, int effect) noexcept
{
    return parameterRanges[row].getReference(effect).convertFrom0to1(
        lastFiniteValue(static_cast<ParameterPosition>(wheelPosition + row - wheelRow)));
}

float PluginProcessor::rateFor(int effect) noexcept
{
    auto* head = getPlayHead();
    if (lastFiniteValue(switchPosition) == 0.0f || head == nullptr)
        return valueInCardUnits(wheelRow, effect);

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    head->getCurrentPosition(syncPosition);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    const auto tempo = syncPosition.bpm;
    const auto fs = getSampleRate();
    // Without a rate or a finite tempo there is no period; the wheel's own rate stays meaningful.
    if (!(tempo > 0.0) || !std::isfinite(tempo) || !(fs > 0.0))
        return valueInCardUnits(wheelRow, effect);

    const auto beats = divisionBeats[static_cast<size_t>(divisionIndex(lastFiniteValue(wheelPosition)))];
    const auto period = static_cast<float>(beats * fs * 60.0 / tempo);
    return static_cast<float>(1.0 / (period / fs));
}

void PluginProcessor::updateDspParameters()
{
    const auto e = dspSelection.load(std::memory_order_relaxed);
    switch (cardFromNumber(e))
    {
    case Card::notches:
    {
        auto& notches = effectRack.notches;
        notches.setSpeed(rateFor(e));
        notches.setFeedback(valueInCardUnits(knob1Row, e));
        notches.setQ(valueInCardUnits(knob2Row, e));
        notches.setLeftGain(valueInCardUnits(knob3Row, e));
        notches.setMix(valueInCardUnits(knob4Row, e));
        notches.setBypass(lastFiniteValue(bypassPosition));
        break;
    }
    case Card::singularity:
        effectRack.setSingularityParameter(pulseSpeedLabel, valueInCardUnits(wheelRow, e));
        effectRack.setSingularityParameter(depthLabel, valueInCardUnits(knob1Row, e));
        effectRack.setSingularityParameter(singularityLabel, valueInCardUnits(knob2Row, e));
        effectRack.setSingularityParameter(detuneLabel, valueInCardUnits(knob3Row, e));
        effectRack.setSingularityParameter(mixLabel, valueInCardUnits(knob4Row, e));
        effectRack.setSingularityParameter(wetLabel, lastFiniteValue(switchPosition));
        effectRack.setSingularityParameter(bypassLabel, lastFiniteValue(bypassPosition));
        break;
    case Card::deathFlange:
        effectRack.setFlangeParameter(gangRateLabel, rateFor(e));
        effectRack.setFlangeParameter(gangDepthLabel, valueInCardUnits(knob1Row, e));
        effectRack.setFlangeParameter(decayLabel, valueInCardUnits(knob2Row, e));
        effectRack.setFlangeParameter(outputLevelLabel, valueInCardUnits(knob3Row, e));
        effectRack.setFlangeParameter(mixLabel, valueInCardUnits(knob4Row, e));
        effectRack.setFlangeParameter(bypassLabel, lastFiniteValue(bypassPosition));
        break;
    case Card::canyon:
    {
        // The decays and the flow go straight into the module's registry, the rest through the
        // rack; both reach the same graph.
        auto& canyon = effectRack.canyon;
        const auto decayOn = 0.5f + valueInCardUnits(wheelRow, e) * ((0.9f - 0.5f) / 100.0f);
        canyon.setParameter(decayOnLabel, decayOn);
        canyon.setParameter(decayOffLabel, decayOn + 0.05f);
        effectRack.setCanyonParameter(preDelayLabel, valueInCardUnits(knob1Row, e));
        canyon.setParameter(minDelayLabel,
                            canyon.flowRange.convertFrom0to1(valueInCardUnits(knob2Row, e) * 0.01f));
        effectRack.setCanyonParameter(outputLevelLabel, valueInCardUnits(knob3Row, e));
        effectRack.setCanyonParameter(mixLabel, valueInCardUnits(knob4Row, e));
        effectRack.setCanyonParameter(toggleLabel, lastFiniteValue(switchPosition));
        effectRack.setCanyonParameter(bypassLabel, lastFiniteValue(bypassPosition));
        break;
    }
    case Card::microPitchShift:
    {
        auto& shifter = effectRack.shifter;
        const auto shift = valueInCardUnits(knob1Row, e);
        effectRack.setShifterParameter(mixLabel, valueInCardUnits(wheelRow, e));
        shifter.setParameter(leftShiftLabel, shift);
        shifter.setParameter(rightShiftLabel, -shift);
        effectRack.setShifterParameter(haasLabel, valueInCardUnits(knob2Row, e));
        effectRack.setShifterParameter(leftDelayLabel, valueInCardUnits(knob3Row, e));
        effectRack.setShifterParameter(rightDelayLabel, valueInCardUnits(knob4Row, e));
        shifter.setCrossTalk(lastFiniteValue(switchPosition));
        effectRack.setShifterParameter(bypassLabel, lastFiniteValue(bypassPosition));
        break;
    }
    case Card::none:
        break;
    }
}

//==============================================================================
void PluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    updateDspParameters();

    const auto maximumBlock = juce::jmax(1, maximumExpectedSamplesPerBlock);
    orvani::prepareRack(effectRack, sampleRate, maximumBlock, getTotalNumInputChannels(),
                        getTotalNumOutputChannels());
    // A new stream starts from silence, whatever the last one left in the effects.
    orvani::clearRack(effectRack);
    prepared = true;

    // The limiter's 2 ms look-ahead, at the whole-number rate its graph runs at.
    const auto latency = orvani::rackLatency(effectRack);
    if (latency != getLatencySamples())
        setLatencySamples(latency);

    QMProcessor::prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Flush-to-zero over the whole block, effects included: decaying tails must not turn into
    // subnormal numbers.
    const juce::ScopedNoDenormals noDenormals;

    // One NaN or infinite sample would stay in the effects' memories for good, and one huge finite
    // one holds the limiter down for seconds: such samples enter as silence.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!(std::abs(samples[i]) <= 1.0e6f)) // also true for NaN
                samples[i] = 0.0f;
    }

    QMProcessor::processBlock(buffer, midi);

    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom(1, 0, buffer, 0, 0, buffer.getNumSamples());

    updateDspParameters();

    // The modules work on two channels and at most the prepared block length.
    if (prepared && buffer.getNumChannels() >= 2)
    {
        const juce::dsp::AudioBlock<float> whole(buffer.getArrayOfWritePointers(), 2,
                                                 static_cast<size_t>(buffer.getNumSamples()));
        const auto chunkLength = static_cast<size_t>(effectRack.blockSize);
        for (size_t start = 0; start < whole.getNumSamples(); start += chunkLength)
            orvani::processRack(
                effectRack, whole.getSubBlock(start, juce::jmin(chunkLength, whole.getNumSamples() - start)));
    }

    // Back from the host's bypass: from the delayed dry signal to the processed one.
    finishBlock(buffer);
}

void PluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The effects run on while the host bypasses them, so that its release finds them where they
    // would have been; what leaves is the dry signal delayed by the latency, reached through a
    // short cross-fade from the processed sound.
    if (prepared && beginBypassedBlock(buffer))
        PluginProcessor::processBlock(buffer, midi);
    else
        QMProcessor::processBlockBypassed(buffer, midi);
}

void PluginProcessor::transportStarted()
{
    // Playback starts with cleared effect memories, but the audio may be flowing already: the
    // cards fade around their clear, and the look-ahead and the bypass line keep what they hold,
    // which is the current audio.
    if (prepared)
        orvani::restartRack(effectRack);
}

void PluginProcessor::reset()
{
    // Every memory, the Canyon's tail and the limiter's followers included, so that a reset
    // always brings the effects back to silence.
    if (prepared)
        orvani::clearRack(effectRack);
    QMProcessor::reset();
}

//==============================================================================
// The plug-in's entry point for the host wrappers; the caller owns the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
