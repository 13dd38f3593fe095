#pragma once

// Base of the frame's dialogs: an overlay that covers the whole editor frame with a dimmed
// backdrop, a centred rounded panel with the maker's logo strip at its top and a close button in
// its upper right corner. Every size follows from the dialog's own size. The dialog is its own
// look-and-feel, so its buttons and menus draw with the overrides below. Created hidden; the
// close button hides it again. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QMModal : public juce::Component, public juce::LookAndFeel_V4
{
public:
    QMModal();
    ~QMModal() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;

    virtual double getReferenceWidth() const = 0;
    virtual double getReferenceHeight() const = 0;
    virtual double getReferenceRatio() const = 0;

    // In dialog coordinates.
    juce::Rectangle<int> getPanelBounds() const;
    // Spans the whole width; the logo is centred in it.
    juce::Rectangle<int> getLogoBounds() const;
    juce::Rectangle<int> getContentBounds() const;

    // Height of every text, button and menu font of the dialog: 18 for panels up to 450 high,
    // 36 from 900 up, in between in proportion.
    float getFontHeight() const;
    // The embedded Inter Medium at getFontHeight().
    juce::Font getDialogFont() const;

    juce::Button& getCloseButton() noexcept { return *closeButton; }

    const juce::Colour textColour{0xfffaf3e3};
    const juce::Colour panelColour{0xff222222};
    // Background of popup menus shown from the dialog.
    const juce::Colour menuColour{0xff222222};

private:
    std::unique_ptr<juce::ImageButton> closeButton;
    // Drawn for the panel only.
    juce::DropShadow shadow;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QMModal)
};
