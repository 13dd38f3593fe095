// The two control bases: dragging (625 units for the full range, rightward plus upward, never a
// jump to the pointer), the pointer hidden while dragging, and the status messages on entry and
// exit, which change no button state.

#include "QMButtonWidget.h"
#include "QMSliderWidget.h"
#include "frame/support/MessagePump.h"
#include "frame/support/SyntheticMouse.h"
#include "support/NullProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvani::test;

struct MessageRecorder : juce::ActionListener
{
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

class ControlBases : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    NullProcessor processor;
    juce::AudioProcessorValueTreeState state{processor, nullptr, "Parameters", {}};
    MessageRecorder recorder;

    std::unique_ptr<QMSliderWidget>
    makeSlider(juce::Slider::SliderStyle style = juce::Slider::RotaryHorizontalVerticalDrag)
    {
        auto slider = std::make_unique<QMSliderWidget>(state, &recorder, style, juce::Slider::NoTextBox);
        slider->setRange(0.0, 1.0);
        slider->setBounds(0, 0, 102, 105);
        return slider;
    }
};

TEST_F(ControlBases, DraggingRightPlusUpFor625UnitsCoversTheRange)
{
    struct Case
    {
        double start;
        float dx, dy;
        double expected;
    };
    // clang-format off
    const Case cases[] = {
        {0.0, 625.0f, 0.0f, 1.0},      // right
        {0.0, 0.0f, -625.0f, 1.0},     // up
        {0.0, 300.0f, -325.0f, 1.0},   // a mix adding up to 625
        {0.0, 312.5f, 0.0f, 0.5},      // half the way
        {0.2, 1000.0f, 0.0f, 1.0},     // beyond the end stops at the maximum
        {1.0, -625.0f, 0.0f, 0.0},     // left
        {1.0, 0.0f, 625.0f, 0.0},      // down
        {0.5, 100.0f, 100.0f, 0.5},    // right and down cancel out
    };
    // clang-format on
    for (const auto& c : cases)
    {
        auto slider = makeSlider();
        slider->setValue(c.start, juce::dontSendNotification);
        drag(*slider, {50.0f, 50.0f}, {c.dx, c.dy});
        EXPECT_NEAR(slider->getValue(), c.expected, 1e-6)
            << "from " << c.start << " by " << c.dx << ", " << c.dy;
    }
}

// The screen controls restyle the base as bars; a click must not move them to the pointer either.
TEST_F(ControlBases, AClickAloneChangesNothing)
{
    for (auto style : {juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::LinearBar,
                       juce::Slider::LinearBarVertical})
    {
        auto slider = makeSlider(style);
        slider->setValue(0.3, juce::dontSendNotification);
        for (auto at : {juce::Point<float>(2.0f, 2.0f), juce::Point<float>(100.0f, 100.0f)})
        {
            click(*slider, at);
            EXPECT_DOUBLE_EQ(slider->getValue(), 0.3) << "style " << static_cast<int>(style);
        }
    }
}

TEST_F(ControlBases, ThePointerIsHiddenForTheWholeDrag)
{
    auto slider = makeSlider();
    const juce::Point<float> from(50.0f, 50.0f);
    slider->mouseDown(mouseEventAt(*slider, from, from, true, false));
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NoCursor));
    slider->mouseDrag(mouseEventAt(*slider, {400.0f, 50.0f}, from, true, true));
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NoCursor));
    // Released far outside the control.
    slider->mouseUp(mouseEventAt(*slider, {400.0f, 50.0f}, from, false, true));
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(ControlBases, EntryAndExitSendTheHelpTextThenNothing)
{
    auto slider = makeSlider();
    slider->setHelpText("Rate");
    QMButtonWidget button(&recorder);
    button.setHelpText("Bypass");
    QMButtonWidget silent(&recorder); // no help text: still clears the line on entry

    hover(*slider);
    leave(*slider);
    hover(button);
    leave(button);
    hover(silent);
    ASSERT_TRUE(pumpMessagesUntil([&] { return recorder.messages.size() == 5; }));
    EXPECT_EQ(recorder.messages, juce::StringArray({"Rate", "", "Bypass", "", ""}));
}

TEST_F(ControlBases, HoveringAButtonChangesNoState)
{
    QMButtonWidget button(&recorder);
    button.setClickingTogglesState(true);
    int stateChanges = 0;
    button.onStateChange = [&] { ++stateChanges; };

    hover(button);
    EXPECT_EQ(button.getState(), juce::Button::buttonNormal);
    leave(button);
    pumpMessagesFor(50);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_FALSE(button.getToggleState());
}

TEST_F(ControlBases, AMessageOfADestroyedControlIsDropped)
{
    {
        auto slider = makeSlider();
        slider->setHelpText("Gone");
        hover(*slider);
    }
    pumpMessagesFor(50);
    EXPECT_TRUE(recorder.messages.isEmpty());
}
} // namespace
