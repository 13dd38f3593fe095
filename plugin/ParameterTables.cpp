#include "ParameterTables.h"

#include "Parameters.h"

namespace orvani
{
const juce::StringArray& parameterIds()
{
    static const juce::StringArray ids{"BYPASS", "SWITCH", "WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"};
    return ids;
}

const juce::String& parameterId(ParameterPosition position)
{
    return parameterIds().getReference(position);
}

NameTable makeParameterNames()
{
    return {{
        {"NONE", "SYNC", "WET ONLY", "SYNC", "GORGE", "XTALK"},
        {"NONE", "SPEED", "SPEED", "SPEED", "SIZE", "MIX"},
        {"NONE", "FEEDBACK", "DEPTH", "DEPTH", "PRE DLY", "SHIFT"},
        {"NONE", "RESONANCE", "SPAGHETTIFICATION", "DECAY", "FLOW", "HAAS"},
        {"NONE", "GAIN", "SHIFT", "GAIN", "GAIN", "DELAY L"},
        {"NONE", "MIX", "WET", "MIX", "MIX", "DELAY R"},
    }};
}

UnitTable makeParameterUnits()
{
    return {{
        {"", "Hz", "Hz", "Hz", "%", "%"},
        {"", "%", "%", "%", "ms", "cts"},
        {"", "", "%", "s", "%", "%"},
        {"", "dB", "", "dB", "dB", "ms"},
        {"", "%", "dB", "%", "%", "ms"},
    }};
}

RangeTable makeParameterRanges()
{
    using Range = juce::NormalisableRange<float>;
    const Range none{0.0f, 1.0f, 0.01f, 1.0f};
    RangeTable ranges;
    ranges[wheelRow] = {none,
                        Range{0.001f, 0.5f, 0.001f, 0.3f},
                        Range{0.0f, 0.1f, 0.001f, 0.3f},
                        Range{0.01f, 10.0f, 0.01f, 0.3f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f}};
    ranges[knob1Row] = {none,
                        Range{-99.0f, 99.0f, 1.0f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.0f, 500.0f, 1.0f, 1.0f},
                        Range{0.0f, 50.0f, 1.0f, 1.0f}};
    ranges[knob2Row] = {none,
                        Range{0.5f, 2.0f, 0.01f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.1f, 1.0f, 0.01f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f}};
    ranges[knob3Row] = {none,
                        Range{-24.0f, 24.0f, 0.1f, 1.0f},
                        Range{0.0f, 50.0f, 1.0f, 1.0f},
                        Range{-70.0f, 12.0f, 0.1f, 1.0f},
                        Range{-70.0f, 12.0f, 0.1f, 1.0f},
                        Range{0.5f, 100.0f, 0.1f, 1.0f}};
    ranges[knob4Row] = {none,
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{-24.0f, 6.0f, 0.1f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.0f, 100.0f, 1.0f, 1.0f},
                        Range{0.5f, 100.0f, 0.1f, 1.0f}};
    return ranges;
}

DefaultTable makeParameterDefaults(const RangeTable& ranges)
{
    // Real-world defaults of cards 1 to 5; card 0 has none and stores 0 (wheel) and 0.5 (knobs).
    static constexpr float realDefaults[numControlRows][numEffects - 1] = {
        {0.03f, 0.004f, 1.0f, 100.0f, 100.0f}, // WHEEL
        {17.0f, 100.0f, 20.0f, 30.0f, 9.0f},   // KNOB1
        {0.5f, 100.0f, 0.5f, 50.0f, 100.0f},   // KNOB2
        {0.0f, 0.0f, -3.0f, 0.0f, 10.8f},      // KNOB3
        {50.0f, 0.0f, 60.0f, 40.0f, 9.0f},     // KNOB4
    };

    DefaultTable defaults;
    defaults.switchOn = {false, false, false, false, true, false};
    for (int row = 0; row < numControlRows; ++row)
    {
        auto& values = defaults.values[static_cast<size_t>(row)];
        values.add(row == wheelRow ? 0.0f : 0.5f);
        for (int e = 1; e < numEffects; ++e)
            values.add(ranges[static_cast<size_t>(row)][e].convertTo0to1(realDefaults[row][e - 1]));
    }
    return defaults;
}

DivisionTable makeDivisionBeats()
{
    return {8.0f, 4.0f,  3.0f,        4.0f / 3.0f, 2.0f,   1.5f,        2.0f / 3.0f,
            1.0f, 0.75f, 1.0f / 3.0f, 0.5f,        0.375f, 1.0f / 6.0f, 0.25f};
}

juce::AudioProcessorValueTreeState::ParameterLayout
makeParameterLayout(const NameTable& names, const UnitTable& units, const RangeTable& ranges,
                    const DefaultTable& defaults, int effect)
{
    const auto& ids = parameterIds();
    auto id = [&ids](int position) { return juce::ParameterID(ids[position], versionHint); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::make_unique<juce::AudioParameterBool>(id(bypassPosition), "Bypass", false));
    layout.add(std::make_unique<SwitchParameter>(id(switchPosition), names[switchNameRow], defaults.switchOn,
                                                 effect));
    layout.add(std::make_unique<WheelParameter>(id(wheelPosition), names[nameRow(wheelRow)], ranges[wheelRow],
                                                defaults.values[wheelRow], units[wheelRow], effect));
    // Micro Pitch Shift's SHIFT moves the pitch by 2 cents per unit of its value: its text gives
    // the cents shifted. Every other knob shows its value as it is.
    const juce::Array<float> shiftCents{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f};
    for (auto row : {knob1Row, knob2Row, knob3Row, knob4Row})
        layout.add(std::make_unique<KnobParameter>(
            id(knob1Position + row - knob1Row), names[static_cast<size_t>(nameRow(row))], ranges[row],
            defaults.values[row], units[row], effect, row == knob1Row ? shiftCents : juce::Array<float>()));
    return layout;
}
} // namespace orvani
