#include "QMSettings.h"

#include <cmath>

namespace orvani
{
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
    // Without an application name the framework opens no files, and getCommonSettings(true) would
    // dereference the missing common file while probing whether it is writable.
    if (settings.getStorageParameters().applicationName.isEmpty())
        return nullptr;
    return settings.getCommonSettings(true);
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
    settings.saveIfNeeded();
}

void saveSizeRatio(juce::ApplicationProperties& settings, float ratio)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return;
    file->reload();
    file->setValue(settingsKeys::sizeRatio, static_cast<double>(ratio));
    file->saveIfNeeded();
}

bool readShowUpdateNotification(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    return file != nullptr && file->getBoolValue(settingsKeys::notificationMenuShow, false);
}

namespace
{
void saveNow(juce::PropertiesFile& file)
{
    file.setNeedsToBeSaved(true);
    file.saveIfNeeded();
}
} // namespace

void showUpdateNotificationOnce(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    if (file == nullptr || file->containsKey(settingsKeys::notificationMenuShow))
        return;
    file->setValue(settingsKeys::notificationMenuShow, true);
    saveNow(*file);
}

void hideUpdateNotification(juce::ApplicationProperties& settings)
{
    auto* file = settingsFile(settings);
    if (file == nullptr)
        return;
    file->setValue(settingsKeys::notificationMenuShow, false);
    saveNow(*file);
}

void saveSettings(juce::ApplicationProperties& settings)
{
    settings.saveIfNeeded();
}

juce::String updateServerAddress(const juce::ApplicationProperties& settings)
{
    const auto& options = settings.getStorageParameters();
    if (options.applicationName.isEmpty())
        return defaultUpdateServer;

    // A separate read-only copy: the settings object's own files open on first use, as always.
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
    saveNow(*file);
}
} // namespace orvani
