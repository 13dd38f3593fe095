#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

// The six device controls (SWITCH, WHEEL, KNOB1 to KNOB4) change their name, unit, range, default
// and text with the inserted card. Hosts always see a 0 to 1 value; the per-card tables copied
// in at construction give it its meaning. `effect` and `syncOn` are written by the processor on
// the message thread and read by host threads without a lock, hence relaxed atomics.

/** The function switch: "ON"/"OFF", named after the card's function. */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    SwitchParameter(const juce::ParameterID& parameterID, const juce::StringArray& switchNames,
                    const juce::Array<bool>& switchDefaults, int effectIndex);

    std::atomic<int> effect;
    const juce::StringArray names;
    const juce::Array<bool> defaults;

    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::StringArray getAllValueStrings() const override;
};

/** The wheel: a continuous control, or one of fourteen tempo divisions while synced. */
class WheelParameter : public juce::AudioParameterFloat
{
public:
    WheelParameter(const juce::ParameterID& parameterID, const juce::StringArray& wheelNames,
                   const juce::Array<juce::NormalisableRange<float>>& wheelRanges,
                   const juce::Array<float>& wheelDefaults, const juce::StringArray& wheelUnits,
                   int effectIndex);

    std::atomic<int> effect;
    std::atomic<bool> syncOn{false};
    const juce::StringArray names;
    const juce::StringArray units;
    const juce::Array<juce::NormalisableRange<float>> ranges;
    const juce::Array<float> defaults;
    const juce::NormalisableRange<float> syncRange{0.0f, 13.0f, 0.0f, 1.0f};
    const juce::StringArray divisions;

    /** Only Notches and Death Flange follow the tempo. */
    bool isSynced() const noexcept;

    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::StringArray getAllValueStrings() const override;
};

/** A knob: continuous, shown in the card's units. */
class KnobParameter : public juce::AudioParameterFloat
{
public:
    KnobParameter(const juce::ParameterID& parameterID, const juce::StringArray& knobNames,
                  const juce::Array<juce::NormalisableRange<float>>& knobRanges,
                  const juce::Array<float>& knobDefaults, const juce::StringArray& knobUnits,
                  int effectIndex);

    std::atomic<int> effect;
    const juce::StringArray names;
    const juce::StringArray units;
    const juce::Array<juce::NormalisableRange<float>> ranges;
    const juce::Array<float> defaults;

    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::StringArray getAllValueStrings() const override;
};

namespace orvani
{
/** The card's real-world value of a normalised one, as text with the decimals its interval
    allows (whole numbers for an interval of 1). */
juce::String numberText(const juce::NormalisableRange<float>& range, float normalisedValue);

/** The fourteen tempo division names, longest first. */
juce::StringArray divisionNames();

/** The division (0 to 13) a synced wheel value selects. A step k/13 reaches the parameter snapped
    to its 1e-7 grid, which can lie just below k/13; the small allowance keeps it on division k. */
int divisionIndex(float normalisedValue) noexcept;

/** Where a synced wheel returns on a double-click: the division that 0.5 shows, on the grid. */
inline constexpr float syncedWheelDefault = 6.0f / 13.0f;
} // namespace orvani
