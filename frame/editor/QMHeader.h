#pragma once

// The dark bar above the product's editor: the maker's logo (which opens the logo menu), an update
// button shown only while a newer version is available, and the preset panel in the middle.
// Building it also sets the typeface and popup-menu colours every unstyled text and menu of the
// plug-in uses. The frame gives the logo and the update button their click actions.

#include "QMLogo.h"
#include "QMPresetPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QMProcessor;

class QMHeader : public juce::Component, public juce::Value::Listener
{
public:
    explicit QMHeader(QMProcessor& processor);
    ~QMHeader() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged(juce::Value& value) override;

    // Refers to the processor's update state (0 no answer, 1 up to date, 2 update available).
    juce::Value updateState;
    juce::Image updateImage;
    std::unique_ptr<QMLogo> logo;
    // Works on the processor's preset manager.
    std::unique_ptr<QMPresetPanel> presetPanel;
    std::unique_ptr<juce::ImageButton> updateButton;

    // Children with this component ID get the space right of the preset panel.
    static constexpr const char* contributedChildId = "HEADERID";

private:
    QMProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMHeader)
};
