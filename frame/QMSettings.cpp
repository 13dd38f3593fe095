#include "QMSettings.h"

#include "QMSafeFile.h"
#include "QMSafeXml.h"

#include <cmath>

namespace orvani
{
namespace
{
// JUCE's parser can hang, read past its buffer or run out of stack on a damaged settings file, and
// reads it whenever a settings object opens or reloads it: a file the XML check refuses is put
// aside as "<name>.damaged" (kept for the user, never overwritten) and the settings start from
// their defaults. False when such a file could not be moved and is still there.
bool setAsideIfDamaged(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.exists())
        return true;
    juce::MemoryBlock contents;
    if (readRegularFile(file, maximumXmlBytes, contents) && isSafeXml(contents.getData(), contents.getSize()))
        return true;
    return file.moveFileTo(file.getSiblingFile(file.getFileName() + ".damaged"));
}

bool settingsFileIsSafe(const juce::ApplicationProperties& settings)
{
    return setAsideIfDamaged(settings.getStorageParameters().getDefaultFile());
}

// Writes what is unsaved in the layout JUCE's own save gives the file, but through the safe write:
// a write that stops part-way (a full disk) leaves the old file instead of a truncated one.
bool saveSafely(juce::PropertiesFile& file, const juce::PropertiesFile::Options& options)
{
    const juce::ScopedLock lock(file.getLock());
    if (!file.needsToBeSaved())
        return true;
    const auto target = file.getFile();
    if (options.doNotSave || target == juce::File() || target.isDirectory() ||
        !target.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document("PROPERTIES");
    const auto& properties = file.getAllProperties();
    for (int i = 0; i < properties.size(); ++i)
    {
        auto* entry = document.createNewChildElement("VALUE");
        entry->setAttribute("name", properties.getAllKeys()[i]);
        // A value that is itself XML is stored as such, as JUCE does.
        const auto& value = properties.getAllValues()[i];
        if (auto element = parseSafeXml(value.toRawUTF8(), value.getNumBytesAsUTF8()))
            entry->addChildElement(element.release());
        else
            entry->setAttribute("val", value);
    }
    if (!writeFileSafely(target, document.toString()))
        return false;
    file.setNeedsToBeSaved(false);
    return true;
}
} // namespace

juce::PropertiesFile::Options settingsOptions(const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QMOrvani";
    options.commonToAllUsers = false;
    options.doNotSave = false;
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = folder.getFullPathName();
    // millisecondsBeforeSaving (3000) and storageFormat (XML) keep the framework's defaults.
    return options;
}

juce::PropertiesFile* settingsFile(juce::ApplicationProperties& settings)
{
    // Without an application name the framework opens no files. A file the XML check refuses is
    // put aside first, or, when it cannot be moved, no file is used at all.
    if (settings.getStorageParameters().applicationName.isEmpty() || !settingsFileIsSafe(settings))
        return nullptr;
    // The user and the common file are the same file here, so there is nothing to fall back to: the
    // framework's probe for a read-only common file would write it outside the safe write.
    return settings.getCommonSettings(false);
}

double readSizeRatio(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return defaultSizeRatio;

    // The framework reads text without a number as 0, which would open a window of no size.
    const auto text = file->getValue(settingsKeys::sizeRatio).trimStart();
    const auto start = text.getCharPointer();
    auto end = start;
    const auto value = juce::CharacterFunctions::readDoubleValue(end);
    // A ratio of 0 or below would open a window of no size, and its resize would store it again.
    if (end == start || !std::isfinite(value) || value <= 0.0)
        return defaultSizeRatio;
    return value;
}

void writeSizeRatio(juce::ApplicationProperties& settings, float ratio)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return;
    file->setValue(settingsKeys::sizeRatio, static_cast<double>(ratio));
    saveSettings(settings);
}

void saveSizeRatio(juce::ApplicationProperties& settings, float ratio)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return;
    file->reload(); // checked by settingsFile just now
    file->setValue(settingsKeys::sizeRatio, static_cast<double>(ratio));
    (void)saveSafely(*file, settings.getStorageParameters());
}

bool readShowUpdateNotification(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    return file != nullptr && file->getBoolValue(settingsKeys::notificationMenuShow, false);
}

namespace
{
void saveNow(juce::PropertiesFile& file, const juce::ApplicationProperties& settings)
{
    file.setNeedsToBeSaved(true);
    (void)saveSafely(file, settings.getStorageParameters());
}
} // namespace

void showUpdateNotificationOnce(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    if (file == nullptr || file->containsKey(settingsKeys::notificationMenuShow))
        return;
    file->setValue(settingsKeys::notificationMenuShow, true);
    saveNow(*file, settings);
}

void hideUpdateNotification(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return;
    file->setValue(settingsKeys::notificationMenuShow, false);
    saveNow(*file, settings);
}

void saveSettings(juce::ApplicationProperties& settings)
{
    // Asking for the files opens them when they are not open yet, so the file is checked first.
    if (settings.getStorageParameters().applicationName.isEmpty() || !settingsFileIsSafe(settings))
        return;
    const auto& options = settings.getStorageParameters();
    for (auto* file : {settings.getUserSettings(), settings.getCommonSettings(false)})
        if (file != nullptr)
            (void)saveSafely(*file, options);
}

juce::String updateServerAddress(const juce::ApplicationProperties& settings)
{
    const auto& options = settings.getStorageParameters();
    if (options.applicationName.isEmpty())
        return defaultUpdateServer;

    // A separate read-only copy: the settings object's own files open on first use, as always.
    if (!setAsideIfDamaged(options.getDefaultFile()))
        return defaultUpdateServer;
    const juce::PropertiesFile onDisk(options.getDefaultFile(), options);
    const auto address = onDisk.getValue(settingsKeys::updateServer).trim();
    return address.isNotEmpty() ? address : juce::String(defaultUpdateServer);
}

juce::URL updateDocumentUrl(const juce::ApplicationProperties& settings)
{
    return juce::URL(updateServerAddress(settings)).getChildURL(updateDocumentName);
}

void writeUpdateServerAddress(juce::ApplicationProperties& settings, const juce::String& address)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return;
    file->setValue(settingsKeys::updateServer, address);
    saveNow(*file, settings);
}
} // namespace orvani
