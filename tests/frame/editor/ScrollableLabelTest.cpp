#include "PresetPanelTestSupport.h"
#include "frame/support/MessagePump.h"

#include "QMScrollableLabel.h"

using paneltest::mouseEventFor;

namespace
{
// The pointer position is set by the test, not by a real mouse.
class TestLabel : public QMScrollableLabel
{
public:
    bool pointerOver = false;

protected:
    bool isPointerOver() const override { return pointerOver; }
};

class ScrollableLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label = std::make_unique<TestLabel>();
        label->setBounds(0, 0, 300, 40);
        label->setFont(juce::Font(20.0f));
    }

    void paint() { (void)label->createComponentSnapshot(label->getLocalBounds()); }

    // Ticks until the scroll stops; returns how many moved it.
    int tickToTheEnd()
    {
        int moves = 0;
        for (int i = 0; i < 200; ++i)
        {
            const auto before = label->getScrollProgress();
            label->timerCallback();
            if (label->getScrollProgress() == before)
                break;
            ++moves;
        }
        return moves;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TestLabel> label;
};

const juce::String longText{"A preset name far too long to fit into the label at this width at all"};
} // namespace

TEST_F(ScrollableLabelTest, ShortTextNeverScrolls)
{
    label->setText("Short", juce::dontSendNotification);
    paint();
    EXPECT_FALSE(label->doesTextOverflow());
    label->pointerOver = true;
    label->mouseEnter(mouseEventFor(*label));
    orvani::test::pumpMessagesFor(700);
    EXPECT_FALSE(label->isTimerRunning());
    EXPECT_EQ(label->getScrollProgress(), 0.0f);
}

TEST_F(ScrollableLabelTest, LongTextWaitsHalfASecondThenScrollsIn51TicksAndSnapsBack)
{
    label->setText(longText, juce::dontSendNotification);
    paint();
    ASSERT_TRUE(label->doesTextOverflow());

    label->pointerOver = true;
    const auto entered = juce::Time::getMillisecondCounter();
    label->mouseEnter(mouseEventFor(*label));
    orvani::test::pumpMessagesFor(400);
    EXPECT_FALSE(label->isTimerRunning());
    EXPECT_EQ(label->getScrollProgress(), 0.0f);

    ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return label->isTimerRunning(); }));
    EXPECT_GE(juce::Time::getMillisecondCounter() - entered, 490u);
    EXPECT_EQ(label->getTimerInterval(), 41);

    // In single precision the fiftieth step stays just below 1, so a fifty-first is taken.
    label->stopTimer();
    EXPECT_EQ(tickToTheEnd(), 51);
    EXPECT_GE(label->getScrollProgress(), 1.0f);
    EXPECT_NEAR(label->getScrollOffset(), 0.999f, 0.001f);
    EXPECT_FALSE(label->isTimerRunning());

    // At the end the text's right end lies at the right edge of the text area, within a pixel.
    const auto area = label->getBorderSize().subtractedFrom(label->getLocalBounds());
    const auto width = static_cast<int>(std::ceil(label->getFont().getStringWidthFloat(longText)));
    const auto drawn = QMScrollableLabel::scrolledTextArea(area, width, label->getScrollOffset());
    EXPECT_EQ(drawn.getWidth(), width);
    EXPECT_NEAR(drawn.getRight(), area.getRight(), 1);
    EXPECT_EQ(QMScrollableLabel::scrolledTextArea(area, width, 0.0f).getX(), area.getX());

    label->pointerOver = false;
    label->mouseExit(mouseEventFor(*label));
    EXPECT_EQ(label->getScrollProgress(), 0.0f);
    EXPECT_EQ(label->getScrollOffset(), 0.0f);
}

TEST_F(ScrollableLabelTest, ScrollStopsWhenThePointerLeaves)
{
    label->setText(longText, juce::dontSendNotification);
    paint();
    label->pointerOver = true;
    for (int i = 0; i < 10; ++i)
        label->timerCallback();
    const auto halfway = label->getScrollProgress();
    EXPECT_NEAR(halfway, 0.2f, 1e-5f);

    // Leaving during the delay does not cancel it: the timer starts and stops at its first tick.
    label->pointerOver = false;
    label->mouseEnter(mouseEventFor(*label));
    ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return label->isTimerRunning(); }));
    ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return !label->isTimerRunning(); }));
    EXPECT_EQ(label->getScrollProgress(), halfway);
}

TEST_F(ScrollableLabelTest, LabelDestroyedDuringTheDelayIsNotReached)
{
    // A label built in place of the destroyed one, at the same address: a delayed start that
    // still pointed there would start this one's timer.
    std::optional<TestLabel> slot;
    slot.emplace();
    slot->setBounds(0, 0, 300, 40);
    slot->setFont(juce::Font(20.0f));
    slot->setText(longText, juce::dontSendNotification);
    (void)slot->createComponentSnapshot(slot->getLocalBounds());
    ASSERT_TRUE(slot->doesTextOverflow());
    slot->pointerOver = true;
    slot->mouseEnter(mouseEventFor(*slot));
    orvani::test::pumpMessagesFor(100);

    slot.reset();
    slot.emplace();
    slot->pointerOver = true;
    orvani::test::pumpMessagesFor(700);
    EXPECT_FALSE(slot->isTimerRunning());
    EXPECT_EQ(slot->getScrollProgress(), 0.0f);
}

TEST_F(ScrollableLabelTest, SlantShearsTheTextOnly)
{
    label->setText("Slanted", juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, juce::Colours::white);
    const auto upright = label->createComponentSnapshot(label->getLocalBounds());
    label->setTextSlant(0.2f);
    const auto slanted = label->createComponentSnapshot(label->getLocalBounds());

    // Lit pixels above the middle line move right, those below it left.
    const auto centreOfInk = [](const juce::Image& image, int fromRow, int toRow)
    {
        double sum = 0, weight = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a =
                    image.getPixelAt(x, y).getBrightness() * image.getPixelAt(x, y).getFloatAlpha();
                sum += a * x;
                weight += a;
            }
        return weight > 0 ? sum / weight : -1.0;
    };
    EXPECT_GT(centreOfInk(slanted, 0, 18), centreOfInk(upright, 0, 18) + 0.5);
    EXPECT_LT(centreOfInk(slanted, 22, 40), centreOfInk(upright, 22, 40) - 0.2);
}
