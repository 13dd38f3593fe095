// The frame's dialogs: geometry at the base size and the panel rule at other sizes, the font rule,
// the about and update texts, the pages "Update Now" opens, the update notice cleared on disk when
// the dialog hides, the shadow around the panel, and releasing their own look-and-feel in time.

#include "EditorTestSupport.h"

#include "QMAboutModal.h"
#include "QMBrowser.h"
#include "QMFonts.h"
#include "QMSettings.h"
#include "QMUpdateManager.h"
#include "QMUpdateModal.h"
#include "frame/support/TemporaryFolder.h"

#include <vector>

using namespace editortest;
using orvani::test::pumpMessagesUntil;

namespace
{
class Dialogs : public EditorTest
{
protected:
    Dialogs() { settings.setStorageParameters(orvani::settingsOptions(folder.get())); }

    // The notice flag as the settings file on disk holds it.
    juce::String flagOnDisk() const
    {
        const auto options = orvani::settingsOptions(folder.get());
        return juce::PropertiesFile(options.getDefaultFile(), options)
            .getValue(orvani::settingsKeys::notificationMenuShow, "<absent>");
    }

    orvani::test::TemporaryFolder folder;
    juce::ApplicationProperties settings;
    QMUpdateManager updateManager{settings};
};

// Records the pages that would open while it lives.
class BrowserRecorder
{
public:
    BrowserRecorder()
        : previous(
              orvani::setBrowserHook([this](const juce::URL& url) { opened.push_back(url.toString(true)); }))
    {
    }
    ~BrowserRecorder() { orvani::setBrowserHook(std::move(previous)); }

    std::vector<juce::String> opened;

private:
    orvani::BrowserHook previous;
};

// A plain child of a dialog that notes, when the dialog gives up its own look-and-feel, whether
// every child of the dialog has stopped using it. A dialog that never gives it up before its
// look-and-feel base goes leaves the probe unnotified.
class LookAndFeelProbe : public juce::Component
{
public:
    explicit LookAndFeelProbe(QMModal& dialogToWatch) : dialog(&dialogToWatch)
    {
        dialogToWatch.addAndMakeVisible(*this);
        armed = true;
    }

    void lookAndFeelChanged() override
    {
        if (!armed || dialog == nullptr)
            return;
        const juce::LookAndFeel* own = dialog;
        if (&dialog->getLookAndFeel() == own)
            return;
        released = true;
        for (auto* child : dialog->getChildren())
            if (&child->getLookAndFeel() == own)
                childStillUsesIt = true;
    }

    bool armed = false;
    bool released = false;
    bool childStillUsesIt = false;

private:
    QMModal* dialog;
};

juce::Rectangle<int> rect(int x, int y, int w, int h)
{
    return {x, y, w, h};
}
} // namespace

TEST_F(Dialogs, GeometryAtTheBaseSize)
{
    QMAboutModal about;
    QMUpdateModal update(updateManager);
    for (QMModal* dialog : std::initializer_list<QMModal*>{&about, &update})
    {
        dialog->setBounds(0, 0, 1800, 1990);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->getPanelBounds(), rect(300, 595, 1200, 800));
        EXPECT_EQ(dialog->getLogoBounds(), rect(0, 665, 1800, 96));
        EXPECT_EQ(dialog->getContentBounds(), rect(370, 761, 1060, 564));
        EXPECT_EQ(dialog->getCloseButton().getBounds(), rect(1430, 630, 35, 35));
        EXPECT_FLOAT_EQ(dialog->getFontHeight(), 32.0f);
    }
    EXPECT_EQ(update.getUpdateButton().getBounds(), rect(788, 1101, 225, 80));
    EXPECT_EQ(about.getPictureBounds(), rect(547, 825, 706, 276));
    // 128 units above the content's bottom edge.
    EXPECT_EQ(about.getTextBaseline(), 1197);
    EXPECT_EQ(update.getTextBaseline(), 895);
}

TEST_F(Dialogs, PanelAndFontFollowTheDialogSize)
{
    const struct
    {
        int width, height;
        juce::Rectangle<int> panel;
        float font;
    } cases[] = {
        // Wider than high: half the height within 450 to 900, one and a half times as wide.
        {1600, 800, rect(462, 175, 675, 450), 18.0f},
        {2400, 2000, rect(525, 550, 1350, 900), 36.0f},
        {1800, 1000, rect(525, 250, 750, 500), 20.0f},
        {4000, 3000, rect(1325, 1050, 1350, 900), 36.0f},
        {300, 200, rect(-187, -125, 675, 450), 18.0f},
        // At least as high as wide: two thirds of the width, and two thirds of that.
        {1500, 2000, rect(250, 667, 1000, 666), 26.64f},
        {1800, 1800, rect(300, 500, 1200, 800), 32.0f},
        {600, 900, rect(100, 317, 400, 266), 18.0f},
        {2400, 2400, rect(400, 667, 1600, 1066), 36.0f},
        {0, 0, rect(0, 0, 0, 0), 18.0f},
    };
    QMAboutModal about;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        about.setSize(c.width, c.height);
        EXPECT_EQ(about.getPanelBounds(), c.panel);
        EXPECT_NEAR(about.getFontHeight(), c.font, 1e-4f);
        EXPECT_NEAR(about.getDialogFont().getHeight(), c.font, 1e-4f);
        const auto content = about.getContentBounds();
        EXPECT_GE(content.getWidth(), 0);
        EXPECT_GE(content.getHeight(), 0);
        EXPECT_GE(about.getPictureBounds().getWidth(), 0);
        EXPECT_GE(about.getPictureBounds().getHeight(), 0);
    }
}

TEST_F(Dialogs, LogoStripFollowsTheDialogHeight)
{
    // 0.044 and 0.0968 of the panel's height for dialogs up to 600 high, 0.088 and 0.121 from 900.
    const struct
    {
        int width, height;
        juce::Rectangle<int> strip;
    } cases[] = {
        {1600, 600, rect(0, 75 + 19, 1600, 43)},
        {2000, 1000, rect(0, 250 + 44, 2000, 60)},
        {1800, 1990, rect(0, 595 + 70, 1800, 96)},
    };
    QMAboutModal about;
    for (const auto& c : cases)
    {
        about.setSize(c.width, c.height);
        EXPECT_EQ(about.getLogoBounds(), c.strip) << c.width << " x " << c.height;
    }
}

TEST_F(Dialogs, Texts)
{
    EXPECT_EQ(QMAboutModal::getText(), "Orvani v1.0.1");

    QMUpdateModal update(updateManager);
    // Before any check has finished.
    EXPECT_EQ(update.getText(), "An update is available!\n\nLatest version: \nYour version: 1.0.1");
    updateManager.handleLatestVersion("1.2.0");
    EXPECT_EQ(update.getText(), "An update is available!\n\nLatest version: 1.2.0\nYour version: 1.0.1");
}

TEST_F(Dialogs, FontsAreTheEmbeddedInterMedium)
{
    QMAboutModal about;
    QMUpdateModal update(updateManager);
    about.setBounds(0, 0, 1800, 1990);
    update.setBounds(0, 0, 1800, 1990);
    auto& button = update.getUpdateButton();
    juce::ComboBox box;

    EXPECT_EQ(about.getDialogFont().getTypefacePtr(), orvani::interMediumTypeface());
    for (const auto& font :
         {update.getTextButtonFont(button, 80), update.getComboBoxFont(box), update.getPopupMenuFont()})
    {
        EXPECT_EQ(font.getTypefacePtr(), orvani::interMediumTypeface());
        EXPECT_FLOAT_EQ(font.getHeight(), 32.0f);
    }
    // Every font that names no typeface of its own now renders in Inter Medium.
    EXPECT_EQ(juce::Font(20.0f).getTypefacePtr(), orvani::interMediumTypeface());
}

TEST_F(Dialogs, CloseButtonHidesTheDialog)
{
    QMAboutModal about;
    about.setBounds(0, 0, 1800, 1990);
    about.setVisible(true);
    about.getCloseButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !about.isVisible(); }));
}

TEST_F(Dialogs, UpdateNowOpensTheDownloadsPageAndStaysOpen)
{
    BrowserRecorder browser;
    QMUpdateModal update(updateManager);
    update.setBounds(0, 0, 1800, 1990);
    update.setVisible(true);

    update.getUpdateButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !browser.opened.empty(); }));
    EXPECT_EQ(browser.opened, std::vector<juce::String>{"https://www.quillmarch.com/downloads"});
    EXPECT_TRUE(update.isVisible());

    // The frame's "Manual" entry opens its page the same way.
    orvani::openInBrowser(orvani::makerPage(orvani::manualPagePath));
    EXPECT_EQ(browser.opened.back(), "https://www.quillmarch.com/manuals/orvani");
}

TEST_F(Dialogs, HidingTheUpdateDialogClearsTheNoticeOnDisk)
{
    // A newer version sets the notice that opens the dialog with the editor.
    updateManager.handleLatestVersion("2.0.0");
    ASSERT_EQ(flagOnDisk(), "1");

    QMUpdateModal update(updateManager);
    update.setBounds(0, 0, 1800, 1990);
    update.setVisible(true);
    EXPECT_EQ(flagOnDisk(), "1");
    update.getCloseButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !update.isVisible(); }));
    EXPECT_EQ(flagOnDisk(), "0");
    EXPECT_FALSE(orvani::readShowUpdateNotification(settings));
}

TEST_F(Dialogs, ShadowIsDrawnForThePanelAlone)
{
    QMAboutModal about;
    about.setBounds(0, 0, 1800, 1990);
    // No offscreen rendering of the whole dialog at every repaint.
    EXPECT_EQ(about.getComponentEffect(), nullptr);

    const auto picture = about.createComponentSnapshot(about.getLocalBounds(), true, 0.5f);
    auto alphaAt = [&](int x, int y) { return picture.getPixelAt(x / 2, y / 2).getAlpha(); };
    // The backdrop: black at 0.4.
    EXPECT_NEAR(alphaAt(100, 995), 102, 1);
    // Just left of and above the panel's edges (300 and 595) the shadow darkens the backdrop.
    EXPECT_GT(alphaAt(298, 995), alphaAt(100, 995) + 10);
    EXPECT_GT(alphaAt(900, 593), alphaAt(900, 100) + 10);
    // The panel's grey over the black backdrop.
    EXPECT_GT(picture.getPixelAt(900 / 2, 1380 / 2).getRed(), 20);
    EXPECT_EQ(picture.getPixelAt(100 / 2, 995 / 2).getRed(), 0);
}

TEST_F(Dialogs, OwnLookAndFeelIsReleasedBeforeItGoes)
{
    {
        auto update = std::make_unique<QMUpdateModal>(updateManager);
        ASSERT_EQ(&update->getUpdateButton().getLookAndFeel(), static_cast<juce::LookAndFeel*>(update.get()));
        LookAndFeelProbe probe(*update);
        update.reset();
        EXPECT_TRUE(probe.released);
        EXPECT_FALSE(probe.childStillUsesIt);
    }
    {
        auto about = std::make_unique<QMAboutModal>();
        LookAndFeelProbe probe(*about);
        about.reset();
        EXPECT_TRUE(probe.released);
        EXPECT_FALSE(probe.childStillUsesIt);
    }
}
