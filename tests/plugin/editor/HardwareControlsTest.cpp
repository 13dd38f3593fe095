// The device face's hardware controls on a real processor: the filmstrip frame a position shows,
// the lever switches' masked pictures, the parameter each control is bound to, the slot's click
// area, and the status messages travelling through the processor.

#include "HardwareControls.h"
#include "frame/support/MessagePump.h"
#include "frame/support/SyntheticMouse.h"
#include "plugin/editor/EditorTestSupport.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using namespace orvani;
using namespace orvani::test;

// Builds controls on the fixture's real processor, drives them through their parameter, synthetic
// mouse events or clicks, and checks painted pixels, parameter values and recorded events.
// Expected pictures come from the embedded art decoded afresh, so a control is not compared with
// its own output. Triggered clicks and action messages arrive through the message loop, so those
// tests pump until the effect shows. Recorders live inside a test body while the processor
// outlives it, so they are taken off the processor before the test ends.
struct MessageRecorder : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

// Records change gestures as the host sees them.
struct GestureRecorder : juce::AudioProcessorListener
{
    // Must be overridden, but stays empty: value changes would otherwise mix with the begin and
    // end events whose exact sequence is compared.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.add("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.add("end " + juce::String(index));
    }
    // Holds the parameter index with each event, so a gesture on the wrong parameter shows up as
    // well as a missing or doubled one.
    juce::StringArray events;
};

// The cell of a filmstrip picture, as the control should show it.
juce::Image cellOf(const juce::Image& filmstrip, int frame, int width, int height)
{
    // Starts out transparent, as the snapshot it is compared with does, so clear parts of the art
    // match too. The strip holds ten frames a row: frame 73 of the 102 by 105 knob is column 3,
    // row 7, cut at x 306, y 735.
    juce::Image cell(juce::Image::ARGB, width, height, true);
    juce::Graphics g(cell);
    g.drawImageAt(filmstrip.getClippedImage({width * (frame % 10), height * (frame / 10), width, height}), 0,
                  0);
    return cell;
}

class HardwareControls : public ::testing::Test
{
protected:
    PluginProcessor processor;
    // Refers into the processor, so it must be declared after it: members are initialised in
    // declaration order.
    juce::AudioProcessorValueTreeState& state = *processor.apvts;
    MessageRecorder recorder;
};

TEST_F(HardwareControls, KnobsAndTheWheelShowTheFilmstripFrameOfTheirPosition)
{
    KnobController knob(state, "KNOB1", &processor);
    knob.setBounds(0, 0, 102, 105);
    WheelController wheel(state, "WHEEL", &processor);
    wheel.setBounds(0, 0, 317, 111);
    const auto knobStrip = decoded(BinaryData::knobGrid_png, BinaryData::knobGrid_pngSize);
    const auto wheelStrip = decoded(BinaryData::wheelGrid_png, BinaryData::wheelGrid_pngSize);

    struct Case
    {
        double position;
        int frame;
    };
    // The in-between positions pin the rounding. Times 99, 0.005 gives 0.495 and 0.73 gives 72.27,
    // yet frames 1 and 73 are expected, so taking the nearest frame of that product would fail.
    // Position 1.0 must stay on the last frame, 99.
    const Case cases[] = {{0.0, 0}, {0.005, 1}, {1.0 / 99.0, 1}, {0.5, 50}, {0.73, 73}, {1.0, 99}};
    for (const auto& c : cases)
    {
        for (auto* control : {static_cast<juce::Slider*>(&knob), static_cast<juce::Slider*>(&wheel)})
        {
            const auto& strip = control == &knob ? knobStrip : wheelStrip;
            const auto w = control->getWidth(), h = control->getHeight();
            // Notifies synchronously, so listeners have run before the snapshot is taken on the
            // next line.
            control->setValue(c.position, juce::sendNotificationSync);
            const auto painted = paintedPixels(*control);
            EXPECT_EQ(largestDifference(painted, cellOf(strip, c.frame, w, h)), 0)
                << (control == &knob ? "knob" : "wheel") << " at " << c.position;
            // The neighbouring frames look different, so the match above says which frame it is.
            if (c.frame < 99)
            {
                // Frame 99 is left out because no frame follows it in the strip.
                EXPECT_GT(largestDifference(painted, cellOf(strip, c.frame + 1, w, h)), 0);
            }
        }
    }
    EXPECT_TRUE(knob.isAttached());
    EXPECT_TRUE(wheel.isAttached());
}

TEST_F(HardwareControls, DraggingAKnobMovesItsParameterInOneGesture)
{
    KnobController knob(state, "KNOB2", &processor);
    knob.setBounds(0, 0, 102, 105);
    // Starting at the bottom leaves the whole range for the drag, and makes any jump caused by the
    // click visible.
    parameter(processor, knob2Position).setValueNotifyingHost(0.0f);
    GestureRecorder gestures;
    processor.addListener(&gestures);

    // Pressed well away from the centre: a knob that turned towards the mouse position would
    // change its value here. The click still has to open and close a gesture.
    click(knob, {90.0f, 10.0f});
    EXPECT_FLOAT_EQ(parameter(processor, knob2Position).getValue(), 0.0f);

    drag(knob, {50.0f, 50.0f}, {625.0f, 0.0f});
    EXPECT_NEAR(parameter(processor, knob2Position).getValue(), 1.0f, 1e-6f);
    processor.removeListener(&gestures);
    // The click and the drag, each between a begin and an end.
    EXPECT_EQ(gestures.events, juce::StringArray({"begin 4", "end 4", "begin 4", "end 4"}));
}

TEST_F(HardwareControls, ASwitchDrawsItsLeverUnderTheMaskOnlyWhileOff)
{
    SwitchController1 bypass(state, "BYPASS", &processor);
    SwitchController2 function(state, "SWITCH", &processor);
    const struct
    {
        // The common base lets one loop run both levers, each with its own parameter, picture and
        // mask.
        orvani::MaskedSwitch& control;
        int position;
        const void* picture;
        int pictureSize;
        const void* mask;
        int maskSize;
    } switches[] = {
        {bypass, bypassPosition, BinaryData::switch1_png, BinaryData::switch1_pngSize,
         BinaryData::Switch_1_Mask_png, BinaryData::Switch_1_Mask_pngSize},
        {function, switchPosition, BinaryData::switch2_png, BinaryData::switch2_pngSize,
         BinaryData::switch_2_mask_png, BinaryData::switch_2_mask_pngSize},
    };
    for (const auto& s : switches)
    {
        s.control.setBounds(0, 0, 86, 122);
        const auto picture = decoded(s.picture, s.pictureSize);
        const auto mask = decoded(s.mask, s.maskSize);

        // No messages are pumped between setting the parameter and reading the button, so the
        // binding has to update the button within this call.
        parameter(processor, s.position).setValueNotifyingHost(1.0f);
        EXPECT_TRUE(s.control.getToggleState());
        EXPECT_EQ(highestAlpha(paintedPixels(s.control)), 0) << "on draws nothing";

        parameter(processor, s.position).setValueNotifyingHost(0.0f);
        EXPECT_FALSE(s.control.getToggleState());
        const auto off = paintedPixels(s.control);
        const juce::Image::BitmapData painted(off, juce::Image::BitmapData::readOnly);
        int hidden = 0, shown = 0;
        for (int y = 0; y < 122; ++y)
            for (int x = 0; x < 86; ++x)
            {
                // Only the ends of the mask are compared exactly: alpha 0 must hide the pixel and
                // 255 must show the picture's own. Soft edge pixels in between are blended, and
                // are left unchecked.
                const auto m = mask.getPixelAt(x, y).getAlpha();
                const auto p = painted.getPixelColour(x, y);
                if (m == 0)
                {
                    ++hidden;
                    EXPECT_EQ(p.getAlpha(), 0) << x << ", " << y;
                }
                else if (m == 255)
                {
                    ++shown;
                    EXPECT_EQ(p.getARGB(), picture.getPixelAt(x, y).getARGB()) << x << ", " << y;
                }
            }
        // Both parts of the mask are there, so both rules above were tried.
        EXPECT_GT(hidden, 0);
        EXPECT_GT(shown, 0);
    }
}

TEST_F(HardwareControls, AClickOnASwitchTogglesItsParameter)
{
    SwitchController2 function(state, "SWITCH", &processor);
    parameter(processor, switchPosition).setValueNotifyingHost(0.0f);
    // The click is posted to the message loop, so the parameter changes only once messages are
    // pumped.
    function.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return parameter(processor, switchPosition).getValue() == 1.0f; }));
    EXPECT_TRUE(function.getToggleState());
    // Clicks again from on, which shows that a click toggles rather than just switching on.
    function.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return parameter(processor, switchPosition).getValue() == 0.0f; }));
}

TEST_F(HardwareControls, TheSlotAreaChangesNoParameter)
{
    SwitchControllerEject eject(&processor);
    int clicks = 0;
    eject.onClick = [&] { ++clicks; };
    const auto before = parameterValues(processor);
    eject.triggerClick();
    // Waits until the click has landed; comparing the values sooner would prove nothing.
    ASSERT_TRUE(pumpMessagesUntil([&] { return clicks == 1; }));
    EXPECT_EQ(parameterValues(processor), before);
    EXPECT_EQ(eject.getHelpText(), "Select Effect");
    eject.setBounds(0, 0, 105, 76);
    EXPECT_EQ(highestAlpha(paintedPixels(eject)), 0);
}

TEST_F(HardwareControls, HelpTextsAreTheParameterNamesCutTo20Characters)
{
    // Parameter names depend on the card, so it is chosen before the controls are built. This name
    // has 17 letters and so fits the limit of 20 uncut.
    processor.setDspSelection(2); // Singularity: KNOB2 is "SPAGHETTIFICATION"
    KnobController knob(state, "KNOB2", &processor);
    WheelController wheel(state, "WHEEL", &processor);
    SwitchController1 bypass(state, "BYPASS", &processor);
    SwitchController2 function(state, "SWITCH", &processor);
    EXPECT_EQ(knob.getHelpText(), parameter(processor, knob2Position).getName(20));
    EXPECT_EQ(knob.getHelpText(), "SPAGHETTIFICATION");
    EXPECT_EQ(wheel.getHelpText(), "SPEED");
    EXPECT_EQ(bypass.getHelpText(), "Bypass");
    EXPECT_EQ(function.getHelpText(), "WET ONLY");
}

TEST_F(HardwareControls, AControlWithAnUnknownIdStaysUnboundButWorks)
{
    KnobController knob(state, "NO SUCH", &processor);
    knob.setBounds(0, 0, 102, 105);
    SwitchController1 lever(state, "NO SUCH", &processor);
    lever.setBounds(0, 0, 86, 122);
    EXPECT_FALSE(knob.isAttached());
    EXPECT_FALSE(lever.isAttached());
    EXPECT_TRUE(knob.getHelpText().isEmpty());
    EXPECT_GT(highestAlpha(paintedPixels(knob)), 0);
    // An unbound lever must still draw, which means it rests in the off position, as on draws
    // nothing.
    EXPECT_GT(highestAlpha(paintedPixels(lever)), 0);

    MessageRecorder relayed;
    processor.addActionListener(&relayed);
    hover(knob);
    // Counts messages instead of looking at the text, because the expected message is itself
    // empty.
    ASSERT_TRUE(pumpMessagesUntil([&] { return relayed.messages.size() == 1; }));
    processor.removeActionListener(&relayed);
    EXPECT_EQ(relayed.messages[0], "");
}

// Moving from one control straight onto the next: the first one's "" and then the second one's
// text arrive on the processor's own broadcaster, in that order.
TEST_F(HardwareControls, StatusMessagesReachTheProcessorsBroadcasterInOrder)
{
    KnobController first(state, "KNOB1", &processor);
    SwitchController2 second(state, "SWITCH", &processor);
    // Replaces the texts taken from the parameters, so each message can be traced to its control.
    first.setHelpText("Notch speed");
    second.setHelpText("Sync on or off");
    MessageRecorder relayed;
    processor.addActionListener(&relayed);

    hover(first);
    leave(first);
    hover(second);
    // Waits for all three messages before comparing. The order matters to whoever shows them: an
    // empty text arriving last would wipe out the second control's help.
    ASSERT_TRUE(pumpMessagesUntil([&] { return relayed.messages.size() == 3; }));
    processor.removeActionListener(&relayed);
    EXPECT_EQ(relayed.messages, juce::StringArray({"Notch speed", "", "Sync on or off"}));
}
} // namespace
