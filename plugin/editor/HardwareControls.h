#pragma once

// The device face's physical controls: four knobs and the wheel drawn from 10 x 10 filmstrips,
// the BYPASS and SWITCH levers drawn from a picture under an alpha mask, and the invisible click
// area over the card slot. Each one is bound to its host parameter by an attachment and sends its
// help text to the footer through its base.

#include "QMButtonWidget.h"
#include "QMSliderWidget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvani
{
/** Frames in a filmstrip, row-major in a 10 x 10 grid. */
constexpr int filmstripFrames = 100;

/** The filmstrip frame for a proportional position 0 to 1: the smallest whole number not below
    99 x position (in single precision), so any position above 0 shows at least frame 1. */
int filmstripFrame(float position) noexcept;

/** Draws one frame of the loaded filmstrip picture into the destination, whose size is the cell's. */
void drawFilmstripFrame(juce::Graphics& g, const juce::Image& filmstrip, int frame,
                        juce::Rectangle<int> destination);

/** A look-and-feel that draws a rotary slider as the matching frame of a filmstrip. */
class FilmstripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FilmstripLookAndFeel(const void* data, int size);

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float position,
                          float startAngle, float endAngle, juce::Slider& slider) override;

    const juce::Image filmstrip;
};

/** A rotary control drawn by its own filmstrip look-and-feel and bound to its host parameter: the
    knobs and the wheel, which differ only in their picture. */
template <typename Feel> class FilmstripSlider : public QMSliderWidget
{
public:
    FilmstripSlider(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    juce::ActionListener* listener);
    ~FilmstripSlider() override;

    /** False when the parameter state holds no parameter of the ID the control was built with. */
    bool isAttached() const noexcept { return attachment != nullptr; }

private:
    Feel feel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

struct KnobLookAndFeel : FilmstripLookAndFeel
{
    KnobLookAndFeel();
};

struct WheelLookAndFeel : FilmstripLookAndFeel
{
    WheelLookAndFeel();
};
} // namespace orvani

class KnobController : public orvani::FilmstripSlider<orvani::KnobLookAndFeel>
{
public:
    using FilmstripSlider::FilmstripSlider;
    using SliderLookAndFeel = orvani::KnobLookAndFeel;

private:
    JUCE_LEAK_DETECTOR(KnobController)
};

class WheelController : public orvani::FilmstripSlider<orvani::WheelLookAndFeel>
{
public:
    using FilmstripSlider::FilmstripSlider;
    using SliderLookAndFeel = orvani::WheelLookAndFeel;

private:
    JUCE_LEAK_DETECTOR(WheelController)
};

namespace orvani
{
/** A lever switch: draws nothing while on (the face's background shows the lever up) and the
    lever picture under its alpha mask while off. */
class MaskedSwitch : public QMButtonWidget
{
public:
    MaskedSwitch(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                 juce::ActionListener* listener, juce::Image picture, juce::Image mask);
    ~MaskedSwitch() override;

    void paint(juce::Graphics& g) override;

    bool isAttached() const noexcept { return attachment != nullptr; }

    const juce::Image picture;
    const juce::Image mask;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MaskedSwitch)
};
} // namespace orvani

/** BYPASS. */
class SwitchController1 : public orvani::MaskedSwitch
{
public:
    SwitchController1(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      juce::ActionListener* listener);
};

/** SWITCH. */
class SwitchController2 : public orvani::MaskedSwitch
{
public:
    SwitchController2(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      juce::ActionListener* listener);
};

/** The click area over the card slot: no parameter and no picture; its owner sets what a click
    does. */
class SwitchControllerEject : public QMButtonWidget
{
public:
    explicit SwitchControllerEject(juce::ActionListener* listener);

    void paint(juce::Graphics& g) override;
};
