#pragma once

// The card chooser: the full-size layer of the device face in which the user picks the effect
// card. It shows one card at a time with its picture and description, steps through them with
// the list or the arrows, and only "Insert card" changes the processor. The chooser is its own
// look-and-feel, so the list, its drop-down menu and the button draw with its colours and fonts.

#include "Card.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class PluginProcessor;

namespace orvani
{
/** One card as the chooser's list shows it. */
struct ChooserCard
{
    int itemId;
    const char* name;
    Card card;
    const char* description;
    juce::uint32 rgb;
};

/** The five cards in list order (list index = card number - 1). */
const std::array<ChooserCard, 5>& chooserCards();

/** A card's description as the chooser lays it out in the given width: wrapped at words, its own
    line breaks kept, and no line left holding a single word of a paragraph. A paragraph that
    would end in one is run on into the next one, or, the last, gives its last line the word
    before. */
juce::StringArray descriptionLines(const juce::String& text, const juce::Font& font, float width);

/** Field colour of the card at a list index: the card's colour at half opacity, transparent for
    none (-1). */
juce::Colour cardColour(int listIndex);
} // namespace orvani

class OverlayComponent : public juce::Component, public juce::LookAndFeel_V4
{
public:
    explicit OverlayComponent(PluginProcessor& processor);
    ~OverlayComponent() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;

    /** The arrows: step to the previous or next card, wrapping around; from none the previous
        card is the last and the next card the first. */
    void previousCard();
    void nextCard();
    /** Inserts the chosen card (none removes the card) with its default settings and hides. */
    void insertCard();

    // Children, reachable by the face that owns the chooser (and by tests).
    juce::ImageButton leftButton, rightButton, closeButton;
    juce::ComboBox cardBox;
    juce::TextButton insertButton{"Insert card"};

    const juce::Image& getListIcon(bool open) const noexcept { return open ? listOpenIcon : listClosedIcon; }

private:
    void selectProcessorCard();

    PluginProcessor& processor;
    std::array<juce::Image, 5> cardPictures;
    const juce::Image closeIcon, leftIcon, rightIcon;
    juce::Image listClosedIcon, listOpenIcon;
    const juce::Font titleFont, captionFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OverlayComponent)
};
