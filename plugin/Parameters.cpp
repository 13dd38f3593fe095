#include "Parameters.h"

#include "ParameterTables.h"

#include <cmath>
#include <limits>

// Table lookups use juce::Array/StringArray's operator[], which gives a default-constructed
// element outside the table: an empty text, false, 0, or the 0 to 1 range with no interval and
// no skew. That is exactly what an unknown card should show.

namespace
{
constexpr int continuousSteps = std::numeric_limits<int>::max();
const juce::NormalisableRange<float> hostRange{0.0f, 1.0f, 1e-7f, 1.0f};
} // namespace

namespace orvani
{
juce::String numberText(const juce::NormalisableRange<float>& range, float normalisedValue, float scale)
{
    const auto x = range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalisedValue)) * scale;

    // Decimals follow the interval; the float interval is slightly off its decimal value (0.01f
    // is below 0.01), which the ceiling turns into 101 and so still two decimals.
    auto q = 1.0 / (static_cast<double>(range.interval) * static_cast<double>(scale));
    bool wholeNumber = false;
    int decimals = 1;
    if (std::isfinite(q))
    {
        q = std::ceil(q);
        const auto n = static_cast<int>(std::log10(q));
        decimals = juce::jlimit(1, 3, n);
        wholeNumber = n == 0;
    }

    auto text = juce::String(static_cast<double>(x), decimals);
    if (wholeNumber)
        text = text.dropLastCharacters(2);
    return text;
}

juce::StringArray divisionNames()
{
    return {"Double", "Whole",    "1/2 Dot.",  "1/2 Trip.", "1/2",       "1/4 Dot.",   "1/4 Trip.",
            "1/4",    "1/8 Dot.", "1/8 Trip.", "1/8",       "1/16 Dot.", "1/16 Trip.", "1/16"};
}

int divisionIndex(float normalisedValue) noexcept
{
    // A NaN from a host reads as the first division rather than reaching the conversion.
    const auto v = std::isfinite(normalisedValue) ? juce::jlimit(0.0f, 1.0f, normalisedValue) : 0.0f;
    return juce::jmin(numDivisions - 1, static_cast<int>(13.0f * v + 1e-4f));
}
} // namespace orvani

//==============================================================================
SwitchParameter::SwitchParameter(const juce::ParameterID& parameterID, const juce::StringArray& switchNames,
                                 const juce::Array<bool>& switchDefaults, int effectIndex)
    : juce::AudioParameterBool(parameterID, "Parameter", false), effect(effectIndex), names(switchNames),
      defaults(switchDefaults)
{
}

bool SwitchParameter::isOn(float normalisedValue) const noexcept
{
    return convertFrom0to1(normalisedValue) != 0.0f;
}

// The per-card switch default is applied by the processor's reset, never reported here.
float SwitchParameter::getDefaultValue() const
{
    return 0.0f;
}

juce::String SwitchParameter::getName(int maximumStringLength) const
{
    return names[effect.load(std::memory_order_relaxed)].substring(0, maximumStringLength);
}

juce::String SwitchParameter::getLabel() const
{
    return {};
}
int SwitchParameter::getNumSteps() const
{
    return 2;
}
bool SwitchParameter::isDiscrete() const
{
    return true;
}
bool SwitchParameter::isBoolean() const
{
    return true;
}

juce::String SwitchParameter::getText(float normalisedValue, int) const
{
    return isOn(normalisedValue) ? "ON" : "OFF";
}

bool SwitchParameter::isOrientationInverted() const
{
    return false;
}
bool SwitchParameter::isAutomatable() const
{
    return true;
}
bool SwitchParameter::isMetaParameter() const
{
    return true;
}
// In the order of the values they stand for: 0 is off, 1 is on.
juce::StringArray SwitchParameter::getAllValueStrings() const
{
    return {"OFF", "ON"};
}

//==============================================================================
EffectFollowingParameter::EffectFollowingParameter(
    const juce::ParameterID& parameterID, const juce::StringArray& cardNames,
    const juce::Array<juce::NormalisableRange<float>>& cardRanges, const juce::Array<float>& cardDefaults,
    const juce::StringArray& cardUnits, int effectIndex)
    : juce::AudioParameterFloat(parameterID, "Parameter", hostRange, cardDefaults[effectIndex]),
      effect(effectIndex), names(cardNames), units(cardUnits), ranges(cardRanges), defaults(cardDefaults)
{
}

float EffectFollowingParameter::getDefaultValue() const
{
    return defaults[effect.load(std::memory_order_relaxed)];
}

juce::String EffectFollowingParameter::getName(int maximumStringLength) const
{
    return names[effect.load(std::memory_order_relaxed)].substring(0, maximumStringLength);
}

juce::String EffectFollowingParameter::getLabel() const
{
    return units[effect.load(std::memory_order_relaxed)];
}

int EffectFollowingParameter::getNumSteps() const
{
    return continuousSteps;
}
bool EffectFollowingParameter::isDiscrete() const
{
    return false;
}
bool EffectFollowingParameter::isBoolean() const
{
    return false;
}

juce::String EffectFollowingParameter::getText(float normalisedValue, int) const
{
    return orvani::numberText(ranges[effect.load(std::memory_order_relaxed)], normalisedValue);
}

bool EffectFollowingParameter::isOrientationInverted() const
{
    return false;
}
bool EffectFollowingParameter::isAutomatable() const
{
    return true;
}
bool EffectFollowingParameter::isMetaParameter() const
{
    return true;
}
juce::StringArray EffectFollowingParameter::getAllValueStrings() const
{
    return {};
}

//==============================================================================
WheelParameter::WheelParameter(const juce::ParameterID& parameterID, const juce::StringArray& wheelNames,
                               const juce::Array<juce::NormalisableRange<float>>& wheelRanges,
                               const juce::Array<float>& wheelDefaults, const juce::StringArray& wheelUnits,
                               int effectIndex)
    : EffectFollowingParameter(parameterID, wheelNames, wheelRanges, wheelDefaults, wheelUnits, effectIndex),
      divisions(orvani::divisionNames())
{
}

bool WheelParameter::isSynced() const noexcept
{
    const auto e = effect.load(std::memory_order_relaxed);
    return syncOn.load(std::memory_order_relaxed) && orvani::isTempoSynced(orvani::cardFromNumber(e));
}

float WheelParameter::getDefaultValue() const
{
    return isSynced() ? orvani::syncedWheelDefault : EffectFollowingParameter::getDefaultValue();
}

juce::String WheelParameter::getLabel() const
{
    return isSynced() ? juce::String() : EffectFollowingParameter::getLabel();
}

int WheelParameter::getNumSteps() const
{
    return isSynced() ? divisions.size() : EffectFollowingParameter::getNumSteps();
}
bool WheelParameter::isDiscrete() const
{
    return isSynced();
}

juce::String WheelParameter::getText(float normalisedValue, int maximumStringLength) const
{
    if (isSynced())
        return divisions[orvani::divisionIndex(normalisedValue)];
    return EffectFollowingParameter::getText(normalisedValue, maximumStringLength);
}

juce::StringArray WheelParameter::getAllValueStrings() const
{
    return isSynced() ? divisions : EffectFollowingParameter::getAllValueStrings();
}

//==============================================================================
KnobParameter::KnobParameter(const juce::ParameterID& parameterID, const juce::StringArray& knobNames,
                             const juce::Array<juce::NormalisableRange<float>>& knobRanges,
                             const juce::Array<float>& knobDefaults, const juce::StringArray& knobUnits,
                             int effectIndex, const juce::Array<float>& knobTextScales)
    : EffectFollowingParameter(parameterID, knobNames, knobRanges, knobDefaults, knobUnits, effectIndex),
      textScales(knobTextScales)
{
}

juce::String KnobParameter::getText(float normalisedValue, int) const
{
    const auto e = effect.load(std::memory_order_relaxed);
    const auto scale = textScales[e];
    return orvani::numberText(ranges[e], normalisedValue, scale > 0.0f ? scale : 1.0f);
}
