// The editor frame around a stand-in content editor: window size from the settings file and back,
// the fixed layout at every window size, stacking order, marked children, the status relay's last
// hop, the logo menu and the update dialog at opening.

#include "QMAudioProcessorEditor.h"
#include "QMBrowser.h"
#include "QMProcessor.h"
#include "QMSettings.h"

#include "frame/support/MessagePump.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using orvani::test::pumpMessagesFor;
using orvani::test::pumpMessagesUntil;

struct TestProduct : QMProcessor
{
    TestProduct() { initialise(); }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() override
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID("GAIN", 1), "Gain", juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f));
        return layout;
    }
    juce::StringArray getFactoryPresets() override { return {}; }
};

// The product's content as the frame sees it: 1800 x 1830, with children the test may mark.
struct TestContent : juce::AudioProcessorEditor
{
    explicit TestContent(juce::AudioProcessor& p, juce::StringArray childIds = {})
        : juce::AudioProcessorEditor(p)
    {
        for (const auto& id : childIds)
        {
            auto& child = children.emplace_back(std::make_unique<juce::Component>());
            child->setComponentID(id);
            addChildComponent(*child); // hidden: a moved child is made visible
        }
        setSize(1800, 1830);
    }
    // Owned here, like a product's controls; the frame only moves them.
    std::vector<std::unique_ptr<juce::Component>> children;
};

class EditorFrame : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        atoms = std::make_unique<orvani::test::WindowManagerAtoms>();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    static void TearDownTestSuite()
    {
        gui.reset();
        atoms.reset();
    }

    // Every test starts from a settings file holding only the offline update server.
    void SetUp() override
    {
        settingsFileOnDisk().deleteFile();
        setOnDisk(orvani::settingsKeys::updateServer, "http://127.0.0.1:1");
        processor = std::make_unique<TestProduct>();
    }
    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    static juce::File settingsFileOnDisk() { return orvani::settingsOptions().getDefaultFile(); }
    static void setOnDisk(const juce::String& key, const juce::var& value)
    {
        juce::PropertiesFile file(settingsFileOnDisk(), orvani::settingsOptions());
        file.setValue(key, value);
        ASSERT_TRUE(file.save());
    }
    static juce::String onDisk(const juce::String& key)
    {
        return juce::PropertiesFile(settingsFileOnDisk(), orvani::settingsOptions())
            .getValue(key, "<absent>");
    }

    QMAudioProcessorEditor& open(juce::StringArray childIds = {})
    {
        editor = std::make_unique<QMAudioProcessorEditor>(*processor, *new TestContent(*processor, childIds));
        return *editor;
    }
    void close() { editor.reset(); }

    QMComponent& frame() { return editor->component; }

    static inline std::unique_ptr<orvani::test::WindowManagerAtoms> atoms;
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<TestProduct> processor;
    std::unique_ptr<QMAudioProcessorEditor> editor;
};
} // namespace

TEST_F(EditorFrame, OpensAtTheStoredRatio)
{
    struct Case
    {
        const char* stored; // nullptr: no key
        int width, height;
        int reopenedWidth = width, reopenedHeight = height;
    };
    const Case cases[] = {
        {nullptr, 720, 796},
        {"0.5", 900, 995},
        {"0.4000000059604645", 720, 796}, // what a 720-wide window stores
        // Outside the limits (an edited file): the window is applied unchanged, the frame shown in
        // it at the largest scale the limits allow, and that scale is stored.
        {"1", 1800, 1990, 1199, 1326},
        // These would give a window of no size, written back at once and so kept for good.
        {"0", 720, 796},
        {"-1", 720, 796},
        {"nan", 720, 796},
        {"inf", 720, 796},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored == nullptr ? "none" : c.stored);
        processor.reset();
        settingsFileOnDisk().deleteFile();
        setOnDisk(orvani::settingsKeys::updateServer, "http://127.0.0.1:1");
        if (c.stored != nullptr)
            setOnDisk(orvani::settingsKeys::sizeRatio, c.stored);
        processor = std::make_unique<TestProduct>();

        auto& e = open();
        EXPECT_EQ(e.baseWidth, 1800);
        EXPECT_EQ(e.baseHeight, 1990);
        EXPECT_EQ(e.getWidth(), c.width);
        EXPECT_EQ(e.getHeight(), c.height);
        EXPECT_TRUE(e.isResizable());
        close();

        // What the window stored on closing opens the same window again.
        open();
        EXPECT_EQ(editor->getWidth(), c.reopenedWidth);
        EXPECT_EQ(editor->getHeight(), c.reopenedHeight);
        close();
    }
}

TEST_F(EditorFrame, SizeLimitsAreTheOnesTheAspectRatioCanReach)
{
    auto& e = open();
    auto* limits = e.getConstrainer();
    ASSERT_NE(limits, nullptr);
    EXPECT_DOUBLE_EQ(limits->getFixedAspectRatio(), 1800.0 / 1990.0);
    EXPECT_EQ(limits->getMinimumWidth(), 450);
    EXPECT_EQ(limits->getMinimumHeight(), 497);
    EXPECT_EQ(limits->getMaximumWidth(), 1199);
    EXPECT_EQ(limits->getMaximumHeight(), 1326);

    // What a host or the resize corner gets when it asks for more or less: the nearest size the
    // limits and the aspect ratio allow (the constrainer rounds the height it derives).
    struct Case
    {
        int askedWidth, askedHeight, width, height;
    };
    for (const auto& c : {Case{300, 332, 450, 498}, Case{360, 398, 450, 498}, Case{1400, 1548, 1199, 1326},
                          Case{900, 995, 900, 995}})
    {
        SCOPED_TRACE(c.askedWidth);
        e.setBoundsConstrained({0, 0, c.askedWidth, c.askedHeight});
        EXPECT_EQ(e.getWidth(), c.width);
        EXPECT_EQ(e.getHeight(), c.height);
    }
}

TEST_F(EditorFrame, EveryReachableWidthComesBackUnchanged)
{
    // The single-precision ratio a window stores, read back as the next window's width.
    for (int width = 450; width <= 1199; ++width)
    {
        const auto stored = static_cast<double>(static_cast<float>(width) / 1800.0f);
        const auto window = QMAudioProcessorEditor::windowBoundsFor(1800, 1990, stored);
        ASSERT_EQ(window.getWidth(), width);
        ASSERT_NEAR(window.getHeight(), 1990.0 * width / 1800.0, 0.5 + 1e-3) << width;
    }

    // And through real windows, for a few of them.
    for (int width : {450, 451, 719, 1000, 1099, 1100, 1199})
    {
        SCOPED_TRACE(width);
        open().setSize(width, static_cast<int>(std::lround(1990.0 * width / 1800.0)));
        close();
        for (int opening = 0; opening < 3; ++opening)
        {
            EXPECT_EQ(open().getWidth(), width);
            close();
        }
    }
}

TEST_F(EditorFrame, AResizeIsWrittenOnceItRestsAndOnClosing)
{
    auto& e = open();
    pumpMessagesFor(QMAudioProcessorEditor::saveDelayMs + 200);
    const auto fileAtRest = onDisk(orvani::settingsKeys::sizeRatio);

    // A drag: many sizes in quick succession, none of them written yet.
    for (int width = 720; width <= 900; width += 20)
        e.setSize(width, static_cast<int>(std::lround(1990.0 * width / 1800.0)));
    EXPECT_EQ(onDisk(orvani::settingsKeys::sizeRatio), fileAtRest);

    ASSERT_TRUE(pumpMessagesUntil([] { return onDisk(orvani::settingsKeys::sizeRatio) == "0.5"; }, 3000));

    // A 720-wide window stores the single-precision quotient, written when the editor closes.
    e.setSize(720, 796);
    close();
    EXPECT_EQ(onDisk(orvani::settingsKeys::sizeRatio).getDoubleValue(), 0.4000000059604645);
    EXPECT_EQ(static_cast<double>(720.0f / 1800.0f), 0.4000000059604645);

    open();
    EXPECT_EQ(editor->getWidth(), 720);
    EXPECT_EQ(editor->getHeight(), 796);
}

TEST_F(EditorFrame, SavingTheSizeKeepsAnotherInstancesKeys)
{
    TestProduct other;
    auto& e = open();
    e.setSize(900, 995);
    // The other instance writes its own key meanwhile.
    orvani::writeUpdateServerAddress(other.settings, "http://127.0.0.1:2");
    orvani::hideUpdateNotification(other.settings);
    close();

    EXPECT_EQ(onDisk(orvani::settingsKeys::sizeRatio), "0.5");
    EXPECT_EQ(onDisk(orvani::settingsKeys::updateServer), "http://127.0.0.1:2");
    EXPECT_EQ(onDisk(orvani::settingsKeys::notificationMenuShow), "0");
}

TEST_F(EditorFrame, WithoutASettingsFileTheWindowOpensAtTheDefaultAndStoresNothing)
{
    processor->settings.setStorageParameters(juce::PropertiesFile::Options());
    setOnDisk(orvani::settingsKeys::notificationMenuShow, true);
    auto& e = open();
    EXPECT_EQ(e.getWidth(), 720);
    EXPECT_EQ(e.getHeight(), 796);
    EXPECT_FALSE(frame().updateDialog->isVisible());
    e.setSize(900, 995);
    close();
    EXPECT_EQ(onDisk(orvani::settingsKeys::sizeRatio), "<absent>");
}

TEST_F(EditorFrame, KeepsItsLayoutInFrameUnitsAtEveryWindowSize)
{
    auto& e = open();
    for (int width : {450, 720, 900, 1199})
    {
        SCOPED_TRACE(width);
        e.setSize(width, static_cast<int>(std::lround(1990.0 * width / 1800.0)));
        auto& f = frame();
        EXPECT_EQ(f.getBounds(), juce::Rectangle<int>(0, 0, 1800, 1990));
        EXPECT_EQ(f.getTransform(), juce::AffineTransform::scale(static_cast<float>(width) / 1800.0f));
        EXPECT_EQ(f.header.getBounds(), juce::Rectangle<int>(0, 0, 1800, 104));
        EXPECT_EQ(f.content->getBounds(), juce::Rectangle<int>(0, 104, 1800, 1817));
        EXPECT_EQ(f.footer.getBounds(), juce::Rectangle<int>(0, 1921, 1800, 69));
        EXPECT_EQ(f.menu->getBounds(), juce::Rectangle<int>(0, 90, 367, 300));
        EXPECT_EQ(f.aboutDialog->getBounds(), juce::Rectangle<int>(0, 0, 1800, 1990));
        EXPECT_EQ(f.updateDialog->getBounds(), juce::Rectangle<int>(0, 0, 1800, 1990));
        // The frame fills the window exactly.
        EXPECT_EQ(e.getLocalArea(&f, f.getLocalBounds()).getWidth(), width);
    }
}

TEST_F(EditorFrame, AWindowOfAnotherAspectRatioShowsTheWholeFrameCentred)
{
    // Hosts hand the editor whatever box the user drags to. The whole frame lies inside it at the
    // largest scale that fits, centred, and that scale is stored; the constrainer answers a
    // request for the box with the window that fits in it.
    struct Case
    {
        int width, height;
        float scale;                       // the frame's scale in that box
        int answeredWidth, answeredHeight; // what a size request for the box is answered with
    };
    const Case cases[] = {
        {1400, 1000, 1000.0f / 1990.0f, 905, 1000},
        {1000, 500, 500.0f / 1990.0f, 452, 500},
        {500, 1400, 500.0f / 1800.0f, 500, 553},
        {720, 796, 720.0f / 1800.0f, 720, 796},
        // Larger than the limits: the largest scale they allow, with a band all round.
        {1600, 1500, 1199.0f / 1800.0f, 1199, 1326},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        auto& e = open();
        e.setSize(c.width, c.height);
        auto& f = frame();
        EXPECT_FLOAT_EQ(e.fittedScale(c.width, c.height), c.scale);

        // Every part of the frame inside the window, at the frame's own layout.
        const auto shown = e.getLocalArea(&f, f.getLocalBounds().toFloat());
        EXPECT_GE(shown.getX(), 0.0f);
        EXPECT_GE(shown.getY(), 0.0f);
        EXPECT_LE(shown.getRight(), static_cast<float>(c.width) + 1e-3f);
        EXPECT_LE(shown.getBottom(), static_cast<float>(c.height) + 1e-3f);
        EXPECT_NEAR(shown.getWidth(), 1800.0f * c.scale, 1e-3f);
        EXPECT_NEAR(shown.getHeight(), 1990.0f * c.scale, 1e-3f);
        EXPECT_EQ(f.getBounds(), juce::Rectangle<int>(0, 0, 1800, 1990));
        EXPECT_EQ(f.footer.getBounds(), juce::Rectangle<int>(0, 1921, 1800, 69));
        for (auto* part : std::initializer_list<juce::Component*>{&f.header, f.content.get(), &f.footer})
            EXPECT_TRUE(
                shown.expanded(1e-3f).contains(e.getLocalArea(part, part->getLocalBounds().toFloat())));
        // Centred, on whole pixels.
        EXPECT_NEAR(shown.getX(), (static_cast<float>(c.width) - shown.getWidth()) / 2.0f, 1.0f);
        EXPECT_NEAR(shown.getY(), (static_cast<float>(c.height) - shown.getHeight()) / 2.0f, 1.0f);
        EXPECT_EQ(shown.getX(), std::floor(shown.getX()));
        EXPECT_EQ(shown.getY(), std::floor(shown.getY()));
        EXPECT_TRUE(e.shownArea()
                        .withSizeKeepingCentre(shown.getWidth() + 1e-3f, shown.getHeight() + 1e-3f)
                        .contains(shown));

        // The ratio of what is shown, not of the box.
        close();
        EXPECT_EQ(onDisk(orvani::settingsKeys::sizeRatio).getDoubleValue(), static_cast<double>(c.scale));

        // A request for the box, as the resize corner or a host's wrapper makes it.
        auto& asked = open();
        asked.setBoundsConstrained({0, 0, c.width, c.height});
        EXPECT_EQ(asked.getWidth(), c.answeredWidth);
        EXPECT_EQ(asked.getHeight(), c.answeredHeight);
        close();
    }
}

TEST_F(EditorFrame, TheBandBesideTheFrameIsPaintedInTheBarsColour)
{
    auto& e = open();
    e.setSize(1400, 1000);
    juce::Image image(juce::Image::ARGB, 1400, 1000, true);
    {
        juce::Graphics g(image);
        e.paintEntireComponent(g, true);
    }
    const auto shown = e.shownArea();
    ASSERT_GT(shown.getX(), 100.0f);
    const juce::Colour band{0xff222222};
    for (int y : {0, 500, 999})
    {
        EXPECT_EQ(image.getPixelAt(0, y), band);
        EXPECT_EQ(image.getPixelAt(static_cast<int>(shown.getX()) - 1, y), band);
        EXPECT_EQ(image.getPixelAt(static_cast<int>(std::ceil(shown.getRight())), y), band);
    }
    // The window's resize corner lies in the band, at the bottom right.
    for (int y : {0, 500})
        EXPECT_EQ(image.getPixelAt(1399, y), band);
    // The stand-in content draws nothing: what lies inside is the frame's own, not the band's.
    EXPECT_EQ(image.getPixelAt(700, 500).getAlpha(), 0);
}

TEST_F(EditorFrame, StacksItsChildrenFooterFirstAndDialogsLast)
{
    open();
    auto& f = frame();
    const juce::Component* expected[] = {&f.footer, f.content.get(),     f.menu.get(),
                                         &f.header, f.aboutDialog.get(), f.updateDialog.get()};
    ASSERT_EQ(f.getNumChildComponents(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.getChildComponent(i), expected[i]) << i;
    for (auto* c : {static_cast<juce::Component*>(f.menu.get()), static_cast<juce::Component*>(&f.header),
                    static_cast<juce::Component*>(f.aboutDialog.get()),
                    static_cast<juce::Component*>(f.updateDialog.get())})
        EXPECT_TRUE(c->isAlwaysOnTop());
    EXPECT_TRUE(f.content->isVisible());
    EXPECT_FALSE(f.menu->isVisible());
    EXPECT_FALSE(f.aboutDialog->isVisible());
    EXPECT_FALSE(f.updateDialog->isVisible());
}

TEST_F(EditorFrame, MovesMarkedContentChildrenIntoTheBars)
{
    open({"HEADERID", "FOOTERID", "FOOTERID", "knob", "HEADERID"});
    auto& f = frame();
    auto& content = static_cast<TestContent&>(*f.content);
    const auto headerChildren = f.header.getNumChildComponents();
    const auto footerChildren = f.footer.getNumChildComponents();

    ASSERT_EQ(content.getNumChildComponents(), 1);
    EXPECT_EQ(content.getChildComponent(0), content.children[3].get());
    // The bars' own children first, then the moved ones in their order, each made visible.
    EXPECT_EQ(f.header.getChildComponent(headerChildren - 2), content.children[0].get());
    EXPECT_EQ(f.header.getChildComponent(headerChildren - 1), content.children[4].get());
    EXPECT_EQ(f.footer.getChildComponent(footerChildren - 2), content.children[1].get());
    EXPECT_EQ(f.footer.getChildComponent(footerChildren - 1), content.children[2].get());
    for (int i : {0, 1, 2, 4})
        EXPECT_TRUE(content.children[static_cast<size_t>(i)]->isVisible()) << i;
    EXPECT_FALSE(content.children[3]->isVisible());
}

TEST_F(EditorFrame, StatusMessagesReachTheFooterOnlyWhileTheEditorIsOpen)
{
    processor->actionListenerCallback("lost"); // no editor to hear it
    pumpMessagesFor(50);

    open();
    auto& label = *frame().footer.statusLabel;
    EXPECT_EQ(label.getText(), "");
    processor->actionListenerCallback("Feedback");
    ASSERT_TRUE(pumpMessagesUntil([&] { return label.getText() == "Feedback"; }, 2000));
    processor->actionListenerCallback("");
    ASSERT_TRUE(pumpMessagesUntil([&] { return label.getText().isEmpty(); }, 2000));

    // A message still on its way when the editor closes reaches nobody.
    processor->actionListenerCallback("late");
    close();
    pumpMessagesFor(50);
    open();
    EXPECT_EQ(frame().footer.statusLabel->getText(), "");
}

TEST_F(EditorFrame, TheLogoOpensTheMenuAndTheNextPressClosesIt)
{
    auto& e = open();
    e.addToDesktop(0);
    e.setVisible(true);
    auto* peer = e.getPeer();
    ASSERT_NE(peer, nullptr);

    frame().header.logo->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return frame().menu->isVisible(); }, 2000));
    EXPECT_EQ(frame().menu->getBounds(), juce::Rectangle<int>(0, 90, 367, 300));

    // A press and release in the footer, far from the menu.
    const juce::Point<float> where(360.0f, 780.0f);
    auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where,
                           juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(), 0.0f,
                           0.0f, time + 10);
    EXPECT_TRUE(pumpMessagesUntil([&] { return !frame().menu->isVisible(); }, 2000));
    close();
}

TEST_F(EditorFrame, UpdateDialogOpensWithTheEditorWhileANoticeIsPending)
{
    setOnDisk(orvani::settingsKeys::notificationMenuShow, true);
    processor = std::make_unique<TestProduct>();
    open();
    EXPECT_TRUE(frame().updateDialog->isVisible());
    EXPECT_EQ(frame().updateDialog->getBounds(), juce::Rectangle<int>(0, 0, 1800, 1990));

    // Closing the dialog clears the notice: the next opening shows no dialog.
    frame().updateDialog->setVisible(false);
    close();
    EXPECT_EQ(onDisk(orvani::settingsKeys::notificationMenuShow), "0");
    open();
    EXPECT_FALSE(frame().updateDialog->isVisible());
}

TEST_F(EditorFrame, HeaderAndMenuButtonsRunTheirActions)
{
    juce::StringArray opened;
    const auto previous =
        orvani::setBrowserHook([&](const juce::URL& url) { opened.add(url.toString(false)); });
    open();
    auto& f = frame();

    f.menu->items[1].onClick(); // "Manual"
    EXPECT_EQ(opened, juce::StringArray("https://www.quillmarch.com/manuals/orvani"));
    EXPECT_FALSE(f.aboutDialog->isVisible());

    f.menu->items[2].onClick(); // "About"
    EXPECT_TRUE(f.aboutDialog->isVisible());
    EXPECT_FALSE(f.updateDialog->isVisible());

    f.menu->items[0].onClick(); // the update entry
    EXPECT_TRUE(f.updateDialog->isVisible());
    f.updateDialog->setVisible(false);
    f.header.updateButton->onClick();
    EXPECT_TRUE(f.updateDialog->isVisible());

    close();
    orvani::setBrowserHook(previous);
}
