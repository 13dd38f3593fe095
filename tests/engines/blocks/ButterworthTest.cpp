/*
 * Checks the filters by measurement against a formula. An impulse is run through a filter, gainDb
 * turns the recorded response into a level at one frequency, and butterworthDb gives the level
 * expected there. Further tests check settled constant inputs, the rates at which the 22 kHz
 * filter passes its input through, and the unit conversions.
 */
#include "blocks/Butterworth.h"
#include "blocks/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

using namespace orvani::blocks;

namespace
{
constexpr double kPiD = 3.14159265358979323846;

// The filter is called in sample order and keeps its own state, so it must be at rest when this
// starts.
std::vector<float> impulseResponse(const std::function<float(float)>& filter, int length)
{
    std::vector<float> h(static_cast<std::size_t>(length));
    for (int n = 0; n < length; ++n)
        h[static_cast<std::size_t>(n)] = filter(n == 0 ? 1.0f : 0.0f);
    return h;
}

// Evaluates the Fourier sum at a single frequency. The response must have died away within `h`, or
// the cut-off tail distorts the level.
double gainDb(const std::vector<float>& h, double freq, double sr)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPiD * freq / sr;
    for (std::size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum));
}

// A Butterworth response (order n, corner fc) after the bilinear transform with prewarping.
double butterworthDb(double f, double fc, double sr, int order, bool highpass)
{
    // At f = fc the ratio is 1 and the result is -3.01 dB for any order. The tangents bend the
    // curve near half the rate: at 48 kHz, order 9 and a 22 kHz corner, 23 kHz comes out about
    // 54.5 dB down. A high-pass at f = 0 would divide by zero.
    const double ratio = std::tan(kPiD * f / sr) / std::tan(kPiD * fc / sr);
    const double r = highpass ? 1.0 / ratio : ratio;
    return -10.0 * std::log10(1.0 + std::pow(r, 2.0 * order));
}
} // namespace

TEST(Bw2, HighPassAt120HzFollowsTheButterworthResponse)
{
    const double sr = 48000.0;
    const auto k = Bw2Coeffs::make(120.0f, kSqrt2, static_cast<float>(1.0 / sr));
    Bw2 s;
    const auto h = impulseResponse([&](float x) { return s.highpass(x, k); }, 48000);
    for (const double f : {20.0, 60.0, 120.0, 240.0, 1000.0, 10000.0})
        EXPECT_NEAR(gainDb(h, f, sr), butterworthDb(f, 120.0, sr, 2, true), 0.01) << f << " Hz";

    // A constant input dies away completely.
    s.clear();
    // Starts at 1 so that the check fails unless the filter really brings it down.
    float y = 1.0f;
    for (int n = 0; n < 48000; ++n)
        y = s.highpass(1.0f, k);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
}

TEST(Bw2, LowPassPassesDcAndIsThreeDbDownAtTheCorner)
{
    const double sr = 48000.0;
    const auto k = Bw2Coeffs::make(2000.0f, kSqrt2, static_cast<float>(1.0 / sr));
    Bw2 s;
    const auto h = impulseResponse([&](float x) { return s.lowpass(x, k); }, 8192);
    for (const double f : {0.0, 500.0, 2000.0, 8000.0})
        EXPECT_NEAR(gainDb(h, f, sr), butterworthDb(f, 2000.0, sr, 2, false), 0.01) << f << " Hz";
}

class Lp22AtRate : public ::testing::TestWithParam<float>
{
};

TEST_P(Lp22AtRate, NinthOrderButterworthAt22kHz)
{
    const float sr = GetParam();
    const auto k = Lp22Coeffs::forRate(sr);
    Lp22 lp;
    const auto h = impulseResponse([&](float x) { return lp.process(x, k); }, 16384);
    // All of these lie below 24 kHz, half of the lowest rate tested.
    for (const double f : {100.0, 1000.0, 10000.0, 20000.0, 22000.0, 23000.0})
        EXPECT_NEAR(gainDb(h, f, sr), butterworthDb(f, 22000.0, sr, 9, false), 0.02) << f << " Hz";
}

// Once settled, a constant input comes out unchanged.
TEST_P(Lp22AtRate, SettledDcGainIsOne)
{
    const float sr = GetParam();
    const auto k = Lp22Coeffs::forRate(sr);
    Lp22 lp;
    // The state is not cleared between the two levels, so the second run also has to leave the
    // first one behind.
    for (const float dc : {0.5f, -0.25f})
    {
        float y = 0.0f;
        for (int n = 0; n < 4096; ++n)
            y = lp.process(dc, k);
        EXPECT_NEAR(y, dc, 2e-5f * std::fabs(dc));
    }
    lp.clear();
    // Exact equality: any state left by clear would show as a non-zero output.
    EXPECT_EQ(lp.process(0.0f, k), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, Lp22AtRate, ::testing::Values(48000.0f, 96000.0f, 192000.0f),
                         [](const auto& rateCase)
                         { return "Rate" + std::to_string(static_cast<int>(rateCase.param)); });

// Where 22 kHz is at or above half the rate the corner cannot be met: both forms of the filter
// pass their input unchanged there (and stay at rest), and filter again from 44.1 kHz.
TEST(Lp22, PassesTheSignalUnchangedWhereTheCornerIsNotBelowHalfTheRate)
{
    for (const float sr : {8000.0f, 22050.0f, 32000.0f, 44000.0f, 44100.0f})
    {
        const auto k = Lp22Coeffs::forRate(sr);
        // At 44000 the corner equals half the rate and the filter passes; at 44100 half the rate
        // is 22050, just above the corner, and it filters.
        const bool passes = sr <= 44000.0f;
        EXPECT_EQ(k.passThrough, passes) << sr;
        Lp22 single;
        Lp22Pair pair;
        bool unchanged = true;
        bool bounded = true;
        for (int n = 0; n < 20000; ++n)
        {
            const float x = 0.5f * std::sin(0.37f * static_cast<float>(n)) + (n % 7 == 0 ? 0.25f : 0.0f);
            // The channels carry opposite signs, so swapping or mixing them inside the pair would
            // show.
            float left = x, right = -x;
            pair.process(left, right, k);
            const float y = single.process(x, k);
            // Collected over the run, giving one result per rate. At 44100 the comparison with
            // `passes` demands that at least one sample differs.
            unchanged = unchanged && y == x && left == x && right == -x;
            // The input stays within 0.75, so 4 leaves room for overshoot but catches growth, and
            // NaN fails the comparison too.
            bounded = bounded && std::fabs(y) < 4.0f && std::fabs(left) < 4.0f;
        }
        EXPECT_EQ(unchanged, passes) << sr;
        EXPECT_TRUE(bounded) << sr;
    }
}

TEST(Conversions, DecibelsSemitonesAndCents)
{
    EXPECT_FLOAT_EQ(dbToGain(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(dbToGain(20.0f), 10.0f);
    // -6.0206 dB is a factor of one half in amplitude, as 20 dB is a factor of 10.
    EXPECT_NEAR(dbToGain(-6.0206f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(semitonesToRatio(12.0f), 2.0f);
    EXPECT_FLOAT_EQ(semitonesToRatio(-24.0f), 0.25f);
    EXPECT_FLOAT_EQ(semitonesToRatio(7.0f), 1.4983071f);
    EXPECT_FLOAT_EQ(centsToSemitones(700.0f), 7.0f);
}
