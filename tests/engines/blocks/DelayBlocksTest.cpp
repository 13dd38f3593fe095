#include "blocks/Lagrange5.h"
#include "blocks/Ring.h"
#include "blocks/Transposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace orvani::blocks;

namespace
{
constexpr double kPi = 3.14159265358979323846;

TEST(Ring, DelayZeroIsTheCurrentInputAndReadsWrapAtTheSize)
{
    Ring<8> ring;
    for (int w = 0; w < 20; ++w)
    {
        ring.write(w, static_cast<float>(w + 1));
        EXPECT_EQ(ring.read(w, 0), static_cast<float>(w + 1));
        for (int d = 1; d < 8; ++d)
            EXPECT_EQ(ring.read(w, d), w - d >= 0 ? static_cast<float>(w - d + 1) : 0.0f) << w << " " << d;
    }
    ring.clear();
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(ring.read(19, d), 0.0f);
}

// Fills a ring with x[n] = base + slope n for n = 0..w and returns the counter w.
template <int Size> int fillLine(Ring<Size>& ring, int samples, float base, float slope)
{
    for (int n = 0; n < samples; ++n)
        ring.write(n, base + slope * static_cast<float>(n));
    return samples - 1;
}

TEST(Lagrange5, WholeDelaysReadTheExactSample)
{
    Ring<64> ring;
    for (int n = 0; n < 40; ++n)
        ring.write(n, std::sin(0.37f * static_cast<float>(n)) + 0.01f * static_cast<float>(n));
    const int w = 39;
    Lagrange5 l5;
    for (const int d : {0, 1, 2, 3, 5, 10, 17})
    {
        l5.prepare(static_cast<float>(d), 32.0f);
        EXPECT_EQ(l5.read(ring, w), ring.read(w, d)) << "delay " << d;
    }
}

TEST(Lagrange5, DelayZeroSelectsTheThirdTapAtDeltaTwo)
{
    Lagrange5 l5;
    l5.prepare(0.0f, 100.0f);
    const int expectedTaps[6] = {0, 0, 0, 1, 2, 3};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(l5.taps[k], expectedTaps[k]) << "tap " << k;
        EXPECT_EQ(l5.h[k], k == 2 ? 1.0f : 0.0f) << "weight " << k;
    }
}

// Fifth-order interpolation is exact for a straight line (any polynomial up to degree five),
// so a fractional delay of a ramp reads the ramp's value at that delay.
TEST(Lagrange5, FractionalDelayOfALineIsExactWithinRounding)
{
    Ring<256> ring;
    const int w = fillLine(ring, 200, 1.0f, 0.25f);
    Lagrange5 l5;
    for (const float d : {2.5f, 3.25f, 10.3f, 57.77f, 100.999f})
    {
        const float expected = 1.0f + 0.25f * (static_cast<float>(w) - d);
        EXPECT_NEAR(l5.readAt(ring, w, d, 150.0f), expected, 2e-4f) << "delay " << d;
    }
}

TEST(Lagrange5, WeightsSumToOneAndTapsClampToTheMaximum)
{
    Lagrange5 l5;
    for (const float d : {0.1f, 1.7f, 4.5f, 123.456f})
    {
        l5.prepare(d, 1000.0f);
        float sum = 0.0f;
        for (const float h : l5.h)
            sum += h;
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << "delay " << d;
        const int i0 = static_cast<int>(std::floor(d - 1.99999499f));
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(l5.taps[k], std::max(i0 + k, 0)) << "delay " << d;
    }
    l5.prepare(50.0f, 20.0f);
    for (const int t : l5.taps)
        EXPECT_EQ(t, 20);
    l5.prepare(50.0f, 49); // taps 48 to 53 before the clamp
    const int clamped[6] = {48, 49, 49, 49, 49, 49};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(l5.taps[k], clamped[k]) << "tap " << k;
}

using TransposerRing = Ring<131072>;

TEST(Transposer, RatioOneAfterClearDelaysByExactly1024)
{
    auto ring = std::make_unique<TransposerRing>();
    Transposer tr;
    std::vector<float> out;
    for (int w = 0; w < 3000; ++w)
    {
        ring->write(w, w == 100 ? 1.0f : (w == 700 ? -0.5f : 0.0f));
        out.push_back(tr.step(*ring, w, 1.0f));
        ASSERT_EQ(tr.J, 0.0f);
    }
    for (int n = 0; n < 3000; ++n)
        EXPECT_EQ(out[static_cast<std::size_t>(n)], n == 1124 ? 1.0f : (n == 1724 ? -0.5f : 0.0f)) << n;
}

// With a ratio slightly above 1 the window position falls and wraps from just above 0 to just
// below 1024; the cross-fade makes the output continuous across each wrap.
TEST(Transposer, WrapIsContinuousForRatioSlightlyAboveOne)
{
    auto ring = std::make_unique<TransposerRing>();
    Transposer tr;
    const float ratio = 1.01f;
    const double f = 200.0, sr = 48000.0;
    const double maxInputStep = 2.0 * kPi * f / sr; // slope bound of a unit sine per sample

    float previousOut = 0.0f, previousJ = 0.0f;
    double maxStep = 0.0;
    int wraps = 0;
    for (int w = 0; w < 230000; ++w)
    {
        ring->write(w, static_cast<float>(std::sin(2.0 * kPi * f * w / sr)));
        const float y = tr.step(*ring, w, ratio);
        if (tr.J > previousJ + 512.0f)
            ++wraps;
        ASSERT_GE(tr.J, 0.0f);
        ASSERT_LT(tr.J, 1024.0f);
        if (w > 2100) // once the window has the signal in both of its reads
            maxStep = std::max(maxStep, static_cast<double>(std::fabs(y - previousOut)));
        previousOut = y;
        previousJ = tr.J;
    }
    EXPECT_GE(wraps, 2);
    EXPECT_LT(maxStep, 1.2 * ratio * maxInputStep);
}

// Away from the cross-fade the output is the ring read at the sliding delay J: a sine comes out
// at ratio times its frequency.
TEST(Transposer, ShiftsFrequencyByTheRatio)
{
    auto ring = std::make_unique<TransposerRing>();
    Transposer tr;
    const float ratio = std::exp2(2.0f / 12.0f);
    const double f = 1000.0, sr = 48000.0;
    std::vector<float> y, J;
    for (int w = 0; w < 8000; ++w)
    {
        ring->write(w, static_cast<float>(std::sin(2.0 * kPi * f * w / sr)));
        y.push_back(tr.step(*ring, w, ratio));
        J.push_back(tr.J);
    }
    // Zero crossings over a stretch where J falls steadily and stays clear of the cross-fade.
    int crossings = 0;
    double firstT = 0.0, lastT = 0.0;
    for (std::size_t n = 3000; n + 1 < y.size(); ++n)
    {
        ASSERT_GT(J[n], 20.0f);
        ASSERT_LT(J[n + 1], J[n]);
        if ((y[n] < 0.0f) != (y[n + 1] < 0.0f))
        {
            const double t = static_cast<double>(n) + y[n] / (y[n] - y[n + 1]);
            if (crossings == 0)
                firstT = t;
            lastT = t;
            ++crossings;
        }
    }
    ASSERT_GT(crossings, 100);
    const double measured = (crossings - 1) / (2.0 * (lastT - firstT)) * sr;
    EXPECT_NEAR(measured / f, ratio, 0.001);
}
} // namespace
