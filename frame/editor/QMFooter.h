#pragma once

// The dark bar below the product's editor: the status line, which shows the help text of the
// control under the mouse (the frame sets its text), and the small footer logo at its right end.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QMProcessor;

class QMFooter : public juce::Component
{
public:
    explicit QMFooter(QMProcessor& processor);
    ~QMFooter() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Image logoImage;
    std::unique_ptr<juce::ImageComponent> logoComponent;
    // The status line.
    std::unique_ptr<juce::Label> statusLabel;
    // Inter Medium; the status line gets it at a height that follows the footer's.
    juce::Font font;

    // Children with this component ID get the space between a quarter of the width and the logo.
    static constexpr const char* contributedChildId = "FOOTERID";

private:
    [[maybe_unused]] QMProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMFooter)
};
