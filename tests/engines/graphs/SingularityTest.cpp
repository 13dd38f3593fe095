#include "graphs/singularityDSP.h"

#include "StereoGraphHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using orvani::testing::Echo;
using orvani::testing::echoIn;
using orvani::testing::maxAbsDifference;
using orvani::testing::noise;
using orvani::testing::Stereo;
using Graph = orvani::testing::StereoGraph<singularityDSP>;

namespace
{
constexpr int kRate = 48000;
constexpr double kSamplesPerMs = kRate / 1000.0;
constexpr double kEnvelopeSamples = 0.3 * kRate; // the 300 ms attack

// The flanger stage alone: the modulation and micro pitch stages switched out, no dry input.
void flangerOnly(Graph& g)
{
    g.set("MetaFlange", 1);
    g.set("MondoMod", 0);
    g.set("MicroPitch", 0);
    g.set("Wet", 1);
}

// The three stages in, as the module sets them.
void productStages(Graph& g)
{
    g.set("MetaFlange", 1);
    g.set("MondoMod", 1);
    g.set("MicroPitch", 1);
}

Stereo impulseAt(std::size_t length, std::size_t at)
{
    Stereo s(length);
    s.left[at] = s.right[at] = 1.0f;
    return s;
}

Stereo noiseInput(std::size_t length)
{
    Stereo s;
    s.left = noise(length, 0.5f, 1);
    s.right = noise(length, 0.5f, 2);
    return s;
}
} // namespace

TEST(Singularity, ControlTreeHasItsPathsAndInitValues)
{
    Graph g;
    const std::pair<const char*, float> controls[] = {
        {"/Singularity/Bypass", 0.0f},
        {"/Singularity/Wet", 0.0f},
        {"/Singularity/Mix", 0.0f},
        {"/Singularity/Basic/MetaFlangeBasic/MetaFlange", 0.0f},
        {"/Singularity/Basic/MetaFlangeBasic/PulseSpeed", 0.04f},
        {"/Singularity/Basic/MetaFlangeBasic/Depth", 100.0f},
        {"/Singularity/Basic/MetaFlangeBasic/LowPass", 0.0f},
        {"/Singularity/Basic/MetaFlangeBasic/HighPass", 0.0f},
        {"/Singularity/Basic/MetaFlangeBasic/LowPassCutoff", 5000.0f},
        {"/Singularity/Basic/MetaFlangeBasic/HighPassCutoff", 500.0f},
        {"/Singularity/Basic/MondoModBasic/MondoMod", 0.0f},
        {"/Singularity/Basic/MondoModBasic/OrbitSpeed", 0.02f},
        {"/Singularity/Basic/MicroPitchBasic/MicroPitch", 0.0f},
        {"/Singularity/Basic/MicroPitchBasic/Detune", 7.0f},
        {"/Singularity/Basic/Singularity/Singularity", 100.0f},
        {"/Singularity/Basic/Singularity/Basic/Singularity/Attack", 300.0f},
        {"/Singularity/0x00/MetaFlange/PulseMix", 50.0f},
        {"/Singularity/0x00/MetaFlange/Stereo", 180.0f},
        {"/Singularity/0x00/Singularity/FlangerFeedback", 17.0f},
        {"/Singularity/0x00/Singularity/SingFeedback", 87.0f},
        {"/Singularity/0x00/Singularity/FlangeDelayS", 1.3f},
        {"/Singularity/0x00/Singularity/0x00/Singularity/FlangerFeedback", 17.0f},
        {"/Singularity/0x00/Singularity/SingularDelayS", 50.0f},
        {"/Singularity/TriChorus/Tri-Chorus", 0.0f},
        {"/Singularity/TriChorus/DelayC", 1.3f},
        {"/Singularity/0x00/MondoMod/MondoPhaseAM", -90.0f},
        {"/Singularity/0x00/MondoMod/MondoPhaseFM", 90.0f},
        {"/Singularity/0x00/MondoMod/FMRange", 0.0075f},
        {"/Singularity/0x00/MondoMod/AMDepth", 0.0f},
        {"/Singularity/0x00/MondoMod/FMDepth", 50.0f},
        {"/Singularity/0x00/MondoMod/Rotation", 330.0f},
        {"/Singularity/0x00/MondoMod/OrbitMix", 50.0f},
        {"/Singularity/0x00/MicroPitch/Haas", 100.0f},
        {"/Singularity/0x00/MicroPitch/ShiftMix", 0.0f},
        {"/Singularity/0x00/MicroPitch/LDelay", 15.0f},
        {"/Singularity/0x00/MicroPitch/RDelay", 12.0f},
    };
    for (const auto& [path, init] : controls)
    {
        const FAUSTFLOAT* zone = g.controls.findZone(path);
        ASSERT_NE(zone, nullptr) << path;
        EXPECT_EQ(*zone, init) << path;
    }

    // The label shared by two controls names the one declared last.
    FAUSTFLOAT* second =
        g.controls.findZone("/Singularity/0x00/Singularity/0x00/Singularity/FlangerFeedback");
    EXPECT_EQ(g.controls.findZone("FlangerFeedback"), second);
    g.set("FlangerFeedback", -40.0f);
    EXPECT_EQ(*second, -40.0f);
    EXPECT_EQ(*g.controls.findZone("/Singularity/0x00/Singularity/FlangerFeedback"), 17.0f);
}

// With Depth 0 the flanger delay is 0 and the flanger is the recursion y = fb y_prev + u, so an
// impulse decays by fb per sample. fb starts at 17 % and grows toward 87 % with the 300 ms attack.
TEST(Singularity, FeedbackGrowsFrom17To87PercentWithTheAttack)
{
    Graph g;
    flangerOnly(g);
    g.set("Depth", 0);
    g.set("Singularity", 0);
    g.settle(kRate / 2);

    // steady: the feedback holds still, so the decay is geometric, one sample per round trip.
    const auto feedbackAt = [](const Stereo& out, std::size_t at, bool steady)
    {
        const double fb = out.left[at + 1] / static_cast<double>(out.left[at]);
        for (std::size_t k = 2; steady && k < 40; ++k)
            EXPECT_NEAR(out.left[at + k] / static_cast<double>(out.left[at]), std::pow(fb, k),
                        1e-3 * std::pow(fb, k) + 1e-9)
                << "k " << k;
        EXPECT_NEAR(out.right[at + 1] / static_cast<double>(out.right[at]), fb, 1e-6);
        return fb;
    };

    const Stereo before = g.run(impulseAt(4096, 100));
    EXPECT_NEAR(feedbackAt(before, 100, true), 0.17, 1e-4);

    g.set("Singularity", 100);
    const std::size_t times[] = {7200, 14400, 28800, 57600, 172800};
    Stereo in(180000);
    for (std::size_t t : times)
        in.left[t] = in.right[t] = 1.0f;
    const Stereo out = g.run(in);
    for (std::size_t t : times)
    {
        const double s = 1.0 - std::exp(-static_cast<double>(t + 2) / kEnvelopeSamples);
        EXPECT_NEAR(feedbackAt(out, t, t == times[4]), 0.17 + 0.70 * s, 1e-3) << "at " << t;
    }
    // In single precision the envelope stops a little short of 1.
    EXPECT_NEAR(feedbackAt(out, times[4], true), 0.8697, 2e-4);
}

// With PulseSpeed 0 the flanger oscillators stand still: Stereo 0 puts both at o = 0, so the
// delay is D0 = 1.3 ms + 50 ms s; Stereo 180 puts them at o = +1 and -1.
TEST(Singularity, FlangerDelayIsOnePlusOscillatorTimesD0)
{
    for (const float stereo : {0.0f, 180.0f})
    {
        Graph g;
        flangerOnly(g);
        g.set("PulseSpeed", 0);
        g.set("Stereo", stereo);
        g.set("DelayC", 20); // moves the direct share away from the echoes measured here
        g.set("Singularity", 0);
        g.settle(kRate / 2);

        const Stereo quiet = g.run(impulseAt(8192, 100));
        const auto echo = [](const std::vector<float>& v, double expected)
        {
            const auto at = static_cast<std::size_t>(std::max(0.0, std::floor(expected)));
            return echoIn(v, at < 6 ? 0 : at - 6, at + 8);
        };
        const double base = 1.3 * kSamplesPerMs;
        if (stereo == 0.0f)
        {
            EXPECT_NEAR(echo(quiet.left, 100 + base).centre - 100, base, 0.02);
            EXPECT_NEAR(echo(quiet.right, 100 + base).centre - 100, base, 0.02);
            EXPECT_NEAR(echo(quiet.left, 100 + base).area, 0.5, 1e-3); // half of the stage is the flanger
        }
        else
        {
            EXPECT_NEAR(echo(quiet.left, 100 + 2 * base).centre - 100, 2 * base, 0.05);
            EXPECT_NEAR(quiet.right[100], 0.5, 1e-3); // o = -1: no delay at all
        }

        g.set("Singularity", 100);
        g.settle(4 * kRate);
        const Stereo full = g.run(impulseAt(16384, 100));
        const double d0 = (1.3 + 50.0 * 0.99957) * kSamplesPerMs; // 51.3 ms, envelope just short of 1
        if (stereo == 0.0f)
        {
            EXPECT_NEAR(echo(full.left, 100 + d0).centre - 100, d0, 0.5);
            EXPECT_NEAR(echo(full.right, 100 + d0).centre - 100, d0, 0.5);
            // The second pass through the loop: one more delay and one sample, at fb = 87 %.
            const Echo second = echo(full.left, 100 + 2 * d0 + 1);
            EXPECT_NEAR(second.centre - 100, 2 * d0 + 1, 1.0);
            EXPECT_NEAR(second.area / echo(full.left, 100 + d0).area, 0.8697, 2e-3);
        }
        else
        {
            EXPECT_NEAR(echo(full.left, 100 + 2 * d0).centre - 100, 2 * d0, 1.0);
        }
    }
}

// The delay follows the envelope: an impulse sent 300 ms after Singularity jumps to 100 comes
// back when n - d(n) reaches its own time, with d(n) = 1.3 ms + 50 ms (1 - exp(-n / 300 ms)).
TEST(Singularity, FlangerDelayGrowsWithThe300msTimeConstant)
{
    Graph g;
    flangerOnly(g);
    g.set("PulseSpeed", 0);
    g.set("Stereo", 0);
    g.set("DelayC", 100);
    g.set("Singularity", 0);
    g.settle(kRate / 2);

    g.set("Singularity", 100);
    const std::size_t sent = 14400;
    const Stereo out = g.run(impulseAt(24000, sent));
    const auto delayAt = [](double n)
    { return (1.3 + 50.0 * (1.0 - std::exp(-(n + 1.0) / kEnvelopeSamples))) * kSamplesPerMs; };
    double arrival = sent + delayAt(sent);
    for (int i = 0; i < 50; ++i)
        arrival = sent + delayAt(arrival);
    const auto at = static_cast<std::size_t>(arrival);
    EXPECT_NEAR(echoIn(out.left, at - 8, at + 9).centre, arrival, 0.5);
    // The read point moves at 1 - d'(n) samples per sample, which stretches the echo's area.
    const double slope =
        50.0 * kSamplesPerMs / kEnvelopeSamples * std::exp(-(arrival + 1.0) / kEnvelopeSamples);
    EXPECT_NEAR(echoIn(out.left, at - 8, at + 9).area, 0.5 / (1.0 - slope), 2e-3);
}

// The loop filters sit inside both feedback paths when switched in. With Depth 0 and PulseMix
// 100 % the stage output is the flanger alone, y = F_loop(fb y_prev + u): a 1 kHz low-pass takes
// a 10 kHz tone down by about 40 dB against a 100 Hz one, a 5 kHz high-pass does the opposite.
TEST(Singularity, LoopFiltersShapeTheFlangerWhenSwitchedIn)
{
    const auto levelDb = [](const char* filter, const char* cutoff, float cutoffHz, float frequency)
    {
        Graph g;
        flangerOnly(g);
        g.set("Depth", 0);
        g.set("Singularity", 0);
        g.set("PulseMix", 100);
        if (filter != nullptr)
        {
            g.set(filter, 1);
            g.set(cutoff, cutoffHz);
        }
        Stereo in;
        in.left = orvani::testing::sine(kRate / 2, frequency, kRate);
        in.right = in.left;
        const Stereo out = g.run(in);
        return 20.0 * std::log10(orvani::testing::rms(out.left, kRate / 4, kRate / 2) /
                                 orvani::testing::rms(in.left, kRate / 4, kRate / 2));
    };
    const double lowPassDrop =
        levelDb("LowPass", "LowPassCutoff", 1000, 100) - levelDb("LowPass", "LowPassCutoff", 1000, 10000);
    const double highPassDrop =
        levelDb("HighPass", "HighPassCutoff", 5000, 10000) - levelDb("HighPass", "HighPassCutoff", 5000, 100);
    const double switchedOut = levelDb(nullptr, nullptr, 0, 100) - levelDb(nullptr, nullptr, 0, 10000);
    EXPECT_GT(lowPassDrop, 35.0);
    EXPECT_GT(highPassDrop, 35.0);
    EXPECT_LT(std::fabs(switchedOut), 3.0); // the bare recursion at 17 % barely tilts
}

// Bypass held 10 ms: the output is G x + (1 - Wet) x, with G the gain of Mix used unchanged even
// above its declared 0 dB.
TEST(Singularity, BypassGivesInputTimesMixGainPlusDryShare)
{
    struct Case
    {
        float mix, wet;
        double gain;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 1.0}, Case{6.0f, 1.0f, std::pow(10.0, 0.3)}, Case{0.0f, 0.0f, 2.0},
                          Case{-6.0f, 0.0f, 1.0 + std::pow(10.0, -0.3)}})
    {
        Graph g;
        productStages(g);
        g.set("Bypass", 1);
        g.set("Mix", c.mix);
        g.set("Wet", c.wet);
        g.settle(kRate / 2);
        const Stereo in = noiseInput(4800);
        const Stereo out = g.run(in);
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            // A settled smoother stops about 3e-5 short of its target.
            ASSERT_NEAR(out.left[i], c.gain * in.left[i], 1e-4) << "mix " << c.mix << " wet " << c.wet;
            ASSERT_NEAR(out.right[i], c.gain * in.right[i], 1e-4) << "mix " << c.mix << " wet " << c.wet;
        }
    }
}

TEST(Singularity, DryInputIsAddedOnlyWhileWetIsOff)
{
    Graph dry, wet;
    productStages(dry);
    productStages(wet);
    wet.set("Wet", 1);
    const Stereo in = noiseInput(kRate);
    const Stereo withDry = dry.run(in);
    const Stereo withoutDry = wet.run(in);
    double wetLevel = 0.0;
    const std::size_t ramp = kRate / 100; // Wet switches the dry share through a 10 ms ramp
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const double share = i + 1 < ramp ? 1.0 - static_cast<double>(i + 1) / ramp : 0.0;
        ASSERT_NEAR(withDry.left[i] - withoutDry.left[i], (1.0 - share) * in.left[i], 1e-5) << i;
        ASSERT_NEAR(withDry.right[i] - withoutDry.right[i], (1.0 - share) * in.right[i], 1e-5) << i;
        wetLevel = std::max(wetLevel, static_cast<double>(std::fabs(withoutDry.left[i])));
    }
    EXPECT_GT(wetLevel, 0.1); // the processed signal is there
}

// The micro pitch stage alone: Detune 0 from the start keeps the right transposer at rest, a delay
// of exactly 1024 samples; the left channel is delayed by LDelay 15 ms at Haas 100 %.
TEST(Singularity, MicroPitchStageDelaysRightBy1024AndLeftBy15ms)
{
    Graph g;
    g.set("MetaFlange", 0);
    g.set("MondoMod", 0);
    g.set("MicroPitch", 1);
    g.set("Detune", 0);
    g.set("Wet", 1);
    g.settle(kRate);

    const std::size_t at = 1000;
    const Stereo out = g.run(impulseAt(4096, at));
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        if (i == at + 1024)
            EXPECT_NEAR(out.right[i], 1.0, 1e-4);
        else
            ASSERT_NEAR(out.right[i], 0.0, 1e-6) << i;
    }
    const Echo left = echoIn(out.left, at + 700, at + 740);
    EXPECT_NEAR(left.centre - at, 15.0 * kSamplesPerMs, 0.05);
    EXPECT_NEAR(left.area, 1.0, 1e-4);
}

// A new rate between blocks keeps the zones and the memories: the impulse already in the micro
// pitch memory still comes out 1024 samples late, at the Mix gain set before.
TEST(Singularity, NewRateKeepsZonesAndMemories)
{
    Graph g;
    g.set("MetaFlange", 0);
    g.set("MondoMod", 0);
    g.set("MicroPitch", 1);
    g.set("Detune", 0);
    g.set("Wet", 1);
    g.set("Mix", -6);
    g.settle(kRate);
    const Stereo before = g.run(impulseAt(512, 0));
    g.graph->instanceConstants(96000);
    EXPECT_EQ(g.graph->getSampleRate(), 96000);
    const Stereo after = g.run(Stereo(1024));
    EXPECT_NEAR(after.right[1024 - 512], std::pow(10.0, -0.3), 1e-4);
    (void)before;
}

TEST(Singularity, ProductSettingsGiveAFiniteProcessedSignal)
{
    Graph g;
    productStages(g);
    g.set("Wet", 1);
    const Stereo in = noiseInput(2 * kRate);
    const Stereo out = g.run(in, 480);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
        ASSERT_LT(std::fabs(out.left[i]) + std::fabs(out.right[i]), 20.0f) << i;
    }
    EXPECT_GT(orvani::testing::rms(out.left, kRate, 2 * kRate), 0.05);
    EXPECT_GT(orvani::testing::rms(out.right, kRate, 2 * kRate), 0.05);
}

// Zones are read once per block; with controls held still, cutting the same signal into other
// blocks must not change a single sample.
TEST(Singularity, OutputDoesNotDependOnBlockSize)
{
    const Stereo in = noiseInput(4 * kRate); // the envelope settles after about 2.5 s
    Graph reference;
    productStages(reference);
    const Stereo expected = reference.run(in, 512);
    for (const int block : {1, 37, 480})
    {
        Graph g;
        productStages(g);
        const Stereo out = g.run(in, block);
        EXPECT_EQ(out.left, expected.left) << block;
        EXPECT_EQ(out.right, expected.right) << block;
    }
}

// The baseline and the AVX2 build of the per-sample loop give the same bits, on every path: the
// product's settings while the envelope is still moving and once it has settled, the loop filters
// switched in, the level modulation and the alternative taps in use, and knobs moving between
// blocks.
TEST(Singularity, BaselineAndWideBuildsGiveTheSameOutput)
{
    if (!orvani::wideBuildUsable())
        GTEST_SKIP() << "this processor runs the baseline build only";
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> controls;
        bool knobsMove;
    };
    const Case cases[] = {
        {"ProductSettings", {}, false},
        {"LoopFiltersIn", {{"LowPass", 1}, {"HighPass", 1}, {"LowPassCutoff", 3000}}, false},
        {"LevelModulationAndAlternativeTaps", {{"AMDepth", 60}, {"ShiftMix", 40}, {"Tri-Chorus", 1}}, false},
        {"KnobsMoving", {{"LowPass", 1}}, true},
    };
    const Stereo in = noiseInput(4 * kRate);
    for (const auto& tc : cases)
    {
        SCOPED_TRACE(tc.name);
        Stereo outputs[2];
        for (const bool wide : {false, true})
        {
            Graph g;
            ASSERT_EQ(g.graph->useWideBuild(wide), wide);
            productStages(g);
            for (const auto& [name, value] : tc.controls)
                g.set(name, value);
            Stereo& out = outputs[wide ? 1 : 0];
            out = Stereo(in.size());
            for (std::size_t start = 0, block = 0; start < in.size(); start += 480, ++block)
            {
                if (tc.knobsMove)
                {
                    g.set("Depth", 40.0f + static_cast<float>(block % 50));
                    g.set("Detune", 5.0f + static_cast<float>(block % 7));
                    g.set("LowPassCutoff", 2000.0f + 100.0f * static_cast<float>(block % 9));
                }
                float* ins[2] = {const_cast<float*>(in.left.data() + start),
                                 const_cast<float*>(in.right.data() + start)};
                float* outs[2] = {out.left.data() + start, out.right.data() + start};
                g.graph->compute(480, ins, outs);
            }
        }
        EXPECT_EQ(0, std::memcmp(outputs[0].left.data(), outputs[1].left.data(), in.size() * sizeof(float)));
        EXPECT_EQ(0,
                  std::memcmp(outputs[0].right.data(), outputs[1].right.data(), in.size() * sizeof(float)));
    }
}

TEST(Singularity, CountBelowOneChangesNothing)
{
    Graph a, b;
    productStages(a);
    productStages(b);
    const Stereo in = noiseInput(8192);
    const Stereo first = a.run(in);
    b.run(in);
    float sentinel[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
    float* ins[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
    float* outs[2] = {sentinel[0], sentinel[1]};
    b.graph->compute(0, ins, outs);
    b.graph->compute(-3, ins, outs);
    b.graph->compute(0.0, 0, ins, outs);
    EXPECT_EQ(sentinel[0][0], 7.0f);
    EXPECT_EQ(sentinel[1][0], 7.0f);
    EXPECT_EQ(a.run(in).left, b.run(in).left);
    (void)first;
}

TEST(Singularity, ClearRestartsLikeAFreshGraph)
{
    Graph used, fresh;
    productStages(used);
    productStages(fresh);
    used.run(noiseInput(kRate));
    used.graph->instanceClear();
    const Stereo in = noiseInput(kRate / 2);
    const Stereo a = used.run(in), b = fresh.run(in);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(Singularity, ReportsItsRateAndChannels)
{
    Graph g(250000);
    EXPECT_EQ(g.graph->getSampleRate(), 250000);
    EXPECT_EQ(g.graph->getNumInputs(), 2);
    EXPECT_EQ(g.graph->getNumOutputs(), 2);
    EXPECT_NE(g.graph->clone(), nullptr);
}
