#include "TestSignals.h"
#include "graph/ControlMap.h"
#include "graphs/canyonDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using orvani::canyon::CrossFadeDelay;
using orvani::canyon::Filterbank3;
using orvani::canyon::GateComputer;
using orvani::canyon::SlidingMax;

namespace
{
using orvani::testing::noise;
using orvani::testing::responseAt;

struct Stereo
{
    std::vector<float> left, right;
};

// A graph on the heap (it is about 17 MiB) with its zone registry.
struct Canyon
{
    std::unique_ptr<canyonDSP> graph = std::make_unique<canyonDSP>();
    ControlMap controls;

    explicit Canyon(int rate)
    {
        graph->buildUserInterface(&controls);
        graph->init(rate);
    }
    void set(const std::string& name, float value) { controls.setParamValue(name, value); }

    Stereo run(const std::vector<float>& left, const std::vector<float>& right, int blockSize = 512)
    {
        Stereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
        for (std::size_t start = 0; start < left.size(); start += static_cast<std::size_t>(blockSize))
        {
            const int n = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(blockSize), left.size() - start));
            float* ins[2] = {const_cast<float*>(left.data() + start),
                             const_cast<float*>(right.data() + start)};
            float* outs[2] = {out.left.data() + start, out.right.data() + start};
            graph->compute(n, ins, outs);
        }
        return out;
    }
    Stereo run(const Stereo& in, int blockSize = 512) { return run(in.left, in.right, blockSize); }
    Stereo silence(std::size_t length) { return run(std::vector<float>(length), std::vector<float>(length)); }

    // No feedback, no pre-delay, only the wet signal at unit level: the outputs show the raw lines.
    void openLines()
    {
        set("DecayOn", 0.0f);
        set("DecayOff", 0.0f);
        set("PreDelay", 0.0f);
        set("Mix", 100.0f);
        set("OutputLevel", 0.0f);
    }
};

std::vector<float> impulseAt(std::size_t length, std::size_t at)
{
    std::vector<float> v(length, 0.0f);
    v[at] = 1.0f;
    return v;
}

// The first sample after `from` that is not exactly zero, as an offset from `from`.
long firstNonZeroAfter(const std::vector<float>& v, std::size_t from)
{
    for (std::size_t n = from + 1; n < v.size(); ++n)
        if (v[n] != 0.0f)
            return static_cast<long>(n - from);
    return -1;
}

double peakOf(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double peak = 0.0;
    for (std::size_t n = from; n < to; ++n)
        peak = std::max(peak, std::fabs(static_cast<double>(v[n])));
    return peak;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Controls

TEST(CanyonControls, EveryPathHoldsItsInitValue)
{
    Canyon c(48000);
    const std::pair<const char*, float> table[] = {
        {"/Canyon/Bypass", 0.0f},
        {"/Canyon/0x00/Main/PreDelay", 30.0f},
        {"/Canyon/0x00/Main/DecayOn", 0.9f},
        {"/Canyon/0x00/Main/DecayOff", 0.95f},
        {"/Canyon/0x00/Main/OutputLevel", -15.0f},
        {"/Canyon/0x00/Main/Mix", 40.0f},
        {"/Canyon/0x00/Advanced/Min_Delay", 6.0f},
        {"/Canyon/0x00/Advanced/Max_Delay", 20.0f},
        {"/Canyon/GateParams/Toggle", 0.0f},
        {"/Canyon/GateParams/Threshold", -12.0f},
        {"/Canyon/GateParams/Speed", 12.5f},
        {"/Canyon/GateParams/Hold", 0.45f},
        {"/Canyon/OnParams/Low_Cutoff", 50.0f},
        {"/Canyon/OnParams/Low_Gain", -6.0f},
        {"/Canyon/OnParams/High_Cutoff", 7000.0f},
        {"/Canyon/OnParams/High_Gain", -6.0f},
        {"/Canyon/OffParams/Low_Cutoff", 50.0f},
        {"/Canyon/OffParams/Low_Gain", -6.0f},
        {"/Canyon/OffParams/High_Cutoff", 7000.0f},
        {"/Canyon/OffParams/High_Gain", -6.0f},
    };
    for (const auto& [path, init] : table)
    {
        const FAUSTFLOAT* zone = c.controls.findZone(path);
        ASSERT_NE(zone, nullptr) << path;
        EXPECT_EQ(*zone, init) << path;
    }
    EXPECT_EQ(c.controls.findZone("Min Delay"), c.controls.findZone("/Canyon/0x00/Advanced/Min_Delay"));
}

TEST(CanyonControls, SetLabelsReachTheOffSetAndTheOnSetOnlyByPath)
{
    Canyon c(48000);
    for (const char* label : {"Low Cutoff", "Low Gain", "High Cutoff", "High Gain"})
    {
        std::string path = label;
        std::replace(path.begin(), path.end(), ' ', '_');
        EXPECT_EQ(c.controls.findZone(label), c.controls.findZone("/Canyon/OffParams/" + path)) << label;
        EXPECT_NE(c.controls.findZone(label), c.controls.findZone("/Canyon/OnParams/" + path)) << label;
    }
    c.set("Low Gain", -12.0f);
    EXPECT_EQ(*c.controls.findZone("/Canyon/OffParams/Low_Gain"), -12.0f);
    EXPECT_EQ(*c.controls.findZone("/Canyon/OnParams/Low_Gain"), -6.0f);
}

TEST(CanyonGraph, CountBelowOneChangesNothing)
{
    const auto in = noise(4096, 0.5f, 1);
    Canyon a(48000), b(48000);
    a.run(in, in);
    b.run(in, in);
    float sentinel[2][4] = {{7.0f, 7.0f, 7.0f, 7.0f}, {7.0f, 7.0f, 7.0f, 7.0f}};
    float* outs[2] = {sentinel[0], sentinel[1]};
    float* ins[2] = {const_cast<float*>(in.data()), const_cast<float*>(in.data())};
    a.graph->compute(0, ins, outs);
    a.graph->compute(-3, ins, outs);
    EXPECT_EQ(sentinel[0][0], 7.0f);
    EXPECT_EQ(sentinel[1][3], 7.0f);
    const auto ra = a.run(in, in);
    const auto rb = b.run(in, in);
    EXPECT_EQ(ra.left, rb.left);
    EXPECT_EQ(ra.right, rb.right);
}

// The module's reset and a new prepare call instanceConstants only; the tail must carry on as if
// nothing happened, and how the audio is cut into blocks must not matter.
TEST(CanyonGraph, NewConstantsAndOtherBlockSizesKeepTheTail)
{
    const auto in = noise(24000, 0.5f, 2);
    const std::vector<float> quiet(48000, 0.0f);
    Canyon a(48000), b(48000);
    a.set("Toggle", 1.0f);
    b.set("Toggle", 1.0f);
    a.run(in, in, 512);
    b.run(in, in, 37);
    a.graph->instanceConstants(48000);
    const auto ra = a.run(quiet, quiet, 512);
    const auto rb = b.run(quiet, quiet, 100);
    EXPECT_EQ(ra.left, rb.left);
    EXPECT_EQ(ra.right, rb.right);
    EXPECT_GT(peakOf(ra.left, 0, ra.left.size()), 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Line lengths: the accessor shows all eight; the first wet sample after an impulse shows that
// lines 0 and 1 really delay by theirs.

struct LengthCase
{
    int rate;
    float minPath, maxPath;
    std::array<float, 8> lengths;
};

class CanyonLineLengths : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(CanyonLineLengths, LinesDelayByPowersOfTheirPrimes)
{
    const auto& p = GetParam();
    Canyon c(p.rate);
    c.openLines();
    c.set("Min Delay", p.minPath);
    c.set("Max Delay", p.maxPath);
    const std::size_t settle = static_cast<std::size_t>(p.rate / 20); // the 10 ms fade-in of every line
    const std::size_t length = settle + 20000;
    const auto out = c.run(impulseAt(length, settle), std::vector<float>(length));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(c.graph->lineLength(k), p.lengths[static_cast<std::size_t>(k)]) << "line " << k;
    EXPECT_EQ(firstNonZeroAfter(out.left, settle), static_cast<long>(p.lengths[0]));
    EXPECT_EQ(firstNonZeroAfter(out.right, settle), static_cast<long>(std::min(p.lengths[1], 16384.0f)));
}

const LengthCase kLengthCases[] = {
    // The Death Flange module's paths at every rate, and the Canyon's own defaults and extremes.
    {44100, 8.6f, 13.5f, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {48000, 8.6f, 13.5f, {1024, 2187, 625, 2401, 1331, 2197, 4913, 6859}},
    {88200, 8.6f, 13.5f, {2048, 2187, 3125, 2401, 1331, 2197, 4913, 6859}},
    {96000, 8.6f, 13.5f, {2048, 2187, 3125, 2401, 1331, 2197, 4913, 6859}},
    {192000, 8.6f, 13.5f, {4096, 6561, 3125, 2401, 14641, 2197, 4913, 6859}},
    {44100, 6.0f, 20.0f, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {48000, 6.0f, 20.0f, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {44100, 0.1f, 20.0f, {16, 27, 125, 49, 121, 169, 4913, 6859}},
    {44100, 34.0f, 20.0f, {4096, 6561, 3125, 2401, 1331, 2197, 4913, 6859}},
    // Line 1 is 3^9 here, beyond the cap: it reads at 16384.
    {192000, 34.0f, 20.0f, {16384, 19683, 15625, 16807, 14641, 28561, 4913, 6859}},
};

INSTANTIATE_TEST_SUITE_P(Table, CanyonLineLengths, ::testing::ValuesIn(kLengthCases),
                         [](const ::testing::TestParamInfo<LengthCase>& param)
                         {
                             const auto& p = param.param;
                             return std::to_string(p.rate) + "Hz_" +
                                    std::to_string(static_cast<int>(p.minPath * 10)) + "dm";
                         });

TEST(CanyonCrossFade, ReadsClampAtTheCap)
{
    // 7^5 = 16807 at 96 kHz with a 34 m minimum path; the line reads at 16384.
    orvani::blocks::Ring<32768> ring;
    CrossFadeDelay xf;
    std::vector<float> out(20000);
    for (int n = 0; n < 20000; ++n)
    {
        ring.write(n, n == 100 ? 1.0f : 0.0f);
        out[static_cast<std::size_t>(n)] = xf.step(ring, n, 16807.0f, 1.0f, 16384.0f);
    }
    EXPECT_EQ(firstNonZeroAfter(out, 100), 16384);
    EXPECT_EQ(out[100 + 16384], 1.0f);
}

TEST(CanyonCrossFade, FadesToANewDelayAndDefersAChangeMidFade)
{
    // A ramp input shows the delay: the output is n - delay while a head is read alone.
    constexpr float step = 0.125f; // eight samples per fade
    orvani::blocks::Ring<1024> ring;
    CrossFadeDelay xf, reference;
    std::vector<float> out, ref;
    for (int n = 0; n < 80; ++n)
    {
        ring.write(n, static_cast<float>(n));
        const float wanted = n < 10 ? 0.0f : (n < 13 ? 4.0f : 2.0f);
        out.push_back(xf.step(ring, n, wanted, step, 100.0f));
        ref.push_back(reference.step(ring, n, n < 10 ? 0.0f : 4.0f, step, 100.0f));
    }
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(out[static_cast<std::size_t>(n)], static_cast<float>(n));
    // The first fade runs its eight samples undisturbed by the change at 13...
    for (int n = 10; n < 18; ++n)
        EXPECT_EQ(out[static_cast<std::size_t>(n)], ref[static_cast<std::size_t>(n)]) << n;
    EXPECT_EQ(out[17], 13.0f); // fully on the new head: delay 4
    EXPECT_GT(out[16], 12.0f);
    // ...and then the next fade goes to the value wanted now.
    EXPECT_GT(out[19], ref[19]);
    EXPECT_LT(out[19], 17.0f);
    for (int n = 30; n < 80; ++n)
        EXPECT_EQ(out[static_cast<std::size_t>(n)], static_cast<float>(n - 2)) << n;
}

// ---------------------------------------------------------------------------------------------
// Pre-delay

TEST(CanyonPreDelay, CapsAt48000Samples)
{
    // 500 ms at 192 kHz wants 96000 samples; after its two 0.5 s fades it reads at 48000.
    Canyon c(192000);
    c.openLines();
    c.set("PreDelay", 500.0f);
    const std::size_t at = 220000;
    const std::size_t length = at + 48000 + 4096 + 100;
    const auto out = c.run(impulseAt(length, at), std::vector<float>(length));
    EXPECT_EQ(c.graph->lineLength(0), 4096.0f);
    EXPECT_EQ(firstNonZeroAfter(out.left, at), 48000 + 4096);
}

// ---------------------------------------------------------------------------------------------
// Bypass and inputs

TEST(CanyonBypass, RampsInThenPassesTheInputsExactlyAndTheTailReturnsAfterwards)
{
    const std::size_t loud = 24000, held = 14400, after = 48000;
    const auto excite = noise(loud, 0.5f, 3);
    const auto bypassedL = noise(held, 0.7f, 4);
    const auto bypassedR = noise(held, 0.7f, 5);

    Canyon a(48000), b(48000);
    a.run(excite, excite);
    b.run(excite, excite);

    // The bypass ramps in over 10 ms, while both hear silence: the effect's share falls
    // linearly to 0.
    const std::size_t ramp = 480;
    a.set("Bypass", 1.0f);
    const auto fadingA = a.silence(ramp);
    const auto fadingB = b.silence(ramp);
    for (std::size_t i = 0; i < ramp; ++i)
    {
        const float share = 1.0f - static_cast<float>(i + 1) / static_cast<float>(ramp);
        ASSERT_NEAR(fadingA.left[i], share * fadingB.left[i], 1e-5f) << i;
        ASSERT_NEAR(fadingA.right[i], share * fadingB.right[i], 1e-5f) << i;
    }

    const auto during = a.run(bypassedL, bypassedR);
    EXPECT_EQ(during.left, bypassedL);
    EXPECT_EQ(during.right, bypassedR);
    // The bypassed network hears silence: the same as a graph fed silence meanwhile.
    b.silence(held);

    // Once the ramp is back the tail is the same as that graph's.
    a.set("Bypass", 0.0f);
    const auto tailA = a.silence(after);
    const auto tailB = b.silence(after);
    for (std::size_t i = ramp; i < after; ++i)
    {
        ASSERT_EQ(tailA.left[i], tailB.left[i]) << i;
        ASSERT_EQ(tailA.right[i], tailB.right[i]) << i;
    }
    EXPECT_GT(peakOf(tailA.left, ramp, 4800), 1e-3);
    EXPECT_GT(peakOf(tailA.right, ramp, 4800), 1e-3);
}

TEST(CanyonInputs, RightInputNeverReachesTheNetwork)
{
    // A constant on the right only: the left output stays exactly silent, and the right one is
    // only the dry share 1 - Mix_s, falling smoothly from 1 to 0.6 with no echo on it.
    Canyon c(48000);
    const std::size_t length = 48000;
    const auto out = c.run(std::vector<float>(length, 0.0f), std::vector<float>(length, 1.0f));
    EXPECT_EQ(peakOf(out.left, 0, length), 0.0);
    for (std::size_t n = 1; n < length; ++n)
        ASSERT_LE(out.right[n], out.right[n - 1]) << n;
    EXPECT_NEAR(out.right.back(), 0.6, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Detector

TEST(CanyonDetector, SlidingMaximumMatchesBruteForceWhileTheWindowChanges)
{
    auto detector = std::make_unique<SlidingMax>();
    detector->clear();
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::uniform_int_distribution<int> block(1, 700);
    std::uniform_int_distribution<int> window(0, 3000);
    std::vector<float> history;
    for (int b = 0; b < 300; ++b)
    {
        const auto n = static_cast<std::uint32_t>(window(rng));
        detector->setWindow(n);
        const int count = block(rng);
        for (int i = 0; i < count; ++i)
        {
            // Runs of falling values fill the deque; random ones empty it.
            const float x =
                (b % 3 == 0) ? 1.0f - 1e-4f * static_cast<float>(history.size() % 5000) : value(rng);
            history.push_back(x);
            const float got = detector->push(x);
            float expected = n == 0 ? -3.4028235e38f : 0.0f; // values before the start count as 0
            for (std::size_t back = 0; back < n && back < history.size(); ++back)
                expected = std::max(expected, history[history.size() - 1 - back]);
            ASSERT_EQ(got, expected) << "block " << b << " sample " << i << " window " << n;
        }
    }
}

TEST(CanyonDetector, LongestWindowKeepsTheOldestValue)
{
    // A strictly falling input keeps every sample in the deque: the maximum is always the value
    // pushed exactly N - 1 samples ago, across the wrap of its memory.
    auto detector = std::make_unique<SlidingMax>();
    detector->clear();
    constexpr std::uint32_t n = SlidingMax::kMaxWindow;
    detector->setWindow(n);
    const auto at = [](std::uint32_t i) { return 1.0f - static_cast<float>(i) * 0x1p-23f; };
    const std::uint32_t total = n + 300000;
    for (std::uint32_t i = 0; i < total; ++i)
    {
        const float got = detector->push(at(i));
        const float expected = i < n ? at(0) : at(i - (n - 1));
        if (got != expected)
            FAIL() << "sample " << i;
    }
    // Shortening the window picks up exactly the newer values.
    detector->setWindow(1000);
    EXPECT_EQ(detector->push(0.0f), at(total - 999));
}

TEST(CanyonDetector, HoldOf045sAt48kHzHoldsAnImpulseFor21600Samples)
{
    Canyon c(48000);
    c.silence(16);
    EXPECT_EQ(c.graph->detectorWindow(), 21600u);

    float factors[21];
    for (int k = 0; k < 21; ++k)
        factors[k] = std::ldexp(48000.0f, -k);
    const auto n = orvani::canyon::windowLength(0.45f, factors);
    ASSERT_EQ(n, 21600u);
    auto detector = std::make_unique<SlidingMax>();
    detector->clear();
    detector->setWindow(n);
    long held = 0;
    for (int i = 0; i < 30000; ++i)
        if (detector->push(i == 10 ? 0.8f : 0.0f) == 0.8f)
            ++held;
    EXPECT_EQ(held, 21600);
}

TEST(CanyonDetector, WindowLengthIsHoldTimesRateRoundedDown)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        float factors[21];
        for (int k = 0; k < 21; ++k)
            factors[k] = std::ldexp(rate, -k);
        for (const float hold : {0.001f, 0.45f, 1.0f, 2.5f, 5.0f})
            EXPECT_EQ(orvani::canyon::windowLength(hold, factors),
                      static_cast<std::uint32_t>(std::floor(hold * rate)))
                << hold << " s at " << rate;
    }
}

// ---------------------------------------------------------------------------------------------
// Gate computer

TEST(CanyonGate, ToggleOffGivesExactlyOne)
{
    const auto gate = GateComputer::forToggle(0.0f);
    for (const float e : {0.0f, 1e-6f, 0.25f, 1.0f, 8.0f})
        EXPECT_EQ(gate.weight(e, -12.0f), 1.0f) << e;
}

TEST(CanyonGate, SilenceSitsOnTheFloorAndTheThresholdInTheKnee)
{
    const auto gate = GateComputer::forToggle(1.0f);
    EXPECT_NEAR(GateComputer::levelDb(0.0f), -758.6, 0.05);
    EXPECT_NEAR(gate.weight(0.0f, -12.0f), 1e-6, 1e-12);
    // At the threshold: k = 1, g = -0.375, gdb = -37.5.
    const float atThreshold = std::pow(10.0f, -12.0f / 20.0f);
    EXPECT_NEAR(gate.exponent(GateComputer::levelDb(atThreshold), -12.0f), -1.875, 1e-4);
    EXPECT_NEAR(gate.weight(atThreshold, -12.0f), 0.013335, 1e-5);
    // Above the knee the weight is exactly 1; the floor starts 1.18 dB below the threshold.
    EXPECT_EQ(gate.weight(std::pow(10.0f, -10.4f / 20.0f), -12.0f), 1.0f);
    EXPECT_NEAR(gate.exponent(-13.2f, -12.0f), -6.0, 1e-6);
    EXPECT_GT(gate.exponent(-13.1f, -12.0f), -6.0);
    // The knee meets both lines with equal value and slope (a weak strength keeps off the floor):
    // 0.1 dB inside either edge it is within (0.1)^2 / 6 dB of the line it leaves.
    const auto weak = GateComputer::forToggle(0.01f);
    EXPECT_NEAR(weak.exponent(-13.5f, -12.0f), 0.05 * -1.5, 1e-6);
    EXPECT_NEAR(weak.exponent(-13.4f, -12.0f), 0.05 * -1.4, 0.05 * 0.002);
    EXPECT_NEAR(weak.exponent(-10.6f, -12.0f), 0.0, 0.05 * 0.002);
    EXPECT_LT(weak.exponent(-10.6f, -12.0f), 0.0f);
}

TEST(CanyonGate, ToggleOffUsesTheOnSetOnly)
{
    // With the weight exactly 1 the Off set drops out of every blend bit for bit.
    const auto in = noise(24000, 0.3f, 7);
    Canyon a(48000), b(48000);
    b.set("DecayOff", 0.2f);
    b.set("Low Gain", -12.0f);
    b.set("High Cutoff", 2000.0f);
    const auto ra = a.run(in, in);
    const auto rb = b.run(in, in);
    EXPECT_EQ(ra.left, rb.left);
    EXPECT_EQ(ra.right, rb.right);
}

TEST(CanyonGate, QuietInputWithToggleOnUsesTheOffSet)
{
    // Well below the threshold the weight is 10^-6: the On set only touches the sixth digit.
    const auto in = noise(48000, 0.01f, 8);
    Canyon a(48000), b(48000), offDecay(48000);
    for (auto* g : {&a, &b, &offDecay})
        g->set("Toggle", 1.0f);
    b.set("/Canyon/0x00/Main/DecayOn", 0.3f);
    b.set("/Canyon/OnParams/Low_Gain", -12.0f);
    offDecay.set("DecayOff", 0.5f);
    const auto ra = a.run(in, in);
    const auto rb = b.run(in, in);
    const auto rc = offDecay.run(in, in);
    double diffOn = 0.0, diffOff = 0.0;
    for (std::size_t n = 0; n < in.size(); ++n)
    {
        diffOn = std::max(diffOn, std::fabs(static_cast<double>(ra.left[n]) - rb.left[n]));
        diffOff = std::max(diffOff, std::fabs(static_cast<double>(ra.left[n]) - rc.left[n]));
    }
    EXPECT_GT(diffOff, 1e-5);
    EXPECT_LT(diffOn, 1e-3 * diffOff);
}

// ---------------------------------------------------------------------------------------------
// FB3

namespace
{
std::vector<float> filterbankImpulse(float lowCut, float highCut, float lowGain, float highGain, float rate)
{
    using orvani::blocks::CrossoverCoeffs;
    const float piC = 3.14159265358979f / rate;
    const auto low = CrossoverCoeffs::fromK(1.0f / std::tan(piC * lowCut));
    const auto high = CrossoverCoeffs::fromK(1.0f / std::tan(piC * highCut));
    Filterbank3 fb;
    std::vector<float> h(65536);
    for (std::size_t n = 0; n < h.size(); ++n)
        h[n] = fb.process(n == 0 ? 1.0f : 0.0f, low, high, lowGain, highGain);
    return h;
}

const double kProbeFreqs[] = {20.0, 35.0, 50.0, 80.0, 150.0, 400.0, 1000.0, 3000.0, 7000.0, 12000.0, 20000.0};
} // namespace

TEST(CanyonFilterbank, FlatWithUnitBandGains)
{
    // Flat up to single-precision rounding, which grows toward the 50 Hz corner: the sections
    // there recurse with poles very close to 1.
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        const auto h = filterbankImpulse(50.0f, 7000.0f, 1.0f, 1.0f, rate);
        for (double f : kProbeFreqs)
            EXPECT_NEAR(std::abs(responseAt(h, f, rate)), 1.0, f < 200.0 ? 2.5e-3 : 5e-4)
                << f << " Hz at " << rate;
    }
}

TEST(CanyonFilterbank, ProductGainsCutBothEndsBy6dB)
{
    const float g = std::pow(10.0f, -6.0f / 20.0f);
    const auto h = filterbankImpulse(50.0f, 7000.0f, g, g, 48000.0f);
    EXPECT_NEAR(std::abs(responseAt(h, 5.0, 48000.0)), g, 0.01);
    EXPECT_NEAR(std::abs(responseAt(h, 1000.0, 48000.0)), 1.0, 0.01);
    EXPECT_NEAR(std::abs(responseAt(h, 22000.0, 48000.0)), g, 0.01);
    // About 2 dB down at each corner, where two bands meet.
    EXPECT_NEAR(std::abs(responseAt(h, 50.0, 48000.0)), 0.79, 0.03);
    EXPECT_NEAR(std::abs(responseAt(h, 7000.0, 48000.0)), 0.79, 0.03);
}

TEST(CanyonGraph, RatesAboveTheTopComputeAt192kHz)
{
    Canyon c(250000);
    c.silence(8);
    EXPECT_EQ(c.graph->getSampleRate(), 250000);
    EXPECT_EQ(c.graph->lineLength(0), 4096.0f); // 6 m at 192 kHz
    EXPECT_EQ(c.graph->detectorWindow(), 86400u);
}

TEST(CanyonFilterbank, EightLanesComputeWhatEachFilterbankComputes)
{
    // The graph runs its eight line filters side by side; each lane must match the filterbank
    // built from the shared sections, bit for bit, also while the corners and gains move.
    using orvani::blocks::CrossoverCoeffs;
    orvani::canyon::Filterbank3Lanes lanes;
    Filterbank3 reference[8];
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    const float piC = 3.14159265358979f / 48000.0f;
    for (int n = 0; n < 4000; ++n)
    {
        const float lowCut = 50.0f + 0.1f * static_cast<float>(n % 400);
        const float highCut = 7000.0f - static_cast<float>(n % 1000);
        const auto low = CrossoverCoeffs::fromK(1.0f / std::tan(piC * lowCut));
        const auto high = CrossoverCoeffs::fromK(1.0f / std::tan(piC * highCut));
        const float lowGain = 0.5f + 0.0001f * static_cast<float>(n), highGain = 0.7f;
        alignas(32) float in[8], out[8];
        for (auto& x : in)
            x = sample(rng);
        lanes.process(in, out, low, high, lowGain, highGain);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(out[k], reference[k].process(in[k], low, high, lowGain, highGain)) << n << " " << k;
    }
}

TEST(CanyonGate, HoldsTheOnSetFor045sAfterTheInputStops)
{
    // A square wave at 0.5 (-6 dB, above the knee) keeps the weight at exactly 1. Once the input
    // stops, the held peak lasts the 21600-sample window after the 30 ms pre-delay, then the
    // 12.5 ms detector falls through the knee (about 310 samples) to the floor (about 500).
    Canyon c(48000);
    c.set("Toggle", 1.0f);
    const std::size_t loud = 60000; // past the two 0.5 s fades that bring the pre-delay in
    std::vector<float> square(loud);
    for (std::size_t n = 0; n < loud; ++n)
        square[n] = (n % 2 == 0) ? 0.5f : -0.5f;
    c.run(square, square);
    EXPECT_EQ(c.graph->gateWeight(), 1.0f);

    float zero = 0.0f, outL = 0.0f, outR = 0.0f;
    float* ins[2] = {&zero, &zero};
    float* outs[2] = {&outL, &outR};
    long firstBelowOne = -1, firstOnFloor = -1;
    for (long n = 0; n < 24000; ++n)
    {
        c.graph->compute(1, ins, outs);
        const float weight = c.graph->gateWeight();
        if (firstBelowOne < 0 && weight < 1.0f)
            firstBelowOne = n;
        if (firstOnFloor < 0 && weight <= 1.0001e-6f)
            firstOnFloor = n;
    }
    EXPECT_GE(firstBelowOne, 1439 + 21600);
    EXPECT_LE(firstBelowOne, 1440 + 21600 + 400);
    EXPECT_GT(firstOnFloor, firstBelowOne + 100);
    EXPECT_LE(firstOnFloor, 1440 + 21600 + 700);
}
