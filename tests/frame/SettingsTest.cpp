/*
 * Checks how the size ratio, the update notification flag and the update server address are kept
 * in one XML settings file, and what is read when that file or a key is missing. Tests act through
 * the `orvani` functions on an `ApplicationProperties` object, then look at the disk through a
 * separate `PropertiesFile`, so memory and file can be told apart. Several tests delete the file
 * between two calls, so that its reappearance shows whether the second call saved. When a test
 * first reads a value matters, because the size ratio is served from memory after that.
 */
#include "QMSettings.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using orvani::test::TemporaryFolder;

namespace
{
// `folder` is declared before `settings` so that it is destroyed after it: a `PropertiesFile` may
// still save when it is destroyed, and its folder has to exist then.
class Settings : public testing::Test
{
protected:
    // This only stores the options. The file is opened at the first access, so a test can still
    // prepare it with `writeFile` before reading.
    Settings() { settings.setStorageParameters(orvani::settingsOptions(folder.get())); }

    juce::File file() const { return folder.get().getChildFile("QMOrvani.settings"); }

    // What a new processor instance would load from disk.
    juce::String onDisk(const juce::String& key) const
    {
        const auto options = orvani::settingsOptions(folder.get());
        // A new `PropertiesFile` parses the file again, so a value that was set but not yet saved
        // does not show up. The fallback text keeps a missing key apart from a stored empty one.
        return juce::PropertiesFile(file(), options).getValue(key, "<absent>");
    }

    void writeFile(const juce::String& key, const juce::String& value) const
    {
        juce::PropertiesFile f(file(), orvani::settingsOptions(folder.get()));
        f.setValue(key, value);
        // Saves explicitly, so that the file is complete before the test goes on. Keys already in
        // the file survive, because the constructor loaded them.
        ASSERT_TRUE(f.save());
    }

    TemporaryFolder folder;
    juce::ApplicationProperties settings;
};
} // namespace

TEST_F(Settings, FileLiesDirectlyInTheDataFolder)
{
    const auto options = orvani::settingsOptions(folder.get());
    EXPECT_EQ(options.applicationName, "QMOrvani");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.doNotSave);
    EXPECT_EQ(options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);

    // The framework's user and common files are the same file.
    EXPECT_EQ(options.getDefaultFile(), file());
    auto common = options;
    common.commonToAllUsers = true;
    EXPECT_EQ(common.getDefaultFile(), file());

    // Only the path is compared here; the real data folder is neither read nor written.
    EXPECT_EQ(orvani::settingsOptions().getDefaultFile(), userDataFolder.getChildFile("QMOrvani.settings"));
}

TEST_F(Settings, DefaultsWithoutAFile)
{
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.4);
    EXPECT_FALSE(orvani::readShowUpdateNotification(settings));
}

TEST_F(Settings, XmlFormatOnDisk)
{
    orvani::writeSizeRatio(settings, 0.5f);
    orvani::hideUpdateNotification(settings);

    const auto xml = juce::parseXML(file());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PROPERTIES");
    std::map<juce::String, juce::String> values;
    for (auto* e : xml->getChildWithTagNameIterator("VALUE"))
        values[e->getStringAttribute("name")] = e->getStringAttribute("val");
    EXPECT_EQ(values["sizeRatio"], "0.5");
    EXPECT_EQ(values["notification_menu_show"], "0");
}

TEST_F(Settings, SizeRatioIsTheSinglePrecisionQuotient)
{
    // Compared exactly, because the ratio must survive the trip through text without losing a
    // digit.
    orvani::writeSizeRatio(settings, 720.0f / 1800.0f);
    const double expected = static_cast<double>(720.0f / 1800.0f); // 0.4000000059604645
    EXPECT_EQ(orvani::readSizeRatio(settings), expected);

    // Another instance reads the same double back from disk.
    juce::ApplicationProperties other;
    other.setStorageParameters(orvani::settingsOptions(folder.get()));
    EXPECT_EQ(orvani::readSizeRatio(other), expected);
    // The cast truncates: 1800 * 0.4000000059604645 is just above 720 and gives 720, while a ratio
    // slightly below 0.4 would give 719.
    EXPECT_EQ(static_cast<int>(1800 * orvani::readSizeRatio(other)), 720);
}

TEST_F(Settings, StoredSizeRatioTexts)
{
    struct Case
    {
        const char* text;
        double ratio;
    };
    // Values outside the window limits are returned unchanged; text without a number reads as the
    // default rather than as 0.
    for (const auto& c :
         {Case{"1", 1.0}, Case{"0.25", 0.25}, Case{" 1.5 ", 1.5}, Case{"3", 3.0}, Case{"abc", 0.4},
          Case{"", 0.4}, Case{"0.5x", 0.5}, Case{"-", 0.4}, Case{"1e999", 0.4},
          // A window of no size would follow from these, and be stored again by its resize.
          Case{"0", 0.4}, Case{"-0.5", 0.4}, Case{"nan", 0.4}, Case{"inf", 0.4}})
    {
        SCOPED_TRACE(c.text);
        writeFile("sizeRatio", c.text);
        // Each case needs an object that has not read yet; one that had would keep returning the
        // ratio of the first case.
        juce::ApplicationProperties fresh;
        fresh.setStorageParameters(orvani::settingsOptions(folder.get()));
        EXPECT_DOUBLE_EQ(orvani::readSizeRatio(fresh), c.ratio);
    }
}

TEST_F(Settings, ResizeSavesOnlyAChangedRatio)
{
    orvani::writeSizeRatio(settings, 0.5f);
    ASSERT_TRUE(file().existsAsFile());
    ASSERT_TRUE(file().deleteFile());

    orvani::writeSizeRatio(settings, 0.5f);
    EXPECT_FALSE(file().existsAsFile());

    orvani::writeSizeRatio(settings, 1.0f);
    EXPECT_EQ(onDisk("sizeRatio").getDoubleValue(), 1.0);
}

TEST_F(Settings, SavingTheSizeRatioKeepsWhatAnotherInstanceWrote)
{
    // Two instances of the plug-in, each with its own copy of the shared file in memory.
    juce::ApplicationProperties other;
    other.setStorageParameters(orvani::settingsOptions(folder.get()));
    // These reads make both objects load the file before either writes. From here on the copy in
    // `settings` lacks the two keys `other` adds, and saving that copy as it stands would drop
    // them from the file.
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.4);
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(other), 0.4);

    orvani::hideUpdateNotification(other);
    orvani::writeUpdateServerAddress(other, "http://127.0.0.1:9");
    orvani::saveSizeRatio(settings, 0.5f);

    EXPECT_EQ(onDisk("sizeRatio").getDoubleValue(), 0.5);
    EXPECT_EQ(onDisk("notification_menu_show"), "0");
    EXPECT_EQ(onDisk("updateServer"), "http://127.0.0.1:9");
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.5);

    // The same ratio again writes nothing.
    ASSERT_TRUE(file().deleteFile());
    orvani::saveSizeRatio(settings, 0.5f);
    EXPECT_FALSE(file().existsAsFile());
}

TEST_F(Settings, HidingTheNotificationAlwaysWritesTheFile)
{
    orvani::hideUpdateNotification(settings);
    ASSERT_EQ(onDisk("notification_menu_show"), "0");
    ASSERT_TRUE(file().deleteFile());

    // Unchanged value, but written at once all the same.
    orvani::hideUpdateNotification(settings);
    EXPECT_EQ(onDisk("notification_menu_show"), "0");
    EXPECT_FALSE(orvani::readShowUpdateNotification(settings));
}

TEST_F(Settings, NotificationIsShownOnlyWhileTheKeyIsAbsent)
{
    orvani::showUpdateNotificationOnce(settings);
    EXPECT_TRUE(orvani::readShowUpdateNotification(settings));
    EXPECT_EQ(onDisk("notification_menu_show"), "1");

    // The user closed the dialog; a later discovery leaves the flag alone.
    orvani::hideUpdateNotification(settings);
    // The key now exists with the value 0, so this call must not turn it back to 1.
    orvani::showUpdateNotificationOnce(settings);
    EXPECT_FALSE(orvani::readShowUpdateNotification(settings));
    EXPECT_EQ(onDisk("notification_menu_show"), "0");
}

TEST_F(Settings, NotificationFlagReadsAsAWholeNumber)
{
    struct Case
    {
        const char* text;
        bool shown;
    };
    // Any number but 0 shows the notification, as "2" does; an empty text counts as 0.
    for (const auto& c : {Case{"1", true}, Case{"2", true}, Case{"0", false}, Case{"", false}})
    {
        SCOPED_TRACE(c.text);
        writeFile("notification_menu_show", c.text);
        juce::ApplicationProperties fresh;
        fresh.setStorageParameters(orvani::settingsOptions(folder.get()));
        EXPECT_EQ(orvani::readShowUpdateNotification(fresh), c.shown);
    }
}

TEST_F(Settings, ValuesAreLoadedOnceAndKeptInMemory)
{
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.4);
    // Changes the file behind the back of `settings`, which must still answer with the 0.4 of its
    // first read.
    writeFile("sizeRatio", "0.75");
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(settings), 0.4);
}

TEST_F(Settings, UnconfiguredSettingsUseDefaultsAndWriteNothing)
{
    // Without storage parameters there is no file to open, so `settingsFile` gives null. Readers
    // must then return their defaults and writers must do nothing, without dereferencing it.
    juce::ApplicationProperties unconfigured;
    EXPECT_EQ(orvani::settingsFile(unconfigured), nullptr);
    EXPECT_DOUBLE_EQ(orvani::readSizeRatio(unconfigured), 0.4);
    EXPECT_FALSE(orvani::readShowUpdateNotification(unconfigured));
    orvani::writeSizeRatio(unconfigured, 1.0f);
    orvani::showUpdateNotificationOnce(unconfigured);
    orvani::hideUpdateNotification(unconfigured);
    orvani::saveSettings(unconfigured);
    EXPECT_EQ(orvani::updateServerAddress(unconfigured), "https://www.quillmarch.com");
}

TEST_F(Settings, UpdateServerDefaultsToTheMakersServer)
{
    EXPECT_EQ(orvani::updateServerAddress(settings), "https://www.quillmarch.com");
    EXPECT_EQ(orvani::updateDocumentUrl(settings).toString(true),
              "https://www.quillmarch.com/ORVANIcurrentVersion.json");
    // Reading the address does not create the settings file.
    EXPECT_FALSE(file().exists());
}

TEST_F(Settings, UpdateServerFromTheSettingsFile)
{
    writeFile("updateServer", "http://127.0.0.1:8123");
    EXPECT_EQ(orvani::updateDocumentUrl(settings).toString(true),
              "http://127.0.0.1:8123/ORVANIcurrentVersion.json");

    // The same `settings` object has to see this second address, so unlike the size ratio the
    // address is not served from the first load. The trailing slash must not become a double one
    // in the document's URL.
    writeFile("updateServer", "http://127.0.0.1:8124/");
    EXPECT_EQ(orvani::updateDocumentUrl(settings).toString(true),
              "http://127.0.0.1:8124/ORVANIcurrentVersion.json");

    orvani::writeUpdateServerAddress(settings, "http://localhost:9");
    EXPECT_EQ(orvani::updateServerAddress(settings), "http://localhost:9");
}
