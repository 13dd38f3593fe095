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
        // The settings file starts a timer when it changes. A timer started before there is a
        // message system never gets its thread going, and every later timer of the process
        // would stay silent: the message system comes first and lasts as long as the tests.
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::ApplicationProperties settings;
        settings.setStorageParameters(orvani::settingsOptions());
        if (orvani::updateServerAddress(settings) != address)
            orvani::writeUpdateServerAddress(settings, address);
        ASSERT_EQ(orvani::updateServerAddress(settings), address);
    }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    const juce::String address{"http://127.0.0.1:1"};
};

[[maybe_unused]] testing::Environment* const offlineUpdates =
    testing::AddGlobalTestEnvironment(new OfflineUpdates);
} // namespace
