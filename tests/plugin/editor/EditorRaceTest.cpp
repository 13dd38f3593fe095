// The whole editor opened and closed over and over while another thread processes blocks and
// automates WHEEL and KNOB1 as a host's audio thread does, with the card changed while it is open
// and while it is closed. A timer or async callback reaching a closed editor, or the editor
// reading what the audio thread writes without care, is what the sanitizer passes catch here
// (bash tools/sanitize.sh asan, and tsan, which runs the tests named *Race*).

#include "PluginProcessor.h"

#include "frame/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace
{
using orvani::test::pumpMessagesFor;

juce::AudioProcessorParameter* parameterWithID(PluginProcessor& p, const juce::String& id)
{
    for (auto* param : p.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*>(param);
            withID != nullptr && withID->paramID == id)
            return param;
    return nullptr;
}
} // namespace

TEST(EditorRace, OpensAndClosesWhileTheAudioThreadProcessesAndAutomates)
{
    PluginProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(p.setBusesLayout(layout));
    p.setRateAndBufferSizeDetails(48000.0, 256);
    p.prepareToPlay(48000.0, 256);
    auto* wheel = parameterWithID(p, "WHEEL");
    auto* knob1 = parameterWithID(p, "KNOB1");
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(knob1, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            std::mt19937 rng(7);
            std::uniform_real_distribution<float> value(0.0f, 1.0f);
            juce::AudioBuffer<float> io(2, 256);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < io.getNumSamples(); ++i)
                        io.setSample(c, i, value(rng) - 0.5f);
                // As a host's automation arrives: on the audio thread, telling the listeners.
                wheel->setValueNotifyingHost(value(rng));
                knob1->setValueNotifyingHost(value(rng));
                p.processBlock(io, midi);
                blocks.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    for (int opening = 0; opening < 20; ++opening)
    {
        SCOPED_TRACE(opening);
        p.setDspSelection(opening % 6);
        std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpMessagesFor(80);
        p.setDspSelection((opening + 3) % 6); // the face follows while it is open
        pumpMessagesFor(80);
        editor.reset();
        pumpMessagesFor(40); // whatever the closed editor left queued runs now, into nothing
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 100);
}
