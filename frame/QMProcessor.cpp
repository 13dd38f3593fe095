/*
 * Runs the latency-matched bypass, the click-free fades and the host state of the audio processor.
 * Every block feeds a delay line set to the reported latency, so delayed input is ready when
 * bypass starts. For a float block the order is beginBypassedBlock if bypassed, processBlock, the
 * product's own processing, then finishBlock, which mixes the delayed and processed sound;
 * dryKept, wetFrame, holdFrames and riseFrame carry the progress between these calls. State save
 * and restore share the preset manager's lock, and initialise has to run before either, because it
 * creates the objects they use.
 */
#include "QMProcessor.h"

#include "QMPresetManager.h"
#include "QMSafeXml.h"
#include "QMSettings.h"
#include "QMUpdateManager.h"
#include "QMUserData.h"

#include <cstring>

namespace
{
constexpr int maximumBypassDelay = 96000; // 2 ms of latency up to 48 MHz
// At 48 kHz this gives 240 frames of fade.
constexpr double releaseFadeSeconds = 0.005;
const juce::Identifier presetPathId{"presetPath"};

// The chunk's XML as getXmlFromBinary reads it (magic number, length, the text up to that length or
// the first zero byte), but checked before JUCE's parser sees it: null when refused.
std::unique_ptr<juce::XmlElement> readStateChunk(const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    // The header takes 8 bytes, so a chunk of 8 bytes or fewer holds no text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != magicXmlNumber)
        return nullptr;
    // A stored length above the int range turns negative here and is refused by the next test.
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*>(data) + 8;
    // The smaller of the bytes present and the stored length bounds the read: a 100-byte chunk
    // that claims 500 bytes of text is read for 92.
    const auto available = static_cast<std::size_t>(juce::jmin(sizeInBytes - 8, length));
    const auto* end = static_cast<const char*>(std::memchr(text, 0, available));
    return orvani::parseSafeXml(text, end != nullptr ? static_cast<std::size_t>(end - text) : available);
}
} // namespace

QMProcessor::QMProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

QMProcessor::~QMProcessor()
{
    orvani::saveSettings(settings);
}

void QMProcessor::initialise()
{
    // The type name "Parameters" is also the root tag that the preset manager requires of a preset
    // file and that setStateInformation compares with the incoming chunk.
    apvts = std::make_unique<juce::AudioProcessorValueTreeState>(*this, nullptr, "Parameters",
                                                                 createParameterLayout());

    settings.setStorageParameters(orvani::settingsOptions(userDataFolder));

    auto setOnce = [this](const juce::Identifier& name, const juce::var& value)
    {
        if (apvts->state.getProperty(name) != value)
            apvts->state.setProperty(name, value, nullptr);
    };
    setOnce(presetNameId, juce::String());
    setOnce("companyName", "Quillmarch");
    // Preset files are written from this tree and accepted only with this exact pluginName, so
    // changing it here alone would make newly saved presets unreadable.
    setOnce("pluginName", "QMOrvani");
    setOnce("version", "1.0.1");

    presetManager = std::make_unique<QMPresetManager>(*apvts, presetPath, userDataFolder);
    // The menu reads the names from the factory list, so the texts go in first.
    presetManager->factoryPresets.setPresets(getFactoryPresets());
    // getPresetMenu reads through presetManager, so the pointer has to be assigned before this
    // call.
    presetManager->factoryPresets.presetMenu = getPresetMenu();

    updateManager = std::make_unique<QMUpdateManager>(settings);
    updateState.referTo(updateManager->getUpdateState());
    updateManager->checkForUpdates(orvani::updateDocumentUrl(settings));

    // The capacity is fixed here; prepareToPlay clamps the latency to the same limit before it
    // sets the delay.
    bypassDelay.setMaximumDelayInSamples(maximumBypassDelay);
    bypassDelayDouble.setMaximumDelayInSamples(maximumBypassDelay);

    // The manager's presetPath refers to this same value, so both start with the empty identity
    // that means no preset is loaded.
    presetPath = juce::String();
}

//==============================================================================
const juce::String QMProcessor::getName() const
{
    return "JucePlugin_Name";
}

void QMProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Zero block sizes or channel counts are raised to 1, so bypassChannels is at least 1 once
    // this has run.
    const juce::dsp::ProcessSpec spec{
        sampleRate, static_cast<juce::uint32>(juce::jmax(1, maximumExpectedSamplesPerBlock)),
        static_cast<juce::uint32>(juce::jmax(1, getTotalNumOutputChannels()))};
    bypassDelay.prepare(spec);
    bypassDelayDouble.prepare(spec);
    bypassChannels = static_cast<int>(spec.numChannels);

    // The latency is read only here, so it has to be set before this call; a later change reaches
    // the delay lines at the next prepare.
    const auto latency = juce::jlimit(0, maximumBypassDelay, getLatencySamples());
    bypassDelay.setDelay(static_cast<float>(latency));
    bypassDelayDouble.setDelay(static_cast<double>(latency));

    delayedDry.setSize(bypassChannels, static_cast<int>(spec.maximumBlockSize));
    delayedDry.clear();
    releaseHold = latency;
    releaseFade = juce::jmax(1, juce::roundToInt(sampleRate * releaseFadeSeconds));
    riseAfterClear();
}

// Resets the fade counters once the delay lines are empty. riseFrame 0 starts a fade-in and -1
// means none; wetFrame -1 lets the next finishBlock start fully dry or fully processed, without a
// crossfade against cleared audio.
void QMProcessor::riseAfterClear() noexcept
{
    // A first prepare has nothing before it to continue from.
    riseFrame = audioFlowed ? 0 : -1;
    wetFrame = -1;
    holdFrames = 0;
}

void QMProcessor::releaseResources() {}

template <typename SampleType> void QMProcessor::housekeeping(juce::AudioBuffer<SampleType>& buffer)
{
    if (auto* head = getPlayHead())
    {
        // The framework's own conversion to the older position record, which this base keeps.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
        head->getCurrentPosition(positionInfo);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    // Only the change from stopped to playing counts. The reset it causes comes before
    // processBlock feeds the line, so the new block is not wiped.
    if (positionInfo.isPlaying && !wasPlaying)
        transportStarted();
    wasPlaying = positionInfo.isPlaying;

    const juce::ScopedNoDenormals noDenormals;
    const auto inputs = getTotalNumInputChannels();
    const auto outputs = juce::jmin(getTotalNumOutputChannels(), buffer.getNumChannels());
    // With mono in and stereo out, channel 1 has no input and may hold leftover data, so it is
    // silenced.
    for (auto channel = inputs; channel < outputs; ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
}

template <typename SampleType, typename Delay>
void QMProcessor::feedBypassDelay(juce::AudioBuffer<SampleType>& buffer, Delay& delay,
                                  juce::AudioBuffer<SampleType>* keep) noexcept
{
    // Channels beyond the prepared count have no delay line and are left out.
    const auto channels = juce::jmin(buffer.getNumChannels(), bypassChannels);
    const auto kept = keep != nullptr ? juce::jmin(buffer.getNumSamples(), keep->getNumSamples()) : 0;
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);
        auto* out =
            keep != nullptr && channel < keep->getNumChannels() ? keep->getWritePointer(channel) : nullptr;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            delay.pushSample(channel, samples[i]);
            // The pop is needed even when its result is dropped: it advances the read position,
            // and without it the delay would drift away from the latency.
            const auto delayed = delay.popSample(channel);
            if (out != nullptr && i < kept)
                out[i] = delayed;
        }
    }
}

void QMProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    housekeeping(buffer);
    audioFlowed = true;
    // A bypassed block has fed the line already, with the host's own samples.
    if (!dryKept)
        feedBypassDelay(buffer, bypassDelay,
                        wetFrame >= 0 && wetFrame <= releaseFade ? &delayedDry : nullptr);
}

void QMProcessor::processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    housekeeping(buffer);
    audioFlowed = true;
    // The cast gives the template a type to deduce, which a bare nullptr would not. No delayed
    // copy is kept, as the fades work on float blocks only.
    feedBypassDelay(buffer, bypassDelayDouble, static_cast<juce::AudioBuffer<double>*>(nullptr));
}

namespace
{
// Raised cosine from 0 to 1 over steps: no corner where a fade starts or ends.
float raisedCosine(int step, int steps) noexcept
{
    // A quarter of the way gives about 0.15, half way 0.5.
    return 0.5f - 0.5f * std::cos(juce::MathConstants<float>::pi * static_cast<float>(step) /
                                  static_cast<float>(steps));
}
} // namespace

bool QMProcessor::beginBypassedBlock(juce::AudioBuffer<float>& buffer) noexcept
{
    // All limits are checked before the first push, so false means the line was not fed and
    // processBlock will feed it as usual.
    if (bypassChannels == 0 || buffer.getNumChannels() > delayedDry.getNumChannels() ||
        buffer.getNumSamples() > delayedDry.getNumSamples())
        return false;
    // The host's samples as they came, exactly as the base's own bypass delays them.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);
        auto* out = delayedDry.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            bypassDelay.pushSample(channel, samples[i]);
            out[i] = bypassDelay.popSample(channel);
        }
    }
    // Tells processBlock not to feed the line a second time and finishBlock to fade towards the
    // delayed input; finishBlock clears it again.
    dryKept = true;
    holdFrames = 0; // the product's look-ahead keeps running: nothing from before to wait out
    return true;
}

void QMProcessor::finishBlock(juce::AudioBuffer<float>& buffer) noexcept
{
    const bool bypassed = dryKept;
    dryKept = false;
    const auto frames = buffer.getNumSamples();
    // wetFrame runs from 0, all delayed input, to steps, all processed output. A fade of 240 gives
    // 241 steps, so 240 frames are mixed.
    const auto steps = releaseFade + 1;
    if (wetFrame < 0)
        wetFrame = bypassed ? 0 : steps;

    if (bypassed || wetFrame < steps)
    {
        const auto channels = juce::jmin(buffer.getNumChannels(), delayedDry.getNumChannels());
        // Frames beyond the prepared block size have no delayed copy: a release ends there.
        const auto kept = juce::jmin(frames, delayedDry.getNumSamples());
        for (int i = 0; i < frames; ++i)
        {
            // wetFrame moves one step per frame in either direction, so a bypass toggled in
            // mid-fade turns round from the current mix without a jump.
            if (bypassed)
                wetFrame = juce::jmax(0, wetFrame - 1);
            else if (i >= kept)
                wetFrame = steps;
            else if (holdFrames > 0)
                --holdFrames;
            else
                ++wetFrame;
            if (wetFrame >= steps)
                break; // the processed output as it is
            const auto w = raisedCosine(wetFrame, steps);
            for (int channel = 0; channel < channels; ++channel)
            {
                auto* out = buffer.getWritePointer(channel);
                const auto dry = delayedDry.getSample(channel, i);
                // At 0 the delayed sample is copied rather than mixed, so bypass is exact and an
                // infinite or NaN processed sample cannot get through a zero weight.
                out[i] = wetFrame == 0 ? dry : w * out[i] + (1.0f - w) * dry;
            }
        }
    }

    if (riseFrame >= 0)
    {
        // After a clear the look-ahead gives silence for the latency; the sound rises from there.
        const auto end = releaseHold + releaseFade;
        // riseFrame carries over between blocks. With a latency of 96 and a fade of 240, frames 0
        // to 95 are muted, frame 96 gets step 1 of 241 and frame 335 step 240; after that the gain
        // stays at 1.
        for (int i = 0; i < frames && riseFrame < end; ++i, ++riseFrame)
        {
            const auto g = riseFrame < releaseHold ? 0.0f : raisedCosine(riseFrame - releaseHold + 1, steps);
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.getWritePointer(channel)[i] *= g;
        }
        if (riseFrame >= end)
            riseFrame = -1;
    }
}

template <typename SampleType, typename Delay>
void QMProcessor::delayBypassed(juce::AudioBuffer<SampleType>& buffer, Delay& delay) noexcept
{
    const auto channels = juce::jmin(buffer.getNumChannels(), bypassChannels);
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            delay.pushSample(channel, samples[i]);
            samples[i] = delay.popSample(channel);
        }
    }
}

void QMProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The input is delayed in place, so the sound keeps the timing of the reported latency while
    // the product is not running.
    delayBypassed(buffer, bypassDelay);
    audioFlowed = true;
    // The product did not run: its look-ahead still holds audio from before the bypass.
    wetFrame = 0;
    // Once processing resumes, the delayed input plays alone for the latency before the crossfade
    // starts: with 96 and 240, frames 1 to 96 are held, 97 to 336 mixed, and the processed output
    // stands alone from 337.
    holdFrames = releaseHold;
    riseFrame = -1;
}

void QMProcessor::processBlockBypassed(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    delayBypassed(buffer, bypassDelayDouble);
}

double QMProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool QMProcessor::acceptsMidi() const
{
    return false;
}
bool QMProcessor::producesMidi() const
{
    return false;
}

void QMProcessor::reset()
{
    bypassDelay.reset();
    bypassDelayDouble.reset();
    // The counters restart together with the lines; a fade left running would mix in the silence
    // of an emptied line.
    riseAfterClear();
}

void QMProcessor::transportStarted()
{
    reset();
}

juce::AudioProcessorEditor* QMProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

bool QMProcessor::hasEditor() const
{
    return true;
}
int QMProcessor::getNumPrograms()
{
    return 1;
}
int QMProcessor::getCurrentProgram()
{
    return 0;
}
void QMProcessor::setCurrentProgram(int) {}
const juce::String QMProcessor::getProgramName(int)
{
    return {};
}
void QMProcessor::changeProgramName(int, const juce::String&) {}

//==============================================================================
juce::ValueTree QMProcessor::copyStateForHost()
{
    const juce::ScopedLock lock(presetManager->stateLock);
    auto state = apvts->copyState();
    // The identity goes only into this copy, so preset files written from the live state do not
    // carry it.
    state.setProperty(presetPathId, presetPath.getValue(), nullptr);
    return state;
}

void QMProcessor::writeStateChunk(const juce::ValueTree& state, juce::MemoryBlock& destData)
{
    // Emptied first, so if no XML can be made the host gets an empty block and no stale data.
    destData.reset();
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void QMProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    writeStateChunk(copyStateForHost(), destData);
}

void QMProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = readStateChunk(data, sizeInBytes);
    // A host may restore on its own thread while the user loads a preset on the message thread.
    const juce::ScopedLock lock(presetManager->stateLock);
    // A refused chunk returns before anything is assigned, so the parameters and the preset
    // identity stay as they were.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(apvts->state.getType().toString()))
        return;

    // A chunk without this attribute yields an empty string, which stands for no loaded preset.
    presetPath = xml->getStringAttribute(presetPathId);

    auto tree = juce::ValueTree::fromXml(*xml);
    tree.removeProperty(presetPathId, nullptr);
    // Runs before the replacement, so a "nan" value never reaches a parameter. The bypass value
    // comes from the chunk here, whereas a preset load keeps the current one.
    presetManager->replaceNonFiniteValues(tree);
    apvts->replaceState(tree);
}

bool QMProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    // Mono output needs mono input; stereo output takes either, and housekeeping silences the
    // second channel when the input is mono.
    if (out == mono)
        return in == mono;
    return out == stereo && (in == mono || in == stereo);
}

juce::PopupMenu QMProcessor::getPresetMenu()
{
    juce::PopupMenu factory;
    const auto count = getFactoryPresets().size();
    // IDs start at 1 because a popup menu returns 0 when dismissed. With 12 factory presets they
    // take 1 to 12, and the user presets follow from 13.
    for (int i = 0; i < count; ++i)
        factory.addItem(i + 1, presetManager->factoryPresets.getPresetName(i), true, false);

    juce::PopupMenu menu;
    menu.addSubMenu("Factory", factory);
    return menu;
}

void QMProcessor::actionListenerCallback(const juce::String& message)
{
    // Passes a received message on to this object's own listeners unchanged.
    sendActionMessage(message);
}
