// The device controls: names, units, ranges, defaults and texts per card.

#include "Parameters.h"
#include "ParameterTables.h"
#include "support/NullProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace orvani;

// Builds the four card tables once per test and hands matching rows of them to a parameter. A row
// holds one entry per card, so the same object can change its name, unit and range when its effect
// number changes.
struct Tables
{
    NameTable names = makeParameterNames();
    UnitTable units = makeParameterUnits();
    RangeTable ranges = makeParameterRanges();
    // The stored defaults are computed through the ranges, so this member has to stay below them:
    // members are initialised in the order of declaration.
    DefaultTable defaults = makeParameterDefaults(ranges);

    std::unique_ptr<SwitchParameter> makeSwitch(int effect) const
    {
        return std::make_unique<SwitchParameter>(juce::ParameterID("SWITCH", versionHint),
                                                 names[switchNameRow], defaults.switchOn, effect);
    }
    std::unique_ptr<WheelParameter> makeWheel(int effect) const
    {
        // The name table is indexed through nameRow(), because the switch has a name row there
        // too; ranges, defaults and units take the control row directly.
        return std::make_unique<WheelParameter>(juce::ParameterID("WHEEL", versionHint),
                                                names[nameRow(wheelRow)], ranges[wheelRow],
                                                defaults.values[wheelRow], units[wheelRow], effect);
    }
    std::unique_ptr<KnobParameter> makeKnob(ControlRow row, int effect) const
    {
        // The row's number becomes part of the ID, so each knob row gets an ID of its own.
        return std::make_unique<KnobParameter>(
            juce::ParameterID("KNOB" + juce::String(static_cast<int>(row)), versionHint),
            names[static_cast<size_t>(nameRow(row))], ranges[row], defaults.values[row], units[row], effect);
    }
};

// getValue and getValueForText are public only on the parameter base.
juce::AudioProcessorParameter& base(juce::AudioProcessorParameter& p)
{
    // Access is checked against the static type, so the plain conversion to the base opens the
    // call while virtual dispatch still reaches the override.
    return p;
}

// A layout hands its parameters over only to a processor.
struct LayoutHolder : orvani::test::NullProcessor
{
};

TEST(ParameterLayout, SevenParametersInOrderOnAUnitRange)
{
    const Tables t;
    // Declared before the state, which keeps a reference to its processor: the state is destroyed
    // first and never outlives the holder.
    LayoutHolder holder;
    juce::AudioProcessorValueTreeState state(holder, nullptr, "Parameters",
                                             makeParameterLayout(t.names, t.units, t.ranges, t.defaults, 1));

    const auto& params = holder.getParameters();
    // An assertion rather than an expectation, since the lines below index the list up to 6.
    ASSERT_EQ(params.size(), 7);
    const juce::StringArray expected{"BYPASS", "SWITCH", "WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"};
    for (int i = 0; i < 7; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->getParameterID(), expected[i]);
        // Written as a number instead of versionHint, so that a change of the constant shows up
        // here.
        EXPECT_EQ(ranged->getVersionHint(), 65537);
        // Every control is stored on 0 to 1, whichever card is in. The real-world ranges come from
        // the tables and are applied on top, which lets one host parameter serve all the cards.
        EXPECT_EQ(ranged->getNormalisableRange().start, 0.0f);
        EXPECT_EQ(ranged->getNormalisableRange().end, 1.0f);
    }
    EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(params[0]), nullptr);
    EXPECT_EQ(params[0]->getName(32), "Bypass");
    EXPECT_EQ(params[0]->getDefaultValue(), 0.0f);
    EXPECT_NE(dynamic_cast<SwitchParameter*>(params[1]), nullptr);
    EXPECT_NE(dynamic_cast<WheelParameter*>(params[2]), nullptr);
    for (int i = 3; i < 7; ++i)
        EXPECT_NE(dynamic_cast<KnobParameter*>(params[i]), nullptr);

    // Built for Notches: its names and its default wheel position.
    EXPECT_EQ(params[1]->getName(64), "SYNC");
    EXPECT_EQ(params[3]->getName(64), "FEEDBACK");
    // 0.4258819 is the stored form of this card's 0.03 Hz; the next test checks the conversion.
    EXPECT_NEAR(params[2]->getValue(), 0.4258819f, 1e-6f);
}

// One table default in both forms: in the card's own unit and normalised. For the first knob of
// card 1, which runs from -99 to 99, 17 is stored as (17 + 99) / 198 = 0.5858586.
struct DefaultCase
{
    ControlRow row;
    int effect;
    float realValue;
    float stored;
};

TEST(ParameterTables, StoredDefaultsConvertBackToTheRealWorldValues)
{
    const Tables t;
    // All 25 pairs of five control rows and five cards. A changed range moves the stored numbers
    // as well, because they are derived from it.
    const DefaultCase cases[] = {
        {wheelRow, 1, 0.03f, 0.4258819f}, {wheelRow, 2, 0.004f, 0.3807308f}, {wheelRow, 3, 1.0f, 0.4998284f},
        {wheelRow, 4, 100.0f, 1.0f},      {wheelRow, 5, 100.0f, 1.0f},       {knob1Row, 1, 17.0f, 0.5858586f},
        {knob1Row, 2, 100.0f, 1.0f},      {knob1Row, 3, 20.0f, 0.2f},        {knob1Row, 4, 30.0f, 0.06f},
        {knob1Row, 5, 9.0f, 0.18f},       {knob2Row, 1, 0.5f, 0.0f},         {knob2Row, 2, 100.0f, 1.0f},
        {knob2Row, 3, 0.5f, 0.4444445f},  {knob2Row, 4, 50.0f, 0.5f},        {knob2Row, 5, 100.0f, 1.0f},
        {knob3Row, 1, 0.0f, 0.5f},        {knob3Row, 2, 0.0f, 0.0f},         {knob3Row, 3, -3.0f, 0.8170732f},
        {knob3Row, 4, 0.0f, 0.8536586f},  {knob3Row, 5, 10.8f, 0.1035176f},  {knob4Row, 1, 50.0f, 0.5f},
        {knob4Row, 2, 0.0f, 0.8f},        {knob4Row, 3, 60.0f, 0.6f},        {knob4Row, 4, 40.0f, 0.4f},
        {knob4Row, 5, 9.0f, 0.08542714f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " effect " << c.effect);
        const float stored = t.defaults.values[c.row][c.effect];
        EXPECT_NEAR(stored, c.stored, 1e-6f);
        const float back = t.ranges[c.row][c.effect].convertFrom0to1(stored);
        // The tolerance grows with the value, and the constant part keeps it above zero where the
        // default is 0. For 100 it allows about 0.0001.
        EXPECT_NEAR(back, c.realValue, std::abs(c.realValue) * 1e-6f + 1e-6f);
    }

    // No card: the wheel at 0, every knob centred.
    EXPECT_EQ(t.defaults.values[wheelRow][0], 0.0f);
    for (auto row : {knob1Row, knob2Row, knob3Row, knob4Row})
        EXPECT_EQ(t.defaults.values[row][0], 0.5f);

    // Only Canyon's switch starts on.
    for (int e = 0; e < numEffects; ++e)
        EXPECT_EQ(t.defaults.switchOn[e], e == 4) << e;
}

// Names and lengths are two separate lists joined only by their index, so an entry added to one
// needs its partner at the same place in the other. Lengths are in beats, with the quarter note as
// 1.
TEST(ParameterTables, TempoDivisions)
{
    const auto beats = makeDivisionBeats();
    const auto names = divisionNames();
    ASSERT_EQ(beats.size(), 14u);
    ASSERT_EQ(names.size(), 14);
    EXPECT_EQ(names[0], "Double");
    EXPECT_EQ(beats[0], 8.0f);
    EXPECT_EQ(names[7], "1/4");
    EXPECT_EQ(beats[7], 1.0f);
    EXPECT_EQ(names[13], "1/16");
    EXPECT_EQ(beats[13], 0.25f);
    // Two lengths that are no power of two: 4/3 is two thirds of 2 beats, 1/6 two thirds of a
    // sixteenth's 0.25.
    EXPECT_EQ(beats[3], 4.0f / 3.0f);
    EXPECT_EQ(beats[12], 1.0f / 6.0f);
}

// The value is a normalised position, as a host passes it; text and label are what the parameter
// should show for it on the given card.
struct TextCase
{
    ControlRow row;
    int effect;
    float value;
    const char* text;
    const char* label;
};

TEST(Cards, StoredNumbersMapToCardsAndOnlyTheTwoModulatedOnesFollowTheTempo)
{
    // Numbers outside 0 to 5 become no card here, whereas the processor's setDspSelection()
    // clamps, so 7 selects card 5 there. The smallest int covers arithmetic that could overflow
    // before the range check.
    const struct
    {
        int number;
        Card card;
        bool synced;
    } cases[] = {{0, Card::none, false},
                 {1, Card::notches, true},
                 {2, Card::singularity, false},
                 {3, Card::deathFlange, true},
                 {4, Card::canyon, false},
                 {5, Card::microPitchShift, false},
                 {6, Card::none, false},
                 {-1, Card::none, false},
                 {std::numeric_limits<int>::min(), Card::none, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(cardFromNumber(c.number), c.card);
        EXPECT_EQ(isTempoSynced(cardFromNumber(c.number)), c.synced);
    }
    // The way back is checked for valid numbers alone, because every number out of range ends as
    // card 0.
    for (int number = 0; number < numEffects; ++number)
        EXPECT_EQ(cardNumber(cardFromNumber(number)), number);
}

TEST(Parameters, NumberTextFollowsTheCardsInterval)
{
    const Tables t;
    // The position goes through the card's range first, and the interval then sets the decimals.
    // For the first knob of card 1, 0.7526 gives -99 + 0.7526 * 198 = 50.01, shown as 50.
    const TextCase cases[] = {
        {knob1Row, 1, 0.5f, "0", "%"},     // FEEDBACK -99 to 99, whole numbers
        {knob1Row, 1, 0.75f, "49", "%"},   // 49.5: the tenth is cut, not rounded
        {knob1Row, 1, 0.7526f, "50", "%"}, // 50.01
        {knob1Row, 1, 0.0f, "-99", "%"},         {knob3Row, 1, 0.25f, "-12.0", "dB"}, // GAIN, interval 0.1
        {knob2Row, 1, 0.0f, "0.50", ""},    // RESONANCE, interval 0.01
        {wheelRow, 1, 0.5f, "0.051", "Hz"}, // SPEED, interval 0.001, skew 0.3
        {knob3Row, 3, 0.8170732f, "-3.0", "dB"}, {knob4Row, 2, 1.0f, "6.0", "dB"},
        {knob1Row, 0, 0.5f, "0.50", ""}, // no card: the normalised value
        {knob1Row, 9, 0.5f, "0.5", ""},  // outside the table: no interval, one decimal
        {knob1Row, 1, 1.5f, "99", "%"},  // clamped to the range
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " effect " << c.effect << " value " << c.value);
        std::unique_ptr<juce::AudioProcessorParameter> p;
        // Wheel and knob are different classes, so both are held through the base, on which
        // getText() can be called directly.
        if (c.row == wheelRow)
            p = t.makeWheel(c.effect);
        else
            p = t.makeKnob(c.row, c.effect);
        EXPECT_EQ(p->getText(c.value, 2), c.text); // the length limit is ignored
        EXPECT_EQ(p->getLabel(), c.label);
    }
}

TEST(Parameters, NamesFollowTheCardAndTheLengthLimit)
{
    const Tables t;
    auto knob2 = t.makeKnob(knob2Row, 2);
    EXPECT_EQ(knob2->getName(100), "SPAGHETTIFICATION");
    EXPECT_EQ(knob2->getName(4), "SPAG");
    EXPECT_EQ(knob2->getName(0), "");

    // Writing the effect number is enough to change card: name, unit and default are looked up at
    // each call. Card 0 has a name of its own, NONE.
    knob2->effect = 0;
    EXPECT_EQ(knob2->getName(100), "NONE");
    EXPECT_EQ(knob2->getLabel(), "");
    // A number beyond the tables gives empty texts and a default of 0 instead of an access past
    // the end of a row.
    knob2->effect = 7;
    EXPECT_EQ(knob2->getName(100), "");
    EXPECT_EQ(knob2->getLabel(), "");
    EXPECT_EQ(knob2->getDefaultValue(), 0.0f);

    auto wheel = t.makeWheel(0);
    EXPECT_EQ(wheel->getName(100), "NONE");
    wheel->effect = 4;
    EXPECT_EQ(wheel->getName(100), "SIZE");
    EXPECT_EQ(wheel->getLabel(), "%");
}

TEST(Parameters, KnobIsContinuousAndReadsTextAsANormalisedValue)
{
    const Tables t;
    auto knob = t.makeKnob(knob3Row, 4);
    // 2147483647 is the step count JUCE uses for a continuous parameter.
    EXPECT_EQ(knob->getNumSteps(), 2147483647);
    EXPECT_FALSE(knob->isDiscrete());
    EXPECT_FALSE(knob->isBoolean());
    EXPECT_FALSE(knob->isOrientationInverted());
    EXPECT_TRUE(knob->isAutomatable());
    EXPECT_TRUE(knob->isMetaParameter());
    EXPECT_TRUE(knob->getAllValueStrings().isEmpty());
    EXPECT_NEAR(knob->getDefaultValue(), 0.8536586f, 1e-6f);
    EXPECT_NEAR(base(*knob).getValue(), 0.8536586f, 1e-6f); // starts at its card's default
    // Typed text is taken as a normalised position, not in the unit shown: "0.25" means a quarter
    // of the travel, not 0.25 dB. Larger numbers are limited, so "7" ends at 1.
    EXPECT_NEAR(base(*knob).getValueForText("0.25"), 0.25f, 1e-6f);
    EXPECT_EQ(base(*knob).getValueForText("7"), 1.0f);
}

TEST(Parameters, SwitchShowsOnAndOffAndReportsNoCardDefault)
{
    const Tables t;
    for (int effect = 0; effect < numEffects; ++effect)
    {
        auto sw = t.makeSwitch(effect);
        // The table does switch Canyon on by default, but that reaches the parameter through the
        // processor's resetParametersToDefaults(), not through the default reported here.
        EXPECT_EQ(sw->getDefaultValue(), 0.0f) << effect; // also for Canyon
        // On is what the stored value makes of it, the nearest of 0 and 1 (a half is on).
        const std::pair<float, const char*> texts[] = {{0.0f, "OFF"}, {0.3f, "OFF"}, {0.49f, "OFF"},
                                                       {0.5f, "ON"},  {0.7f, "ON"},  {1.0f, "ON"}};
        for (const auto& [value, text] : texts)
        {
            EXPECT_EQ(sw->getText(value, 1), text) << value;
            // isOn() has to agree with the snapped value, since other code reads the switch as
            // that stored 0 or 1.
            EXPECT_EQ(sw->isOn(value), sw->convertFrom0to1(value) != 0.0f) << value;
        }
        // The value list in the order of the values it names.
        const auto strings = sw->getAllValueStrings();
        ASSERT_EQ(strings.size(), sw->getNumSteps());
        // With two strings the positions are 0 / 1 = 0 and 1 / 1 = 1. The size check above also
        // keeps the divisor from being zero.
        for (int i = 0; i < strings.size(); ++i)
            EXPECT_EQ(strings[i],
                      sw->getText(static_cast<float>(i) / static_cast<float>(strings.size() - 1), 8));
        EXPECT_EQ(sw->getNumSteps(), 2);
        EXPECT_TRUE(sw->isDiscrete());
        EXPECT_TRUE(sw->isBoolean());
        EXPECT_TRUE(sw->isMetaParameter());
        EXPECT_EQ(sw->getLabel(), "");
        EXPECT_EQ(base(*sw).getValueForText("ON"), 1.0f);
        EXPECT_EQ(base(*sw).getValueForText("OFF"), 0.0f);
    }
    EXPECT_EQ(t.makeSwitch(4)->getName(64), "GORGE");
    EXPECT_EQ(t.makeSwitch(2)->getName(3), "WET");
}

TEST(Parameters, WheelShowsTempoDivisionsOnlyWhileSyncedOnNotchesOrDeathFlange)
{
    const Tables t;
    for (int effect : {1, 3})
    {
        SCOPED_TRACE(effect);
        auto wheel = t.makeWheel(effect);
        // Remembered to show that switching the mode changes the presentation alone.
        const auto stored = base(*wheel).getValue();
        wheel->syncOn = true;
        EXPECT_EQ(wheel->getText(1.0f, 8), "1/16");
        // 0.5 * 13 = 6.5 falls on index 6, not 7; the quarter note starts to show at its own step,
        // 7/13.
        EXPECT_EQ(wheel->getText(0.5f, 8), "1/4 Trip.");
        EXPECT_EQ(wheel->getText(7.0f / 13.0f, 8), "1/4");
        EXPECT_EQ(wheel->getText(0.0f, 8), "Double");
        EXPECT_EQ(wheel->getLabel(), "");
        EXPECT_EQ(wheel->getNumSteps(), 14);
        EXPECT_TRUE(wheel->isDiscrete());
        // A double-click returns to a step of the 1/13 grid: the division that 0.5 shows.
        EXPECT_EQ(wheel->getDefaultValue(), 6.0f / 13.0f);
        EXPECT_EQ(wheel->getText(wheel->getDefaultValue(), 8), "1/4 Trip.");
        EXPECT_EQ(wheel->getAllValueStrings(), divisionNames());
        EXPECT_EQ(base(*wheel).getValue(), stored); // the mode never moves the value

        wheel->syncOn = false;
        EXPECT_EQ(wheel->getLabel(), "Hz");
        EXPECT_EQ(wheel->getNumSteps(), 2147483647);
        EXPECT_FALSE(wheel->isDiscrete());
        // Leaving the synced mode brings back the card's own default, which need not lie on the
        // 1/13 grid.
        EXPECT_EQ(wheel->getDefaultValue(), t.defaults.values[wheelRow][effect]);
    }

    // On the other cards, no card included, the flag may be set but has no effect on steps, unit
    // or default.
    for (int effect : {0, 2, 4, 5})
    {
        SCOPED_TRACE(effect);
        auto wheel = t.makeWheel(effect);
        wheel->syncOn = true;
        EXPECT_EQ(wheel->getNumSteps(), 2147483647);
        EXPECT_FALSE(wheel->isDiscrete());
        EXPECT_TRUE(wheel->getAllValueStrings().isEmpty());
        EXPECT_EQ(wheel->getLabel(), t.units[wheelRow][effect]);
        EXPECT_EQ(wheel->getDefaultValue(), t.defaults.values[wheelRow][effect]);
    }

    // Synced on Singularity, then Notches inserted: the divisions show without touching the flag.
    auto wheel = t.makeWheel(2);
    wheel->syncOn = true;
    // Without divisions the top of this card's range is shown as a plain number with three
    // decimals.
    EXPECT_EQ(wheel->getText(1.0f, 8), "0.100");
    wheel->effect = 1;
    EXPECT_EQ(wheel->getText(1.0f, 8), "1/16");
}
TEST(Parameters, EverySyncedWheelStepShowsItsOwnDivision)
{
    // The editor's wheel moves in steps k/13; the parameter keeps them snapped to its 1e-7 grid,
    // which for some k lies just below k/13.
    const Tables t;
    auto wheel = t.makeWheel(1);
    wheel->syncOn = true;
    const auto names = divisionNames();
    for (int k = 0; k <= 13; ++k)
    {
        base(*wheel).setValue(static_cast<float>(k) / 13.0f);
        // Reads the value back instead of using k / 13 again, so the snapped number is what gets
        // tested. An index cut off without allowance would show the previous division for some
        // steps.
        EXPECT_EQ(wheel->getText(base(*wheel).getValue(), 16), names[k]) << k;
        EXPECT_EQ(divisionIndex(base(*wheel).getValue()), k);
    }
    // Positions outside 0 to 1 are held to the first and last division, so the result can index
    // the 14 entries.
    EXPECT_EQ(divisionIndex(-1.0f), 0);
    EXPECT_EQ(divisionIndex(2.0f), 13);
}
} // namespace
