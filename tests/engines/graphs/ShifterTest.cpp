#include "graphs/shifterDSP.h"

#include "StereoGraphHarness.h"

#include "blocks/Butterworth.h"

#include <gtest/gtest.h>

#include <cmath>

using orvani::testing::Echo;
using orvani::testing::echoIn;
using orvani::testing::noise;
using orvani::testing::rms;
using orvani::testing::sine;
using orvani::testing::Stereo;
using Graph = orvani::testing::StereoGraph<shifterDSP>;

namespace
{
constexpr int kRate = 48000;
constexpr double kSamplesPerMs = kRate / 1000.0;
constexpr double kMinus4dB = 0.63095734448019325;
constexpr double kWet = 2.0 * kMinus4dB; // two mixer paths of 100 % each, at -4 dB

Stereo impulseAt(std::size_t length, std::size_t at, bool left = true, bool right = false)
{
    Stereo s(length);
    if (left)
        s.left[at] = 1.0f;
    if (right)
        s.right[at] = 1.0f;
    return s;
}

Stereo noiseInput(std::size_t length)
{
    Stereo s;
    s.left = noise(length, 0.5f, 3);
    s.right = noise(length, 0.5f, 4);
    return s;
}

// Where the output low-pass puts the centre of an impulse (its delay at DC), in samples.
double lowPassCentre()
{
    const auto k = orvani::blocks::Lp22Coeffs::forRate(kRate);
    orvani::blocks::Lp22 filter;
    std::vector<float> response(256);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = filter.process(i == 0 ? 1.0f : 0.0f, k);
    return echoIn(response, 0, response.size()).centre;
}
} // namespace

TEST(Shifter, MixerLabelsSetByLabelReachThePanControls)
{
    Graph g;
    for (const char* label : {"LeftDelay", "LeftShift", "RightDelay", "RightShift"})
    {
        const std::string pan = std::string("/Shifter/Mixer/Pan/") + label;
        const std::string level = std::string("/Shifter/Mixer/Levels/") + label;
        ASSERT_NE(g.controls.findZone(level), nullptr) << label;
        EXPECT_EQ(*g.controls.findZone(level), 100.0f) << label;
        EXPECT_EQ(g.controls.findZone(label), g.controls.findZone(pan)) << label;
    }
    EXPECT_EQ(*g.controls.findZone("/Shifter/Mixer/Pan/LeftShift"), -100.0f);
    EXPECT_EQ(*g.controls.findZone("/Shifter/Mixer/Pan/RightDelay"), 100.0f);

    const std::pair<const char*, float> controls[] = {
        {"/Shifter/Bypass", 0.0f},
        {"/Shifter/Main/LShift", 9.0f},
        {"/Shifter/Main/RShift", -9.0f},
        {"/Shifter/Main/LDelay", 10.8f},
        {"/Shifter/Main/RDelay", 9.0f},
        {"/Shifter/Main/Haas", 100.0f},
        {"/Shifter/Main/Mix", 100.0f},
        {"/Shifter/MicroPitch/FBToggle", 0.0f},
        {"/Shifter/MicroPitch/XTalkHaas", 0.0f},
        {"/Shifter/MicroPitch/XTalkShift", 0.0f},
        {"/Shifter/MicroPitch/Feedback", 0.0f},
        {"/Shifter/MicroPitch/FBXtalk", 0.0f},
        {"/Shifter/MicroPitch/Width", 100.0f},
        {"/Shifter/Mixer/Out/LEFT", 0.0f},
        {"/Shifter/Mixer/Out/RIGHT", 0.0f},
    };
    for (const auto& [path, init] : controls)
    {
        const FAUSTFLOAT* zone = g.controls.findZone(path);
        ASSERT_NE(zone, nullptr) << path;
        EXPECT_EQ(*zone, init) << path;
    }
}

// With Mix 0 the output is LP22 of the input at -4 dB on each channel: 1 kHz passes at -4 dB, the
// 22 kHz corner of the ninth-order Butterworth low-pass takes 3 dB more.
TEST(Shifter, MixZeroGivesTheInputLowPassedAtMinus4dB)
{
    struct Case
    {
        double frequency, gainDb, toleranceDb;
    };
    for (const Case& c : {Case{1000.0, -4.0, 0.005}, Case{22000.0, -7.01, 0.05}})
    {
        Graph g;
        g.set("Mix", 0);
        Stereo in;
        in.left = sine(kRate, c.frequency, kRate);
        in.right = sine(kRate, c.frequency, kRate, 0.25f);
        const Stereo out = g.run(in);
        const std::size_t from = kRate / 2, to = kRate;
        EXPECT_NEAR(20.0 * std::log10(rms(out.left, from, to) / rms(in.left, from, to)), c.gainDb,
                    c.toleranceDb)
            << c.frequency;
        EXPECT_NEAR(20.0 * std::log10(rms(out.right, from, to) / rms(in.right, from, to)), c.gainDb,
                    c.toleranceDb)
            << c.frequency;
    }

    // And sample for sample: nothing of the wet signal leaks in.
    Graph g;
    g.set("Mix", 0);
    const Stereo in = noiseInput(8192);
    const Stereo out = g.run(in);
    const auto k = orvani::blocks::Lp22Coeffs::forRate(kRate);
    orvani::blocks::Lp22 left, right;
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_FLOAT_EQ(out.left[i], left.process(0.63095737f * in.left[i], k)) << i;
        ASSERT_FLOAT_EQ(out.right[i], right.process(0.63095737f * in.right[i], k)) << i;
    }
}

TEST(Shifter, BypassHeldFor10msGivesTheInputExactly)
{
    Graph g;
    g.set("Bypass", 1);
    const Stereo in = noiseInput(kRate / 2);
    const Stereo out = g.run(in, 100);
    const std::size_t tenMs = kRate / 100;
    for (std::size_t i = tenMs + 1; i < in.size(); ++i)
    {
        ASSERT_EQ(out.left[i], in.left[i]) << i;
        ASSERT_EQ(out.right[i], in.right[i]) << i;
    }
    // Before that the ramp fades the effect out, not in one step.
    EXPECT_NE(out.left[tenMs / 2], in.left[tenMs / 2]);
}

// With cross-talk off the right output is the Haas-delayed left input (LDelay 10.8 ms at 100 %),
// plus only the tiny dry share (1 - Mix) of the right input.
TEST(Shifter, RightOutputCarriesOnlyTheDelayedLeftInputWithCrossTalkOff)
{
    const std::size_t at = kRate;
    Graph g;
    g.settle(at);
    const Stereo out = g.run(impulseAt(4096, 0));
    const double expected = 10.8 * kSamplesPerMs + lowPassCentre();
    const Echo echo = echoIn(out.right, 0, 4096);
    EXPECT_NEAR(echo.centre, expected, 0.05);
    EXPECT_NEAR(echo.area, kWet, 1e-3);

    // The right input changes the right output only through the dry share.
    Graph withRight, withoutRight;
    Stereo in = noiseInput(kRate);
    const Stereo a = withRight.run(in);
    in.right.assign(in.size(), 0.0f);
    const Stereo b = withoutRight.run(in);
    double leak = 0.0;
    for (std::size_t i = kRate / 2; i < in.size(); ++i)
        leak = std::max(leak, std::fabs(static_cast<double>(a.right[i]) - b.right[i]));
    EXPECT_LT(leak, 1e-4); // (1 - m) of a 0.5 noise, m settled 3e-5 short of 1
    EXPECT_GT(rms(b.right, kRate / 2, kRate), 0.1);

    // With cross-talk on, the delayed right input (RDelay 9 ms) joins it.
    Graph xtalk;
    xtalk.set("XTalkHaas", 100);
    xtalk.settle(at);
    const Stereo both = xtalk.run(impulseAt(4096, 0, false, true));
    const Echo right = echoIn(both.right, 0, 4096);
    EXPECT_NEAR(right.centre, 9.0 * kSamplesPerMs + lowPassCentre(), 0.05);
    EXPECT_NEAR(right.area, kWet, 1e-3);
}

// An unshifted transposer delays by its 1024-sample window: with LShift 0 from the start the
// left output is the left input 1024 samples late.
TEST(Shifter, LShiftZeroDelaysTheShiftSignalBy1024Samples)
{
    Graph g;
    g.set("LShift", 0);
    g.settle(kRate);
    const Stereo out = g.run(impulseAt(4096, 0));
    // Settled smoothers stop about 3e-5 short, so a trace of the delay signal (at 518 samples)
    // reaches the left output too; the window leaves it out.
    const Echo echo = echoIn(out.left, 1000, 1300);
    EXPECT_NEAR(echo.centre, 1024.0 + lowPassCentre(), 1e-3);
    EXPECT_NEAR(echo.area, kWet, 1e-3);
    EXPECT_LT(std::fabs(echoIn(out.left, 1, 512).area), 1e-4); // only the dry share before it
}

// Haas 0 makes both delays 0 samples: the delay signal is the current left input (plus the
// current right input with cross-talk).
TEST(Shifter, HaasZeroGivesTheCurrentInputs)
{
    for (const float xtalk : {0.0f, 100.0f})
    {
        Graph g;
        g.set("Haas", 0);
        g.set("XTalkHaas", xtalk);
        g.settle(kRate);
        const Stereo left = g.run(impulseAt(1024, 0, true, false));
        const Echo fromLeft = echoIn(left.right, 0, 256);
        EXPECT_NEAR(fromLeft.centre, lowPassCentre(), 1e-3);
        EXPECT_NEAR(fromLeft.area, kWet, 1e-3);

        const Stereo right = g.run(impulseAt(1024, 0, false, true));
        EXPECT_NEAR(echoIn(right.right, 0, 256).area, kWet * xtalk / 100.0, 1e-3) << xtalk;
    }
}

// A new rate between blocks keeps the zones and the memories: an impulse already in the delay
// memory comes out at the delay the new rate gives, 10.8 ms at 96 kHz.
TEST(Shifter, NewRateKeepsZonesAndMemories)
{
    Graph g;
    g.set("Mix", 50);
    g.settle(kRate);
    const Stereo before = g.run(impulseAt(256, 0));
    g.graph->instanceConstants(96000);
    EXPECT_EQ(g.graph->getSampleRate(), 96000);
    EXPECT_EQ(*g.controls.findZone("Mix"), 50.0f);
    const Stereo after = g.run(Stereo(4096));
    const auto k = orvani::blocks::Lp22Coeffs::forRate(96000);
    orvani::blocks::Lp22 filter;
    std::vector<float> response(256);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = filter.process(i == 0 ? 1.0f : 0.0f, k);
    const Echo echo = echoIn(after.right, 700, 1000);
    // Haas and LDelay each rest about 3e-5 short: 0.06 samples at this delay.
    EXPECT_NEAR(echo.centre + 256, 10.8 * 96.0 + echoIn(response, 0, response.size()).centre, 0.15);
    EXPECT_NEAR(echo.area, kMinus4dB * 2.0 * 0.5, 1e-3); // 2 m with m = 50 %
    (void)before;
}

TEST(Shifter, OutputDoesNotDependOnBlockSize)
{
    const Stereo in = noiseInput(kRate);
    Graph reference;
    reference.set("Mix", 70);
    const Stereo expected = reference.run(in, 512);
    for (const int block : {1, 37, 480})
    {
        Graph g;
        g.set("Mix", 70);
        const Stereo out = g.run(in, block);
        EXPECT_EQ(out.left, expected.left) << block;
        EXPECT_EQ(out.right, expected.right) << block;
    }
}

TEST(Shifter, CountBelowOneAndClear)
{
    Graph a, b;
    const Stereo in = noiseInput(8192);
    a.run(in);
    b.run(in);
    float sentinel[2][2] = {{7, 7}, {7, 7}};
    float* ins[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
    float* outs[2] = {sentinel[0], sentinel[1]};
    b.graph->compute(0, ins, outs);
    b.graph->compute(-1, ins, outs);
    EXPECT_EQ(sentinel[0][0], 7.0f);
    EXPECT_EQ(a.run(in).right, b.run(in).right);

    Graph fresh;
    a.graph->instanceClear();
    EXPECT_EQ(a.run(in).left, fresh.run(in).left);
}
