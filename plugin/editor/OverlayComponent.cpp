/*
 * Shows the card chooser over the device face: a list of cards with picture, description and
 * coloured button, and the means to insert or remove one. The list's selected index is the state
 * the drawing follows; the arrows and the list change it, its change callback repaints, and both
 * paint methods read it again. Browsing leaves the processor alone until insertCard() hands it the
 * choice and hides the chooser. The component is also its own look-and-feel, so its children are
 * drawn by the methods at the end.
 */
#include "OverlayComponent.h"

#include "EditorFonts.h"
#include "EditorImages.h"
#include "PluginProcessor.h"

#include <BinaryData.h>

namespace
{
const juce::Colour text{0xFFFAF3E3};
const juce::Colour halfText{0x80FAF3E3};
const juce::Colour listBackground{0x80161616};
const juce::Colour listHighlight{0x802B2B2B};
// Alpha 0xE6 is about 90 percent, so the face still shows faintly through the chooser.
const juce::Colour shade{0xE62E2D2D};
const juce::Colour transparent{0x00000000};

// Chooser coordinates (the chooser covers the whole face).
const juce::Rectangle<int> titleArea{307, 62, 1188, 108};
const juce::Rectangle<int> closeArea{1629, 62, 72, 72};
const juce::Rectangle<int> listArea{307, 170, 1188, 138};
const juce::Rectangle<int> listIconArea{1225, 229, 31, 28};
const juce::Rectangle<int> pictureArea{307, 354, 1188, 954};
const juce::Rectangle<int> leftArea{128, 811, 87, 99};
const juce::Rectangle<int> rightArea{1585, 811, 87, 99};
const juce::Rectangle<int> buttonArea{600, 1530, 600, 138};
constexpr int descriptionX = 307, descriptionBaseline = 1392, descriptionWidth = 1188;
constexpr float corner = 24.0f;

// The cases must keep the order of chooserCards(), since one list index picks the picture, the
// description and the colour. An index outside 0 to 3 gets the last picture.
juce::Image cardPicture(int listIndex)
{
    switch (listIndex)
    {
    case 0:
        return orvani::softwareImage(BinaryData::Notches_png, BinaryData::Notches_pngSize);
    case 1:
        return orvani::softwareImage(BinaryData::singularity_png, BinaryData::singularity_pngSize);
    case 2:
        return orvani::softwareImage(BinaryData::Death_Flange_png, BinaryData::Death_Flange_pngSize);
    case 3:
        return orvani::softwareImage(BinaryData::Canyon_png, BinaryData::Canyon_pngSize);
    default:
        return orvani::softwareImage(BinaryData::Micro_pitch_shift_png,
                                     BinaryData::Micro_pitch_shift_pngSize);
    }
}

// The list icons are drawn at half opacity: a private copy, faded once.
juce::Image halfFaded(const void* data, int size)
{
    auto image = orvani::privateSoftwareImage(data, size);
    image.multiplyAllAlphas(0.5f);
    return image;
}

void setButtonImage(juce::ImageButton& button, const juce::Image& image, float normal, float over)
{
    // The button keeps its size and the picture is scaled into it with its proportions kept. The
    // pressed state uses the normal opacity, so a hovered icon dims again while held down.
    button.setImages(false, true, true, image, normal, transparent, image, over, transparent, image, normal,
                     transparent);
}
} // namespace

namespace orvani
{
const std::array<ChooserCard, 5>& chooserCards()
{
    // The position in this array is what the rest of the chooser works with: index 0 is the first
    // list item, picture and colour. The item IDs only feed the list and must not be 0, which a
    // ComboBox takes as nothing selected. The colours carry no alpha; cardColour() adds it.
    static const std::array<ChooserCard, 5> cards{{
        {2, "Notches", Card::notches,
         "PHASER - Pleasant, sweeping notches will result\nwhen this effect is mixed with the dry audio",
         0xFFBD59},
        {3, "Singularity", Card::singularity,
         "SPAGHETTIFICATION - Any object collapsing\nbeyond a certain point would form a black hole,\n"
         "encapsulating a singularity",
         0x20201E},
        {4, "Death Flange", Card::deathFlange,
         "SWEPT REVERB - A deep, intense flange \ngreat for thickening up sounds.", 0x6C7E54},
        {5, "Canyon", Card::canyon,
         "REVERB - Like an echoing canyon, this big reverb is\na perfect companion for your sonic "
         "adventures.",
         0x89593F},
        {6, "Micro Pitch Shift", Card::microPitchShift,
         "MICRO PITCH - The perfect effect to widen and\nfatten any sound. Use XTalk and Haas for extra "
         "spatiousness.",
         0x293274},
    }};
    return cards;
}

namespace
{
float lineWidth(const juce::Font& font, const juce::String& line)
{
    // Measured as the glyphs are laid out when drawn, from the first glyph to the last ink.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, line, 0.0f, 0.0f);
    float right = 0.0f;
    // Spaces move the right edge only when ink follows them, so a trailing space adds no width.
    // Empty text measures 0.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (!glyphs.getGlyph(i).isWhitespace())
            right = glyphs.getGlyph(i).getRight();
    return glyphs.getNumGlyphs() > 0 ? right - glyphs.getGlyph(0).getLeft() : 0.0f;
}

// Greedy wrap of one paragraph's words.
juce::StringArray wrapped(const juce::StringArray& words, const juce::Font& font, float width)
{
    juce::StringArray lines;
    juce::String line;
    for (const auto& word : words)
    {
        const auto longer = line.isEmpty() ? word : line + " " + word;
        // A word that finds the line empty is taken whatever its width, so a single overlong word
        // gets a line of its own and no blank line comes before it. A line that would measure
        // exactly the width is broken too.
        if (line.isNotEmpty() && lineWidth(font, longer) >= width)
        {
            lines.add(line);
            line = word;
        }
        else
            line = longer;
    }
    if (line.isNotEmpty())
        lines.add(line);
    return lines;
}

int wordCount(const juce::String& line)
{
    return juce::StringArray::fromTokens(line, " ", "").size();
}
} // namespace

juce::StringArray descriptionLines(const juce::String& text, const juce::Font& font, float width)
{
    // Line breaks in the text part it into paragraphs, which are wrapped one by one. A paragraph
    // ending in a line of one word is an orphan, and is either joined to the next paragraph or, if
    // it is the last, evened out within itself.
    auto paragraphs = juce::StringArray::fromLines(text);
    juce::StringArray lines;
    for (int p = 0; p < paragraphs.size(); ++p)
    {
        const auto words = juce::StringArray::fromTokens(paragraphs[p], " ", "");
        auto paragraph = wrapped(words, font, width);
        const bool orphan = paragraph.size() > 1 && wordCount(paragraph[paragraph.size() - 1]) == 1;
        if (orphan && p + 1 < paragraphs.size())
        {
            // The line break was written for a wider field: the paragraph runs on into the next.
            paragraphs.set(p + 1, paragraphs[p].trimEnd() + " " + paragraphs[p + 1].trimStart());
            // Nothing is added for this paragraph, as its words now head the next one and would
            // otherwise appear twice. If "a b c" wraps to "a b" and "c" and the next paragraph is
            // "d e", the next round wraps "a b c d e". That result can be an orphan again and run
            // on further.
            continue;
        }
        if (orphan)
        {
            // The last word keeps the one before it company.
            auto previous = juce::StringArray::fromTokens(paragraph[paragraph.size() - 2], " ", "");
            const auto last = paragraph[paragraph.size() - 1];
            // The line above must keep at least one word, and the new last line must fit. "one two
            // three" over "four" becomes "one two" over "three four"; if either condition fails
            // the lines stay as they were.
            if (previous.size() > 1 && lineWidth(font, previous[previous.size() - 1] + " " + last) < width)
            {
                const auto moved = previous[previous.size() - 1];
                previous.remove(previous.size() - 1);
                paragraph.set(paragraph.size() - 2, previous.joinIntoString(" "));
                paragraph.set(paragraph.size() - 1, moved + " " + last);
            }
        }
        lines.addArray(paragraph);
    }
    return lines;
}

juce::Colour cardColour(int listIndex)
{
    // Callers pass -1 for no card and get a fully transparent colour, so filling with it leaves
    // nothing visible.
    if (listIndex < 0 || listIndex >= static_cast<int>(chooserCards().size()))
        return transparent;
    // Sets the alpha to about half: 0xFFBD59 becomes 0x80FFBD59.
    return juce::Colour(0x80000000u | chooserCards()[static_cast<size_t>(listIndex)].rgb);
}
} // namespace orvani

//==============================================================================
OverlayComponent::OverlayComponent(PluginProcessor& p)
    : processor(p),
      closeIcon(orvani::softwareImage(BinaryData::Close_icon_png, BinaryData::Close_icon_pngSize)),
      leftIcon(orvani::softwareImage(BinaryData::Left_arrow_png, BinaryData::Left_arrow_pngSize)),
      rightIcon(orvani::softwareImage(BinaryData::Right_arrow_png, BinaryData::Right_arrow_pngSize)),
      listClosedIcon(halfFaded(BinaryData::down_small_png, BinaryData::down_small_pngSize)),
      listOpenIcon(halfFaded(BinaryData::up_small_png, BinaryData::up_small_pngSize)),
      titleFont(orvani::fontOf(orvani::interMediumTypeface(), 45.0f, 0.12f)),
      captionFont(orvani::fontOf(orvani::interBoldTypeface(), 50.0f, 0.1f))
{
    for (size_t i = 0; i < cardPictures.size(); ++i)
        cardPictures[i] = cardPicture(static_cast<int>(i));

    addAndMakeVisible(closeButton);
    addAndMakeVisible(leftButton);
    addAndMakeVisible(rightButton);
    addAndMakeVisible(cardBox);
    addAndMakeVisible(insertButton);

    insertButton.setButtonText("Insert card");
    // Items are added in array order, which is what makes the list's item index usable as an index
    // into chooserCards() and cardPictures.
    for (const auto& card : orvani::chooserCards())
        cardBox.addItem(card.name, card.itemId);

    // The picture, description, button colour and caption all depend on the selection, so the
    // whole chooser is repainted.
    cardBox.onChange = [this] { repaint(); };
    leftButton.onClick = [this] { previousCard(); };
    rightButton.onClick = [this] { nextCard(); };

    // The children inherit this look-and-feel from their parent. The colours below are set with a
    // qualified call because Component has a setColour() of its own.
    setLookAndFeel(this);
    // The drop-down is a window of its own: without a compositor a see-through one shows
    // whatever the window system leaves under it (mid-grey, under white text). It takes the
    // list's colours as they look on the chooser, opaque.
    LookAndFeel_V4::setColour(juce::PopupMenu::backgroundColourId,
                              shade.withAlpha(1.0f).overlaidWith(listBackground));
    LookAndFeel_V4::setColour(juce::PopupMenu::textColourId, text);
    LookAndFeel_V4::setColour(juce::PopupMenu::highlightedBackgroundColourId,
                              shade.withAlpha(1.0f).overlaidWith(listHighlight));
    LookAndFeel_V4::setColour(juce::PopupMenu::highlightedTextColourId, text);
    LookAndFeel_V4::setColour(juce::ComboBox::textColourId, text);
    // These parts are made invisible because the chooser draws them itself: paint() the list's and
    // the button's backgrounds, paintOverChildren() the button's caption and the list's icon. The
    // button's own text would otherwise show under that caption.
    for (int id :
         std::initializer_list<int>{juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                                    juce::ComboBox::focusedOutlineColourId, juce::ComboBox::arrowColourId,
                                    juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                                    juce::TextButton::textColourOffId, juce::TextButton::textColourOnId})
        LookAndFeel_V4::setColour(id, transparent);

    cardBox.setTextWhenNothingSelected("None");
    cardBox.setJustificationType(juce::Justification::centred);
    // Has to follow the filling of the list, as an index can only be selected once its item
    // exists.
    selectProcessorCard();

    insertButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);

    setButtonImage(closeButton, closeIcon, 0.4f, 0.7f);
    setButtonImage(leftButton, leftIcon, 0.4f, 0.9f);
    setButtonImage(rightButton, rightIcon, 0.4f, 0.9f);

    // Closing just hides the chooser; the processor's card stays as it was.
    closeButton.onClick = [this] { setVisible(false); };
    insertButton.onClick = [this] { insertCard(); };
}

OverlayComponent::~OverlayComponent()
{
    // The component is its own look-and-feel, and JUCE requires that a look-and-feel is no longer
    // in use when it is destroyed.
    setLookAndFeel(nullptr);
}

void OverlayComponent::selectProcessorCard()
{
    // Card numbers are one ahead of list indexes, so card number 1 selects index 0. ID 0 clears
    // the selection.
    const auto card = processor.selectedCard();
    // With no card the list shows "None", not the card last looked at.
    if (card != orvani::Card::none)
        cardBox.setSelectedItemIndex(orvani::cardNumber(card) - 1, juce::sendNotificationAsync);
    else
        cardBox.setSelectedId(0, juce::sendNotificationAsync);
}

void OverlayComponent::visibilityChanged()
{
    // Runs on showing and on hiding alike, so a card that was only browsed to is dropped and the
    // list goes back to the processor's card.
    selectProcessorCard();
}

void OverlayComponent::previousCard()
{
    auto i = cardBox.getSelectedItemIndex();
    // Both the first item and no selection (-1) wrap to the end: with five items, i becomes 5 and
    // index 4 is selected.
    if (i < 1)
        i = cardBox.getNumItems();
    cardBox.setSelectedItemIndex(i - 1, juce::sendNotificationAsync);
}

void OverlayComponent::nextCard()
{
    const auto i = cardBox.getSelectedItemIndex();
    // No selection (-1) moves to index 0, and the last item wraps to 0 as well.
    cardBox.setSelectedItemIndex(i < cardBox.getNumItems() - 1 ? i + 1 : 0, juce::sendNotificationAsync);
}

void OverlayComponent::insertCard()
{
    // No selection means removal: it becomes Card::none and goes through the same two calls as a
    // card. The jmin keeps the index inside the array should the list ever hold more items than
    // there are cards.
    const auto i = cardBox.getSelectedItemIndex();
    const auto& cards = orvani::chooserCards();
    const auto card =
        i < 0 ? orvani::Card::none
              : cards[static_cast<size_t>(juce::jmin(i, static_cast<int>(cards.size()) - 1))].card;
    processor.setDspSelection(orvani::cardNumber(card));
    // Takes the same card number as the selection just made, so the parameters start from the
    // defaults for that card and not from the previous card's settings.
    processor.resetParametersToDefaults(orvani::cardNumber(card));
    setVisible(false);
}

//==============================================================================
void OverlayComponent::resized()
{
    // These are fixed face coordinates, not fractions of the current size. paint() fills the same
    // rectangles, so the nearly invisible children stay lined up with what is drawn for them.
    closeButton.setBounds(closeArea);
    leftButton.setBounds(leftArea);
    rightButton.setBounds(rightArea);
    cardBox.setBounds(listArea);
    insertButton.setBounds(buttonArea);
}

void OverlayComponent::paint(juce::Graphics& g)
{
    g.fillAll(shade);

    g.setColour(listBackground);
    g.fillRoundedRectangle(listArea.toFloat(), corner);
    g.setColour(halfText);
    g.drawRoundedRectangle(listArea.toFloat(), corner, 2.0f);

    const auto i = cardBox.getSelectedItemIndex();
    // Without a card the picture is left out, the description is empty and the button gets no
    // fill. The index is checked here because it is used on both arrays below.
    const bool isCard = i >= 0 && i < static_cast<int>(cardPictures.size());
    if (isCard)
        g.drawImage(cardPictures[static_cast<size_t>(i)], pictureArea.toFloat(),
                    juce::RectanglePlacement::stretchToFit);
    const juce::String description = isCard ? orvani::chooserCards()[static_cast<size_t>(i)].description : "";

    g.setColour(orvani::cardColour(isCard ? i : -1));
    g.fillRoundedRectangle(buttonArea.toFloat(), corner);

    g.setColour(text);
    g.setFont(titleFont);
    g.drawText("Select effect card", titleArea, juce::Justification::centred, true);
    // The lines are broken beforehand with the font and width they are drawn with, so the breaks
    // come from descriptionLines(). The baseline given is that of the first line.
    g.drawMultiLineText(orvani::descriptionLines(description, titleFont, static_cast<float>(descriptionWidth))
                            .joinIntoString("\n"),
                        descriptionX, descriptionBaseline, descriptionWidth, juce::Justification::centred,
                        0.0f);
}

void OverlayComponent::paintOverChildren(juce::Graphics& g)
{
    // Drawn after the children so that the caption and the icon lie on top of the button and the
    // list.
    g.setColour(text);
    g.setFont(captionFont);
    // The caption follows the same test as insertCard(): a negative index removes the card.
    g.drawText(cardBox.getSelectedItemIndex() < 0 ? "Remove card" : "Insert card", buttonArea,
               juce::Justification::centred, true);
    g.drawImage(getListIcon(cardBox.isPopupActive()), listIconArea.toFloat(),
                juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
juce::Font OverlayComponent::getComboBoxFont(juce::ComboBox&)
{
    return captionFont;
}

juce::Font OverlayComponent::getPopupMenuFont()
{
    return captionFont;
}

void OverlayComponent::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // LookAndFeel_V4's background with the chooser's larger corner.
    const auto bounds = button.getLocalBounds().toFloat().reduced(0.5f, 0.5f);
    auto baseColour = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                          .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // The chooser's text button has a transparent base colour, and contrasting() turns that into a
    // thin white film: 20 percent when pressed, 5 percent when hovered. It lies over the card
    // colour painted beneath, and pressed wins when both states hold.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting(shouldDrawButtonAsDown ? 0.2f : 0.05f);
    g.setColour(baseColour);

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();
    const auto flatOnTop = button.isConnectedOnTop();
    const auto flatOnBottom = button.isConnectedOnBottom();
    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
    {
        juce::Path path;
        // A corner is rounded only if neither of the two sides meeting there is connected. A
        // button connected on its left gets two square left corners and two round right ones.
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner,
                                 corner, !(flatOnLeft || flatOnTop), !(flatOnRight || flatOnTop),
                                 !(flatOnLeft || flatOnBottom), !(flatOnRight || flatOnBottom));
        g.fillPath(path);
        g.setColour(button.findColour(juce::ComboBox::outlineColourId));
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.fillRoundedRectangle(bounds, corner);
        g.setColour(button.findColour(juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle(bounds, corner, 1.0f);
    }
}

void OverlayComponent::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    // LookAndFeel_V4's box without its arrow: the chooser draws its own icon over the list.
    const auto cornerSize =
        box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> boxBounds(0, 0, width, height);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(boxBounds.toFloat(), cornerSize);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    // Moved in by half a pixel so that the one pixel outline falls inside the box and is not
    // clipped at its edge.
    g.drawRoundedRectangle(boxBounds.toFloat().reduced(0.5f, 0.5f), cornerSize, 1.0f);
}
