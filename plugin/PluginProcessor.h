#pragma once

// The product's processor: the seven parameters that follow the inserted card, card selection,
// tempo sync, the parameter push into the selected effect and the audio path through the five
// effect modules and the output limiter.

#include "QMProcessor.h"

#include "ParameterTables.h"
#include "Parameters.h"
#include "rack/EffectRack.h"

#include <array>
#include <atomic>

class PluginProcessor : public QMProcessor,
                        public juce::AudioProcessorParameter::Listener,
                        public juce::ValueTree::Listener
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using QMProcessor::processBlock;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using QMProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    void reset() override;
    /** The device face inside the editor frame. */
    juce::AudioProcessorEditor* createEditor() override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() override;
    juce::StringArray getFactoryPresets() override;
    juce::PopupMenu getPresetMenu() override;

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;

    //==============================================================================
    /** Inserts card `index` (limited to 0 to 5; 0 is no card). Values are kept; the host is told
        that every device control changed its meaning. */
    void setDspSelection(int index);
    /** Loads a card's default values into the seven parameters. */
    void resetParametersToDefaults(int effect);
    /** Writes the current parameter values into the selected card's effect. */
    void updateDspParameters();

    //==============================================================================
    EffectRack effectRack;
    // Written on the message thread, read by the audio thread at each block.
    std::atomic<int> dspSelection{1};
    orvani::Card selectedCard() const noexcept
    {
        return orvani::cardFromNumber(dspSelection.load(std::memory_order_relaxed));
    }
    orvani::DivisionTable divisionBeats{};
    juce::AudioPlayHead::CurrentPositionInfo syncPosition;
    orvani::NameTable parameterNames;
    orvani::UnitTable parameterUnits;
    orvani::RangeTable parameterRanges;
    orvani::DefaultTable parameterDefaults;
    // Tells an open device face, on the message thread, that the selected card changed.
    juce::ChangeBroadcaster selectionChanged;

protected:
    void transportStarted() override;

private:
    // The parameter's normalised value, or the last finite one it had: a host can send NaN or
    // infinity.
    float lastFiniteValue(orvani::ParameterPosition position) noexcept;
    // A control's last finite value in the card's own units (its range of the tables).
    float valueInCardUnits(orvani::ControlRow row, int effect) noexcept;
    /** The wheel's rate, or the tempo-synced one while SWITCH is on and a play head exists. */
    float rateFor(int effect) noexcept;
    void announceParameterInfoChanged();

    // Tells the open editor of a card change on the message thread, also when the card was
    // selected on another one (a host may restore its state from any thread): broadcasts
    // selectionChanged to the device face, then repaints the whole editor.
    struct CardChangeToEditor : juce::AsyncUpdater
    {
        explicit CardChangeToEditor(PluginProcessor& p) : processor(p) {}
        ~CardChangeToEditor() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        PluginProcessor& processor;
    };
    // At once on the message thread, else on its next message.
    void tellEditorOfCardChange();
    // setDspSelection without telling the editor, under the state lock.
    void selectCardWithoutTellingEditor(int index);

    // The parameter state's atomic values, by list position, looked up once.
    std::array<std::atomic<float>*, 7> rawValues{};
    // The last finite value of each, kept by the parameter push (audio thread, or prepareToPlay).
    std::array<float, 7> finiteValues{};
    std::atomic<bool> prepared{false};
    CardChangeToEditor cardChangeToEditor{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
