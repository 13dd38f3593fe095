#include "QMUpdateManager.h"

#include "QMSafeJson.h"
#include "QMSettings.h"

#include <iostream>

namespace
{
// A version document is a few hundred bytes; a longer answer is not one.
constexpr std::size_t maximumAnswerBytes = 64 * 1024;

void report(const juce::String& message)
{
    std::cerr << message.toStdString() << std::flush;
}

juce::String quoted(const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

QMUpdateManager::QMUpdateManager(juce::ApplicationProperties& settingsToUse) : settings(settingsToUse) {}

QMUpdateManager::~QMUpdateManager()
{
    if (worker != nullptr)
    {
        exitRequested.store(true, std::memory_order_relaxed);
        {
            const std::lock_guard<std::mutex> lock(streamLock);
            if (activeStream != nullptr)
                activeStream->cancel();
        }
        worker->join();
        worker.reset();
    }
}

juce::String QMUpdateManager::systemKey()
{
    const auto os = juce::SystemStats::getOperatingSystemType();
    if ((os & juce::SystemStats::Windows) != 0)
        return "win";
    if ((os & juce::SystemStats::MacOSX) != 0)
        return "mac";
    if ((os & juce::SystemStats::Linux) != 0)
        return "linux";
    return {};
}

void QMUpdateManager::checkForUpdates(const juce::URL& url)
{
    if (worker != nullptr)
    {
        report("checkForUpdates: HTTP thread already busy - skipping this update check\n");
        return;
    }

    latestVersion = "";
    updateState = noAnswer;
    result = {};
    worker = std::make_unique<std::thread>([this, url] { fetchLatestVersion(url); });
}

void QMUpdateManager::fetchLatestVersion(juce::URL url)
{
    // The same request as URL::createInputStream with the parameters in the address and a
    // 5000 ms connection time-out, kept reachable so that destruction need not wait for it.
    juce::WebInputStream stream(url, false);
    stream.withConnectionTimeout(5000);
    {
        const std::lock_guard<std::mutex> lock(streamLock);
        if (shouldExit())
            return;
        activeStream = &stream;
    }
    const auto forgetStream = [this]
    {
        const std::lock_guard<std::mutex> lock(streamLock);
        activeStream = nullptr;
    };

    const auto connected = stream.connect(nullptr) && !stream.isError();
    if (shouldExit())
        return forgetStream();
    if (!connected)
    {
        forgetStream();
        report("checkForUpdates: Unable to connect to URL " + quoted(url.toString(true)) + "\n");
        return;
    }

    // One byte past the limit tells an answer that is too long from one that just fits.
    juce::MemoryBlock body;
    {
        juce::MemoryOutputStream out(body, false);
        out.writeFromInputStream(stream, static_cast<juce::int64>(maximumAnswerBytes) + 1);
    }
    forgetStream();
    if (shouldExit())
        return;
    if (body.isEmpty())
    {
        report("checkForUpdates: Unable to read text stream from URL " + quoted(url.toString(true)) + "\n");
        return;
    }

    // JUCE's arrays also count as objects in var::isObject; a JSON object parses to a DynamicObject.
    // An answer too long, too deep or not UTF-8 parses to nothing.
    const auto json = orvani::parseSafeJson(body.getData(), body.getSize(), maximumAnswerBytes);
    auto* object = json.getDynamicObject();
    if (object == nullptr)
    {
        report("checkForUpdates: Did not receive an object\n");
        return;
    }

    const auto key = systemKey();
    if (key.isEmpty())
    {
        report("checkForUpdates: Unknown OS\n");
        return;
    }

    const auto version = object->getProperty(juce::Identifier(key)).toString();
    if (version.isEmpty())
    {
        report("checkForUpdates: property " + quoted(key) + " not found\n");
        return;
    }

    result = version;
    triggerAsyncUpdate();
}

void QMUpdateManager::handleAsyncUpdate()
{
    if (worker != nullptr)
    {
        worker->join();
        worker.reset();
    }
    const auto version = std::exchange(result, juce::String());
    if (version.isEmpty())
        return;
    handleLatestVersion(version);
}

void QMUpdateManager::handleLatestVersion(const juce::String& version)
{
    latestVersion = version;
    if (latestVersion != runningVersion)
    {
        updateState = updateAvailable;
        orvani::showUpdateNotificationOnce(settings);
    }
    else
    {
        updateState = upToDate;
        hideUpdateNotification();
    }
}

void QMUpdateManager::hideUpdateNotification()
{
    orvani::hideUpdateNotification(settings);
}
