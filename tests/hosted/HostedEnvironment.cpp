// Test-program set-up for the hosted tests: one JUCE message system, and the plug-in's update
// check pointed at a closed port on this machine through the settings file in the test's HOME.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct JuceEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        prepareUserFolder();
    }
    void TearDown() override { juce_.reset(); }

    static void prepareUserFolder()
    {
        const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        ASSERT_TRUE(home.getFullPathName().contains("test-home")) << "the hosted test needs a temporary HOME";
        const auto settings = home.getChildFile(".config/Quillmarch/Orvani/QMOrvani.settings");
        ASSERT_TRUE(settings.getParentDirectory().createDirectory());
        ASSERT_TRUE(settings.replaceWithText(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<PROPERTIES><VALUE name=\"updateServer\" val=\"http://127.0.0.1:1\"/></PROPERTIES>\n"));
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment); // gtest owns it
} // namespace
