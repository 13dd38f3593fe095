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
        output: on the first blocks after the host's bypass ends it holds the delayed dry signal
        until the latency has passed (the product's look-ahead still holds audio from before the
        bypass), then cross-fades to the processed output over a few milliseconds. */
    void finishBlock(juce::AudioBuffer<float>& buffer) noexcept;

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
    // The delayed dry signal of the current block, for the cross-fade after a bypass.
    juce::AudioBuffer<float> delayedDry;
    bool bypassedBefore = false;
    int releaseFrame = -1; // frames into the release after a bypass; negative when none runs
    int releaseHold = 0;   // the latency, in frames
    int releaseFade = 0;   // frames of the cross-fade
    bool wasPlaying = false;
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMProcessor)
};
