#include "QMScrollableLabel.h"

#include <cmath>

QMScrollableLabel::QMScrollableLabel() : juce::Label({}, {}) {}

QMScrollableLabel::~QMScrollableLabel()
{
    stopTimer();
}

void QMScrollableLabel::mouseEnter(const juce::MouseEvent&)
{
    if (!textOverflows)
        return;

    // The label may be gone (editor closed) before the delay ends.
    juce::Component::SafePointer<QMScrollableLabel> label{this};
    juce::Timer::callAfterDelay(scrollDelayMs,
                                [label]
                                {
                                    if (label != nullptr)
                                        label->startTimer(scrollTimerIntervalMs);
                                });
}

void QMScrollableLabel::mouseExit(const juce::MouseEvent&)
{
    if (!textOverflows)
        return;

    scrollProgress = 0.0f;
    scrollOffset = 0.0f;
    repaint();
}

void QMScrollableLabel::timerCallback()
{
    if (!isPointerOver() || scrollProgress >= 1.0f)
    {
        stopTimer();
        return;
    }

    scrollProgress += 0.02f;
    const auto pi = juce::MathConstants<float>::pi;
    scrollOffset = (std::cos(scrollProgress * pi - pi) + 1.0f) * 0.5f;
    repaint();
}

juce::Rectangle<int> QMScrollableLabel::scrolledTextArea(juce::Rectangle<int> textArea, int textWidth,
                                                         float offset) noexcept
{
    const auto shift = static_cast<int>(static_cast<float>(textWidth - textArea.getWidth()) * offset);
    return {textArea.getX() - shift, textArea.getY(), textWidth, textArea.getHeight()};
}

void QMScrollableLabel::setTextSlant(float slant)
{
    if (slant == textSlant)
        return;
    textSlant = slant;
    repaint();
}

void QMScrollableLabel::paint(juce::Graphics& g)
{
    const auto textArea = getBorderSize().subtractedFrom(getLocalBounds());
    const auto labelFont = getFont();
    const auto text = getText();
    const auto textWidth = static_cast<int>(std::ceil(labelFont.getStringWidthFloat(text)));
    textOverflows = textWidth > textArea.getWidth();

    auto drawArea = textArea;
    if (textOverflows && scrollProgress > 0.0f)
        drawArea = scrolledTextArea(textArea, textWidth, scrollOffset);

    g.setColour(findColour(juce::Label::backgroundColourId));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);

    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(labelFont);
    if (textSlant != 0.0f)
    {
        const auto middle = static_cast<float>(textArea.getCentreY());
        g.addTransform(juce::AffineTransform::translation(0.0f, -middle)
                           .followedBy(juce::AffineTransform::shear(-textSlant, 0.0f))
                           .translated(0.0f, middle));
    }
    g.drawFittedText(text, drawArea, getJustificationType(), 1, 1.0f);
}
