#pragma once

// A one-line label whose text, when wider than the label, scrolls sideways while the mouse rests
// on it: after a 500 ms delay it eases from the start of the text to its end in 51 ticks of
// 41 ms, holds there, and snaps back when the mouse leaves.

#include <juce_gui_basics/juce_gui_basics.h>

class QMScrollableLabel : public juce::Label, public juce::Timer
{
public:
    QMScrollableLabel();
    ~QMScrollableLabel() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    // Where the text is drawn: textArea at rest; while scrolling a textWidth-wide area shifted left
    // by the overflow times offset, so that at offset 1 the text ends at textArea's right edge.
    static juce::Rectangle<int> scrolledTextArea(juce::Rectangle<int> textArea, int textWidth,
                                                 float offset) noexcept;

    // Horizontal shear of the drawn text about its middle line (0: upright). The embedded faces
    // have no italic cut, and the framework drops a memory typeface when asked for italics.
    void setTextSlant(float slant);
    float getTextSlant() const noexcept { return textSlant; }

    float getScrollProgress() const noexcept { return scrollProgress; }
    float getScrollOffset() const noexcept { return scrollOffset; }
    // Whether the last paint found the text wider than the text area.
    bool doesTextOverflow() const noexcept { return textOverflows; }

    static constexpr int scrollTimerIntervalMs = 41;

protected:
    // Whether the pointer rests on the label; the scroll runs only while it does.
    virtual bool isPointerOver() const { return isMouseOver(false); }

private:
    float scrollProgress = 0.0f;
    float scrollOffset = 0.0f;
    const int scrollDelayMs = 500;
    bool textOverflows = false;
    float textSlant = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMScrollableLabel)
};
