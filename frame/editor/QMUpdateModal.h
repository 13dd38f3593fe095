#pragma once

// The update dialog: the update notice with the latest and the running version, and an
// "Update Now" button that opens the maker's downloads page. Hiding it, in any way, clears the
// notice that makes it open with the editor.

#include "QMModal.h"

class QMUpdateManager;

class QMUpdateModal : public QMModal
{
public:
    explicit QMUpdateModal(QMUpdateManager& updateManager);
    ~QMUpdateModal() override;

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    double getReferenceWidth() const override { return 0.25 * getWidth(); }
    double getReferenceHeight() const override { return 0.65 * getHeight(); }
    double getReferenceRatio() const override { return 0.5; }

    // The notice as painted now; the latest version is read from the update manager each time.
    juce::String getText() const;
    // The first baseline of the notice.
    int getTextBaseline() const noexcept { return static_cast<int>(0.45 * getHeight()); }
    juce::TextButton& getUpdateButton() noexcept { return *updateButton; }

private:
    QMUpdateManager& updateManager;
    juce::Font messageFont;
    std::unique_ptr<juce::TextButton> updateButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMUpdateModal)
};
