#pragma once

// The about dialog: the product's name and version under the about picture.

#include "QMModal.h"

class QMAboutModal : public QMModal
{
public:
    QMAboutModal();

    void paint(juce::Graphics& g) override;

    double getReferenceWidth() const override { return 0.25 * getWidth(); }
    double getReferenceHeight() const override { return 0.65 * getHeight(); }
    double getReferenceRatio() const override { return 0.5; }

    // The line under the picture.
    static juce::String getText();
    // Where the picture is drawn, scaled to fit and centred.
    juce::Rectangle<int> getPictureBounds() const;
    // The first baseline of the text.
    int getTextBaseline() const;

private:
    juce::Image picture;
};
