#pragma once

// The maker's logo in the header: an image button that fades to full opacity while hovered or
// pressed and back to 0.8 at rest. The frame gives it its click action (opening the logo menu).

#include "QMHoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QMLogo : public QMFadingImageButton
{
public:
    explicit QMLogo(const juce::String& name = {});
    ~QMLogo() override;

    juce::Image logoImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMLogo)
};
