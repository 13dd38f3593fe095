// Every test of this executable runs with the update server pointed at a closed port on this
// machine, so a processor built by any test checks for updates without leaving the machine and
// without waiting (the connection is refused at once).

#include "QMSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class OfflineUpdates : public testing::Environment
{
public:
    void SetUp() override
    {
        // Storing the address starts the settings file's save timer. Without a message system the
        // framework's timer thread would wait for it for ever, and no timer of this programme
        // would fire; this one also takes that thread away again when it ends.
        const juce::ScopedJuceInitialiser_GUI messages;
        juce::ApplicationProperties settings;
        settings.setStorageParameters(orvani::settingsOptions());
        if (orvani::updateServerAddress(settings) != address)
            orvani::writeUpdateServerAddress(settings, address);
        ASSERT_EQ(orvani::updateServerAddress(settings), address);
    }

private:
    const juce::String address{"http://127.0.0.1:1"};
};

[[maybe_unused]] testing::Environment* const offlineUpdates =
    testing::AddGlobalTestEnvironment(new OfflineUpdates);
} // namespace
