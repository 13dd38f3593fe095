#pragma once

// The retro screen's own controls, drawn as glowing green vector graphics: three kinds of value
// bar (WHEEL, KNOB1 and the vertical KNOB2 to KNOB4) and the switch indicators (BYPASS, SWITCH).
// They drive the same parameters as the hardware controls through attachments of their own and
// keep no state: every paint reads the parameter's value, text and label.

#include "QMButtonWidget.h"
#include "QMGlow.h"
#include "QMSliderWidget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvani::screen
{
/** The screen's green; texts and lines are drawn in it brightened by 0.2. */
inline juce::Colour green() noexcept
{
    return juce::Colours::green;
}
inline juce::Colour textColour() noexcept
{
    return juce::Colours::green.brighter(0.2f);
}

/** The screen's terminal face at the given height and extra kerning. */
juce::Font font(float height, float extraKerning = 0.0f);

/** The font made smaller when needed, so that the text fits the width on one line. */
juce::Font fitted(const juce::Font& font, const juce::String& text, float maxWidth);

/** Where a value bar draws, in the coordinates drawLinearSlider is given. */
struct BarGeometry
{
    juce::Rectangle<int> text, outline, area, fill;
};

/** WHEEL and KNOB1: text in the upper two thirds, the bar in the lower third. A bipolar bar
    fills from its middle. */
BarGeometry horizontalBar(int x, int y, int width, int height, double value, bool bipolar);
/** KNOB2 to KNOB4: text in the upper third, the bar below filling upwards. */
BarGeometry verticalBar(int x, int y, int width, int height, double value);

/** The glow settings every screen element shares. */
struct GlowSettings
{
    int glowRadius = 10;
    float glowOpacity = 0.5f;
    float innerGlowOpacity = 0.8f;
    float edgeOpacity = 0.6f;

    QMDropShadow glow() const { return {green().withAlpha(glowOpacity), glowRadius}; }
    QMInnerShadow innerGlow() const { return {green().withAlpha(innerGlowOpacity), glowRadius}; }
    QMDropShadow edge() const { return {juce::Colours::black.withAlpha(edgeOpacity), 1}; }
};
} // namespace orvani::screen

/** The look of the three value bars; they differ only in their style. */
class CRTBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum class Style
    {
        wheel,
        knob1,
        vertical // KNOB2 to KNOB4
    };

    CRTBarLookAndFeel(juce::AudioProcessorValueTreeState& state, juce::String parameterID, Style style);

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;

    /** The value text: the parameter's current text followed by its unit. */
    juce::String valueText() const;
    /** KNOB1 fills from the middle when the card's range is bipolar. */
    bool isBipolar() const;
    Style getStyle() const noexcept { return style; }

    /** The font the last paint used for the value text. */
    const juce::Font& lastFont() const noexcept { return lastTextFont; }
    /** How many masks the eight shadows have blurred so far. */
    int blurCount() const noexcept;

private:
    juce::RangedAudioParameter* parameter() const;

    juce::AudioProcessorValueTreeState& state;
    const juce::String parameterID;
    const Style style;
    juce::Path outline, bar;
    const orvani::screen::GlowSettings settings;
    QMDropShadow outlineGlow{settings.glow()};
    QMInnerShadow outlineInnerGlow{settings.innerGlow()};
    QMDropShadow outlineEdge{settings.edge()};
    QMDropShadow barGlow{settings.glow()};
    QMInnerShadow barInnerGlow{settings.innerGlow()};
    QMDropShadow barEdge{settings.edge()};
    QMDropShadow textGlow{settings.glow()};
    QMDropShadow textEdge{settings.edge()};
    juce::Font lastTextFont;
};

/** A value bar: the slider, its look and its parameter attachment. */
class CRTValueBar : public QMSliderWidget
{
public:
    ~CRTValueBar() override;

    CRTBarLookAndFeel& getFeel() noexcept { return feel; }

protected:
    CRTValueBar(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                juce::ActionListener* listener, CRTBarLookAndFeel::Style style);

private:
    CRTBarLookAndFeel feel;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CRTValueBar)
};

/** WHEEL: a horizontal bar filling from the left, large value text above it. */
class CRTWheelWidget : public CRTValueBar
{
public:
    CRTWheelWidget(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   juce::ActionListener* listener)
        : CRTValueBar(state, parameterID, listener, CRTBarLookAndFeel::Style::wheel)
    {
    }
};

/** KNOB1: a horizontal bar, filling from the middle when the card's range is bipolar. */
class CRTKnob1Widget : public CRTValueBar
{
public:
    CRTKnob1Widget(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   juce::ActionListener* listener)
        : CRTValueBar(state, parameterID, listener, CRTBarLookAndFeel::Style::knob1)
    {
    }
};

/** KNOB2 to KNOB4: a vertical bar filling upwards, small value text above it. */
class CRTKnob2Widget : public CRTValueBar
{
public:
    CRTKnob2Widget(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   juce::ActionListener* listener)
        : CRTValueBar(state, parameterID, listener, CRTBarLookAndFeel::Style::vertical)
    {
    }
};

/** BYPASS and SWITCH: the parameter's name written upwards, between asterisks while on. */
class CRTSwitchWidget : public QMButtonWidget
{
public:
    CRTSwitchWidget(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    juce::ActionListener* listener);
    ~CRTSwitchWidget() override;

    void paint(juce::Graphics& g) override;

    /** What the indicator shows now: "*NAME*" while on, " NAME " while off, "<-->" for a name
        while no card is inserted. */
    juce::String displayText() const;
    /** 1 while on, 0.6 while off. */
    float displayOpacity() const;

private:
    juce::AudioProcessorValueTreeState& state;
    const juce::String parameterID;
    const orvani::screen::GlowSettings settings;
    QMDropShadow textGlow{settings.glow()};
    QMDropShadow textEdge{settings.edge()};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CRTSwitchWidget)
};
