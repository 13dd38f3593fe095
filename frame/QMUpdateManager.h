#pragma once

// Asks the maker's update server, once per plug-in instance, for the latest released version.
// The network work runs on a worker thread; the result is handed to the message thread, which
// alone writes the update state and the settings flag.

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class QMUpdateManager : public juce::AsyncUpdater
{
public:
    // The version this build reports as its own.
    static constexpr const char* runningVersion = "1.0.1";

    // Update state values.
    enum State
    {
        noAnswer = 0, // checking, or the check failed
        upToDate = 1,
        updateAvailable = 2
    };

    explicit QMUpdateManager(juce::ApplicationProperties& settingsToUse);
    // Waits for a running check; a check still waiting for the network is cancelled first.
    ~QMUpdateManager() override;

    // Starts a check on a worker thread, unless a previous worker has not been joined yet. A failure
    // to create the thread propagates as std::system_error.
    void checkForUpdates(const juce::URL& url);

    // Clears the settings flag that opens the update dialog with the editor, and saves at once.
    void hideUpdateNotification();

    // 0 no answer, 1 up to date, 2 update available (an int; empty reads as 0).
    juce::Value& getUpdateState() noexcept { return updateState; }
    // The version text the server gave; empty until a check succeeds.
    const juce::String& getLatestVersion() const noexcept { return latestVersion; }

    // The member of the version document for the running system ("win", "mac", "linux"), or empty.
    static juce::String systemKey();

    // Message thread: applies a version text received from the server.
    void handleLatestVersion(const juce::String& version);

private:
    void handleAsyncUpdate() override;
    void fetchLatestVersion(juce::URL url);
    bool shouldExit() const noexcept { return exitRequested.load(std::memory_order_relaxed); }

    juce::Value updateState;
    juce::String latestVersion;
    std::unique_ptr<std::thread> worker;
    juce::ApplicationProperties& settings;

    // Written by the worker before it triggers the update, read after it is joined.
    juce::String result;
    // Set by the destructor; the worker then stops without reporting or handing anything over.
    std::atomic<bool> exitRequested{false};
    // The stream the worker is connecting or reading, so that the destructor can cancel it.
    std::mutex streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE(QMUpdateManager)
};
