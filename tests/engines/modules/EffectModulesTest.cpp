// Behaviour that holds for each of the five effect modules over its real graph.

#include "modules/CanyonModule.h"
#include "modules/DeathFlangeModule.h"
#include "modules/NTModule.h"
#include "modules/ShifterModule.h"
#include "modules/SingularityModule.h"

#include "engines/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orvani::testing::equal;
using orvani::testing::noiseBlock;
using orvani::testing::run;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// A control each module's graph declares, and what the module's reset does to the tail.
template <typename Module> struct Traits;
template <> struct Traits<NTModule<float>>
{
    static constexpr const char* control = "/OrvaniNotches/Controls/Speed";
    static constexpr bool resetKeepsTail = false;
};
template <> struct Traits<SingularityModule<float>>
{
    static constexpr const char* control = "Mix";
    static constexpr bool resetKeepsTail = false;
};
template <> struct Traits<DeathFlangeModule<float>>
{
    static constexpr const char* control = "Decay";
    static constexpr bool resetKeepsTail = false;
};
template <> struct Traits<CanyonModule<float>>
{
    static constexpr const char* control = "Min Delay";
    static constexpr bool resetKeepsTail = true;
};
template <> struct Traits<ShifterModule<float>>
{
    static constexpr const char* control = "Mix";
    static constexpr bool resetKeepsTail = false;
};

juce::AudioBuffer<float> silentBlock(int frames = kBlock)
{
    juce::AudioBuffer<float> b(2, frames);
    b.clear();
    return b;
}

double energy(const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += static_cast<double>(b.getSample(ch, i)) * b.getSample(ch, i);
    return sum;
}

template <typename Module> class EffectModules : public ::testing::Test
{
protected:
    static juce::dsp::ProcessSpec spec(double rate = kRate) { return {rate, kBlock, 2}; }

    // A prepared module on the heap (the graphs are large).
    static std::unique_ptr<Module> prepared(double rate = kRate)
    {
        auto m = std::make_unique<Module>();
        m->prepare(spec(rate));
        return m;
    }
};

using Modules = ::testing::Types<NTModule<float>, SingularityModule<float>, DeathFlangeModule<float>,
                                 CanyonModule<float>, ShifterModule<float>>;
struct ModuleNames
{
    template <typename T> static std::string GetName(int index)
    {
        static const char* names[] = {"Notches", "Singularity", "DeathFlange", "Canyon", "Shifter"};
        return names[index];
    }
};
TYPED_TEST_SUITE(EffectModules, Modules, ModuleNames);
} // namespace

// While bypassed from the start the module leaves every block as it is and its graph never runs:
// when it is finally selected it starts exactly as a fresh module does.
TYPED_TEST(EffectModules, BypassedFromTheStartNeverRunsItsGraph)
{
    auto module = this->prepared();
    auto fresh = this->prepared();
    juce::Random random(11);
    for (int k = 0; k < 10; ++k)
    {
        auto in = noiseBlock(random, kBlock);
        auto out = in;
        run(*module, out, true);
        ASSERT_TRUE(equal(out, in));
    }
    auto a = noiseBlock(random, kBlock);
    auto b = a;
    run(*module, a, false);
    run(*fresh, b, false);
    EXPECT_TRUE(equal(a, b));
}

// The first selected block is the graph's own output scaled by the attack, frame by frame, the
// same factor on both channels: 1/(0.2 SR) on the first frame, rising by that step. The graph,
// starting from silence, takes its input through the same attack.
TYPED_TEST(EffectModules, FirstSelectedBlockMixesTheGraphOutputInByTheAttack)
{
    auto module = this->prepared();
    auto reference = this->prepared();
    juce::Random random(5);
    auto in = noiseBlock(random, kBlock);
    juce::AudioBuffer<float> graphOut(2, kBlock);
    std::vector<float> attack;
    {
        juce::ADSR envelope;
        envelope.setSampleRate(kRate);
        envelope.setParameters({0.2f, 1.0f, 1.0f, 0.2f});
        envelope.noteOn();
        auto copy = in;
        for (int j = 0; j < kBlock; ++j)
        {
            attack.push_back(envelope.getNextSample());
            for (int ch = 0; ch < 2; ++ch)
                copy.setSample(ch, j, attack.back() * in.getSample(ch, j));
        }
        float* ins[2] = {copy.getWritePointer(0), copy.getWritePointer(1)};
        float* outs[2] = {graphOut.getWritePointer(0), graphOut.getWritePointer(1)};
        reference->getGraph().compute(kBlock, ins, outs);
    }
    auto out = in;
    run(*module, out, false);

    const double step = 1.0 / (0.2 * kRate);
    double nonZero = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < kBlock; ++j)
        {
            const float e = attack[static_cast<std::size_t>(j)];
            ASSERT_NEAR(e, (j + 1) * step, 1e-6);
            const float expected = e * graphOut.getSample(ch, j) + (1.0f - e) * in.getSample(ch, j);
            ASSERT_NEAR(out.getSample(ch, j), expected,
                        1e-6f * (std::fabs(graphOut.getSample(ch, j)) + std::fabs(in.getSample(ch, j))))
                << "channel " << ch << " frame " << j;
            nonZero += std::fabs(graphOut.getSample(ch, j));
        }
    EXPECT_GT(nonZero, 0.0) << "the graph produced output to compare";
    EXPECT_FLOAT_EQ(static_cast<float>(step), 1.0f / 9600.0f);
}

// Faded in fully and then deselected, the module fades back to its input over 0.2 s and from
// then on leaves blocks untouched.
TYPED_TEST(EffectModules, DeselectedModuleFadesOutThenPassesBlocks)
{
    auto module = this->prepared();
    juce::Random random(9);
    for (int k = 0; k < 30; ++k) // 0.32 s: past the 0.2 s rise
    {
        auto b = noiseBlock(random, kBlock);
        run(*module, b, false);
    }
    for (int k = 0; k < 19; ++k) // 0.2 s falls within the 19th block
    {
        auto b = noiseBlock(random, kBlock);
        const auto in = b;
        run(*module, b, true);
        if (k == 18)
        {
            EXPECT_EQ(b.getSample(0, kBlock - 1), in.getSample(0, kBlock - 1));
            EXPECT_EQ(b.getSample(1, kBlock - 1), in.getSample(1, kBlock - 1));
        }
    }
    EXPECT_FALSE(module->isFadeActive());
    for (int k = 0; k < 3; ++k)
    {
        auto in = noiseBlock(random, kBlock);
        auto out = in;
        run(*module, out, true);
        ASSERT_TRUE(equal(out, in));
    }
}

// A second prepare at the same settings changes nothing: zones, state and delay memories stay.
// At a new rate a zone set before it keeps its value and the memories still hold their tail.
TYPED_TEST(EffectModules, LaterPrepareKeepsZonesStateAndMemories)
{
    auto twice = this->prepared();
    auto once = this->prepared();
    juce::Random random(21);
    for (int k = 0; k < 8; ++k)
    {
        auto a = noiseBlock(random, kBlock);
        auto b = a;
        run(*twice, a, false);
        run(*once, b, false);
    }
    twice->prepare(this->spec());
    for (int k = 0; k < 4; ++k)
    {
        auto a = noiseBlock(random, kBlock);
        auto b = a;
        run(*twice, a, false);
        run(*once, b, false);
        ASSERT_TRUE(equal(a, b)) << "block " << k;
    }

    const char* label = Traits<TypeParam>::control;
    float* zone = once->controls().findZone(label);
    ASSERT_NE(zone, nullptr) << label;
    once->setParameter(label, 0.37f);
    once->prepare(this->spec(96000.0));
    EXPECT_EQ(*zone, 0.37f);
    EXPECT_EQ(once->getGraph().getSampleRate(), 96000);
    auto tail = silentBlock();
    run(*once, tail, false);
    EXPECT_GT(energy(tail), 0.0) << "the memories were not cleared";
}

// Reset silences the graph's state, except the Canyon's, which only recomputes its constants and
// so keeps its reverb tail.
TYPED_TEST(EffectModules, ResetSilencesTheStateExceptTheCanyonTail)
{
    auto module = this->prepared();
    juce::Random random(4);
    for (int k = 0; k < 40; ++k)
    {
        auto b = noiseBlock(random, kBlock);
        run(*module, b, false);
    }
    module->reset();
    EXPECT_TRUE(module->isFadeActive()) << "reset leaves the fade alone";
    double tailEnergy = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        auto b = silentBlock();
        run(*module, b, false);
        tailEnergy += energy(b);
    }
    if (Traits<TypeParam>::resetKeepsTail)
    {
        EXPECT_GT(tailEnergy, 1e-6);
    }
    else
    {
        EXPECT_EQ(tailEnergy, 0.0);
    }
}

// A block that drives the graph non-finite (here a NaN in its input) never leaves the graph
// poisoned: the module clears the graph and passes that block's input, and the next blocks are
// the card's sound again, finite.
TYPED_TEST(EffectModules, NonFiniteGraphOutputClearsTheGraphAndPassesTheInput)
{
    auto module = this->prepared();
    juce::Random random(13);
    for (int k = 0; k < 20; ++k) // past the fade-in
    {
        auto b = noiseBlock(random, kBlock);
        run(*module, b, false);
    }
    auto poisoned = noiseBlock(random, kBlock);
    poisoned.setSample(0, 100, std::nanf(""));
    const auto in = poisoned;
    run(*module, poisoned, false);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
        {
            if (!(ch == 0 && i == 100))
            {
                ASSERT_EQ(poisoned.getSample(ch, i), in.getSample(ch, i)) << ch << ", " << i;
            }
        }

    double total = 0.0;
    for (int k = 0; k < 40; ++k)
    {
        auto b = noiseBlock(random, kBlock);
        run(*module, b, false);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_TRUE(std::isfinite(b.getSample(ch, i))) << "block " << k;
        total += energy(b);
    }
    EXPECT_GT(total, 0.0);
}

TEST(DeathFlangeModule, FixedControlsAreSetInEveryPrepareAndKeptAcrossRates)
{
    DeathFlangeModule<float> module;
    module.prepare({kRate, kBlock, 2});
    const std::pair<const char*, float> fixed[] = {
        {"Min Delay", 8.6f},    {"Max Delay", 13.5f}, {"SinLFO", 46.3f}, {"RandomLFO", 75.7f},
        {"SmoothClicks", 0.1f}, {"Rate0", 0.7f},      {"Rate1", 0.6f},   {"Rate2", 0.8f},
        {"Rate3", 0.6f},        {"Rate4", 1.3f},      {"Rate5", 0.8f},   {"Rate6", 0.7f},
        {"Rate7", 0.7f}};
    for (const auto& [label, value] : fixed)
        EXPECT_EQ(*module.controls().findZone(label), value) << label;
    module.setParameter("Decay", 1.5f);
    module.prepare({44100.0, 256, 2});
    for (const auto& [label, value] : fixed)
        EXPECT_EQ(*module.controls().findZone(label), value) << label;
    EXPECT_EQ(*module.controls().findZone("Decay"), 1.5f);
}

TEST(SingularityModule, StagesAreSwitchedOnInPrepare)
{
    SingularityModule<float> module;
    module.prepare({kRate, kBlock, 2});
    for (const char* label : {"MetaFlange", "MondoMod", "MicroPitch"})
        EXPECT_EQ(*module.controls().findZone(label), 1.0f) << label;
}

TEST(ShifterModule, CrossTalkIsFullyOnOnlyAboveOneHalf)
{
    ShifterModule<float> module;
    module.prepare({kRate, kBlock, 2});
    float* haas = module.controls().findZone("XTalkHaas");
    float* shift = module.controls().findZone("XTalkShift");
    ASSERT_TRUE(haas != nullptr && shift != nullptr);
    module.setCrossTalk(0.51f);
    EXPECT_EQ(*haas, 100.0f);
    EXPECT_EQ(*shift, 100.0f);
    module.setCrossTalk(0.5f);
    EXPECT_EQ(*haas, 0.0f);
    EXPECT_EQ(*shift, 0.0f);
    module.setCrossTalk(1.0f);
    EXPECT_EQ(*haas, 100.0f);
}

TEST(NTModule, PathSettersReachTheirZones)
{
    NTModule<float> module;
    module.prepare({kRate, kBlock, 2});
    using Setter = void (NTModule<float>::*)(float) noexcept;
    const std::pair<Setter, const char*> setters[] = {
        {&NTModule<float>::setBypass, "/OrvaniNotches/BYPASS"},
        {&NTModule<float>::setLeftGain, "/OrvaniNotches/Controls/LeftGain"},
        {&NTModule<float>::setMix, "/OrvaniNotches/Controls/Mix"},
        {&NTModule<float>::setQ, "/OrvaniNotches/Controls/Q"},
        {&NTModule<float>::setFeedback, "/OrvaniNotches/Controls/Feedback"},
        {&NTModule<float>::setSpeed, "/OrvaniNotches/Controls/Speed"}};
    float value = 1234.5f; // outside every range: stored unchanged
    for (const auto& [setter, path] : setters)
    {
        float* zone = module.controls().findZone(path);
        ASSERT_NE(zone, nullptr) << path;
        (module.*setter)(value);
        EXPECT_EQ(*zone, value) << path;
        value += 1.0f;
    }
}
