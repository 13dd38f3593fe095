// The audio systems the Standalone offers: it shares JUCE's device code with this test, so the
// device types JUCE makes here are the ones its audio settings list.

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
TEST(StandaloneDevices, ListsJackBesideAlsa)
{
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes(types);
    juce::StringArray names;
    for (const auto* type : types)
        names.add(type->getTypeName());
    EXPECT_TRUE(names.contains("ALSA")) << names.joinIntoString(", ").toStdString();
    EXPECT_TRUE(names.contains("JACK")) << names.joinIntoString(", ").toStdString();
}

TEST(StandaloneDevices, JackScansWithoutAServer)
{
    // With no JACK server running (or no libjack at all) the type lists no devices and starts none.
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes(types);
    for (auto* type : types)
        if (type->getTypeName() == "JACK")
        {
            type->scanForDevices();
            SUCCEED() << type->getDeviceNames(false).joinIntoString(", ").toStdString();
            return;
        }
    FAIL() << "no JACK device type";
}
} // namespace
