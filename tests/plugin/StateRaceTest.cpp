// A host restoring its state on its own thread while the user loads presets on the message thread:
// the two must never work on the state tree, the preset path and the preset name at once. Also run
// under ThreadSanitizer (bash tools/sanitize.sh tsan).

#include "PluginProcessor.h"
#include "QMPresetManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(StateRace, HostRestoresWhileTheUserLoadsPresets)
{
    PluginProcessor p;
    auto& presets = *p.presetManager;

    // A chunk per card, and a user preset per card.
    std::vector<juce::MemoryBlock> chunks;
    std::vector<juce::File> userPresets;
    for (int card = 1; card <= 5; ++card)
    {
        p.setDspSelection(card);
        p.resetParametersToDefaults(card);
        chunks.emplace_back();
        p.getStateInformation(chunks.back());
        const auto file = presets.userPresetFolder.getChildFile("Race " + juce::String(card) + ".preset");
        presets.savePresetAs(file);
        ASSERT_TRUE(file.existsAsFile());
        userPresets.push_back(file);
    }
    const auto factoryCount = presets.factoryPresets.presetTexts.size();
    ASSERT_GT(factoryCount, 0);

    constexpr int rounds = 300;
    std::atomic<bool> loading{true};
    std::thread host(
        [&]
        {
            for (int i = 0; loading.load(std::memory_order_relaxed) || i < rounds; ++i)
            {
                const auto& chunk = chunks[static_cast<size_t>(i) % chunks.size()];
                p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
                juce::MemoryBlock saved;
                p.getStateInformation(saved);
            }
        });

    for (int i = 0; i < rounds; ++i)
    {
        presets.loadFactoryPreset(i % factoryCount);
        presets.loadPreset(userPresets[static_cast<size_t>(i) % userPresets.size()]);
        (void)presets.isCurrentPresetUnchanged();
        presets.nextPreset();
        p.setDspSelection(1 + i % 5);
    }
    loading = false;
    host.join();

    // Whichever came last, the state is one whole preset or chunk, and the card follows it.
    const auto& state = p.apvts->state;
    EXPECT_EQ(state.getType().toString(), "Parameters");
    EXPECT_EQ(state.getNumChildren(), 7);
    EXPECT_EQ(static_cast<int>(state.getProperty("dspSelection")), p.dspSelection.load());
    juce::MemoryBlock finalChunk;
    p.getStateInformation(finalChunk);
    PluginProcessor restored;
    restored.setStateInformation(finalChunk.getData(), static_cast<int>(finalChunk.getSize()));
    EXPECT_EQ(restored.dspSelection.load(), p.dspSelection.load());
    EXPECT_EQ(restored.presetPath.toString(), p.presetPath.toString());
}
