// The card chooser on a real processor: stepping through the cards, inserting and removing a
// card, closing without change, the list returning to the inserted card whenever it is shown or
// hidden, what it paints for each card, and its list icons keeping their alpha however often a
// chooser is built.

#include "OverlayComponent.h"
#include "EditorFonts.h"
#include "frame/support/MessagePump.h"
#include "plugin/editor/EditorTestSupport.h"
#include "support/DisplayCheck.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using namespace orvani;
using namespace orvani::test;

// What the processor tells the host, in order: "info" for a change of parameter meaning (the
// card), "value N" for a value of parameter N.
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        events.add("value " + juce::String(index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            events.add("info");
    }
    juce::StringArray events;
};

class Chooser : public ::testing::Test
{
protected:
    void SetUp() override { ORVANI_SKIP_WITHOUT_DISPLAY(); }

    // A chooser over a processor with the given card inserted, at the face's size.
    std::unique_ptr<OverlayComponent> makeChooser(int card)
    {
        processor.setDspSelection(card);
        processor.resetParametersToDefaults(card);
        auto chooser = std::make_unique<OverlayComponent>(processor);
        chooser->setBounds(0, 0, 1800, 1830);
        return chooser;
    }

    // The list's text as seen: "None" while nothing is selected.
    static juce::String shown(const OverlayComponent& chooser)
    {
        const auto& box = chooser.cardBox;
        return box.getSelectedItemIndex() < 0 ? box.getTextWhenNothingSelected() : box.getText();
    }

    PluginProcessor processor;
};

TEST_F(Chooser, ArrowsStepThroughTheCardsAndWrapAround)
{
    struct Case
    {
        int startIndex; // -1: none
        bool left;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {-1, false, "Notches"},          {-1, true, "Micro Pitch Shift"},
        {0, true, "Micro Pitch Shift"},  {0, false, "Singularity"},
        {1, true, "Notches"},            {2, false, "Canyon"},
        {3, true, "Death Flange"},       {4, false, "Notches"},
        {4, true, "Canyon"},
    };
    // clang-format on
    auto chooser = makeChooser(0);
    for (const auto& c : cases)
    {
        chooser->cardBox.setSelectedItemIndex(c.startIndex, juce::dontSendNotification);
        if (c.startIndex < 0)
            chooser->cardBox.setSelectedId(0, juce::dontSendNotification);
        (c.left ? chooser->leftButton : chooser->rightButton).onClick();
        EXPECT_EQ(shown(*chooser), c.expected) << "from " << c.startIndex << (c.left ? " left" : " right");
    }
    // Browsing changes nothing in the processor.
    EXPECT_EQ(processor.dspSelection.load(), 0);
}

TEST_F(Chooser, ItOpensOnTheInsertedCardOrNone)
{
    const char* names[] = {"None", "Notches", "Singularity", "Death Flange", "Canyon", "Micro Pitch Shift"};
    for (int card = 0; card <= 5; ++card)
    {
        auto chooser = makeChooser(card);
        EXPECT_EQ(shown(*chooser), names[card]);
    }
}

TEST_F(Chooser, InsertingSelectsTheCardThenLoadsItsDefaultsAndHides)
{
    auto chooser = makeChooser(4);
    chooser->setVisible(true);
    parameter(processor, knob1Position).setValueNotifyingHost(0.123f);
    chooser->cardBox.setSelectedItemIndex(1, juce::dontSendNotification); // Singularity
    HostLog log;
    processor.addListener(&log);

    chooser->insertButton.onClick();
    processor.removeListener(&log);

    EXPECT_EQ(processor.dspSelection.load(), 2);
    EXPECT_FALSE(chooser->isVisible());
    for (auto row : {wheelRow, knob1Row, knob2Row, knob3Row, knob4Row})
        EXPECT_FLOAT_EQ(parameter(processor, wheelPosition + row - wheelRow).getValue(),
                        processor.parameterDefaults.values[row][2]);
    EXPECT_EQ(parameter(processor, switchPosition).getValue(),
              processor.parameterDefaults.switchOn[2] ? 1.0f : 0.0f);
    // The card first, then the values: the defaults are loaded for the new card.
    ASSERT_FALSE(log.events.isEmpty());
    EXPECT_EQ(log.events[0], "info");
    EXPECT_EQ(log.events[log.events.size() - 1], "value " + juce::String(knob4Position));
}

TEST_F(Chooser, RemoveCardWithNoneKeepsTheDeviceEmpty)
{
    auto chooser = makeChooser(0);
    chooser->setVisible(true);
    parameter(processor, knob3Position).setValueNotifyingHost(0.9f);
    chooser->insertButton.onClick();
    EXPECT_EQ(processor.dspSelection.load(), 0);
    EXPECT_FLOAT_EQ(parameter(processor, knob3Position).getValue(),
                    processor.parameterDefaults.values[knob3Row][0]);
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(Chooser, ClosingForgetsTheChoiceAndReopeningShowsTheInsertedCard)
{
    for (int card : {4, 0})
    {
        auto chooser = makeChooser(card);
        chooser->setVisible(true);
        const auto before = parameterValues(processor);
        chooser->cardBox.setSelectedItemIndex(2, juce::sendNotificationAsync); // Death Flange
        pumpMessagesFor(20);
        chooser->closeButton.onClick();
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(processor.dspSelection.load(), card);
        EXPECT_EQ(parameterValues(processor), before);

        chooser->setVisible(true);
        EXPECT_EQ(shown(*chooser), card == 0 ? "None" : "Canyon");
    }
}

TEST_F(Chooser, ClickingInsertRunsThroughTheButton)
{
    auto chooser = makeChooser(1);
    chooser->setVisible(true);
    chooser->cardBox.setSelectedItemIndex(4, juce::dontSendNotification);
    chooser->insertButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !chooser->isVisible(); }));
    EXPECT_EQ(processor.dspSelection.load(), 5);
}

// The field under the button, sampled beside the caption: the card's colour at half opacity over
// the chooser's shade; nothing over the shade with no card.
TEST_F(Chooser, TheFieldTakesTheCardsColour)
{
    const juce::Colour shade(0xE62E2D2D);
    struct Case
    {
        int listIndex;
        juce::uint32 rgb;
    };
    const Case cases[] = {{-1, 0}, {0, 0xFFBD59}, {1, 0x20201E}, {2, 0x6C7E54}, {3, 0x89593F}, {4, 0x293274}};
    auto chooser = makeChooser(0);
    for (const auto& c : cases)
    {
        if (c.listIndex < 0)
            chooser->cardBox.setSelectedId(0, juce::dontSendNotification);
        else
            chooser->cardBox.setSelectedItemIndex(c.listIndex, juce::dontSendNotification);
        const auto expected =
            c.listIndex < 0
                ? shade
                : shade.overlaidWith(juce::Colour(c.rgb).withAlpha(static_cast<juce::uint8>(128)));
        const auto picture = chooser->createComponentSnapshot({610, 1590, 4, 4}, true, 1.0f);
        const auto painted = picture.getPixelAt(1, 1);
        EXPECT_NEAR(painted.getRed(), expected.getRed(), 4) << c.listIndex;
        EXPECT_NEAR(painted.getGreen(), expected.getGreen(), 4) << c.listIndex;
        EXPECT_NEAR(painted.getBlue(), expected.getBlue(), 4) << c.listIndex;
        EXPECT_NEAR(painted.getAlpha(), expected.getAlpha(), 4) << c.listIndex;
    }
}

// Whatever card is in, the picture area shows the chosen card's picture, and nothing with none.
TEST_F(Chooser, ThePictureAreaShowsTheChosenCard)
{
    auto chooser = makeChooser(0);
    const juce::Rectangle<int> centre(307, 354, 1188, 954); // the picture area
    const auto none = chooser->createComponentSnapshot(centre, true, 1.0f);
    std::vector<juce::Image> cards;
    for (int i = 0; i < 5; ++i)
    {
        chooser->cardBox.setSelectedItemIndex(i, juce::dontSendNotification);
        cards.push_back(chooser->createComponentSnapshot(centre, true, 1.0f));
        EXPECT_GT(largestDifference(cards.back(), none), 8) << i;
    }
    for (size_t i = 1; i < cards.size(); ++i)
        EXPECT_GT(largestDifference(cards[i], cards[i - 1]), 8) << i;
}

// The button itself is transparent; hovering lays white at alpha 13 over the field and pressing
// white at alpha 51, in the chooser's rounded shape.
TEST_F(Chooser, TheButtonBrightensTheFieldWhenHoveredAndMoreWhenPressed)
{
    auto chooser = makeChooser(1);
    struct Case
    {
        juce::Button::ButtonState state;
        int alpha;
    };
    for (const auto& c : {Case{juce::Button::buttonNormal, 0}, Case{juce::Button::buttonOver, 13},
                          Case{juce::Button::buttonDown, 51}})
    {
        chooser->insertButton.setState(c.state);
        const auto painted = paintedPixels(chooser->insertButton);
        const auto inside = painted.getPixelAt(30, 69);
        EXPECT_NEAR(inside.getAlpha(), c.alpha, 1) << c.state;
        if (c.alpha > 0)
        {
            EXPECT_EQ(inside.getRed(), 255);
        }
        // The corner stays clear: the corner radius is 24, not the usual 6.
        EXPECT_EQ(painted.getPixelAt(4, 4).getAlpha(), 0) << c.state;
    }
}

// The list arrow points up while the drop-down list is open and down again after it closes.
TEST_F(Chooser, TheListArrowFollowsTheDropDown)
{
    auto chooser = makeChooser(3);
    chooser->setVisible(true);
    const juce::Rectangle<int> icon(1225, 229, 31, 28);
    const auto closed = chooser->createComponentSnapshot(icon, true, 1.0f);

    chooser->cardBox.showPopup();
    ASSERT_TRUE(chooser->cardBox.isPopupActive());
    const auto open = chooser->createComponentSnapshot(icon, true, 1.0f);
    EXPECT_GT(largestDifference(open, closed), 16);

    chooser->cardBox.hidePopup();
    pumpMessagesUntil([&] { return !chooser->cardBox.isPopupActive(); });
    EXPECT_EQ(largestDifference(chooser->createComponentSnapshot(icon, true, 1.0f), closed), 0);
    juce::PopupMenu::dismissAllActiveMenus();
}

// The list icons are drawn at half their alpha. The image cache hands every chooser the same
// pixels, so fading them in place would fade them again at every opening and in the cache.
TEST_F(Chooser, ListIconsKeepHalfTheirAlphaHoweverOftenAChooserIsBuilt)
{
    const auto fullDown = highestAlpha(decoded(BinaryData::down_small_png, BinaryData::down_small_pngSize));
    const auto fullUp = highestAlpha(decoded(BinaryData::up_small_png, BinaryData::up_small_pngSize));
    ASSERT_EQ(fullDown, 255);
    ASSERT_EQ(fullUp, 255);
    for (int opening = 0; opening < 4; ++opening)
    {
        auto chooser = makeChooser(1);
        EXPECT_NEAR(highestAlpha(chooser->getListIcon(false)), 128, 1) << "opening " << opening;
        EXPECT_NEAR(highestAlpha(chooser->getListIcon(true)), 128, 1) << "opening " << opening;
    }
    const auto cached =
        juce::ImageCache::getFromMemory(BinaryData::down_small_png, BinaryData::down_small_pngSize);
    EXPECT_EQ(highestAlpha(cached), 255);
}
// The drop-down list is a window of its own. Without a compositor a see-through window shows
// whatever lies under it, so it paints every pixel itself, in colours on which its text reads.
TEST_F(Chooser, TheDropDownPaintsAnOpaqueBackgroundUnderLegibleText)
{
    auto chooser = makeChooser(4);
    chooser->setVisible(true);
    const auto background =
        static_cast<juce::LookAndFeel&>(*chooser).findColour(juce::PopupMenu::backgroundColourId);
    const auto highlighted =
        static_cast<juce::LookAndFeel&>(*chooser).findColour(juce::PopupMenu::highlightedBackgroundColourId);
    const auto textColour =
        static_cast<juce::LookAndFeel&>(*chooser).findColour(juce::PopupMenu::textColourId);
    EXPECT_TRUE(background.isOpaque());
    EXPECT_TRUE(highlighted.isOpaque());
    // Light text on a dark ground, far apart in brightness.
    EXPECT_GT(textColour.getPerceivedBrightness() - background.getPerceivedBrightness(), 0.7f);
    EXPECT_GT(textColour.getPerceivedBrightness() - highlighted.getPerceivedBrightness(), 0.7f);

    chooser->cardBox.showPopup();
    ASSERT_TRUE(chooser->cardBox.isPopupActive());
    juce::Component* window = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != chooser.get() && c->isVisible())
            window = c;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOpaque());
    const auto picture = window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
    int seeThrough = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            seeThrough += picture.getPixelAt(x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0) << "of " << picture.getWidth() * picture.getHeight() << " pixels";
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([&] { return !chooser->cardBox.isPopupActive(); });
}

// Each description wraps at the chooser's width with no line holding a single word of a longer
// paragraph (Canyon's ran "is" alone onto a line at the chooser's font).
TEST_F(Chooser, DescriptionsWrapWithoutALoneWordOnALine)
{
    const auto font = orvani::fontOf(orvani::interMediumTypeface(), 45.0f, 0.12f);
    for (const auto& card : orvani::chooserCards())
    {
        SCOPED_TRACE(card.name);
        const auto lines = orvani::descriptionLines(card.description, font, 1188.0f);
        ASSERT_FALSE(lines.isEmpty());
        // Every word, in order.
        EXPECT_EQ(juce::StringArray::fromTokens(lines.joinIntoString(" "), " ", ""),
                  juce::StringArray::fromTokens(juce::String(card.description).replace("\n", " "), " ", ""));
        for (const auto& line : lines)
        {
            EXPECT_GT(juce::StringArray::fromTokens(line, " ", "").size(), 1) << line;
            EXPECT_LT(font.getStringWidthFloat(line), 1188.0f) << line;
        }
        EXPECT_LE(lines.size(), 3);
    }

    // The rules on their own, in a width that holds two of these words and not a third.
    const auto narrow = font.getStringWidthFloat("abcdefgh abcdefgh") + 5.0f;
    struct Case
    {
        const char* text;
        juce::StringArray lines;
    };
    const Case cases[] = {
        {"one", {"one"}},
        {"abcdefgh abcdefgh\nxy", {"abcdefgh abcdefgh", "xy"}}, // a paragraph of one word stays
        // The break runs on into the next paragraph rather than leave "cd" alone.
        {"abcdefgh abcdefgh cd\nef gh", {"abcdefgh abcdefgh", "cd ef gh"}},
        // The last paragraph gives its last line the word before.
        {"abcdefgh abcdefgh abcdefgh", {"abcdefgh", "abcdefgh abcdefgh"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvani::descriptionLines(c.text, font, narrow), c.lines) << c.text;
}
} // namespace
