#pragma once

// The frame's per-user settings file: where it lies, its keys, and every read and write of them.
// All of these run on the message thread.

#include "QMUserData.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orvani
{
namespace settingsKeys
{
inline constexpr const char* sizeRatio = "sizeRatio";
inline constexpr const char* notificationMenuShow = "notification_menu_show";
// Scheme and host of the update server; absent in a normal installation. Tests and test runs of
// the plug-in store a local address here so that no check leaves the machine.
inline constexpr const char* updateServer = "updateServer";
} // namespace settingsKeys

inline constexpr double defaultSizeRatio = 0.4;
inline constexpr const char* defaultUpdateServer = "https://www.quillmarch.com";
inline constexpr const char* updateDocumentName = "ORVANIcurrentVersion.json";

// The options the processor gives its juce::ApplicationProperties. Because the folder name is an
// absolute path, the file lies directly in the folder, as "QMOrvani.settings", for both the
// framework's user and common files.
juce::PropertiesFile::Options settingsOptions(const juce::File& folder = userDataFolder);

// The properties object every reader and writer uses (the common file, which is the user file here).
// Null when the settings have not been configured, or when the file on disk is refused by the XML
// check and cannot be put aside as "<name>.damaged". Every write goes through the safe write.
juce::PropertiesFile* settingsFile(juce::ApplicationProperties& settings);

// "sizeRatio": 0.4 when absent, not a number, not above 0, or when there is no settings file.
double readSizeRatio(juce::ApplicationProperties& settings);
// Stores the single-precision ratio widened to double, then saves what is unsaved (nothing is
// written to disk when the ratio did not change).
void writeSizeRatio(juce::ApplicationProperties& settings, float ratio);

// "notification_menu_show": false when absent or when there is no settings file.
bool readShowUpdateNotification(juce::ApplicationProperties& settings);
// An update was found: sets the flag to true and writes the file, only while the key is absent.
void showUpdateNotificationOnce(juce::ApplicationProperties& settings);
// Sets the flag to false and writes the file at once, changed or not.
void hideUpdateNotification(juce::ApplicationProperties& settings);

// Stores the ratio into the file as it is on disk now and writes it if it changed. Several
// instances share the file and each holds its own copy in memory: re-reading it first keeps the
// keys another instance wrote since. Every other key is written at once when it changes, so the
// re-read loses nothing of this instance's own.
void saveSizeRatio(juce::ApplicationProperties& settings, float ratio);

// Writes whatever is unsaved (the user file, then the common one).
void saveSettings(juce::ApplicationProperties& settings);

// The update server's scheme and host: the "updateServer" key as the settings file on disk holds
// it, else the maker's server. Reads the file without opening the settings object's own copies.
juce::String updateServerAddress(const juce::ApplicationProperties& settings);
// The version document on that server.
juce::URL updateDocumentUrl(const juce::ApplicationProperties& settings);
// Stores an update server address in the settings file and writes it (used by test runs).
void writeUpdateServerAddress(juce::ApplicationProperties& settings, const juce::String& address);
} // namespace orvani
