// The retro screen and its controls: layout, per-card captions, help texts, double-click values
// and visualisers, the value bars' geometry and fills, the synced wheel's texts, the indicators,
// the screen's own typeface, the scanline overlay and the tube mask.

#include "CRTComponent.h"
#include "EditorFonts.h"
#include "PluginProcessor.h"
#include "frame/support/MessagePump.h"
#include "frame/support/SyntheticMouse.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Rect = juce::Rectangle<int>;

// googletest builds a new fixture for each TEST_F, so every test gets its own processor and
// screen, and no card, parameter value or kept picture carries over from one test to the next.
struct Screen : ::testing::Test
{
    // The size that NormalSizeGivesTheTable checks. Pixel positions used further down, such as the
    // bar area at (22, 135), hold only for the slider bounds this size gives.
    Screen() { crt.setSize(1470, 1125); }

    // Resetting puts every parameter at the card's defaults, so a test must call set() after
    // insert(), not before. The screen is updated by a direct call, so checks can follow at once
    // without pumping messages. Card 0 stands for no card.
    void insert(int card)
    {
        processor.setDspSelection(card);
        processor.resetParametersToDefaults(card);
        crt.updateControlsForEffect();
    }
    // getParameter gives a null pointer for an unknown id and the result is dereferenced here, so
    // the id must be one the processor has.
    juce::RangedAudioParameter& parameter(const char* id) { return *processor.apvts->getParameter(id); }
    void set(const char* id, float value) { parameter(id).setValueNotifyingHost(value); }

    // Declared before the screen, which is built from a reference to it. Members are destroyed in
    // reverse order, so the screen goes first and never outlives its processor.
    PluginProcessor processor;
    CRTComponent crt{processor};
};

// Paints the component and its children at once into an image, with no window needed. Pixel
// positions in the image are local to the component and multiplied by scale.
juce::Image paintOf(juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, scale);
}

//==============================================================================
TEST(ScreenLayout, NormalSizeGivesTheTable)
{
    // The strip ends 20 px above the bottom edge: 865 + 240 = 1105 = 1125 - 20. The caption line
    // lies 0.75 of the strip's height below its top, less 20: 865 + 180 - 20 = 1025.
    const auto l = CRTComponent::layoutFor(1470, 1125);
    EXPECT_EQ(l.strip, Rect(0, 865, 1470, 240));
    EXPECT_EQ(l.bypass, Rect(20, 865, 100, 240));
    EXPECT_EQ(l.switchArea, Rect(120, 865, 100, 240));
    // Each row holds a column, its caption and its slider. A slider is the part of the column
    // above the caption line, grown by 18 px above and below and by 13 px (first two columns) or 3
    // px (the others) on each side. For the first: 290 - 13 = 277, 320 + 26 = 346, 865 - 18 = 847,
    // 160 + 36 = 196.
    const std::array<std::array<Rect, 3>, 5> expected{{
        {Rect(290, 865, 320, 240), Rect(290, 1025, 320, 80), Rect(277, 847, 346, 196)},
        {Rect(660, 865, 200, 240), Rect(660, 1025, 200, 80), Rect(647, 847, 226, 196)},
        {Rect(890, 865, 160, 240), Rect(890, 1025, 160, 80), Rect(887, 847, 166, 196)},
        {Rect(1070, 865, 160, 240), Rect(1070, 1025, 160, 80), Rect(1067, 847, 166, 196)},
        {Rect(1250, 865, 160, 240), Rect(1250, 1025, 160, 80), Rect(1247, 847, 166, 196)},
    }};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(l.columns[i], expected[i][0]) << i;
        EXPECT_EQ(l.captions[i], expected[i][1]) << i;
        EXPECT_EQ(l.sliders[i], expected[i][2]) << i;
    }
    EXPECT_EQ(l.visualiser, Rect(67, 61, 1331, 754));
}

TEST(ScreenLayout, ALowNarrowScreenStartsItsStripAboveTheTopAndGivesLateColumnsNoWidth)
{
    // The strip shrinks from 240 to the screen's 200 px and still ends 20 px above the bottom, so
    // its top is 200 - 20 - 200 = -20. Columns are cut off at the right edge, x = 500.
    const auto l = CRTComponent::layoutFor(500, 200);
    EXPECT_EQ(l.strip, Rect(0, -20, 500, 200));
    EXPECT_EQ(l.bypass, Rect(20, -20, 100, 200));
    EXPECT_EQ(l.switchArea, Rect(120, -20, 100, 200));
    EXPECT_EQ(l.columns[0], Rect(290, -20, 210, 200));
    EXPECT_EQ(l.columns[1], Rect(480, -20, 40, 200)) << "widened by 20 on each side from nothing";
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(l.columns[i], Rect(500, -20, 0, 200)) << i;
    // Caption line int(0.75 x 200 - 20 - 20) = 110.
    EXPECT_EQ(l.captions[0], Rect(290, 110, 210, 70));
    EXPECT_EQ(l.sliders[0], Rect(277, -38, 236, 166));
    // A column with no width still gets the 3 px growth on each side, so its slider is 6 px wide.
    EXPECT_EQ(l.sliders[2], Rect(497, -38, 6, 166));
    // The same rectangle as at the normal size: the visualiser's place does not depend on the
    // screen's size, even when it is larger than the screen.
    EXPECT_EQ(l.visualiser, Rect(67, 61, 1331, 754));

    // A screen with no height at all: nothing negative anywhere.
    const auto flat = CRTComponent::layoutFor(100, 0);
    // Taking margins from a height of 0 would go below zero without a clamp.
    for (const auto& r : flat.captions)
        EXPECT_GE(r.getHeight(), 0);
    for (const auto& r : flat.sliders)
        EXPECT_GE(r.getWidth(), 0);
}

TEST_F(Screen, ResizedPlacesTheControlsOnTheLayout)
{
    // The layout is held by reference and compared with the bounds the children really have, so
    // this checks resized() while the ScreenLayout tests check the numbers.
    const auto& l = crt.getLayout();
    EXPECT_EQ(crt.getBypassIndicator().getBounds(), l.bypass);
    EXPECT_EQ(crt.getSwitchIndicator().getBounds(), l.switchArea);
    const auto bars = crt.getValueBars();
    // Ties the order of getValueBars() to the order of the layout's columns: wheel first, then
    // knobs 1 to 4. Other tests index both by the same number.
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i]->getBounds(), l.sliders[i]) << i;
    EXPECT_EQ(crt.getWheelBar().getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ(crt.getKnob1Bar().getSliderStyle(), juce::Slider::LinearBar);
    for (auto* bar : {&crt.getKnob2Bar(), &crt.getKnob3Bar(), &crt.getKnob4Bar()})
        EXPECT_EQ(bar->getSliderStyle(), juce::Slider::LinearBarVertical);
    for (auto* bar : bars)
        EXPECT_EQ(bar->getTextBoxPosition(), juce::Slider::NoTextBox);

    // Small and empty sizes lay out and paint without trouble.
    for (const auto& size : {juce::Point<int>(500, 200), juce::Point<int>(1, 1)})
    {
        // setSize calls resized() synchronously, so the snapshot below already paints the new
        // layout.
        crt.setSize(size.x, size.y);
        EXPECT_TRUE(paintOf(crt).isValid());
    }
}

//==============================================================================
struct CardTexts
{
    // Must equal the row's index in cardTexts, because the tests look a card up with
    // cardTexts[card].
    int card;
    std::array<const char*, 5> captions;
    std::array<const char*, 7> help; // WHEEL, KNOB1 to KNOB4, BYPASS, SWITCH
};

// Row 0 is the state without a card: every caption is a placeholder and every help text is empty.
// The captions are short forms and the help texts full words, so the two are listed apart.
const CardTexts cardTexts[] = {
    {0, {"<-->", "<-->", "<-->", "<-->", "<-->"}, {"", "", "", "", "", "", ""}},
    {1,
     {"SPEED", "FDBK", "Q", "GAIN", "MIX"},
     {"Speed", "Feedback", "Resonance", "Gain", "Mix", "Bypass", "Sync"}},
    {2,
     {"SPEED", "DEPTH", "SPAGH.", "SHIFT", "WET"},
     {"Speed", "Depth", "Spaghettification", "Shift", "Wet", "Bypass", "Wet Only"}},
    {3,
     {"SPEED", "DEPTH", "DECAY", "GAIN", "MIX"},
     {"Speed", "Depth", "Decay", "Gain", "Mix", "Bypass", "Sync"}},
    {4,
     {"SIZE", "PRE DLY", "FLOW", "GAIN", "MIX"},
     {"Size", "Pre Dly", "Flow", "Gain", "Mix", "Bypass", "Gorge"}},
    {5,
     {"MIX", "SHIFT", "HAAS", "DLY L", "DLY R"},
     {"Mix", "Shift", "Haas", "Delay L", "Delay R", "Bypass", "XTalk"}},
};

TEST_F(Screen, BeforeTheFirstUpdateCaptionsAreEmptyAndHelpTextsAreTheParameterNames)
{
    for (const auto& caption : crt.getCaptions())
        EXPECT_TRUE(caption.isEmpty());
    // The 20 is the longest name getName may return, in characters, so the help text has to be
    // built with the same limit if a name is longer.
    EXPECT_EQ(crt.getKnob1Bar().getHelpText(), parameter("KNOB1").getName(20));
    EXPECT_EQ(crt.getBypassIndicator().getHelpText(), parameter("BYPASS").getName(20));
    for (int card = 1; card <= 5; ++card)
    {
        // ASSERT rather than EXPECT, since the next lines dereference the pointer.
        ASSERT_NE(crt.getVisualiser(card), nullptr);
        EXPECT_FALSE(crt.getVisualiser(card)->isVisible()) << card;
        EXPECT_EQ(crt.getVisualiser(card)->getParentComponent(), &crt);
    }
    // Valid numbers run from 1 to 5; those just outside give a null pointer, not the nearest
    // visualiser.
    EXPECT_EQ(crt.getVisualiser(0), nullptr);
    EXPECT_EQ(crt.getVisualiser(6), nullptr);
}

TEST_F(Screen, CaptionsHelpTextsAndVisualiserFollowTheCard)
{
    // Canyon to Micro Pitch Shift directly, then every card, then no card again.
    for (const int card : {4, 5, 0, 1, 2, 3, 4, 5, 0})
    {
        insert(card);
        // The second call must be harmless, as an update can come again without the card having
        // changed.
        crt.updateControlsForEffect(); // twice in a row changes nothing
        const auto& expected = cardTexts[card];
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(crt.getCaptions()[i], expected.captions[i]) << card << " caption " << i;
        const std::array<juce::Component*, 7> controls{
            &crt.getWheelBar(), &crt.getKnob1Bar(),        &crt.getKnob2Bar(),       &crt.getKnob3Bar(),
            &crt.getKnob4Bar(), &crt.getBypassIndicator(), &crt.getSwitchIndicator()};
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(controls[i]->getHelpText(), expected.help[i]) << card << " help " << i;
        for (int v = 1; v <= 5; ++v)
        {
            // Exactly one visualiser shows for cards 1 to 5, and none for card 0, which no v
            // equals.
            EXPECT_EQ(crt.getVisualiser(v)->isVisible(), v == card) << card << " visualiser " << v;
            EXPECT_EQ(crt.getVisualiser(v)->getBounds(), crt.getLayout().visualiser);
        }
    }

    // A selection outside the cards reads as no card.
    processor.dspSelection = 9;
    // The 9 was written straight into dspSelection, so it is this update that has to fall back to
    // the texts of row 0.
    crt.updateControlsForEffect();
    EXPECT_EQ(crt.getCaptions()[2], "<-->");
    EXPECT_EQ(crt.getSwitchIndicator().getHelpText(), "");
}

struct MessageRecorder : juce::ActionListener
{
    // Action messages are posted and arrive later on the message thread, in the order they were
    // sent. The test therefore pumps messages before reading the list.
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

TEST_F(Screen, EnteringAControlSendsItsCardsHelpTextThroughTheProcessor)
{
    MessageRecorder relayed;
    processor.addActionListener(&relayed);
    insert(2);
    // Four messages are expected: the knob's text on entering, an empty one on leaving it, the
    // switch's text, and the wheel's empty help text once no card is inserted. Changing the card
    // must send none itself.
    orvani::test::hover(crt.getKnob2Bar());
    orvani::test::leave(crt.getKnob2Bar());
    orvani::test::hover(crt.getSwitchIndicator());
    insert(0);
    orvani::test::hover(crt.getWheelBar());
    const bool arrived = orvani::test::pumpMessagesUntil([&] { return relayed.messages.size() == 4; });
    // Removed before the assertion: a failed ASSERT_TRUE returns at once, and the processor would
    // then still point to a recorder that has gone out of scope.
    processor.removeActionListener(&relayed);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(relayed.messages, juce::StringArray({"Spaghettification", "", "Wet Only", ""}));
}

TEST_F(Screen, DoubleClickReturnsTheBarToTheCurrentCardsDefault)
{
    // Hands the slider a made-up event with a click count of 2, calling its handler directly. The
    // result can be checked at once, with no real mouse or timing involved.
    auto doubleClick = [](juce::Slider& s)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> centre = s.getLocalBounds().getCentre().toFloat();
        const juce::MouseEvent e(source, centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &s, &s,
                                 juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 2,
                                 false);
        s.mouseDoubleClick(e);
    };

    for (const int card : {1, 2, 4})
    {
        insert(card);
        const auto bars = crt.getValueBars();
        const std::array<const char*, 5> ids{"WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"};
        for (size_t i = 0; i < 5; ++i)
        {
            auto& p = parameter(ids[i]);
            EXPECT_TRUE(bars[i]->isDoubleClickReturnEnabled());
            // The bars work in the parameter's normalised 0 to 1 range, so the return value is
            // compared with getDefaultValue() unconverted. It has to change with the card, as each
            // card has its own defaults.
            EXPECT_NEAR(bars[i]->getDoubleClickReturnValue(), p.getDefaultValue(), 1.0e-6)
                << card << " " << i;
            // Moves the value well away from the default first, otherwise a double-click that did
            // nothing would pass. A default of 0.5 is not above 0.5, so it goes to 0.95.
            p.setValueNotifyingHost(p.getDefaultValue() > 0.5f ? 0.05f : 0.95f);
            doubleClick(*bars[i]);
            EXPECT_NEAR(p.getValue(), p.getDefaultValue(), 1.0e-4) << card << " " << ids[i];
        }
    }
}

//==============================================================================
struct GeometryCase
{
    const char* name;
    // bipolar matters for horizontal bars only: verticalBar takes no such argument.
    bool vertical, bipolar;
    int width, height;
    double value;
    // The area is the outline less 10 px on each side, as in 322 x 53 to 302 x 33, and the fill is
    // the part of the area the value covers.
    Rect text, outline, area, fill;
};

// The normal sliders measure 346 x 196, and 1 px off each side leaves the 344 x 194 given here.
// Fill lengths are cut to whole pixels: 0.3 x 182 = 54.6 gives 54. A bipolar fill runs between the
// middle, 22 + 91 = 113, and the value: at 0.25 it is 45 px long and starts at 113 - 45 = 68.
// Vertical fills grow upwards from the bottom at 168: 0.25 x 82 gives 20, so the top is 148.
const GeometryCase geometryCases[] = {
    // x, y, width, height as the framework passes them for the screen's normal bar sizes.
    {"wheel 0",
     false,
     false,
     344,
     194,
     0.0,
     {2, 7, 342, 128},
     {12, 125, 322, 53},
     {22, 135, 302, 33},
     {22, 135, 0, 33}},
    {"wheel 1",
     false,
     false,
     344,
     194,
     1.0,
     {2, 7, 342, 128},
     {12, 125, 322, 53},
     {22, 135, 302, 33},
     {22, 135, 302, 33}},
    {"wheel 0.5",
     false,
     false,
     344,
     194,
     0.5,
     {2, 7, 342, 128},
     {12, 125, 322, 53},
     {22, 135, 302, 33},
     {22, 135, 151, 33}},
    {"knob1 0.3",
     false,
     false,
     224,
     194,
     0.3,
     {2, 7, 222, 128},
     {12, 125, 202, 53},
     {22, 135, 182, 33},
     {22, 135, 54, 33}},
    {"bipolar 0",
     false,
     true,
     224,
     194,
     0.0,
     {2, 7, 222, 128},
     {12, 125, 202, 53},
     {22, 135, 182, 33},
     {22, 135, 91, 33}},
    {"bipolar 0.5",
     false,
     true,
     224,
     194,
     0.5,
     {2, 7, 222, 128},
     {12, 125, 202, 53},
     {22, 135, 182, 33},
     {113, 135, 0, 33}},
    {"bipolar 1",
     false,
     true,
     224,
     194,
     1.0,
     {2, 7, 222, 128},
     {12, 125, 202, 53},
     {22, 135, 182, 33},
     {113, 135, 91, 33}},
    {"bipolar 0.25",
     false,
     true,
     224,
     194,
     0.25,
     {2, 7, 222, 128},
     {12, 125, 202, 53},
     {22, 135, 182, 33},
     {68, 135, 45, 33}},
    {"bipolar 0.75",
     false,
     true,
     224,
     194,
     0.75,
     {2, 7, 222, 128},
     {12, 125, 202, 53},
     {22, 135, 182, 33},
     {113, 135, 45, 33}},
    {"knob2 1",
     true,
     false,
     164,
     194,
     1.0,
     {2, 17, 162, 64},
     {62, 76, 42, 102},
     {72, 86, 22, 82},
     {72, 86, 22, 82}},
    {"knob2 0.25",
     true,
     false,
     164,
     194,
     0.25,
     {2, 17, 162, 64},
     {62, 76, 42, 102},
     {72, 86, 22, 82},
     {72, 148, 22, 20}},
    {"knob2 0",
     true,
     false,
     164,
     194,
     0.0,
     {2, 17, 162, 64},
     {62, 76, 42, 102},
     {72, 86, 22, 82},
     {72, 168, 22, 0}},
    // An outline 20 px high or less leaves no bar area, whatever the value.
    {"low wheel",
     false,
     false,
     344,
     60,
     1.0,
     {2, 7, 342, 39},
     {12, 36, 322, 8},
     {22, 46, 302, 0},
     {22, 46, 302, 0}},
    {"narrow knob2",
     true,
     false,
     130,
     194,
     1.0,
     {2, 17, 128, 64},
     {62, 76, 8, 102},
     {72, 86, 0, 82},
     {72, 86, 0, 82}},
};

TEST(ScreenBarGeometry, FollowsTheTables)
{
    for (const auto& c : geometryCases)
    {
        // x and y are 1 in every case, so the expected rectangles include that offset.
        const auto g = c.vertical
                           ? orvani::screen::verticalBar(1, 1, c.width, c.height, c.value)
                           : orvani::screen::horizontalBar(1, 1, c.width, c.height, c.value, c.bipolar);
        EXPECT_EQ(g.text, c.text) << c.name;
        EXPECT_EQ(g.outline, c.outline) << c.name;
        EXPECT_EQ(g.area, c.area) << c.name;
        EXPECT_EQ(g.fill, c.fill) << c.name;
    }
}

TEST_F(Screen, Knob1FillsFromTheMiddleOnlyForABipolarRange)
{
    struct Case
    {
        int card;
        float value;
        bool leftFilled, rightFilled;
    };
    // Card 2 at 0.3 fills 54 px of the area, which takes in the sample 45 px along but not the one
    // at 136. Card 1 at 0.5 fills nothing, because the value sits on the middle.
    const Case cases[] = {
        {1, 0.0f, true, false}, {1, 1.0f, false, true}, {1, 0.5f, false, false},
        {2, 0.3f, true, false}, {2, 1.0f, true, true},  {2, 0.0f, false, false},
    };
    // The fill's own colour; the inner glow near its ends may shade it by a level or two.
    auto isFill = [](juce::Colour c)
    {
        // Full opacity is required too, so a half transparent glow over an empty bar does not
        // count as fill.
        const auto f = orvani::screen::textColour();
        return std::abs(c.getRed() - f.getRed()) <= 4 && std::abs(c.getGreen() - f.getGreen()) <= 4 &&
               std::abs(c.getBlue() - f.getBlue()) <= 4 && c.getAlpha() == 255;
    };
    for (const auto& c : cases)
    {
        insert(c.card);
        set("KNOB1", c.value);
        auto& bar = crt.getKnob1Bar();
        EXPECT_EQ(bar.getFeel().isBipolar(), c.card == 1);
        // The bar is painted alone, so the pixels below are in its own coordinates, without the
        // column's offset.
        const auto image = paintOf(bar);
        // Quarter and three quarters along the bar area (22, 135, 182, 33), in its middle row.
        EXPECT_EQ(isFill(image.getPixelAt(22 + 45, 151)), c.leftFilled) << c.card << " at " << c.value;
        EXPECT_EQ(isFill(image.getPixelAt(22 + 136, 151)), c.rightFilled) << c.card << " at " << c.value;
    }
    // The middle of a bipolar range reads as zero.
    insert(1);
    set("KNOB1", 0.5f);
    // Normalised 0.5 is shown as 0, not 50, when the range is bipolar.
    EXPECT_EQ(crt.getKnob1Bar().getFeel().valueText(), "0%");
    EXPECT_FALSE(crt.getWheelBar().getFeel().isBipolar());
}

TEST_F(Screen, EverySyncedWheelTextFitsItsRectangle)
{
    // Card 1's switch is Sync; with it on, the wheel shows note divisions in place of a plain
    // value.
    insert(1);
    set("SWITCH", 1.0f);
    auto& wheel = crt.getWheelBar();
    const auto textWidth =
        static_cast<float>(orvani::screen::horizontalBar(1, 1, 344, 194, 0.0, false).text.getWidth());
    const auto divisions = orvani::divisionNames();
    // (k + 0.5) / 13 is the middle of step k, clear of the borders where rounding could pick a
    // neighbour. The 13 has to match the number of division names: the last, k = 12, gives about
    // 0.96.
    for (int k = 0; k < divisions.size(); ++k)
    {
        set("WHEEL", (static_cast<float>(k) + 0.5f) / 13.0f);
        const auto text = wheel.getFeel().valueText();
        EXPECT_TRUE(divisions.contains(text)) << text;
        // Painting comes before lastFont() is read, so that the font belongs to this text and not
        // to the one before.
        paintOf(wheel);
        const auto& font = wheel.getFeel().lastFont();
        EXPECT_LE(font.getStringWidthFloat(text), textWidth + 0.5f) << text;
        EXPECT_GT(font.getHeight(), 60.0f) << text << " is not made smaller than it needs";
        // A text clearly narrower than the rectangle must have kept the full height of 80. Only a
        // text too wide at 80 may shrink, and then just until it fills the width.
        if (font.getStringWidthFloat(text) < textWidth - 1.0f)
        {
            EXPECT_FLOAT_EQ(font.getHeight(), 80.0f) << text;
        }
    }
    EXPECT_FLOAT_EQ(wheel.getFeel().lastFont().getHeight(), 80.0f)
        << "the last division, \"1/16\", fits as it is";
}

TEST_F(Screen, IndicatorsShowTheirNamesMarkedWhileOn)
{
    struct Case
    {
        int card;
        bool on;
        const char* bypass;
        const char* function;
    };
    // The mark is an asterisk on both sides when on and a space on both sides when off, so the
    // text keeps its number of characters. Without a card the name is the placeholder, though the
    // help text is empty.
    const Case cases[] = {
        {1, true, "*BYPASS*", "*SYNC*"},     {1, false, " BYPASS ", " SYNC "},
        {2, true, "*BYPASS*", "*WET ONLY*"}, {4, false, " BYPASS ", " GORGE "},
        {5, true, "*BYPASS*", "*XTALK*"},    {0, false, " <--> ", " <--> "},
        {0, true, "*<-->*", "*<-->*"},
    };
    for (const auto& c : cases)
    {
        insert(c.card);
        set("BYPASS", c.on ? 1.0f : 0.0f);
        set("SWITCH", c.on ? 1.0f : 0.0f);
        EXPECT_EQ(crt.getBypassIndicator().displayText(), c.bypass) << c.card;
        EXPECT_EQ(crt.getSwitchIndicator().displayText(), c.function) << c.card;
        EXPECT_FLOAT_EQ(crt.getSwitchIndicator().displayOpacity(), c.on ? 1.0f : 0.6f);
    }

    // A click toggles the parameter.
    insert(1);
    set("BYPASS", 0.0f);
    // triggerClick posts the click as a message instead of acting at once, so the parameter
    // changes only while messages are pumped.
    crt.getBypassIndicator().triggerClick();
    orvani::test::pumpMessagesUntil([&] { return parameter("BYPASS").getValue() > 0.5f; }, 1000);
    EXPECT_GT(parameter("BYPASS").getValue(), 0.5f);
}

TEST_F(Screen, TextsUseTheEmbeddedTerminalFace)
{
    insert(1);
    // The bars' last fonts exist only after a paint.
    paintOf(crt);
    const auto face = orvani::screenTypeface();
    ASSERT_NE(face, nullptr);
    // Compares pointers, so a face that merely has the same name or look does not pass.
    EXPECT_EQ(orvani::screen::font(36.0f, 0.075f).getTypefacePtr(), face);
    EXPECT_EQ(crt.getWheelBar().getFeel().lastFont().getTypefacePtr(), face);
    EXPECT_EQ(crt.getKnob2Bar().getFeel().lastFont().getTypefacePtr(), face);
    // The family name alone finds nothing on this system: only the typeface object is the face.
    EXPECT_NE(juce::Font("Checkbook", 36.0f, juce::Font::plain).getTypefacePtr(), face);
}

//==============================================================================
TEST_F(Screen, TheOverlayIsBuiltOnceAsTheStretchedFadedBlurredPattern)
{
    const auto& overlay = crt.getScanlineOverlay();
    ASSERT_EQ(overlay.getBounds(), crt.getMask().getBounds());
    // The address of the pixels stands for the identity of the picture: if a later paint, even at
    // another scale, built the overlay again, the address compared below would be expected to
    // change.
    const auto* pixels = juce::Image::BitmapData(overlay, juce::Image::BitmapData::readOnly).data;
    insert(1);
    paintOf(crt);
    paintOf(crt, 0.4f);
    EXPECT_EQ(juce::Image::BitmapData(crt.getScanlineOverlay(), juce::Image::BitmapData::readOnly).data,
              pixels);

    // The reference: JUCE's own stretch and fade, then a brute-force 2-D Gaussian (sigma 1).
    const auto source = juce::SoftwareImageType().convert(
        juce::ImageCache::getFromMemory(BinaryData::scanlines_png, BinaryData::scanlines_pngSize));
    // Each source pixel becomes a block 2 wide and 3 high; low quality resampling keeps the edges
    // hard, so the softness comes from the blur alone.
    auto stretched =
        source.rescaled(2 * source.getWidth(), 3 * source.getHeight(), juce::Graphics::lowResamplingQuality);
    stretched.multiplyAllAlphas(0.1f);
    // Centres the pattern on the screen. The offsets are negative when the stretched picture is
    // larger than the screen.
    const int left = (1470 - stretched.getWidth()) / 2, top = (1125 - stretched.getHeight()) / 2;
    auto reference = [&](int x, int y)
    {
        double sum = 0.0, norm = 0.0;
        // Six sigmas to each side: the weight there, exp(-18), is too small to matter. Positions
        // outside the picture read as transparent but still count in norm, so the pattern fades
        // out at its edges.
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
            {
                const auto w = std::exp(-(dx * dx + dy * dy) / 2.0);
                sum += w * stretched.getPixelAt(x - left + dx, y - top + dy).getAlpha();
                norm += w;
            }
        return sum / norm;
    };
    // Twelve rows span four source rows after the threefold stretch, so both lines and gaps are
    // met. The tolerance is one alpha level of 255, for rounding.
    for (const auto& p :
         {juce::Point<int>(735, 560), juce::Point<int>(100, 300), juce::Point<int>(1400, 1000)})
        for (int dy = 0; dy < 12; ++dy)
            EXPECT_NEAR(overlay.getPixelAt(p.x, p.y + dy).getAlpha(), reference(p.x, p.y + dy), 1.0)
                << p.x << ", " << p.y + dy;
}

TEST_F(Screen, NothingIsPaintedOutsideTheTube)
{
    // Pixel (x, y) of the mask is compared with pixel (x, y) of the picture, which works because
    // the snapshot is taken at scale 1.
    const auto& mask = crt.getMask();
    for (const int card : {0, 1, 2, 3, 4, 5})
    {
        insert(card);
        set("WHEEL", 1.0f);
        set("BYPASS", 1.0f);
        set("SWITCH", 1.0f);
        const auto image = paintOf(crt);
        const juce::Image::BitmapData maskBits(mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
        int outside = 0, painted = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (maskBits.getPixelColour(x, y).getAlpha() == 0)
                {
                    ++outside;
                    painted += bits.getPixelColour(x, y).getAlpha() != 0 ? 1 : 0;
                }
        // Keeps the next check from passing emptily: with a mask that was opaque everywhere, no
        // pixel would be looked at.
        EXPECT_GT(outside, 1000) << "the mask has corners outside the tube";
        EXPECT_EQ(painted, 0) << card;
    }
}

// The screen keeps its own drawing as pictures between paints: after a card change or at another
// window size they must show what a screen built afresh shows.
TEST_F(Screen, KeptPicturesFollowTheCardAndTheScale)
{
    // Cuts the strip out of a scaled snapshot, rounding outwards to whole pixels. At 0.5 the
    // strip's rows 432.5 to 552.5 become 432 to 553.
    auto strip = [&](const juce::Image& image, float scale)
    {
        const auto area = (crt.getLayout().strip.toFloat() * scale).getSmallestIntegerContainer();
        return image.getClippedImage(area.getIntersection(image.getBounds()));
    };
    auto samePixels = [](const juce::Image& a, const juce::Image& b)
    {
        // Unequal sizes count as different, which also keeps the loops within both images.
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };

    insert(1);
    const auto notches = paintOf(crt, 0.5f);
    insert(4);
    const auto canyon = paintOf(crt, 0.5f);
    // Same card at a second scale, right after the first: a picture kept for 0.5 must not be
    // reused here.
    const auto canyonSmall = paintOf(crt, 0.4f);

    // Built on the same processor, so it shows the same card and values but has no pictures kept
    // from earlier paints. It needs its own update, as captions are empty until the first one.
    CRTComponent fresh(processor);
    fresh.setSize(1470, 1125);
    fresh.updateControlsForEffect();
    // Shows that the comparison can tell two cards apart; without this, the equalities below would
    // prove little.
    EXPECT_FALSE(samePixels(strip(notches, 0.5f), strip(canyon, 0.5f)));
    EXPECT_TRUE(samePixels(strip(canyon, 0.5f), strip(paintOf(fresh, 0.5f), 0.5f)));
    EXPECT_TRUE(samePixels(strip(canyonSmall, 0.4f), strip(paintOf(fresh, 0.4f), 0.4f)));
}

TEST_F(Screen, RepaintingTheSameScreenBlursNothingAgain)
{
    insert(1);
    paintOf(crt, 0.4f);
    // Adds up the counters of all five bars. They only grow, so a paint's cost is the difference
    // between two readings.
    auto blurs = [&]
    {
        int n = 0;
        for (auto* bar : crt.getValueBars())
            n += bar->getFeel().blurCount();
        return n;
    };
    const auto first = blurs();
    // The first paint has to blur something, otherwise an unchanged count after the second would
    // mean nothing.
    EXPECT_GT(first, 0);
    // The scale must match the first paint's, since only the same picture at the same size can be
    // reused.
    paintOf(crt, 0.4f);
    EXPECT_EQ(blurs(), first);
    // Moving one bar blurs only that bar's changed shapes again.
    set("KNOB2", 0.9f);
    paintOf(crt, 0.4f);
    EXPECT_GT(blurs(), first);
    // The upper limit catches a change that makes all the bars blur again when a single value
    // moves.
    EXPECT_LE(blurs(), first + 8);
}
} // namespace
