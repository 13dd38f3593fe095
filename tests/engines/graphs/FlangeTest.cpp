/*
 * Drives the flange graph mostly as a module would, setting controls by name and running blocks of
 * audio, and compares the results with values computed separately. Line lengths, delays and line
 * outputs are read from the graph after each run, while the filterbank, random generator and sine
 * table are also tested on their own. Several tests run two graphs side by side, or one signal in
 * different block sizes, and demand bit-identical output. Settings are plain floats that take
 * effect in the next run, so each test sets them first and often lets the graph settle before it
 * measures.
 */
#include "graphs/flangeDSP.h"

#include "TestSignals.h"
#include "blocks/CrossoverSections.h"
#include "graph/ControlMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace orvani::blocks;

namespace
{
using orvani::testing::noise;
using orvani::testing::responseAt;

constexpr double kPiD = 3.14159265358979323846;

// A graph with its zone registry, as a module holds it.
struct Flange
{
    std::unique_ptr<flangeDSP> dsp = std::make_unique<flangeDSP>();
    // Holds pointers to floats inside dsp. Being declared after dsp, it is destroyed first.
    ControlMap controls;

    // Registering the zones before init is fine because init writes the defaults into the same
    // floats, and anything set by name afterwards replaces them.
    explicit Flange(int rate)
    {
        dsp->buildUserInterface(&controls);
        dsp->init(rate);
    }
    // The fixed values the Death Flange module sets.
    void moduleSettings()
    {
        set("Min Delay", 8.6f);
        set("Max Delay", 13.5f);
        set("SinLFO", 46.3f);
        set("RandomLFO", 75.7f);
        set("SmoothClicks", 0.1f);
    }
    void set(const std::string& name, float v) { controls.setParamValue(name, v); }
    void run(const float* l, const float* r, float* ol, float* or_, int n)
    {
        // compute takes non-const input pointers, hence the casts.
        float* in[2] = {const_cast<float*>(l), const_cast<float*>(r)};
        float* out[2] = {ol, or_};
        dsp->compute(n, in, out);
    }
};

// --- Line lengths -------------------------------------------------------------------------------

struct LengthCase
{
    int rate;
    std::array<float, 8> lengths;
};

const LengthCase kModuleLengths[] = {
    {44100, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {48000, {1024, 2187, 625, 2401, 1331, 2197, 4913, 6859}},
    {88200, {2048, 2187, 3125, 2401, 1331, 2197, 4913, 6859}},
    {96000, {2048, 2187, 3125, 2401, 1331, 2197, 4913, 6859}},
    {192000, {4096, 6561, 3125, 2401, 14641, 2197, 4913, 6859}},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// LengthCase.
void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.rate << " Hz";
}

// Test name suffixes may hold only letters, digits and underscores and must be unique, so there is
// no blank before Hz and each rate may be listed only once.
std::string rateName(const ::testing::TestParamInfo<LengthCase>& p)
{
    return std::to_string(p.param.rate) + "Hz";
}

class FlangeLengths : public ::testing::TestWithParam<LengthCase>
{
};
} // namespace

TEST_P(FlangeLengths, ModuleSettingsGiveTheListedLengths)
{
    Flange f(GetParam().rate);
    f.moduleSettings();
    float l = 0.0f, r = 0.0f, ol, orr;
    // One sample of silence is enough, but it is needed: set only writes floats, and the lengths
    // follow from them during compute.
    f.run(&l, &r, &ol, &orr, 1);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f.dsp->lineLength(k), GetParam().lengths[static_cast<std::size_t>(k)]) << "line " << k;
}

// With no modulation depth every line reads exactly its length (a whole number of samples), and a
// length beyond the cap reads at 8192 samples (line 4 at 192 kHz).
TEST_P(FlangeLengths, WithoutDepthEachLineDelaysByItsLengthClampedTo8192)
{
    const int rate = GetParam().rate;
    Flange f(rate);
    f.moduleSettings();
    f.set("GangDepth", 0.0f);
    f.set("Decay", 0.0f); // no feedback: each line carries only the input
    const int lead = 100;
    // Leaves 100 samples after the longest possible delay, so a late or repeated impulse would
    // still be caught.
    const int n = lead + 8192 + 100;
    std::vector<float> l(static_cast<std::size_t>(n), 0.0f), r(l.size(), 0.0f), ol(l.size()), orr(l.size());
    l[lead] = 1.0f;
    std::array<std::vector<float>, 8> lines;
    for (auto& v : lines)
        v.resize(l.size());
    // Runs one sample per call because lineOutput shows only the state after the latest sample.
    for (int i = 0; i < n; ++i)
    {
        f.run(&l[static_cast<std::size_t>(i)], &r[static_cast<std::size_t>(i)],
              &ol[static_cast<std::size_t>(i)], &orr[static_cast<std::size_t>(i)], 1);
        for (int k = 0; k < 8; ++k)
            lines[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = f.dsp->lineOutput(k);
    }
    for (int k = 0; k < 8; ++k)
    {
        const int delay =
            static_cast<int>(std::min(GetParam().lengths[static_cast<std::size_t>(k)], 8192.0f));
        const auto& v = lines[static_cast<std::size_t>(k)];
        // Exact equality also rules out interpolation: a fractional read position would spread the
        // impulse over two samples.
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(v[static_cast<std::size_t>(i)], i == lead + delay ? 1.0f : 0.0f)
                << "line " << k << " sample " << i - lead;
    }
}

// Runs both parameterised tests once for each of the five rates.
INSTANTIATE_TEST_SUITE_P(Rates, FlangeLengths, ::testing::ValuesIn(kModuleLengths), rateName);

TEST(Flange, DeclaredDefaultsGiveTheirLengths)
{
    Flange f(44100);
    float l = 0.0f, r = 0.0f, ol, orr;
    f.run(&l, &r, &ol, &orr, 1);
    // Again powers of the same primes, mostly lower ones for the shorter default delays: 256 =
    // 2^8, 243 = 3^5, 169 = 13^2.
    const float expected[8] = {256, 243, 625, 343, 1331, 169, 289, 361};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f.dsp->lineLength(k), expected[k]) << "line " << k;
}

// --- Filterbank ---------------------------------------------------------------------------------

namespace
{
// The five-band form, built from the shared sections: each upper band delay-equalised by the
// allpasses of the lower corners.
struct FiveBands
{
    CrossoverCoeffs k500, k1000, k2000, k4000;
    Hp3 hp4000, hp2000, hp1000, hp500;
    Lp3 lp4000, lp2000, lp1000, lp500;
    // The first number is the band and the second the corner. Corners share coefficients, but each
    // band needs its own filter object, since the filters carry state from sample to sample.
    Allpass2 a1_2000, a1_1000, a1_500, a2_1000, a2_500, a3_500;

    // c is the sample period, 1 / rate.
    explicit FiveBands(float c)
        : k500(CrossoverCoeffs::make(500.0f, c)), k1000(CrossoverCoeffs::make(1000.0f, c)),
          k2000(CrossoverCoeffs::make(2000.0f, c)), k4000(CrossoverCoeffs::make(4000.0f, c))
    {
    }
    // Splits from the top down: each highpass takes a band off, and the matching lowpass feeds the
    // next split. A band then passes an allpass for each corner below its own split, because the
    // remaining signal gets that same phase shift when its halves are summed. b4 and b5 come from
    // the last split, so they need none.
    float process(float x)
    {
        const float b1 =
            a1_500.process(a1_1000.process(a1_2000.process(hp4000.process(x, k4000), k2000), k1000), k500);
        const float l4 = lp4000.process(x, k4000);
        const float b2 = a2_500.process(a2_1000.process(hp2000.process(l4, k2000), k1000), k500);
        const float l2 = lp2000.process(l4, k2000);
        const float b3 = a3_500.process(hp1000.process(l2, k1000), k500);
        const float l1 = lp1000.process(l2, k1000);
        const float b4 = hp500.process(l1, k500);
        const float b5 = lp500.process(l1, k500);
        return b1 + b2 + b3 + b4 + b5;
    }
};
} // namespace

TEST(FlangeFilterbank, FlatMagnitudeWithThePhaseOfFourCascadedAllpasses)
{
    constexpr float rate = 48000.0f;
    const float c = 1.0f / rate;
    // The bank takes its corners from highest to lowest.
    CrossoverCoeffs k[4] = {CrossoverCoeffs::make(4000.0f, c), CrossoverCoeffs::make(2000.0f, c),
                            CrossoverCoeffs::make(1000.0f, c), CrossoverCoeffs::make(500.0f, c)};
    flangeDSP::Filterbanks bank;
    FiveBands bands(c);
    // About 341 ms at 48 kHz, long enough for the 500 Hz sections to ring out before the response
    // is evaluated.
    constexpr std::size_t n = 16384;
    std::vector<float> h(n), hBands(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        float x[8] = {};
        x[0] = i == 0 ? 1.0f : 0.0f;
        bank.process(x, k);
        h[i] = x[0];
        hBands[i] = bands.process(i == 0 ? 1.0f : 0.0f);
        for (int line = 1; line < 8; ++line)
            ASSERT_EQ(x[line], 0.0f); // lines do not leak into each other
    }
    // The two forms agree up to rounding.
    for (std::size_t i = 0; i < 2048; ++i)
        ASSERT_NEAR(h[i], hBands[i], 1e-5) << "sample " << i;

    // Steps of 12 percent, giving 61 points from 20 Hz up to just below 20 kHz.
    for (double f = 20.0; f <= 20000.0; f *= 1.12)
    {
        const auto r = responseAt(h, f, rate);
        EXPECT_NEAR(std::abs(r), 1.0, 1e-4) << f << " Hz";
        EXPECT_NEAR(std::abs(responseAt(hBands, f, rate)), 1.0, 1e-4) << f << " Hz";
        double phase = 0.0;
        for (double corner : {500.0, 1000.0, 2000.0, 4000.0})
        {
            // Frequency relative to the corner, with the tangent warping of the bilinear
            // transform, so w is 1 exactly at the corner. There atan2(1, 0) is pi/2 and the
            // section contributes -pi. The two-argument form keeps the phase continuous above the
            // corner, where 1 - w * w turns negative.
            const double w = std::tan(kPiD * f / rate) / std::tan(kPiD * corner / rate);
            phase += -2.0 * std::atan2(w, 1.0 - w * w);
        }
        // arg returns a wrapped phase while the sum runs on towards -8 pi, so the difference is
        // compared modulo 2 pi.
        EXPECT_NEAR(std::remainder(std::arg(r) - phase, 2.0 * kPiD), 0.0, 1e-3) << f << " Hz";
    }
}

// --- Random steps and the sine table ------------------------------------------------------------

TEST(FlangeRandom, EightCongruentialStepsPerSampleLastStepToLineZero)
{
    flangeDSP::RandomSteps rng;
    // 64 bits wide, so the product below cannot overflow before the modulo: (2^32 + 12345) x
    // 1103515245 is about 4.7e18.
    std::uint64_t v = 0;
    for (int sample = 0; sample < 3; ++sample)
    {
        float values[8];
        rng.next(values);
        for (int j = 1; j <= 8; ++j)
        {
            v = ((v + 12345u) * 1103515245u) % 4294967296u;
            // Reads the 32-bit state as a signed number: 3554403909 becomes 3554403909 -
            // 4294967296 = -740563387.
            const auto s = static_cast<std::int64_t>(v) - (v >= 2147483648u ? 4294967296 : 0);
            // The factor is about 2^-31, which maps the signed state to -1..1. Step 1 lands in
            // values[7] and step 8 in values[0].
            EXPECT_EQ(values[8 - j], static_cast<float>(s) * 4.656613e-10f)
                << "sample " << sample << " step " << j;
        }
    }
    EXPECT_EQ(rng.state, static_cast<std::uint32_t>(v));

    // The very first step from the cleared state: 12345 x 1103515245 mod 2^32 = 3554403909.
    flangeDSP::RandomSteps fresh;
    float values[8];
    fresh.next(values);
    EXPECT_EQ(values[7], -740563387.0f * 4.656613e-10f);
    EXPECT_NEAR(values[7], -0.3448, 1e-4);
}

TEST(FlangeSineTable, OneCycleOverTheTable)
{
    // The table is read through static calls, so f matters only for its construction and init,
    // which run first.
    Flange f(48000);
    EXPECT_EQ(flangeDSP::sineTableAt(0), 0.0f);
    // A quarter of the 65536 steps in a cycle is the positive peak, and three quarters the
    // negative one.
    EXPECT_NEAR(flangeDSP::sineTableAt(16384), 1.0f, 1e-6);
    EXPECT_NEAR(flangeDSP::sineTableAt(49152), -1.0f, 1e-6);
    // 997 is odd and so shares no factor with 65536, which spreads the checked points over uneven
    // phases.
    for (int k = 0; k < flangeDSP::kSineSize; k += 997)
        ASSERT_NEAR(flangeDSP::sineTableAt(k), std::sin(2.0 * kPiD * k / 65536.0), 2e-6) << k;
}

// --- Modulation ---------------------------------------------------------------------------------

namespace
{
// Runs sample by sample and records each line's delay minus its length.
std::array<std::vector<float>, 8> offsets(Flange& f, int samples)
{
    // The graph keeps its state between calls, so a second call continues where the first stopped;
    // the tests use this to throw away a settling period.
    std::array<std::vector<float>, 8> o;
    float l = 0.0f, r = 0.0f, ol, orr;
    for (int i = 0; i < samples; ++i)
    {
        f.run(&l, &r, &ol, &orr, 1);
        for (int k = 0; k < 8; ++k)
            o[static_cast<std::size_t>(k)].push_back(f.dsp->lineDelay(k) - f.dsp->lineLength(k));
    }
    return o;
}

constexpr float kRates[8] = {0.7f, 0.6f, 0.8f, 0.6f, 1.3f, 0.8f, 0.7f, 0.7f};
} // namespace

TEST(FlangeModulation, SineOffsetSpansTenSamplesPerSinLfoUnitAtEachLinesRate)
{
    constexpr int rate = 48000;
    Flange f(rate);
    f.moduleSettings();
    // Without the random part, only the sine is left in the offset.
    f.set("RandomLFO", 0.0f);
    f.set("SinLFO", 50.0f); // +-500 samples at full depth
    f.set("GangDepth", 100.0f);
    f.set("GangRate", 10.0f);
    offsets(f, rate); // let the depth settle
    const auto o = offsets(f, rate);
    for (int k = 0; k < 8; ++k)
    {
        const auto& v = o[static_cast<std::size_t>(k)];
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        EXPECT_NEAR(*hi, 500.0f, 0.5f) << "line " << k;
        EXPECT_NEAR(*lo, -500.0f, 0.5f) << "line " << k;
        std::vector<int> rising;
        // A rising zero crossing occurs once per cycle. The slowest lines run at 6 Hz here, so one
        // second holds enough of them.
        for (std::size_t i = 1; i < v.size(); ++i)
            if (v[i - 1] < 0.0f && v[i] >= 0.0f)
                rising.push_back(static_cast<int>(i));
        ASSERT_GE(rising.size(), 3u) << "line " << k;
        const double period = rate / (10.0 * kRates[k]);
        for (std::size_t j = 1; j < rising.size(); ++j)
            EXPECT_NEAR(rising[j] - rising[j - 1], period, 2.0) << "line " << k;
    }
}

TEST(FlangeModulation, WithoutClickSmoothingEachLineJumpsToItsRandomValueOncePerCycle)
{
    constexpr int rate = 48000;
    Flange f(rate);
    f.moduleSettings();
    f.set("SinLFO", 0.0f);
    f.set("RandomLFO", 50.0f);
    f.set("GangDepth", 100.0f);
    f.set("GangRate", 10.0f);
    f.set("SmoothClicks", 0.0f);
    // The generator advances once per sample from the cleared state; follow it alongside.
    flangeDSP::RandomSteps reference;
    std::vector<std::array<float, 8>> values;
    // Half a second to settle, then one second that is measured.
    const int settle = rate / 2, span = rate;
    for (int i = 0; i < settle + span; ++i)
    {
        float v[8];
        reference.next(v);
        // Recorded for the settling period too, so that sample i of the measured span lines up
        // with values[settle + i].
        values.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    offsets(f, settle);
    const auto o = offsets(f, span);
    for (int k = 0; k < 8; ++k)
    {
        const auto& v = o[static_cast<std::size_t>(k)];
        int jumps = 0, lastJump = -1;
        for (std::size_t i = 1; i < v.size(); ++i)
        {
            // Between jumps the offset is held bit for bit, so any change counts as a jump.
            if (v[i] == v[i - 1])
                continue;
            ++jumps;
            // RandomLFO 50 gives 500 samples at full scale, times the value the generator had for
            // this line in this very sample.
            const float expected =
                500.0f * values[static_cast<std::size_t>(settle) + i][static_cast<std::size_t>(k)];
            EXPECT_NEAR(v[i], expected, 0.05f) << "line " << k << " sample " << i;
            // -1 means no jump has been seen yet, so the first one has no distance to check.
            if (lastJump >= 0)
            {
                EXPECT_NEAR(static_cast<int>(i) - lastJump, rate / (10.0 * kRates[k]), 2.0) << "line " << k;
            }
            lastJump = static_cast<int>(i);
        }
        EXPECT_NEAR(jumps, 10.0 * kRates[k], 1.0) << "line " << k;
    }
}

TEST(FlangeModulation, ClickSmoothingApproachesTheNewOffsetWithItsTimeConstant)
{
    constexpr int rate = 48000;
    Flange f(rate);
    f.moduleSettings(); // SmoothClicks 0.1 s
    f.set("SinLFO", 0.0f);
    f.set("GangDepth", 100.0f);
    // Line 0 runs at 0.7 Hz: its first wrap comes after about 1.43 s, the next 1.43 s later.
    const auto o = offsets(f, 2 * rate);
    const auto& v = o[0];
    std::size_t wrap = 0;
    // The offset is exactly 0 until the first wrap picks a random value, so the first non-zero
    // sample marks the wrap.
    while (wrap < v.size() && v[wrap] == 0.0f)
        ++wrap;
    // The wrap is near sample 68571, so three time constants of 4800 samples end near 82971,
    // inside the 96000 recorded. The second wrap, near 137143, lies beyond them and cannot move
    // the target.
    ASSERT_LT(wrap + 3 * 4800, v.size());
    const float target = v[wrap + 3 * 4800] / (1.0f - std::exp(-3.0f)); // extrapolated from 3 time constants
    // After one time constant about 63.2 percent of the way is covered, and after a tenth of one
    // about 9.5 percent.
    EXPECT_NEAR(v[wrap + 4800] / target, 1.0f - std::exp(-1.0f), 0.01f);
    EXPECT_NEAR(v[wrap + 480] / target, 1.0f - std::exp(-0.1f), 0.01f);
}

// --- Routing and bypass -------------------------------------------------------------------------

TEST(Flange, BypassRampsInThenPassesInputsExactlyAndTheTailReturnsAfterwards)
{
    constexpr int rate = 48000;
    const std::size_t loud = 24000, bypassed = 12000, tail = 12000;
    // Both graphs get the same settings and input at first, so b shows what a would have done
    // without the bypass.
    Flange a(rate), b(rate);
    for (Flange* f : {&a, &b})
    {
        f->moduleSettings();
        f->set("GangDepth", 60.0f);
        f->set("Decay", 1.5f);
        f->set("OutputLevel", 0.0f);
    }
    const auto l = noise(loud, 0.5f, 1), r = noise(loud, 0.5f, 2);
    std::vector<float> ol(loud), orr(loud);
    a.run(l.data(), r.data(), ol.data(), orr.data(), static_cast<int>(loud));
    b.run(l.data(), r.data(), ol.data(), orr.data(), static_cast<int>(loud));
    for (std::size_t i = 0; i < loud; ++i)
        ASSERT_TRUE(std::isfinite(ol[i]) && std::isfinite(orr[i]));

    // a is bypassed; its bypass ramps in over 10 ms, while a and b both hear silence.
    const std::size_t ramp = 480;
    // With silent input there is no dry signal, so a's output is the effect's share alone and can
    // be compared with b's.
    const std::vector<float> rampSilence(ramp, 0.0f);
    std::vector<float> ral(ramp), rar(ramp), rbl(ramp), rbr(ramp);
    a.set("Bypass", 1.0f);
    a.run(rampSilence.data(), rampSilence.data(), ral.data(), rar.data(), static_cast<int>(ramp));
    b.run(rampSilence.data(), rampSilence.data(), rbl.data(), rbr.data(), static_cast<int>(ramp));
    // The share moves before the first output: it is 479/480 at i = 0 and reaches 0 at i = 479.
    for (std::size_t i = 0; i < ramp; ++i)
    {
        // The effect's share falls linearly to 0 over the ramp.
        const float share = 1.0f - static_cast<float>(i + 1) / static_cast<float>(ramp);
        ASSERT_NEAR(ral[i], share * rbl[i], 1e-5f) << i;
        ASSERT_NEAR(rar[i], share * rbr[i], 1e-5f) << i;
    }

    // Then a passes a new input exactly while b is left running with silence.
    const auto bl = noise(bypassed, 0.5f, 3), br = noise(bypassed, 0.5f, 4);
    // If a's network took in the bypassed noise, its tail would later differ from that of b, which
    // hears silence here.
    const std::vector<float> silence(bypassed, 0.0f);
    std::vector<float> aol(bypassed), aor(bypassed), bol(bypassed), bor(bypassed);
    a.run(bl.data(), br.data(), aol.data(), aor.data(), static_cast<int>(bypassed));
    b.run(silence.data(), silence.data(), bol.data(), bor.data(), static_cast<int>(bypassed));
    for (std::size_t i = 0; i < bypassed; ++i)
    {
        ASSERT_EQ(aol[i], bl[i]) << i;
        ASSERT_EQ(aor[i], br[i]) << i;
    }

    // After the bypass, once its ramp is back, the network's tail is heard exactly as if it had
    // received silence.
    a.set("Bypass", 0.0f);
    const std::vector<float> quiet(tail, 0.0f);
    std::vector<float> tl(tail), tr(tail), ul(tail), ur(tail);
    a.run(quiet.data(), quiet.data(), tl.data(), tr.data(), static_cast<int>(tail));
    b.run(quiet.data(), quiet.data(), ul.data(), ur.data(), static_cast<int>(tail));
    double energy = 0.0;
    // Skips the 480 samples in which the bypass ramps back out; after them the two outputs must be
    // bit-identical.
    for (std::size_t i = ramp; i < tail; ++i)
    {
        ASSERT_EQ(tl[i], ul[i]) << i;
        ASSERT_EQ(tr[i], ur[i]) << i;
        energy += static_cast<double>(tl[i]) * tl[i];
    }
    EXPECT_GT(std::sqrt(energy / tail), 1e-3); // the tail is still audible, well above -60 dBFS
}

TEST(Flange, RightInputOnlyLeavesTheWetPathSilent)
{
    Flange f(48000);
    f.moduleSettings();
    f.set("GangDepth", 100.0f);
    const std::size_t n = 4800;
    const std::vector<float> l(n, 0.0f);
    const auto r = noise(n, 0.5f, 7);
    std::vector<float> ol(n), orr(n);
    // Ten blocks make one second, far longer than the longest line, so any right input entering
    // the network would have come out by now.
    for (int block = 0; block < 10; ++block)
    {
        f.run(l.data(), r.data(), ol.data(), orr.data(), static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ(ol[i], 0.0f);
            // Only the dry share (1 - Mix) of the right input remains.
            ASSERT_LE(std::fabs(orr[i]), std::fabs(r[i]));
        }
        // Checks the lines themselves, since silence on the left output alone would not show that
        // they are empty.
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(f.dsp->lineOutput(k), 0.0f);
    }
    // Mix 100 has settled: the dry share is gone.
    EXPECT_LT(std::fabs(orr[n - 1]), 1e-4f);
}

TEST(Flange, MixZeroGivesTheDryInputs)
{
    Flange f(48000);
    f.moduleSettings();
    f.set("Mix", 0.0f);
    // Longer than the longest line, 6859 samples, so echoes would have had time to appear.
    const std::size_t n = 9600;
    const auto l = noise(n, 0.5f, 8), r = noise(n, 0.5f, 9);
    std::vector<float> ol(n), orr(n);
    f.run(l.data(), r.data(), ol.data(), orr.data(), static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
    {
        // Exact from the first sample on, so at Mix 0 there may be no settling phase.
        ASSERT_EQ(ol[i], l[i]);
        ASSERT_EQ(orr[i], r[i]);
    }
}

TEST(Flange, CountBelowOneChangesNothing)
{
    Flange a(48000), b(48000);
    a.moduleSettings();
    b.moduleSettings();
    const std::size_t n = 2048;
    const auto l = noise(n, 0.5f, 10), r = noise(n, 0.5f, 11);
    // The 7.0 fill marks a's buffers, so a write made by the empty calls could be noticed.
    std::vector<float> aol(n, 7.0f), aor(n, 7.0f), bol(n), bor(n);
    a.run(l.data(), r.data(), aol.data(), aor.data(), 0);
    a.run(l.data(), r.data(), aol.data(), aor.data(), -4);
    EXPECT_EQ(aol[0], 7.0f);
    // Running a and b on the same input also checks hidden state: had the empty calls moved a
    // filter or an oscillator, the outputs would part here.
    a.run(l.data(), r.data(), aol.data(), aor.data(), static_cast<int>(n));
    b.run(l.data(), r.data(), bol.data(), bor.data(), static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
    {
        ASSERT_EQ(aol[i], bol[i]);
        ASSERT_EQ(aor[i], bor[i]);
    }
}

TEST(Flange, BlockSizeDoesNotChangeTheOutput)
{
    // Controls are read once per call and held, so any split of the same input gives the same bits.
    const std::size_t n = 6000;
    const auto l = noise(n, 0.5f, 12), r = noise(n, 0.5f, 13);
    std::vector<float> refL(n), refR(n);
    {
        Flange f(48000);
        f.moduleSettings();
        f.set("GangDepth", 80.0f);
        f.run(l.data(), r.data(), refL.data(), refR.data(), static_cast<int>(n));
    }
    // Covers single samples and sizes that do not divide 6000, so most splits end in a partial
    // block.
    for (int block : {1, 37, 64, 65, 511})
    {
        Flange f(48000);
        f.moduleSettings();
        f.set("GangDepth", 80.0f);
        std::vector<float> ol(n), orr(n);
        for (std::size_t start = 0; start < n; start += static_cast<std::size_t>(block))
        {
            // The last block takes what is left: with 64, 93 full blocks cover 5952 samples and
            // the last one has 48.
            const int len =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), n - start));
            f.run(l.data() + start, r.data() + start, ol.data() + start, orr.data() + start, len);
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            ASSERT_EQ(ol[i], refL[i]) << "block " << block << " sample " << i;
            ASSERT_EQ(orr[i], refR[i]) << "block " << block << " sample " << i;
        }
    }
}

TEST(Flange, RatesOutsideTheRangeAreClampedButReportedAsGiven)
{
    // Anything above 192000 must compute as 192000, so both graphs have to choose the same
    // lengths.
    Flange high(250000), top(192000);
    high.moduleSettings();
    top.moduleSettings();
    float l = 0.0f, r = 0.0f, ol, orr;
    high.run(&l, &r, &ol, &orr, 1);
    top.run(&l, &r, &ol, &orr, 1);
    EXPECT_EQ(high.dsp->getSampleRate(), 250000);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(high.dsp->lineLength(k), top.dsp->lineLength(k)) << "line " << k;

    // A new rate between blocks keeps the tail and the zones.
    Flange f(48000);
    f.moduleSettings();
    const auto in = noise(9600, 0.5f, 14);
    std::vector<float> outL(9600), outR(9600);
    f.run(in.data(), in.data(), outL.data(), outR.data(), 9600);
    // Changes the rate without the reset that init performs, so the control values and the stored
    // signal must survive.
    f.dsp->instanceConstants(96000);
    EXPECT_EQ(*f.controls.findZone("Min Delay"), 8.6f);
    const std::vector<float> silence(4800, 0.0f);
    // The input is silent, so energy in the output can come only from what the lines already held.
    f.run(silence.data(), silence.data(), outL.data(), outR.data(), 4800);
    double energy = 0.0;
    for (std::size_t i = 0; i < 4800; ++i)
        energy += static_cast<double>(outL[i]) * outL[i];
    EXPECT_GT(energy, 1e-3);
    EXPECT_EQ(f.dsp->lineLength(0), 2048.0f);
}

// --- Controls -----------------------------------------------------------------------------------

TEST(Flange, EveryControlIsReachableByPathAndLabel)
{
    // No init here: the zones can be registered and looked up on a newly constructed graph.
    flangeDSP dsp;
    ControlMap map;
    dsp.buildUserInterface(&map);
    const std::pair<const char*, const char*> controls[] = {
        {"/Flange/Bypass", "Bypass"},
        {"/Flange/0x00/Main/Decay", "Decay"},
        {"/Flange/0x00/Main/OutputLevel", "OutputLevel"},
        {"/Flange/0x00/Main/Mix", "Mix"},
        {"/Flange/0x00/Advanced/Min_Delay", "Min Delay"},
        {"/Flange/0x00/Advanced/Max_Delay", "Max Delay"},
        {"/Flange/0x00/Advanced/SinLFO", "SinLFO"},
        {"/Flange/0x00/Advanced/RandomLFO", "RandomLFO"},
        {"/Flange/0x00/Advanced/SmoothClicks", "SmoothClicks"},
        {"/Flange/DelayGroup/RateGroup/Rate0", "Rate0"},
        {"/Flange/DelayGroup/RateGroup/Rate7", "Rate7"},
        {"/Flange/DelayGroup/RateGroup/0x00/Main/GangRate", "GangRate"},
        {"/Flange/DelayGroup/DepthGroup/Depth0", "Depth0"},
        {"/Flange/DelayGroup/DepthGroup/Depth7", "Depth7"},
        {"/Flange/DelayGroup/DepthGroup/0x00/Main/GangDepth", "GangDepth"},
    };
    std::vector<float*> zones;
    for (const auto& [path, label] : controls)
    {
        float* zone = map.findZone(path);
        ASSERT_NE(zone, nullptr) << path;
        EXPECT_EQ(map.findZone(label), zone) << label;
        // Compares with all zones found earlier, so two controls bound to the same float would
        // fail.
        for (float* other : zones)
            EXPECT_NE(other, zone) << path;
        zones.push_back(zone);
    }
    EXPECT_EQ(map.findZone("Min_Delay"), nullptr);
}

TEST(Flange, InitSetsTheDeclaredDefaults)
{
    Flange f(44100);
    const std::pair<const char*, float> defaults[] = {
        {"Bypass", 0.0f},         {"Decay", 0.3f},     {"OutputLevel", -3.0f}, {"Mix", 100.0f},
        {"Min Delay", 2.2f},      {"Max Delay", 5.8f}, {"SinLFO", 50.0f},      {"RandomLFO", 50.0f},
        {"SmoothClicks", 0.065f}, {"Rate0", 0.7f},     {"Rate1", 0.6f},        {"Rate2", 0.8f},
        {"Rate3", 0.6f},          {"Rate4", 1.3f},     {"Rate5", 0.8f},        {"Rate6", 0.7f},
        {"Rate7", 0.7f},          {"GangRate", 1.0f},  {"Depth3", 100.0f},     {"GangDepth", 10.0f},
    };
    // Read before any compute, so these are the values init itself stored.
    for (const auto& [label, value] : defaults)
        EXPECT_EQ(*f.controls.findZone(label), value) << label;
    EXPECT_EQ(f.dsp->getSampleRate(), 44100);
}
