// Test-program set-up: one JUCE message system (the parameter state, the processor's timers and
// asynchronous updates need it), the atoms a virtual display lacks for opening windows, and the update server
// pointed at a closed port on this machine, so the check every processor starts never leaves it and fails at
// once.

#include "QMSettings.h"
#include "support/VirtualDisplay.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
struct PluginTestEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        atoms = std::make_unique<orvani::test::WindowManagerAtoms>();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        ASSERT_TRUE(home.getFullPathName().contains("test-home")) << "tests need a temporary HOME";

        juce::ApplicationProperties settings;
        settings.setStorageParameters(orvani::settingsOptions());
        orvani::writeUpdateServerAddress(settings, offline);
        ASSERT_EQ(orvani::updateServerAddress(settings), offline);
    }
    void TearDown() override
    {
        juce.reset();
        atoms.reset();
    }

    const juce::String offline{"http://127.0.0.1:1"};
    std::unique_ptr<orvani::test::WindowManagerAtoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PluginTestEnvironment);
} // namespace
