/*
 * Runs whole racks through prepareRack and processRack and compares the output sample for sample
 * with modules run by hand, or with a second rack prepared for another block size. The order in
 * the audio tests is prepare, choose a card through activeEffect, then process block after block.
 * Modules carry state from one block to the next, so each comparison keeps its racks for the whole
 * loop and starts again with new ones for the next card. Noise comes from a seeded generator and
 * is copied before processing, so both sides get the same input. Setters are judged by snapshots
 * of the modules' control zones.
 */
#include "rack/RackChain.h"

#include "engines/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using orvani::testing::equal;
using orvani::testing::noiseBlock;
using orvani::testing::run;

// With 480 frames at 48000 Hz a block lasts 10 ms, which turns the block counts below into times:
// 20 blocks are 0.2 s.
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

// Every zone of a registry, to show that a setter changed exactly one or none.
std::vector<float> zones(ControlMap& map)
{
    // Values are copied out of the zones, so the result is a snapshot that a later setter call
    // leaves alone.
    std::vector<float> values;
    for (int i = 0; i < map.getParamsCount(); ++i)
        values.push_back(*map.getParamZone(i));
    return values;
}

// Compares index by index and exactly, so both snapshots must come from the same registry; a
// change of any size counts as one.
int changedZones(const std::vector<float>& before, const std::vector<float>& after)
{
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    return changed;
}

std::unique_ptr<EffectRack> preparedRack(int blockSize = kBlock)
{
    auto rack = std::make_unique<EffectRack>();
    orvani::prepareRack(*rack, kRate, blockSize);
    return rack;
}
} // namespace

// The rack is deliberately not prepared: these are the values that construction alone leaves.
TEST(EffectRack, FreshRackSelectsTheFirstCardWithDefaultStreamFields)
{
    auto rack = std::make_unique<EffectRack>();
    EXPECT_EQ(rack->activeEffect.load(), 1);
    EXPECT_EQ(rack->numInputChannels, 2);
    EXPECT_EQ(rack->numOutputChannels, 2);
    EXPECT_EQ(rack->sampleRate, 48000.0);
    EXPECT_EQ(rack->blockSize, 480);
}

TEST(EffectRack, LabelSettersReachTheNamedModuleOnly)
{
    auto rack = preparedRack();
    auto flangeBefore = zones(rack->deathFlange.controls());
    auto canyonBefore = zones(rack->canyon.controls());

    // Flange and canyon both declare "Min Delay", so this label would show a setter that reaches
    // the wrong module.
    rack->setFlangeParameter("Min Delay", 3.5f);
    EXPECT_EQ(*rack->deathFlange.controls().findZone("Min Delay"), 3.5f);
    EXPECT_EQ(changedZones(flangeBefore, zones(rack->deathFlange.controls())), 1);
    EXPECT_EQ(changedZones(canyonBefore, zones(rack->canyon.controls())), 0);

    rack->setCanyonParameter("Min Delay", 21.0f);
    EXPECT_EQ(*rack->canyon.controls().findZone("Min Delay"), 21.0f);
    EXPECT_EQ(*rack->deathFlange.controls().findZone("Min Delay"), 3.5f);

    rack->setShifterParameter("LShift", -20.0f);
    EXPECT_EQ(*rack->shifter.controls().findZone("LShift"), -20.0f);
    rack->setSingularityParameter("/Singularity/Mix", -6.0f); // a full path works as well
    EXPECT_EQ(*rack->singularity.controls().findZone("Mix"), -6.0f);

    // A label the graph does not declare changes nothing.
    const auto singularityBefore = zones(rack->singularity.controls());
    rack->setSingularityParameter("Speed", 99.0f);
    EXPECT_EQ(changedZones(singularityBefore, zones(rack->singularity.controls())), 0);
}

// With card k selected the rack gives exactly what module k alone followed by the limiter gives;
// with no card, the limiter alone.
TEST(EffectRack, SelectedCardThenLimiterIsTheWholeChain)
{
    for (int card = 0; card <= 5; ++card)
    {
        SCOPED_TRACE("card " + std::to_string(card));
        auto rack = preparedRack();
        // Chosen before the first block, so the default card 1 has never sounded and no fade-out
        // of it mixes into the output.
        rack->activeEffect = card;
        // Only a holder of equally prepared modules: processRack is never called on it, so its own
        // activeEffect plays no part.
        auto reference = preparedRack();
        // Indexed by card number, so the order must follow the rack's numbering; card 0 has no
        // module and goes straight to the limiter.
        juce::dsp::ProcessorBase* const modules[] = {nullptr,
                                                     &reference->notches,
                                                     &reference->singularity,
                                                     &reference->deathFlange,
                                                     &reference->canyon,
                                                     &reference->shifter};
        juce::Random random(card + 1);
        // 30 blocks are 0.3 s, so both the 0.2 s fade-in and the settled sound after it are
        // compared.
        for (int k = 0; k < 30; ++k)
        {
            auto a = noiseBlock(random, kBlock);
            auto b = a;
            orvani::processRack(*rack, juce::dsp::AudioBlock<float>(a));
            if (modules[card] != nullptr)
                run(*modules[card], b, false);
            run(reference->limiter, b, false);
            ASSERT_TRUE(equal(a, b)) << "block " << k;
        }
    }
}

// Changing the card fades the old one out while the new one fades in; after 0.2 s only the new
// one runs.
TEST(EffectRack, CardChangeFadesTheOldCardOut)
{
    auto rack = preparedRack();
    rack->activeEffect = 2;
    juce::Random random(3);
    // 0.25 s, long enough for card 2 to be fully in before the change.
    for (int k = 0; k < 25; ++k)
    {
        auto b = noiseBlock(random, kBlock);
        orvani::processRack(*rack, juce::dsp::AudioBlock<float>(b));
    }
    rack->activeEffect = 3;
    auto b = noiseBlock(random, kBlock);
    orvani::processRack(*rack, juce::dsp::AudioBlock<float>(b));
    EXPECT_TRUE(rack->singularity.isFadeActive());
    EXPECT_TRUE(rack->deathFlange.isFadeActive());
    for (int k = 0; k < 20; ++k) // 0.2 s
    {
        auto c = noiseBlock(random, kBlock);
        orvani::processRack(*rack, juce::dsp::AudioBlock<float>(c));
    }
    // The selected card still reports true once its fade-in is over, so the flag tells that a
    // module runs, not that a ramp is under way.
    EXPECT_FALSE(rack->singularity.isFadeActive());
    EXPECT_TRUE(rack->deathFlange.isFadeActive());
    EXPECT_FALSE(rack->notches.isFadeActive());
    EXPECT_FALSE(rack->canyon.isFadeActive());
    EXPECT_FALSE(rack->shifter.isFadeActive());
}

// A block longer than the prepared maximum goes through the whole chain in chunks, with the same
// samples as a rack prepared for it.
TEST(EffectRack, OversizedBlockGoesThroughInChunks)
{
    for (int card = 1; card <= 5; ++card)
    {
        SCOPED_TRACE("card " + std::to_string(card));
        auto small = preparedRack(128);
        auto large = preparedRack(2048);
        small->activeEffect = card;
        large->activeEffect = card;
        juce::Random random(card);
        // For the rack prepared with 128 frames, 2000 is 15 full chunks and one of 80, 129 leaves
        // a chunk of a single frame, 128 just fits and 7 is short.
        for (int frames : {2000, 129, 128, 7})
        {
            auto a = noiseBlock(random, frames);
            auto b = a;
            orvani::processRack(*small, juce::dsp::AudioBlock<float>(a));
            orvani::processRack(*large, juce::dsp::AudioBlock<float>(b));
            ASSERT_TRUE(equal(a, b)) << frames << " frames";
        }
    }
}

TEST(EffectRack, LatencyIsTheLimiterLookAhead)
{
    auto rack = std::make_unique<EffectRack>();
    orvani::prepareRack(*rack, 44100.0, 512);
    // The look-ahead is 2 ms in whole samples: 44100 * 0.002 = 88.2 gives 88, and 96000 * 0.002 =
    // 192 after preparing the same rack again.
    EXPECT_EQ(orvani::rackLatency(*rack), 88);
    orvani::prepareRack(*rack, 96000.0, 512);
    EXPECT_EQ(orvani::rackLatency(*rack), 192);
}
