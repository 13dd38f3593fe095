#pragma once

// The frame's processor base: buses, parameter state, settings, presets, update check, the host
// state chunk, a latency-compensated bypass, the transport-start reset and the status relay. A
// product derives from it, builds what its three own operations read, then calls initialise().

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>

class QMPresetManager;
class QMUpdateManager;

class QMProcessor : public juce::AudioProcessor, public juce::ActionBroadcaster, public juce::ActionListener
{
public:
    QMProcessor();
    ~QMProcessor() override;

    /** Builds the parameter state, settings, preset manager and update checker. Called once by
        the product's constructor, after everything its three own operations read exists. */
    void initialise();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** The product's parameters. */
    virtual juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() = 0;
    /** The product's factory presets, as complete preset file texts. */
    virtual juce::StringArray getFactoryPresets() = 0;
    /** The factory preset menu; item i + 1 loads factory preset i. */
    virtual juce::PopupMenu getPresetMenu();

    /** Status messages from the controls, passed on to the editor frame. */
    void actionListenerCallback(const juce::String& message) override;

    //==============================================================================
    juce::Value presetPath;
    juce::Value updateState;
    std::unique_ptr<juce::AudioProcessorValueTreeState> apvts;
    juce::ApplicationProperties settings;
    std::unique_ptr<QMPresetManager> presetManager;
    std::unique_ptr<QMUpdateManager> updateManager;

protected:
    /** Called by the product at the end of its processBlock, once the block holds the processed
        output. Around the host's bypass it cross-fades between the processed output and the dry
        signal delayed by the latency over a few milliseconds: from the processed output in a
        block begun with beginBypassedBlock, back to it in the first blocks after the bypass (after
        the base's own bypass only once the latency has passed, since the product's look-ahead
        still holds audio from before it). After a clear with the audio flowing (reset,
        prepareToPlay) the output rises from silence over a few milliseconds once the latency has
        passed, instead of stepping in. */
    void finishBlock(juce::AudioBuffer<float>& buffer) noexcept;

    /** For a product that keeps processing while the host bypasses it: keeps the host's block,
        delayed by the latency, as the block's bypassed output; the product then processes the
        block as usual and its finishBlock moves to that delayed dry signal. False when the block
        cannot be kept (before prepareToPlay, or longer or wider than prepared): the product then
        bypasses it with the base's processBlockBypassed. */
    bool beginBypassedBlock(juce::AudioBuffer<float>& buffer) noexcept;

    /** The start of the host's playback, found by processBlock on the audio thread. The base
        resets the processor; a product may clear less abruptly. */
    virtual void transportStarted();

    /** A copy of the parameter state carrying the current preset path, as the host stores it. */
    juce::ValueTree copyStateForHost();
    /** Writes a state copy as the host chunk ("VC2!", length, XML text, a zero byte). */
    static void writeStateChunk(const juce::ValueTree& state, juce::MemoryBlock& destData);

private:
    template <typename SampleType> void housekeeping(juce::AudioBuffer<SampleType>& buffer);
    template <typename SampleType, typename Delay>
    void delayBypassed(juce::AudioBuffer<SampleType>& buffer, Delay& delay) noexcept;

    template <typename SampleType, typename Delay>
    void feedBypassDelay(juce::AudioBuffer<SampleType>& buffer, Delay& delay,
                         juce::AudioBuffer<SampleType>* keep) noexcept;

    // The bypass delay lines are fed on every block, bypassed or not, so that engaging the bypass
    // continues the dry signal without a gap.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> bypassDelay;
    juce::dsp::DelayLine<double, juce::dsp::DelayLineInterpolationTypes::None> bypassDelayDouble;
    // Channels the delay lines were prepared with; none before the first prepareToPlay.
    int bypassChannels = 0;
    // Starts the rise from silence after a clear, when there was audio before it.
    void riseAfterClear() noexcept;

    // The delayed dry signal of the current block, for the cross-fades around a bypass.
    juce::AudioBuffer<float> delayedDry;
    bool dryKept = false; // the current block was begun with beginBypassedBlock
    int wetFrame = -1;    // the bypass cross-fade, 0 (dry) to releaseFade + 1 (processed);
                          // negative until the first block after a clear, which fades from nothing
    int holdFrames = 0;   // dry frames still to come before the release fade starts
    int releaseHold = 0;  // the latency, in frames
    int releaseFade = 0;  // frames of the cross-fade
    int riseFrame = -1;   // frames into the rise after a clear; negative when none runs
    bool audioFlowed = false;
    bool wasPlaying = false;
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMProcessor)
};
