/*
 * Drives the preset panel as a user would and checks its layout, heart button, arrows, fades and
 * pictures. Tests that need presets set up the manager before the panel, because makePanel creates
 * one only when none exists. Clicks, and loads whose effect on the heart is checked, are followed
 * by a message pump so that queued work has run before results are read. The heart's effect is
 * compared both in the manager's list and in the favourites file.
 */
#include "PresetPanelTestSupport.h"

#include "QMHoverFade.h"

using paneltest::deliverPending;

namespace
{
class PresetPanelTest : public paneltest::PanelFixture
{
protected:
    // Empty until a preset is loaded. A factory preset reads like "$FACTORY/Lead.preset", a user
    // preset as its full file path, so two presets of the same name stay distinct.
    juce::String identity() const { return processor.presetPath.toString(); }

    // A click as the framework delivers it: asynchronously, the toggle flipped before onClick.
    static void click(juce::Button& button)
    {
        button.triggerClick();
        deliverPending();
    }

    juce::String favouritesOnDisk() const
    {
        // A missing file reads as empty text, which differs from the "[]" of a saved list without
        // entries.
        return favouritesFile().existsAsFile() ? favouritesFile().loadFileAsString() : juce::String();
    }
};
} // namespace

TEST_F(PresetPanelTest, LayoutFollowsTheHeight)
{
    auto& p = makePanel();
    struct Case
    {
        int width, height;
        juce::Rectangle<int> heart, up, down, label;
    };
    // At 709 x 70 the arrows start at 709 - 91 = 618, and the label runs from 91 + 15 = 106 to 618
    // - 15 = 603, hence its width of 497. The heart is its cell less the inset on both sides: 91 -
    // 30 = 61 by 70 - 30 = 40. At width 60 the heart's cell itself shrinks to 60, leaving 30.
    // Widths stop at 0 and never go negative.
    const std::vector<Case> cases{
        // The header's base size: side 91, inset 15, gap 3, trim 1.
        {709, 70, {15, 15, 61, 40}, {618, 0, 91, 32}, {618, 38, 91, 31}, {106, 0, 497, 70}},
        // Narrower than two cells: the arrows get what is left, the label nothing.
        {150, 70, {15, 15, 61, 40}, {91, 0, 59, 32}, {91, 38, 59, 31}, {106, 0, 0, 70}},
        {60, 70, {15, 15, 30, 40}, {60, 0, 0, 32}, {60, 38, 0, 31}, {75, 0, 0, 70}},
        // Half the height: side 45, inset 7, gap 1, trim 0.
        {354, 35, {7, 7, 31, 21}, {309, 0, 45, 17}, {309, 19, 45, 16}, {52, 0, 250, 35}},
    };
    for (const auto& c : cases)
    {
        // The first case repeats the size makePanel has already set, so it checks the layout from
        // opening; the later ones check a resize.
        p.setSize(c.width, c.height);
        EXPECT_EQ(p.favouriteButton.getBounds(), c.heart) << c.width << "x" << c.height;
        EXPECT_EQ(p.arrowUp.getBounds(), c.up) << c.width << "x" << c.height;
        EXPECT_EQ(p.arrowDown.getBounds(), c.down) << c.width << "x" << c.height;
        EXPECT_EQ(p.presetLabel.getBounds(), c.label) << c.width << "x" << c.height;
    }
    // Children in the order they are stacked.
    ASSERT_EQ(p.getNumChildComponents(), 4);
    EXPECT_EQ(p.getChildComponent(0), &p.favouriteButton);
    EXPECT_EQ(p.getChildComponent(1), &p.arrowUp);
    EXPECT_EQ(p.getChildComponent(2), &p.arrowDown);
    EXPECT_EQ(p.getChildComponent(3), &p.presetLabel);
}

TEST_F(PresetPanelTest, HeartAddsAndRemovesTheCurrentPreset)
{
    auto& m = makeFactoryManager();
    auto& p = makePanel();
    // Factory indices count from 0, so 1 is "Lead", whereas the menu's item ids count from 1.
    m.loadFactoryPreset(1);
    deliverPending();
    EXPECT_FALSE(p.favouriteButton.getToggleState());

    click(p.favouriteButton);
    EXPECT_TRUE(p.favouriteButton.getToggleState());
    EXPECT_EQ(m.favourites, juce::StringArray{"$FACTORY/Lead.preset"});
    EXPECT_TRUE(favouritesOnDisk().contains("\"$FACTORY/Lead.preset\""));

    click(p.favouriteButton);
    EXPECT_FALSE(p.favouriteButton.getToggleState());
    EXPECT_TRUE(m.favourites.isEmpty());
    // Removing the last favourite leaves a file with an empty list; the file is not deleted.
    EXPECT_EQ(favouritesOnDisk(), "[]");
}

TEST_F(PresetPanelTest, HeartDoesNothingWhileNoPresetIsLoaded)
{
    auto& m = makeFactoryManager();
    auto& p = makePanel();
    ASSERT_EQ(identity(), "");

    click(p.favouriteButton);
    // The click has already flipped the toggle on when onClick runs, so the heart must be put back
    // to off.
    EXPECT_FALSE(p.favouriteButton.getToggleState());
    EXPECT_TRUE(m.favourites.isEmpty());
    // A pair of quotes would be an entry with an empty path. The check also holds if no file was
    // written at all.
    EXPECT_FALSE(favouritesOnDisk().contains("\"\""));
}

TEST_F(PresetPanelTest, HeartFollowsEveryLoad)
{
    auto& m = makeFactoryManager();
    // A user preset with the same name as a factory preset: the label's text does not change
    // between the two.
    const auto lead = writeUserPreset("Lead.preset", "Lead");
    writeFavourites({"$FACTORY/Lead.preset"});
    // The manager existed before the file was written, so it has to read the list again.
    m.loadFavourites();
    auto& p = makePanel();

    struct Step
    {
        std::function<void()> load;
        bool heart;
    };
    // Steps 0 to 2 keep the text "Lead" while the heart goes on, off and on. A heart that followed
    // only changes of the label's text would fail at step 1.
    const std::vector<Step> steps{
        {[&] { m.loadFactoryPreset(1); }, true},
        {[&] { m.loadPreset(lead); }, false},
        {[&] { m.loadFactoryPreset(1); }, true},
        {[&] { m.loadFactoryPreset(0); }, false},
    };
    int clicks = 0;
    // This replaces the panel's own click action, so from here on a click would only be counted.
    p.favouriteButton.onClick = [&] { ++clicks; };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        steps[i].load();
        deliverPending();
        EXPECT_EQ(p.favouriteButton.getToggleState(), steps[i].heart) << "step " << i;
    }
    EXPECT_EQ(clicks, 0); // set without running the click action
}

TEST_F(PresetPanelTest, ArrowsStepThroughAllPresetsOrTheFavourites)
{
    const auto warm = writeUserPreset("Warm.preset", "Warm");
    writeFavourites({"$FACTORY/Pad.preset", warm.getFullPathName()});
    auto& m = makeFactoryManager();
    auto& p = makePanel();
    m.loadFactoryPreset(0);

    // All presets: factory, then user, round again.
    const juce::StringArray forward{"$FACTORY/Lead.preset", "$FACTORY/Pad.preset", warm.getFullPathName(),
                                    "$FACTORY/Default.preset"};
    // Four steps make one full round of three factory presets and one user preset. It ends back on
    // "Default", so the step up below has to wrap to the last entry.
    for (const auto& expected : forward)
    {
        click(p.arrowDown);
        EXPECT_EQ(identity(), expected);
    }
    click(p.arrowUp);
    EXPECT_EQ(identity(), warm.getFullPathName());

    // After a favourite from the menu, the favourites only (natural name order: Pad, Warm).
    p.presetLabel.buildMenu();
    p.presetLabel.handleMenuResult(-5); // Pad
    ASSERT_EQ(identity(), "$FACTORY/Pad.preset");
    click(p.arrowDown);
    EXPECT_EQ(identity(), warm.getFullPathName());
    // With two favourites, down from the last wraps to the first, and up from the first wraps to
    // the last.
    click(p.arrowDown);
    EXPECT_EQ(identity(), "$FACTORY/Pad.preset");
    click(p.arrowUp);
    EXPECT_EQ(identity(), warm.getFullPathName());

    // A pick from the factory presets turns back to all presets.
    p.presetLabel.handleMenuResult(1);
    // Item 1 is "Default". "Lead" is not a favourite, so reaching it shows that the arrows have
    // left the favourites.
    click(p.arrowDown);
    EXPECT_EQ(identity(), "$FACTORY/Lead.preset");
}

TEST_F(PresetPanelTest, ButtonsFadeToTheirStateOpacity)
{
    auto& p = makePanel();

    struct Case
    {
        juce::Button::ButtonState state;
        bool toggled;
        float target;
    };
    // Only a button that is neither hovered, pressed nor toggled on rests at 0.8.
    const std::vector<Case> cases{
        {juce::Button::buttonNormal, false, 0.8f}, {juce::Button::buttonOver, false, 1.0f},
        {juce::Button::buttonDown, false, 1.0f},   {juce::Button::buttonNormal, true, 1.0f},
        {juce::Button::buttonOver, true, 1.0f},
    };
    for (const auto& c : cases)
    {
        p.favouriteButton.setToggleState(c.toggled, juce::dontSendNotification);
        p.favouriteButton.setState(c.state);
        EXPECT_FLOAT_EQ(orvani::hoverFadeTarget(p.favouriteButton, 0.8f, 1.0f, 1.0f), c.target);
    }
    // A heart left on would keep its target at 1.0, and the wait for 0.8 below would time out.
    p.favouriteButton.setToggleState(false, juce::dontSendNotification);

    // A button starts fully opaque and fades only on a state change, over about 250 ms.
    juce::Button* buttons[] = {&p.arrowUp, &p.arrowDown, &p.favouriteButton};
    for (auto* button : buttons)
    {
        EXPECT_FLOAT_EQ(button->getAlpha(), 1.0f);
        button->setState(juce::Button::buttonOver);
        button->setState(juce::Button::buttonNormal);
    }
    // Taken after the fades were started, so the measured time can fall a little short of the full
    // fade; the lower bound of 200 ms allows for that.
    const auto start = juce::Time::getMillisecondCounter();
    orvani::test::pumpMessagesFor(100);
    for (auto* button : buttons)
        EXPECT_GT(button->getAlpha(), 0.8f); // still on the way
    ASSERT_TRUE(orvani::test::pumpMessagesUntil(
        [&]
        {
            // JUCE holds a component's alpha in steps of 1/255, about 0.004. The tolerance
            // therefore accepts only 204/255 = 0.8, the end of the fade, and not the step before
            // it.
            for (auto* button : buttons)
                if (std::abs(button->getAlpha() - 0.8f) > 1e-3f)
                    return false;
            return true;
        }));
    EXPECT_GE(juce::Time::getMillisecondCounter() - start, 200u);

    p.arrowUp.setState(juce::Button::buttonOver);
    ASSERT_TRUE(orvani::test::pumpMessagesUntil([&] { return p.arrowUp.getAlpha() > 0.999f; }));
}

TEST_F(PresetPanelTest, BackgroundAndHeartPictures)
{
    auto& p = makePanel();
    EXPECT_EQ(p.background.getWidth(), 750);
    EXPECT_EQ(p.background.getHeight(), 74);
    EXPECT_EQ(p.arrowUp.image.getBounds(), juce::Rectangle<int>(0, 0, 118, 90));
    EXPECT_EQ(p.arrowDown.image.getBounds(), juce::Rectangle<int>(0, 0, 118, 90));

    // The outline while off, the filled heart while on.
    EXPECT_EQ(p.favouriteButton.getNormalImage(), p.favouriteButton.heartOutline);
    EXPECT_EQ(p.favouriteButton.getOverImage(), p.favouriteButton.heartOutline);
    // JUCE's image button draws the down image both while pressed and while toggled on, so this
    // one picture covers both.
    EXPECT_EQ(p.favouriteButton.getDownImage(), p.favouriteButton.heartSolid);
    EXPECT_TRUE(p.favouriteButton.getClickingTogglesState());
}
