#include "QMSliderWidget.h"

QMSliderWidget::QMSliderWidget(juce::AudioProcessorValueTreeState&, juce::ActionListener* listener,
                               juce::Slider::SliderStyle style,
                               juce::Slider::TextEntryBoxPosition textBoxPosition)
    : juce::Slider(style, textBoxPosition), actionListener(listener)
{
    addActionListener(actionListener);
    // The pointer is hidden for the whole drag, wherever the button is released.
    onDragStart = [this] { setMouseCursor(juce::MouseCursor::NoCursor); };
    onDragEnd = [this] { setMouseCursor(juce::MouseCursor::NormalCursor); };
    setMouseDragSensitivity(dragSensitivity);
    // A click alone never moves the value; only dragging does.
    setSliderSnapsToMousePosition(false);
}

QMSliderWidget::~QMSliderWidget()
{
    removeActionListener(actionListener);
}

void QMSliderWidget::mouseEnter(const juce::MouseEvent&)
{
    sendActionMessage(getHelpText());
}

void QMSliderWidget::mouseExit(const juce::MouseEvent&)
{
    sendActionMessage({});
}
