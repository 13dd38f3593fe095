/*
 * Draws the face's controls from pictures and ties them to parameters. Sliders show one cell of a
 * filmstrip, picked from the slider's position by their look-and-feel. Switches draw a masked
 * picture in one toggle state and nothing in the other. Each bound control owns an attachment,
 * which carries changes both ways between control and parameter and has to go before the control
 * does. The eject button has no parameter.
 */
#include "HardwareControls.h"

#include "EditorImages.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
constexpr int helpTextLength = 20;

// An unknown ID gives an empty help text, matching attach, which leaves such a control unbound.
juce::String helpTextFor(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    auto* parameter = state.getParameter(parameterID);
    return parameter != nullptr ? parameter->getName(helpTextLength) : juce::String();
}

// The attachment would assert on an ID the state does not hold; such a control stays unbound.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attach(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                   Control& control)
{
    if (state.getParameter(parameterID) == nullptr)
        return nullptr;
    return std::make_unique<Attachment>(state, parameterID, control);
}
} // namespace

namespace orvani
{
int filmstripFrame(float position) noexcept
{
    // Rounding up means that any position above zero leaves frame 0: 0.001 gives 1, 0.5 gives 49.5
    // and so 50, and 1.0 gives 99. The limit keeps positions outside 0 to 1 within the strip.
    const auto frame = static_cast<int>(std::ceil(99.0f * position));
    return juce::jlimit(0, filmstripFrames - 1, frame);
}

void drawFilmstripFrame(juce::Graphics& g, const juce::Image& filmstrip, int frame,
                        juce::Rectangle<int> destination)
{
    // Cells run left to right, ten to a row. Frame 37 is column 7, row 3, so with a 100 x 100
    // destination the source starts at (700, 300). The destination's size doubles as the cell
    // size, so a control of another size would cut across cells.
    const auto column = frame % 10;
    const auto row = frame / 10;
    const auto w = destination.getWidth();
    const auto h = destination.getHeight();
    g.drawImage(filmstrip, destination.getX(), destination.getY(), w, h, w * column, h * row, w, h);
}

FilmstripLookAndFeel::FilmstripLookAndFeel(const void* data, int size) : filmstrip(softwareImage(data, size))
{
}

void FilmstripLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                            float position, float, float, juce::Slider&)
{
    drawFilmstripFrame(g, filmstrip, filmstripFrame(position), {x, y, width, height});
}
} // namespace orvani

//==============================================================================
namespace orvani
{
template <typename Feel>
FilmstripSlider<Feel>::FilmstripSlider(juce::AudioProcessorValueTreeState& state,
                                       const juce::String& parameterID, juce::ActionListener* listener)
    : QMSliderWidget(state, listener, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    // The component does not own its look-and-feel, so feel must outlive this link; the destructor
    // clears it.
    setLookAndFeel(&feel);
    attachment = attach<juce::AudioProcessorValueTreeState::SliderAttachment>(state, parameterID, *this);
    setHelpText(helpTextFor(state, parameterID));
}

// The look-and-feel is let go of before the attachment, and both before the look-and-feel goes.
template <typename Feel> FilmstripSlider<Feel>::~FilmstripSlider()
{
    setLookAndFeel(nullptr);
    attachment.reset();
}

KnobLookAndFeel::KnobLookAndFeel()
    : FilmstripLookAndFeel(BinaryData::knobGrid_png, BinaryData::knobGrid_pngSize)
{
}

WheelLookAndFeel::WheelLookAndFeel()
    : FilmstripLookAndFeel(BinaryData::wheelGrid_png, BinaryData::wheelGrid_pngSize)
{
}

// The template's members are defined in this file, so these lines make the two versions other
// files link to. A slider with another look needs its own line here.
template class FilmstripSlider<KnobLookAndFeel>;
template class FilmstripSlider<WheelLookAndFeel>;
} // namespace orvani

//==============================================================================
namespace orvani
{
MaskedSwitch::MaskedSwitch(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           juce::ActionListener* listener, juce::Image switchPicture, juce::Image switchMask)
    : QMButtonWidget(listener), picture(std::move(switchPicture)), mask(std::move(switchMask))
{
    // A click flips the toggle state itself, and the attachment passes the new state on to the
    // parameter.
    setClickingTogglesState(true);
    attachment = attach<juce::AudioProcessorValueTreeState::ButtonAttachment>(state, parameterID, *this);
    setHelpText(helpTextFor(state, parameterID));
}

MaskedSwitch::~MaskedSwitch()
{
    // The attachment refers to this button, so it is dropped while the button still exists.
    attachment.reset();
}

void MaskedSwitch::paint(juce::Graphics& g)
{
    // When on, the switch paints nothing and whatever lies beneath shows as its on position; the
    // picture is the off position.
    if (getToggleState())
        return;
    // The identity transform lays the mask's pixels one to one on the component from its top left
    // corner, and the picture is not resized either, so both must be made for the component's
    // size.
    g.reduceClipRegion(mask, juce::AffineTransform());
    g.drawImage(picture, getLocalBounds().toFloat(), juce::RectanglePlacement::doNotResize);
}
} // namespace orvani

// Both pictures are the shared kept ones, which is fine because MaskedSwitch only reads them.
SwitchController1::SwitchController1(juce::AudioProcessorValueTreeState& state,
                                     const juce::String& parameterID, juce::ActionListener* listener)
    : MaskedSwitch(state, parameterID, listener,
                   orvani::softwareImage(BinaryData::switch1_png, BinaryData::switch1_pngSize),
                   orvani::softwareImage(BinaryData::Switch_1_Mask_png, BinaryData::Switch_1_Mask_pngSize))
{
}

SwitchController2::SwitchController2(juce::AudioProcessorValueTreeState& state,
                                     const juce::String& parameterID, juce::ActionListener* listener)
    : MaskedSwitch(state, parameterID, listener,
                   orvani::softwareImage(BinaryData::switch2_png, BinaryData::switch2_pngSize),
                   orvani::softwareImage(BinaryData::switch_2_mask_png, BinaryData::switch_2_mask_pngSize))
{
}

// With no parameter to take a name from, the help text is fixed here.
SwitchControllerEject::SwitchControllerEject(juce::ActionListener* listener) : QMButtonWidget(listener)
{
    setClickingTogglesState(true);
    setHelpText("Select Effect");
}

// Deliberately empty: this replaces the button's usual drawing, so what lies beneath stays
// visible.
void SwitchControllerEject::paint(juce::Graphics&) {}
