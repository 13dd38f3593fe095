// The header and footer bars: their layout at the frame's base size and at degenerate sizes, the
// update button following the update state, the children the content contributes, the process-wide
// defaults the header sets, the status line's font and the logo's hover fade.

#include "EditorTestSupport.h"

#include "QMFonts.h"
#include "QMFooter.h"
#include "QMHeader.h"
#include "QMLogo.h"
#include "QMUpdateManager.h"

using namespace editortest;
using orvani::test::pumpMessagesFor;
using orvani::test::pumpMessagesUntil;

namespace
{
class Bars : public EditorTest
{
protected:
    TestProduct processor;
};

// A child the product's content puts into a bar, known to the bar by its ID.
struct Contributed : juce::Component
{
    Contributed(juce::Component& bar, const juce::String& id)
    {
        setComponentID(id);
        bar.addAndMakeVisible(*this);
    }
};

// Every child of the component has a size of at least zero in both directions.
void expectNoNegativeSizes(const juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        EXPECT_GE(child->getWidth(), 0)
            << parent.getBounds().toString() << " " << child->getBounds().toString();
        EXPECT_GE(child->getHeight(), 0)
            << parent.getBounds().toString() << " " << child->getBounds().toString();
    }
}
} // namespace

TEST_F(Bars, HeaderLayoutAtTheBaseSize)
{
    QMHeader header(processor);
    Contributed contributed(header, "HEADERID");
    header.setBounds(0, 0, 1800, 104);

    EXPECT_EQ(header.presetPanel->getBounds(), juce::Rectangle<int>(546, 17, 709, 70));
    EXPECT_TRUE(header.presetPanel->isVisible());
    EXPECT_EQ(header.logo->getBounds(), juce::Rectangle<int>(34, 19, 305, 74));
    EXPECT_TRUE(header.logo->isVisible());
    EXPECT_FALSE(header.updateButton->isVisible());
    // The space right of the preset panel.
    EXPECT_EQ(contributed.getBounds(), juce::Rectangle<int>(1255, 0, 545, 104));
}

TEST_F(Bars, UpdateButtonFollowsTheUpdateStateAsItArrives)
{
    QMHeader header(processor);
    header.setBounds(0, 0, 1800, 104);
    auto& manager = *processor.updateManager;
    auto stateIs = [&](int state) { return static_cast<int>(header.updateState.getValue()) == state; };
    ASSERT_TRUE(stateIs(QMUpdateManager::noAnswer));
    EXPECT_FALSE(header.updateButton->isVisible());

    manager.handleLatestVersion("9.9.9");
    // The state reaches the header as an asynchronous notification.
    EXPECT_FALSE(header.updateButton->isVisible());
    ASSERT_TRUE(pumpMessagesUntil([&] { return header.updateButton->isVisible(); }));
    EXPECT_EQ(header.updateButton->getBounds(), juce::Rectangle<int>(361, 15, 53, 70));

    manager.handleLatestVersion(QMUpdateManager::runningVersion);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !header.updateButton->isVisible(); }));
    EXPECT_TRUE(stateIs(QMUpdateManager::upToDate));
}

TEST_F(Bars, DegenerateSizesGiveNoNegativeSizes)
{
    // Visible update button, so that its width is worked out too.
    processor.updateManager->handleLatestVersion("9.9.9");
    QMHeader header(processor);
    QMFooter footer(processor);
    Contributed headerChild(header, "HEADERID"), footerChild(footer, "FOOTERID");
    ASSERT_TRUE(pumpMessagesUntil([&] { return static_cast<int>(header.updateState.getValue()) == 2; }));

    const juce::Point<int> sizes[] = {{0, 0},    {1, 1},    {10, 104}, {67, 104}, {68, 104}, {400, 104},
                                      {1800, 4}, {1800, 5}, {40, 69},  {100, 69}, {1800, 0}};
    for (const auto size : sizes)
    {
        header.setSize(size.x, size.y);
        footer.setSize(size.x, size.y);
        expectNoNegativeSizes(header);
        expectNoNegativeSizes(footer);
    }

    // Narrower than twice its margin: no band for the logo and the update button.
    header.setSize(60, 104);
    EXPECT_EQ(header.logo->getWidth(), 0);
    EXPECT_EQ(header.updateButton->getWidth(), 0);
    // Lower than 5 pixels: a zero-height area.
    footer.setSize(1800, 4);
    EXPECT_EQ(footer.statusLabel->getHeight(), 0);
    EXPECT_EQ(footer.logoComponent->getHeight(), 0);
}

TEST_F(Bars, FooterLayoutAndStatusFont)
{
    QMFooter footer(processor);
    Contributed contributed(footer, "FOOTERID");
    footer.setBounds(0, 1921, 1800, 69);

    EXPECT_EQ(footer.logoComponent->getBounds(), juce::Rectangle<int>(1631, 2, 145, 65));
    EXPECT_EQ(footer.statusLabel->getBounds(), juce::Rectangle<int>(24, 2, 1607, 65));
    EXPECT_EQ(contributed.getBounds(), juce::Rectangle<int>(450, 0, 1181, 69));

    const auto font = footer.statusLabel->getFont();
    EXPECT_NEAR(font.getHeight(), 39.73f, 0.005f);
    EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.15f);
    // The embedded face itself: a font by the name "Inter" would find the system's copy or none.
    EXPECT_EQ(font.getTypefacePtr(), orvani::interMediumTypeface());
    EXPECT_EQ(footer.statusLabel->getText(), "");

    // The font follows the footer's height.
    footer.setSize(1800, 33);
    EXPECT_NEAR(footer.statusLabel->getFont().getHeight(), 19.0f, 1e-4f);
    EXPECT_EQ(footer.statusLabel->getFont().getTypefacePtr(), orvani::interMediumTypeface());
}

TEST_F(Bars, HeaderSetsTheDefaultTypefaceAndMenuColours)
{
    QMHeader header(processor);
    auto& defaults = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ(defaults.getTypefaceForFont(juce::Font(20.0f)), orvani::interLightTypeface());
    EXPECT_EQ(juce::Font(20.0f).getTypefacePtr(), orvani::interLightTypeface());

    const std::pair<int, juce::uint32> colours[] = {
        {juce::PopupMenu::backgroundColourId, 0xff222222},
        {juce::PopupMenu::textColourId, 0xffbcbcbc},
        {juce::PopupMenu::headerTextColourId, 0xffbcbcbc},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff111111},
        {juce::PopupMenu::highlightedTextColourId, 0xffffffff},
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ(defaults.findColour(id).getARGB(), argb) << std::hex << id;
}

TEST_F(Bars, LogoFadesWithItsState)
{
    QMLogo logo("");
    logo.setBounds(34, 19, 305, 74);
    // Fades take the desktop's animator a few timer ticks; each one ends within 250 ms.
    auto settlesAt = [&](float alpha)
    { return pumpMessagesUntil([&] { return std::abs(logo.getAlpha() - alpha) < 0.01f; }, 250 + 200); };

    // Full alpha before any change; hovering keeps it.
    EXPECT_FLOAT_EQ(logo.getAlpha(), 1.0f);
    logo.setState(juce::Button::buttonOver);
    pumpMessagesFor(50);
    EXPECT_FLOAT_EQ(logo.getAlpha(), 1.0f);

    const struct
    {
        juce::Button::ButtonState state;
        float alpha;
    } steps[] = {
        {juce::Button::buttonNormal, 0.8f}, {juce::Button::buttonOver, 1.0f},
        {juce::Button::buttonNormal, 0.8f}, {juce::Button::buttonDown, 1.0f},
        {juce::Button::buttonNormal, 0.8f},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.state);
        logo.setState(step.state);
        // It fades rather than jumps.
        EXPECT_GT(std::abs(logo.getAlpha() - step.alpha), 0.05f);
        EXPECT_TRUE(settlesAt(step.alpha)) << logo.getAlpha();
        EXPECT_EQ(logo.getBounds(), juce::Rectangle<int>(34, 19, 305, 74));
    }

    // Toggled on, it stays at full opacity at rest.
    logo.setToggleState(true, juce::dontSendNotification);
    logo.setState(juce::Button::buttonOver);
    EXPECT_TRUE(settlesAt(1.0f));
    logo.setState(juce::Button::buttonNormal);
    pumpMessagesFor(300);
    EXPECT_FLOAT_EQ(logo.getAlpha(), 1.0f);
}
