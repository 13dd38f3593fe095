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

    /** Whether a normalised value means on: the same reading that gives the stored value (the
        nearest of 0 and 1), which is what the sound follows. */
    bool isOn(float normalisedValue) const noexcept;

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

/** What the wheel and the knobs share: a continuous control named, shown and defaulted by the
    inserted card's column of the tables. */
class EffectFollowingParameter : public juce::AudioParameterFloat
{
public:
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
    /** The value in the card's units, with the decimals of the card's interval. */
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::StringArray getAllValueStrings() const override;

protected:
    EffectFollowingParameter(const juce::ParameterID& parameterID, const juce::StringArray& cardNames,
                             const juce::Array<juce::NormalisableRange<float>>& cardRanges,
                             const juce::Array<float>& cardDefaults, const juce::StringArray& cardUnits,
                             int effectIndex);
};

/** The wheel: a continuous control, or one of fourteen tempo divisions while synced. */
class WheelParameter : public EffectFollowingParameter
{
public:
    WheelParameter(const juce::ParameterID& parameterID, const juce::StringArray& wheelNames,
                   const juce::Array<juce::NormalisableRange<float>>& wheelRanges,
                   const juce::Array<float>& wheelDefaults, const juce::StringArray& wheelUnits,
                   int effectIndex);

    std::atomic<bool> syncOn{false};
    const juce::NormalisableRange<float> syncRange{0.0f, 13.0f, 0.0f, 1.0f};
    const juce::StringArray divisions;

    /** Only Notches and Death Flange follow the tempo. */
    bool isSynced() const noexcept;

    float getDefaultValue() const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    juce::StringArray getAllValueStrings() const override;
};

/** A knob: continuous, shown in the card's units. */
class KnobParameter : public EffectFollowingParameter
{
public:
    KnobParameter(const juce::ParameterID& parameterID, const juce::StringArray& knobNames,
                  const juce::Array<juce::NormalisableRange<float>>& knobRanges,
                  const juce::Array<float>& knobDefaults, const juce::StringArray& knobUnits, int effectIndex,
                  const juce::Array<float>& knobTextScales = {});

    /** Per card, what one unit of the value is in the unit shown; a missing entry means 1. */
    const juce::Array<float> textScales;

    juce::String getText(float normalisedValue, int maximumStringLength) const override;
};

namespace orvani
{
/** The card's real-world value of a normalised one, times `scale` (the shown unit per unit of
    the value), as text with the decimals its scaled interval allows (whole numbers for 1). */
juce::String numberText(const juce::NormalisableRange<float>& range, float normalisedValue,
                        float scale = 1.0f);

/** The fourteen tempo division names, longest first. */
juce::StringArray divisionNames();

/** The division a wheel value stands for, 0 to 13: the whole part of 13 v, v limited to 0 to 1.
    A host's value for step k is k / 13 snapped to the parameter's 1e-7 grid, which can lie just
    under k / 13; the small allowance lands it on k. */
int divisionIndex(float normalisedValue) noexcept;

/** Where a synced wheel returns on a double-click: the division that 0.5 shows, on the grid. */
inline constexpr float syncedWheelDefault = 6.0f / 13.0f;
} // namespace orvani
