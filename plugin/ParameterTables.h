#pragma once

#include "Card.h"

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

// The meaning of the seven host parameters for each card. Every table has one entry per effect
// index: 0 no card, 1 Notches, 2 Singularity, 3 Death Flange, 4 Canyon, 5 Micro Pitch Shift.
// The processor builds them once, before its parameter layout, and never changes them.

namespace orvani
{
constexpr int numEffects = cardNumber(Card::microPitchShift) + 1;
constexpr int numDivisions = 14;
constexpr int versionHint = 65537;

/** Position of each parameter in the processor's parameter list. */
enum ParameterPosition
{
    bypassPosition = 0,
    switchPosition,
    wheelPosition,
    knob1Position,
    knob2Position,
    knob3Position,
    knob4Position
};

/** The parameter identifiers in layout order. */
const juce::StringArray& parameterIds();
/** The identifier at a position: spelt through the position, so a misspelling does not compile. */
const juce::String& parameterId(ParameterPosition position);

/** Rows of the unit, range and default tables: WHEEL, KNOB1 to KNOB4. */
enum ControlRow
{
    wheelRow = 0,
    knob1Row,
    knob2Row,
    knob3Row,
    knob4Row,
    numControlRows
};

/** Names: row 0 for SWITCH, then one row per control row (nameRow). */
using NameTable = std::array<juce::StringArray, numControlRows + 1>;
constexpr int switchNameRow = 0;
constexpr int nameRow(ControlRow row) noexcept
{
    return static_cast<int>(row) + 1;
}
using UnitTable = std::array<juce::StringArray, numControlRows>;
using RangeTable = std::array<juce::Array<juce::NormalisableRange<float>>, numControlRows>;

struct DefaultTable
{
    juce::Array<bool> switchOn;
    /** Normalised (0 to 1) defaults per control row. */
    std::array<juce::Array<float>, numControlRows> values;
};

using DivisionTable = std::array<float, numDivisions>;

NameTable makeParameterNames();
UnitTable makeParameterUnits();
RangeTable makeParameterRanges();
/** The real-world defaults converted to 0 to 1 with each card's own range. */
DefaultTable makeParameterDefaults(const RangeTable& ranges);
/** Lengths of the tempo divisions in quarter-note beats, longest first. */
DivisionTable makeDivisionBeats();

/** BYPASS, SWITCH, WHEEL, KNOB1 to KNOB4, the six device controls built for `effect`. */
juce::AudioProcessorValueTreeState::ParameterLayout
makeParameterLayout(const NameTable& names, const UnitTable& units, const RangeTable& ranges,
                    const DefaultTable& defaults, int effect);
} // namespace orvani
