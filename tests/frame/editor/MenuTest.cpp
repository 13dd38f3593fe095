// The logo menu: its update entry following the update state, the hover highlight, which presses
// run an entry's action, and the global listener that closes it on the next press anywhere and
// never outlives it.

#include "EditorTestSupport.h"

#include "QMFonts.h"
#include "QMMenu.h"
#include "QMUpdateManager.h"

#include <QMFrameData.h>

using namespace editortest;
using orvani::test::pumpMessagesFor;
using orvani::test::pumpMessagesUntil;

namespace
{
class Menu : public EditorTest
{
protected:
    Menu()
    {
        // As the frame places it under a 104-unit header.
        menu->setBounds(0, 90, 367, 300);
    }

    void setUpdateState(int state)
    {
        processor.updateState = state;
        const char* text = state == 1 ? "Up to date!" : state == 2 ? "Update now!" : "Network failed";
        ASSERT_TRUE(pumpMessagesUntil([&] { return menu->items[0].text == text; }));
    }

    void moveTo(float y) { menu->mouseMove(mouseEventAt(*menu, {200.0f, y})); }

    TestProduct processor;
    std::unique_ptr<QMMenu> menu = std::make_unique<QMMenu>(processor);
};

juce::Image frameImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

// Presses counted per entry.
struct Clicks
{
    explicit Clicks(QMMenu& menu)
    {
        for (size_t i = 0; i < menu.items.size(); ++i)
            menu.items[i].onClick = [this, i] { ++count[i]; };
    }
    int count[3] = {};
};
} // namespace

TEST_F(Menu, UpdateEntryFollowsTheUpdateState)
{
    const auto updateIcon = frameImage(QMFrameData::QMIconUpdate_png, QMFrameData::QMIconUpdate_pngSize);
    const auto notificationIcon = frameImage(QMFrameData::QMHeaderUpdateNotification_png,
                                             QMFrameData::QMHeaderUpdateNotification_pngSize);

    // Before any answer.
    ASSERT_EQ(menu->items.size(), 3u);
    EXPECT_EQ(menu->items[0].text, "Network failed");
    EXPECT_FALSE(menu->items[0].enabled);
    EXPECT_TRUE(menu->items[0].icon == updateIcon);
    EXPECT_EQ(menu->items[1].text, "Manual");
    EXPECT_TRUE(menu->items[1].enabled);
    EXPECT_TRUE(menu->items[1].icon ==
                frameImage(QMFrameData::QMIconManual_png, QMFrameData::QMIconManual_pngSize));
    EXPECT_EQ(menu->items[2].text, "About");
    EXPECT_TRUE(menu->items[2].enabled);
    EXPECT_TRUE(menu->items[2].icon ==
                frameImage(QMFrameData::QMIconAbout_png, QMFrameData::QMIconAbout_pngSize));

    const struct
    {
        juce::var state;
        const char* text;
        bool enabled;
    } cases[] = {
        {2, "Update now!", true},
        {1, "Up to date!", false},
        {0, "Network failed", false},
        {2, "Update now!", true},
        {7, "Network failed", false},
        {2, "Update now!", true},
        {juce::var(), "Network failed", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state.toString());
        processor.updateState = c.state;
        ASSERT_TRUE(pumpMessagesUntil([&] { return menu->items[0].text == c.text; }));
        EXPECT_EQ(menu->items[0].enabled, c.enabled);
        EXPECT_TRUE(menu->items[0].icon == (c.enabled ? notificationIcon : updateIcon));
        EXPECT_EQ(menu->items[1].text, "Manual");
        EXPECT_EQ(menu->items[2].text, "About");
    }
}

TEST_F(Menu, UpdateEntryFollowsAFinishedCheck)
{
    processor.updateManager->handleLatestVersion("2.0.0");
    ASSERT_TRUE(pumpMessagesUntil([&] { return menu->items[0].text == "Update now!"; }));
    processor.updateManager->handleLatestVersion(QMUpdateManager::runningVersion);
    ASSERT_TRUE(pumpMessagesUntil([&] { return menu->items[0].text == "Up to date!"; }));
}

TEST_F(Menu, HoverPicksTheRowUnderThePointer)
{
    // Rows start 14 + 16 units from the top and are 84 high; the x position plays no part.
    const struct
    {
        float y;
        int row;
    } cases[] = {{0.0f, -1},   {29.0f, -1},  {29.9f, -1}, {30.0f, 0},  {113.9f, 0},
                 {114.0f, 1},  {197.0f, 1},  {198.0f, 2}, {281.0f, 2}, {282.0f, -1},
                 {283.0f, -1}, {299.0f, -1}, {-5.0f, -1}, {150.0f, 1}};
    for (const auto& c : cases)
    {
        moveTo(c.y);
        EXPECT_EQ(menu->getHoveredIndex(), c.row) << c.y;
    }
    moveTo(150.0f);
    menu->mouseExit(mouseEventAt(*menu, {400.0f, 150.0f}));
    EXPECT_EQ(menu->getHoveredIndex(), -1);
}

TEST_F(Menu, EntriesAreDrawnAtTheOpacityOfTheirState)
{
    // White icons and no texts: the icon box's middle then shows the entry's opacity alone.
    juce::Image white(juce::Image::ARGB, 42, 42, true);
    white.clear(white.getBounds(), juce::Colours::white);

    const struct
    {
        int state;
        float hoverY; // -1 for no hover
        int alphas[3];
    } cases[] = {
        {0, 150.0f, {64, 191, 128}},  {0, 60.0f, {64, 128, 128}},  {0, 240.0f, {64, 128, 191}},
        {2, 60.0f, {191, 128, 128}},  {2, -1.0f, {128, 128, 128}}, {1, 60.0f, {64, 128, 128}},
        {2, 290.0f, {128, 128, 128}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " hover y " << c.hoverY);
        processor.updateState = c.state;
        ASSERT_TRUE(pumpMessagesUntil([&] { return menu->items[0].enabled == (c.state == 2); }));
        for (auto& item : menu->items)
        {
            item.icon = white;
            item.text.clear();
        }
        if (c.hoverY >= 0.0f)
            moveTo(c.hoverY);
        else
            menu->mouseExit(mouseEventAt(*menu, {400.0f, 0.0f}));

        juce::Image picture(juce::Image::RGB, 367, 300, true);
        {
            juce::Graphics g(picture);
            menu->paintEntireComponent(g, true);
        }
        // Over black the menu's background is 0x22 at alpha 0.8.
        const float background = 0x22 * 204 / 255.0f;
        for (int row = 0; row < 3; ++row)
        {
            // Icon box 42 x 42 at x 43 in each row (y 30, 114, 198), 21 below the row's top.
            const auto painted = picture.getPixelAt(43 + 21, 30 + 84 * row + 21 + 21);
            EXPECT_NEAR(opacityOfWhiteOver(painted, background), c.alphas[row], 2) << "row " << row;
        }
        // Outside the rows only the background.
        EXPECT_NEAR(picture.getPixelAt(10, 150).getRed(), background, 1.0f);
    }
}

TEST_F(Menu, OnlyALeftPressOnAnEnabledEntryRunsIt)
{
    Clicks clicks(*menu);
    const struct
    {
        int state;
        float y;
        juce::ModifierKeys mods;
        int expected[3];
    } cases[] = {
        // No move before the press: the row under the press counts.
        {0, 150.0f, juce::ModifierKeys::leftButtonModifier, {0, 1, 0}},
        {0, 240.0f, juce::ModifierKeys::leftButtonModifier, {0, 0, 1}},
        {0, 150.0f, juce::ModifierKeys::rightButtonModifier, {0, 0, 0}},
        {0, 150.0f, juce::ModifierKeys::middleButtonModifier, {0, 0, 0}},
        // Disabled update entry, then the enabled one.
        {0, 60.0f, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
        {1, 60.0f, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
        {2, 60.0f, juce::ModifierKeys::leftButtonModifier, {1, 0, 0}},
        {2, 60.0f, juce::ModifierKeys::rightButtonModifier, {0, 0, 0}},
        // Above, between the bottom edge and below the rows.
        {2, 20.0f, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
        {2, 282.0f, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
        {2, 295.0f, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " y " << c.y);
        setUpdateState(c.state);
        // The pointer was last over another row.
        moveTo(c.y < 150.0f ? 240.0f : 60.0f);
        const Clicks before = clicks;
        menu->mouseDown(mouseEventAt(*menu, {100.0f, c.y}, c.mods));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(clicks.count[i] - before.count[i], c.expected[i]) << "entry " << i;
    }

    // An entry without an action does nothing.
    menu->items[1].onClick = nullptr;
    menu->mouseDown(mouseEventAt(*menu, {100.0f, 150.0f}, juce::ModifierKeys::leftButtonModifier));
}

namespace
{
// As the frame shows it: a hidden child of a window, opened from the logo's click.
class OpenMenu : public Menu
{
protected:
    OpenMenu()
    {
        window.addChildComponent(*menu);
        menu->setBounds(0, 90, 367, 300);
    }

    void open()
    {
        menu->setVisible(true);
        menu->globalMouseListener->ignoreNextMouseDown = false;
        juce::Desktop::getInstance().addGlobalMouseListener(menu->globalMouseListener.get());
    }

    TestWindow window{600, 500};
};

// Counts the presses that reach the desktop's global listeners.
struct PressProbe : juce::MouseListener
{
    PressProbe() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~PressProbe() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};
} // namespace

TEST_F(OpenMenu, TheNextPressAnywhereClosesIt)
{
    Clicks clicks(*menu);
    TestWindow otherWindow(200, 200, 700);

    const struct
    {
        TestWindow* where;
        juce::Point<float> position;
        juce::ModifierKeys buttons;
        int expected[3];
    } cases[] = {
        // Beside the menu, in the same window and in another one.
        {&window, {500.0f, 450.0f}, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
        {&otherWindow, {100.0f, 100.0f}, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
        // On "Manual": its action runs, then the menu closes.
        {&window, {100.0f, 90.0f + 150.0f}, juce::ModifierKeys::leftButtonModifier, {0, 1, 0}},
        // A right press closes it without running the action.
        {&window, {100.0f, 90.0f + 240.0f}, juce::ModifierKeys::rightButtonModifier, {0, 0, 0}},
        // On the disabled update entry.
        {&window, {100.0f, 90.0f + 60.0f}, juce::ModifierKeys::leftButtonModifier, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position.toString());
        open();
        ASSERT_TRUE(menu->isVisible());
        const Clicks before = clicks;
        c.where->click(c.position, c.buttons);
        EXPECT_FALSE(menu->isVisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(clicks.count[i] - before.count[i], c.expected[i]) << "entry " << i;

        // Closed: further presses do nothing to it.
        window.click({100.0f, 90.0f + 150.0f});
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(clicks.count[1] - before.count[1], c.expected[1]);
    }
}

TEST_F(OpenMenu, ListenerGoesWithTheMenu)
{
    PressProbe probe;

    // Destroyed while open, as when the editor closes with the menu showing.
    open();
    menu.reset();
    // A listener left behind would be called here on freed memory.
    window.click({500.0f, 450.0f});
    EXPECT_EQ(probe.presses, 1);

    // Hidden by its owner rather than by a press, then destroyed.
    menu = std::make_unique<QMMenu>(processor);
    window.addChildComponent(*menu);
    open();
    menu->setVisible(false);
    window.click({500.0f, 450.0f});
    EXPECT_FALSE(menu->isVisible());
    menu.reset();
    window.click({500.0f, 450.0f});
    EXPECT_EQ(probe.presses, 3);
}

TEST_F(Menu, EntryFontIsTheEmbeddedInterMedium)
{
    EXPECT_EQ(menu->getFont().getTypefacePtr(), orvani::interMediumTypeface());
    EXPECT_FLOAT_EQ(menu->getFont().getHeight(), 36.0f);
    // The frame places the menu with these.
    EXPECT_EQ(static_cast<int>(QMMenu::menuWidth), 367);
    EXPECT_EQ(static_cast<int>(QMMenu::topOverlap + menu->menuHeight()), 300);
    EXPECT_EQ(static_cast<int>(QMMenu::topOverlap), 14);
}
