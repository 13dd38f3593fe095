/*
 * Sends the control's help text when the mouse enters and an empty message when it leaves, to one
 * listener registered for life.
 */
#include "QMButtonWidget.h"

QMButtonWidget::QMButtonWidget(juce::ActionListener* listener) : actionListener(listener)
{
    addActionListener(actionListener);
}

QMButtonWidget::~QMButtonWidget()
{
    removeActionListener(actionListener);
}

void QMButtonWidget::mouseEnter(const juce::MouseEvent&)
{
    sendActionMessage(getHelpText());
}

void QMButtonWidget::mouseExit(const juce::MouseEvent&)
{
    sendActionMessage({});
}
