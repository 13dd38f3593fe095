// The fade, bypass, prepare and chunking machinery shared by the effect modules, shown on a
// small probe graph whose output and calls are easy to predict.

#include "modules/EffectModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// y = Gain * x + Echo * (the previous x), per channel. Counts its calls.
class ProbeDSP final : public dspFaust
{
public:
    int getNumInputs() override { return 2; }
    int getNumOutputs() override { return 2; }
    void buildUserInterface(UI* ui) override
    {
        ui->openVerticalBox("Probe");
        ui->addHorizontalSlider("Gain", &gain, 1.0f, 0.0f, 10.0f, 0.01f);
        ui->openHorizontalBox("More Controls");
        ui->addHorizontalSlider("Echo", &echo, 0.0f, 0.0f, 1.0f, 0.01f);
        ui->closeBox();
        ui->closeBox();
    }
    int getSampleRate() override { return rate; }
    void init(int r) override { instanceInit(r); }
    void instanceInit(int r) override
    {
        ++inits;
        instanceConstants(r);
        instanceResetUserInterface();
        instanceClear();
    }
    void instanceConstants(int r) override { rate = r; }
    void instanceResetUserInterface() override
    {
        gain = 1.0f;
        echo = 0.0f;
    }
    void instanceClear() override
    {
        ++clears;
        previous[0] = previous[1] = 0.0f;
    }
    std::unique_ptr<dspFaust> clone() override { return std::make_unique<ProbeDSP>(); }
    void metadata(Meta*) override {}
    using dspFaust::compute;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override
    {
        ++computeCalls;
        largestCount = std::max(largestCount, count);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < count; ++i)
            {
                const float x = inputs[ch][i];
                outputs[ch][i] = gain * x + echo * previous[ch];
                previous[ch] = x;
            }
    }

    float gain = 0.0f, echo = 0.0f;
    float previous[2] = {0.0f, 0.0f};
    int rate = 0, inits = 0, clears = 0, computeCalls = 0, largestCount = 0;
};

using ProbeModule = orvani::EffectModule<float, ProbeDSP>;

struct ProbeWithFixedEcho : ProbeModule
{
    ProbeWithFixedEcho() : ProbeModule({{"Echo", 0.5f}, {"Not Declared", 3.0f}}) {}
};

constexpr double kRate = 48000.0;
constexpr int kFadeFrames = 9600; // 0.2 s

juce::dsp::ProcessSpec specFor(double rate, int block)
{
    return {rate, static_cast<juce::uint32>(block), 2};
}

// One stereo block; left is all 1 and right all 0.5 unless given, so the output shows the gain.
struct Block
{
    juce::AudioBuffer<float> buffer;

    explicit Block(int frames, float left = 1.0f, float right = 0.5f) : buffer(2, frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            buffer.setSample(0, i, left);
            buffer.setSample(1, i, right);
        }
    }
    void run(juce::dsp::ProcessorBase& module, bool bypassed)
    {
        juce::dsp::AudioBlock<float> block(buffer);
        juce::dsp::ProcessContextReplacing<float> context(block);
        context.isBypassed = bypassed;
        module.process(context);
    }
    float left(int i) const { return buffer.getSample(0, i); }
    float right(int i) const { return buffer.getSample(1, i); }
};

// The fade gain of each frame of a run of blocks. The probe is set to give silence, so the
// module's output is the input's share 1 - e of the constant left input.
std::vector<float> fadeGains(ProbeModule& module, bool bypassed, int frames, int blockSize = 480)
{
    module.setParameter("Gain", 0.0f);
    std::vector<float> gains;
    for (int done = 0; done < frames; done += blockSize)
    {
        Block b(std::min(blockSize, frames - done));
        b.run(module, bypassed);
        for (int i = 0; i < b.buffer.getNumSamples(); ++i)
        {
            EXPECT_EQ(b.right(i), 0.5f * b.left(i)) << "both channels take the same gain";
            gains.push_back(1.0f - b.left(i));
        }
    }
    return gains;
}
} // namespace

TEST(EffectModule, ConstructionFillsTheRegistryButDoesNotInitialise)
{
    ProbeModule module;
    EXPECT_EQ(module.getGraph().inits, 0);
    EXPECT_EQ(module.controls().findZone("Gain"), &module.getGraph().gain);
    EXPECT_EQ(module.controls().findZone("/Probe/More_Controls/Echo"), &module.getGraph().echo);
    EXPECT_EQ(module.getSpec().sampleRate, 0.0);
    EXPECT_EQ(module.getSpec().numChannels, 2u);
    EXPECT_FALSE(module.isFadeActive());
}

TEST(EffectModule, BypassedFromTheStartLeavesBlocksUntouchedAndNeverRunsTheGraph)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 512));
    for (int k = 0; k < 20; ++k)
    {
        Block b(512, 0.25f, -0.75f);
        b.run(module, true);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE(b.left(i) == 0.25f && b.right(i) == -0.75f);
    }
    EXPECT_EQ(module.getGraph().computeCalls, 0);
}

TEST(EffectModule, FadesInLinearlyOverPointTwoSecondsThenHolds)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 512));
    const auto gains = fadeGains(module, false, kFadeFrames + 2000, 512);
    const float step = static_cast<float>(1.0 / (0.2 * kRate));
    EXPECT_NEAR(gains[0], step, 1e-7f);
    for (int j = 1; j < kFadeFrames - 1; ++j)
        ASSERT_NEAR(gains[static_cast<std::size_t>(j)] - gains[static_cast<std::size_t>(j - 1)], step, 1e-6f);
    for (std::size_t j = kFadeFrames + 1; j < gains.size(); ++j)
        ASSERT_EQ(gains[j], 1.0f) << "frame " << j;
}

TEST(EffectModule, FadesOutOverPointTwoSecondsThenPassesBlocksUntouched)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 512));
    fadeGains(module, false, kFadeFrames + 512, 512);
    const int callsBefore = module.getGraph().computeCalls;

    const auto gains = fadeGains(module, true, 20 * 512, 512);
    const float step = static_cast<float>(1.0 / (0.2 * kRate));
    EXPECT_NEAR(gains[0], 1.0f - step, 1e-6f);
    for (int j = 1; j < kFadeFrames - 1; ++j)
        ASSERT_NEAR(gains[static_cast<std::size_t>(j)], gains[static_cast<std::size_t>(j - 1)] - step, 1e-6f);
    // The fall ends within a frame of 0.2 s, inside the 19th block; from there on the output is
    // the input itself, in the rest of that block and in the untouched blocks after it.
    for (std::size_t j = kFadeFrames + 1; j < gains.size(); ++j)
        ASSERT_EQ(gains[j], 0.0f) << "frame " << j;
    EXPECT_FALSE(module.isFadeActive());

    const int callsAfterFade = module.getGraph().computeCalls;
    EXPECT_EQ(callsAfterFade, callsBefore + 19);
    Block b(480, 0.3f, 0.2f);
    b.run(module, true);
    EXPECT_EQ(b.left(0), 0.3f);
    EXPECT_EQ(b.right(479), 0.2f);
    EXPECT_EQ(module.getGraph().computeCalls, callsAfterFade);
}

// During a fade the block is the graph's output and the module's input mixed by the fade gain,
// so a change of card never drops the signal; once the fade is up the graph's output is exact.
// A graph starting from silence takes its input through the same gain while it rises.
TEST(EffectModule, FadeMixesTheGraphOutputWithTheInput)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 480));
    module.setParameter("Gain", 3.0f);
    juce::ADSR attack; // the module's own fade, value for value
    attack.setSampleRate(kRate);
    attack.setParameters({0.2f, 1.0f, 1.0f, 0.2f});
    attack.noteOn();
    for (int k = 0; k < 21; ++k)
    {
        Block b(480, 0.25f, -0.5f);
        b.run(module, false);
        for (int i = 0; i < 480; ++i)
        {
            const float e = attack.getNextSample();
            ASSERT_NEAR(b.left(i), e * 3.0f * (e * 0.25f) + (1.0f - e) * 0.25f, 1e-6f) << k << ", " << i;
            ASSERT_NEAR(b.right(i), e * 3.0f * (e * -0.5f) + (1.0f - e) * -0.5f, 1e-6f) << k << ", " << i;
        }
    }
    Block held(480, 0.25f, -0.5f);
    held.run(module, false);
    EXPECT_EQ(held.left(100), 0.75f);
    EXPECT_EQ(held.right(479), -1.5f);
}

// Rise for 30 ms, fall for 30 ms, rise again: each change starts from the level reached.
TEST(EffectModule, RiseFallRiseContinuesFromTheLevelReached)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 480));
    const float step = static_cast<float>(1.0 / (0.2 * kRate));
    const auto rise = fadeGains(module, false, 1440);
    const auto fall = fadeGains(module, true, 1440);
    const auto again = fadeGains(module, false, 1440);

    EXPECT_EQ(module.getGraph().clears, 2)
        << "the init and the start from idle; a rise during the fall keeps the state";
    const float top = rise.back();
    EXPECT_NEAR(top, 1440 * step, 1e-4f);
    const float fallStep = top / static_cast<float>(0.2 * kRate);
    EXPECT_NEAR(fall.front(), top - fallStep, 1e-6f);
    EXPECT_NEAR(fall.back(), top - 1440 * fallStep, 1e-4f);
    EXPECT_NEAR(again.front(), fall.back() + step, 1e-6f);
    EXPECT_NEAR(again.back(), fall.back() + 1440 * step, 1e-4f);
    for (std::size_t j = 1; j < 1440; ++j)
    {
        ASSERT_GT(rise[j], rise[j - 1]);
        ASSERT_LT(fall[j], fall[j - 1]);
        ASSERT_GT(again[j], again[j - 1]);
    }
}

// A module selected again after its fade-out has ended starts its graph from silence: the state
// frozen when it went idle is cleared before the graph runs again, on the audio thread.
TEST(EffectModule, StartFromIdleClearsTheGraphFirst)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 480));
    auto& graph = module.getGraph();
    module.setParameter("Echo", 1.0f);
    for (int k = 0; k < 21; ++k) // past the rise, which takes the input through the fade
        Block(480, 0.5f, 0.25f).run(module, false);
    for (int k = 0; k < 21; ++k)
        Block(480, 0.5f, 0.25f).run(module, true);
    ASSERT_FALSE(module.isFadeActive());
    EXPECT_EQ(graph.previous[0], 0.5f) << "frozen while idle";
    const int clears = graph.clears;

    // The first sample back carries no echo of the 0.5 held from before.
    Block back(480, 0.0f, 0.0f);
    back.run(module, false);
    EXPECT_EQ(graph.clears, clears + 1);
    EXPECT_EQ(back.left(0), 0.0f);
    EXPECT_EQ(back.right(0), 0.0f);

    // Staying selected clears nothing more.
    Block(480).run(module, false);
    EXPECT_EQ(graph.clears, clears + 1);
}

TEST(EffectModule, LaterPreparesKeepZonesAndStateAndReapplyFixedControls)
{
    ProbeWithFixedEcho module;
    module.prepare(specFor(kRate, 256));
    auto& graph = module.getGraph();
    EXPECT_EQ(graph.inits, 1);
    EXPECT_EQ(graph.echo, 0.5f) << "fixed control set after init";
    module.setParameter("Gain", 3.0f);
    graph.echo = 0.25f;

    Block first(256, 0.1f, 0.2f);
    first.run(module, false);
    const float held = graph.previous[0];
    ASSERT_NE(held, 0.0f);
    const int clears = graph.clears;
    module.prepare(specFor(96000.0, 128));
    EXPECT_EQ(graph.inits, 1);
    EXPECT_EQ(graph.clears, clears);
    EXPECT_EQ(graph.rate, 96000);
    EXPECT_EQ(graph.gain, 3.0f);
    EXPECT_EQ(graph.echo, 0.5f) << "fixed control set again";
    EXPECT_EQ(graph.previous[0], held) << "state kept";
    EXPECT_EQ(module.getSpec().maximumBlockSize, 128u);
    EXPECT_EQ(module.getSpec().sampleRate, 96000.0);
}

TEST(EffectModule, ResetSilencesTheGraphButKeepsZonesAndTheFade)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 480));
    module.setParameter("Echo", 1.0f);
    fadeGains(module, false, 960);
    const int clears = module.getGraph().clears;
    module.reset();
    EXPECT_EQ(module.getGraph().clears, clears + 1);
    EXPECT_EQ(module.getGraph().previous[0], 0.0f);
    EXPECT_EQ(module.getGraph().echo, 1.0f);
    EXPECT_TRUE(module.isFadeActive());
}

namespace
{
// The module's own rise, value for value, from silence.
std::vector<float> attackValues(int frames)
{
    juce::ADSR attack;
    attack.setSampleRate(kRate);
    attack.setParameters({0.2f, 1.0f, 1.0f, 0.2f});
    attack.noteOn();
    std::vector<float> values;
    for (int j = 0; j < frames; ++j)
        values.push_back(attack.getNextSample());
    return values;
}

// A module faded in fully on constant input, its probe with a memory (Echo 1, Gain 3): its
// settled output is 3x + x.
void settle(ProbeModule& module)
{
    module.setParameter("Gain", 3.0f);
    module.setParameter("Echo", 1.0f);
    for (int k = 0; k < 21; ++k)
        Block(480, 0.25f, -0.5f).run(module, false);
}
} // namespace

// A restart while the card sounds: the graph's share falls to the input on a raised cosine over
// 5 ms, the graph is cleared there, and the card rises again as a card put back in, its graph
// taking the input through the rise.
TEST(EffectModule, RestartFadesToTheInputClearsThereAndRisesAgain)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 480));
    settle(module);
    auto& graph = module.getGraph();
    const int clears = graph.clears;
    module.restart();
    EXPECT_EQ(graph.clears, clears) << "the clear waits for the fall";

    Block b(480, 0.25f, -0.5f);
    b.run(module, false);
    EXPECT_EQ(graph.clears, clears + 1);
    constexpr int fall = 240; // 5 ms
    const float pi = juce::MathConstants<float>::pi;
    for (int i = 0; i < fall; ++i)
    {
        const float d = 0.5f + 0.5f * std::cos(pi * static_cast<float>(i + 1) / static_cast<float>(fall));
        ASSERT_NEAR(b.left(i), d * 1.0f + (1.0f - d) * 0.25f, 1e-6f) << i;
        ASSERT_NEAR(b.right(i), d * -2.0f + (1.0f - d) * -0.5f, 1e-6f) << i;
    }
    const auto e = attackValues(480 - fall);
    for (int i = fall; i < 480; ++i)
    {
        const auto k = static_cast<std::size_t>(i - fall);
        const float echo = k == 0 ? 0.0f : e[k - 1] * 0.25f; // the cleared memory, then the faded input
        const float y = 3.0f * (e[k] * 0.25f) + echo;
        ASSERT_NEAR(b.left(i), e[k] * y + (1.0f - e[k]) * 0.25f, 1e-6f) << i;
    }
    EXPECT_TRUE(module.isFadeActive());
}

// An idle module is cleared at once; a card on its way out ends at the clear, and the rest of
// the block is its input.
TEST(EffectModule, RestartClearsAnIdleModuleAtOnceAndEndsALeavingOne)
{
    ProbeModule idle;
    idle.prepare(specFor(kRate, 480));
    const int clears = idle.getGraph().clears;
    idle.restart();
    EXPECT_EQ(idle.getGraph().clears, clears + 1);

    ProbeModule leaving;
    leaving.prepare(specFor(kRate, 480));
    settle(leaving);
    Block(480, 0.25f, -0.5f).run(leaving, true);
    leaving.restart();
    Block b(480, 0.25f, -0.5f);
    b.run(leaving, true);
    EXPECT_FALSE(leaving.isFadeActive());
    for (int i = 240; i < 480; ++i)
        ASSERT_TRUE(b.left(i) == 0.25f && b.right(i) == -0.5f) << i;
    EXPECT_EQ(leaving.getGraph().previous[0], 0.0f) << "cleared";
}

// After its graph has been cleared from outside, a sounding card rises again from its input
// instead of starting its cleared graph at full level.
TEST(EffectModule, FadeInAgainRisesFromTheInput)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 480));
    settle(module);
    module.reset();
    module.fadeInAgain();
    Block b(480, 0.25f, -0.5f);
    b.run(module, false);
    const auto e = attackValues(480);
    for (int i = 0; i < 480; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        const float echo = k == 0 ? 0.0f : e[k - 1] * 0.25f;
        const float y = 3.0f * (e[k] * 0.25f) + echo;
        ASSERT_NEAR(b.left(i), e[k] * y + (1.0f - e[k]) * 0.25f, 1e-6f) << i;
    }
}

TEST(EffectModule, SetParameterTakesPathThenLabelAndIgnoresUnknownNames)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 64));
    auto& graph = module.getGraph();
    module.setParameter("/Probe/More_Controls/Echo", 0.7f);
    EXPECT_EQ(graph.echo, 0.7f);
    module.setParameter("Echo", 0.9f);
    EXPECT_EQ(graph.echo, 0.9f);
    module.setParameter("Gain", 42.0f); // above the declared range: stored unchanged
    EXPECT_EQ(graph.gain, 42.0f);
    for (const char* unknown : {"gain", "More_Controls", "/Probe/More Controls/Echo", "Nope", ""})
        module.setParameter(unknown, -1.0f);
    module.setParameter("Gain", 2.0f); // the same name again, now answered from the cache
    EXPECT_EQ(graph.gain, 2.0f);
    EXPECT_EQ(graph.echo, 0.9f);

    // More distinct names than the cache keeps still reach their zones.
    for (int i = 0; i < 40; ++i)
        module.setParameter("unknown " + juce::String(i), 1.0f);
    module.setParameter("/Probe/Gain", 5.0f);
    EXPECT_EQ(graph.gain, 5.0f);
    EXPECT_EQ(graph.echo, 0.9f);
}

// A block longer than the prepared maximum runs in chunks of the prepared size and gives the
// same samples as a module prepared for the whole block.
TEST(EffectModule, OversizedBlockRunsInChunksOfThePreparedSize)
{
    ProbeModule small, large;
    small.prepare(specFor(kRate, 64));
    large.prepare(specFor(kRate, 4096));
    small.setParameter("Echo", 0.5f);
    large.setParameter("Echo", 0.5f);
    juce::Random random(7);
    for (int frames : {1000, 64, 65, 3, 4000})
    {
        Block a(frames), b(frames);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
            {
                const float x = random.nextFloat() * 2.0f - 1.0f;
                a.buffer.setSample(ch, i, x);
                b.buffer.setSample(ch, i, x);
            }
        a.run(small, false);
        b.run(large, false);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ(a.buffer.getSample(ch, i), b.buffer.getSample(ch, i)) << frames << " frames, " << i;
    }
    EXPECT_EQ(small.getGraph().largestCount, 64);
}

TEST(EffectModule, MonoBlockIsLeftAsItIs)
{
    ProbeModule module;
    module.prepare(specFor(kRate, 64));
    juce::AudioBuffer<float> mono(1, 64);
    mono.clear();
    mono.setSample(0, 3, 0.5f);
    juce::dsp::AudioBlock<float> block(mono);
    juce::dsp::ProcessContextReplacing<float> context(block);
    context.isBypassed = false;
    module.process(context);
    EXPECT_EQ(mono.getSample(0, 3), 0.5f);
    EXPECT_EQ(module.getGraph().computeCalls, 0);
}

TEST(EffectModule, UnpreparedModuleLeavesTheBlockAsItIs)
{
    ProbeModule module;
    Block b(64, 0.25f, 0.5f);
    b.run(module, false);
    EXPECT_EQ(b.left(0), 0.25f);
    EXPECT_EQ(b.right(63), 0.5f);
    EXPECT_EQ(module.getGraph().computeCalls, 0);
}
