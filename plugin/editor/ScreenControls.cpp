/*
 * Draws the retro screen's value bars and switch indicators and ties each to a parameter. A bar's
 * paint turns the slider's value into rectangles through one of two geometry functions without
 * state, fits the font to the text's width, and then layers shadows, solid shapes and inner glows.
 * Texts, units and the bipolar state are asked of the parameter at each paint, so the next paint
 * after a card change is up to date. The widgets connect in their constructors and disconnect in
 * their destructors.
 */
#include "ScreenControls.h"

#include "EditorFonts.h"
#include "ParameterTables.h"

#include <algorithm>
#include <cmath>

namespace orvani::screen
{
namespace
{
// Toward zero, as every layout step here.
int truncated(double v) noexcept
{
    return static_cast<int>(v);
}
} // namespace

juce::Font font(float height, float extraKerning)
{
    return fontOf(screenTypeface(), height, extraKerning);
}

juce::Font fitted(const juce::Font& f, const juce::String& text, float maxWidth)
{
    const auto width = f.getStringWidthFloat(text);
    // Text of zero width or an area without width keeps the font, which avoids a division by zero
    // and a height of 0. Otherwise the height shrinks in proportion: text 300 wide in 200 turns
    // height 80 into about 53.
    if (width <= maxWidth || width <= 0.0f || maxWidth <= 0.0f)
        return f;
    return f.withHeight(f.getHeight() * maxWidth / width);
}

// With x and y 0, a size of 400 x 200 gives t = 66 and b = 184: the outline is {11, 128, 378, 56}
// and the area {21, 138, 358, 36}, so at 0.5 a plain fill is 179 wide. The clamps to 0 keep small
// sizes from going negative.
BarGeometry horizontalBar(int x, int y, int width, int height, double value, bool bipolar)
{
    const int x1 = x + 1, y1 = y + 1, w1 = std::max(0, width - 2), h1 = std::max(0, height - 2);
    const int t = h1 / 3;
    const int b = height - 16;

    BarGeometry g;
    g.text = {x1, y1 + 5, w1, h1 - t};
    const int ys = y1 + h1 - t;
    g.outline = {x1 + 10, std::min(b, ys) - 5, std::max(0, w1 - 20), std::max(0, b - ys) + 5};
    g.area = {g.outline.getX() + 10, g.outline.getY() + 10, std::max(0, g.outline.getWidth() - 20),
              std::max(0, g.outline.getHeight() - 20)};

    const int x3 = g.area.getX(), y3 = g.area.getY(), w3 = g.area.getWidth(), h3 = g.area.getHeight();
    if (!bipolar)
    {
        g.fill = {x3, y3, std::min(w3, truncated(w3 * value)), h3};
        return g;
    }
    // For an odd width of 359, half is 179 and r is 180, so the cap with half is needed: value 1
    // yields 180, which is cut to 179 and ends at the area's edge.
    const int half = w3 / 2;
    const int r = w3 - half;
    if (value >= 0.5)
        g.fill = {x3 + w3 - half, y3, std::min(half, truncated(r * (2.0 * value - 1.0))), h3};
    else
    {
        const int f = std::min(half, truncated(r * (1.0 - 2.0 * value)));
        g.fill = {x3 + half - f, y3, f, h3};
    }
    return g;
}

BarGeometry verticalBar(int x, int y, int width, int height, double value)
{
    const int x1 = x + 1, y1 = y + 1, w1 = std::max(0, width - 2), h1 = std::max(0, height - 2);
    const int t = h1 / 3;
    const int b = height - 16;

    BarGeometry g;
    g.text = {x1, y1 + 15, w1, t};
    const int ys = y1 + t;
    g.outline = {x1 + 60, std::min(b, ys) + 10, std::max(0, w1 - 120), std::max(0, std::max(0, b - ys) - 10)};
    g.area = {g.outline.getX() + 10, g.outline.getY() + 10, std::max(0, g.outline.getWidth() - 20),
              std::max(0, g.outline.getHeight() - 20)};
    const int h3 = g.area.getHeight();
    const int f = std::min(h3, truncated(h3 * value));
    // The fill stands on the area's bottom edge: of a height of 154, value 0.25 gives 38 and
    // starts 116 below the top.
    g.fill = {g.area.getX(), g.area.getY() + h3 - f, g.area.getWidth(), f};
    return g;
}
} // namespace orvani::screen

//==============================================================================
CRTBarLookAndFeel::CRTBarLookAndFeel(juce::AudioProcessorValueTreeState& s, juce::String id, Style st)
    : state(s), parameterID(std::move(id)), style(st)
{
    // The slider frames a bar without a text box in this colour; the screen's bars have their
    // own glowing outline instead.
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

juce::RangedAudioParameter* CRTBarLookAndFeel::parameter() const
{
    return state.getParameter(parameterID);
}

juce::String CRTBarLookAndFeel::valueText() const
{
    if (auto* p = parameter())
        return p->getCurrentValueAsText() + p->getLabel();
    return {};
}

bool CRTBarLookAndFeel::isBipolar() const
{
    if (style != Style::knob1)
        return false;
    auto* p = parameter();
    // The text of the normalised value 0 is the range's lower end; a leading minus there marks the
    // range as bipolar, so no separate flag has to follow the card.
    return p != nullptr && p->getText(0.0f, 12).startsWith("-");
}

int CRTBarLookAndFeel::blurCount() const noexcept
{
    return outlineGlow.getBlurCount() + outlineInnerGlow.getBlurCount() + outlineEdge.getBlurCount() +
           barGlow.getBlurCount() + barInnerGlow.getBlurCount() + barEdge.getBlurCount() +
           textGlow.getBlurCount() + textEdge.getBlurCount();
}

void CRTBarLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float, float,
                                         float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    using namespace orvani::screen;
    const bool horizontal = style != Style::vertical;
    // The geometry takes this value as a fraction of the bar, so the slider's range has to be 0 to
    // 1.
    const auto v = slider.getValue();
    const auto text = valueText();
    const auto geometry =
        horizontal ? horizontalBar(x, y, width, height, v, isBipolar()) : verticalBar(x, y, width, height, v);

    // Long texts (the synced wheel's "1/16 Trip.") are made smaller rather than cut off.
    lastTextFont =
        fitted(font(horizontal ? 80.0f : 36.0f), text, static_cast<float>(geometry.text.getWidth()));
    g.setFont(lastTextFont);
    g.setColour(textColour());

    outline.clear();
    bar.clear();
    if (!geometry.outline.isEmpty())
        outline.addRectangle(geometry.outline.toFloat());
    if (!geometry.fill.isEmpty())
        bar.addRectangle(geometry.fill.toFloat());
    const juce::PathStrokeType stroke(5.0f);
    const auto textArea = geometry.text.toFloat();

    // Outer glows and edges lie under the solid shapes, inner glows over them; in another order
    // the shapes would hide the inner glows or be darkened by the edges.
    outlineGlow.render(g, outline, stroke);
    barGlow.render(g, bar);
    textGlow.render(g, text, textArea, juce::Justification::centred);
    outlineEdge.render(g, outline, stroke);
    barEdge.render(g, bar);
    textEdge.render(g, text, textArea, juce::Justification::centred);

    if (!geometry.outline.isEmpty())
        g.drawRect(geometry.outline, 5);
    g.fillRect(geometry.fill);
    g.drawText(text, textArea, juce::Justification::centred, false);

    outlineInnerGlow.render(g, outline, stroke);
    barInnerGlow.render(g, bar);
}

//==============================================================================
CRTValueBar::CRTValueBar(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                         juce::ActionListener* listener, CRTBarLookAndFeel::Style style)
    : QMSliderWidget(state, listener, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      feel(state, parameterID, style)
{
    setLookAndFeel(&feel);
    if (auto* p = state.getParameter(parameterID))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment>(*p, *this, state.undoManager);
        setHelpText(p->getName(20));
    }
}

CRTValueBar::~CRTValueBar()
{
    attachment.reset();
    // The slider base outlives the feel member, so it must let go of it here, before feel is
    // destroyed.
    setLookAndFeel(nullptr);
}

//==============================================================================
CRTSwitchWidget::CRTSwitchWidget(juce::AudioProcessorValueTreeState& s, const juce::String& id,
                                 juce::ActionListener* listener)
    : QMButtonWidget(listener), state(s), parameterID(id)
{
    setClickingTogglesState(true);
    if (state.getParameter(parameterID) != nullptr)
    {
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(state, parameterID, *this);
        setHelpText(state.getParameter(parameterID)->getName(20));
    }
}

CRTSwitchWidget::~CRTSwitchWidget()
{
    attachment.reset();
}

juce::String CRTSwitchWidget::displayText() const
{
    juce::String name;
    if (auto* p = state.getParameter(parameterID))
        name = p->getName(10).toUpperCase();
    // This asks the SWITCH parameter whatever the indicator's own one is, so BYPASS turns to
    // "<-->" as well while that name is "NONE".
    if (auto* s = state.getParameter(orvani::parameterId(orvani::switchPosition));
        s != nullptr && s->getName(10) == "NONE")
        name = "<-->";
    const auto marked = "*" + name + "*";
    return getToggleState() ? marked : marked.replace("*", " ");
}

float CRTSwitchWidget::displayOpacity() const
{
    return getToggleState() ? 1.0f : 0.6f;
}

void CRTSwitchWidget::paint(juce::Graphics& g)
{
    g.setFont(orvani::screen::font(36.0f, 0.075f));
    g.setColour(orvani::screen::textColour());

    const auto w = getWidth(), h = getHeight();
    g.addTransform(juce::AffineTransform::rotation(
        -juce::MathConstants<float>::halfPi, static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f));
    const auto shown = displayText();
    // Has to follow setColour, which would set the opacity back to the colour's own.
    g.setOpacity(displayOpacity());
    // The area is a quarter of the height wider at each side, as the turned text runs along the
    // height: for 60 x 200 it spans x -50 to 110, which becomes y 20 to 180 after the rotation.
    const int q = static_cast<int>(h * 0.25);
    const juce::Rectangle<float> area(static_cast<float>(-q), 0.0f,
                                      static_cast<float>(std::max(0, w + 2 * q)),
                                      static_cast<float>(std::max(0, h)));

    textGlow.render(g, shown, area, juce::Justification::centred);
    textEdge.render(g, shown, area, juce::Justification::centred);
    g.drawText(shown, area, juce::Justification::centred, false);
}
