#pragma once

// The frame's content: header above, the product's editor in the middle, footer below, and the
// logo menu and the two dialogs over them, all in the frame's own fixed units. It also relays
// status messages to the footer and wires the header's and the menu's buttons to their actions.

#include "QMAboutModal.h"
#include "QMFooter.h"
#include "QMHeader.h"
#include "QMMenu.h"
#include "QMUpdateModal.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QMProcessor;

class QMComponent : public juce::Component, public juce::ActionListener
{
public:
    /** Takes ownership of the content (created with new) at once. */
    QMComponent(QMProcessor& processor, juce::AudioProcessorEditor& content, double heightFactor = 1.0875);
    ~QMComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The status message's last hop: into the footer's status line. */
    void actionListenerCallback(const juce::String& message) override;

    QMProcessor& processor;
    const double heightFactor;
    QMFooter footer;
    QMHeader header;
    std::unique_ptr<juce::AudioProcessorEditor> content;
    std::unique_ptr<QMMenu> menu;
    std::unique_ptr<QMAboutModal> aboutDialog;
    std::unique_ptr<QMUpdateModal> updateDialog;

private:
    void openMenu();
    void moveMarkedChildren();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMComponent)
};
