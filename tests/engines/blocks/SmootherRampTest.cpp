#include "blocks/Phasor.h"
#include "blocks/Ramp.h"
#include "blocks/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace orvani::blocks;

namespace
{
class SmootherAtRate : public ::testing::TestWithParam<float>
{
};
} // namespace

// The time constant is about 1/44.1 s at every rate: 63 % of a step after 0.0227 SR samples,
// approached from below without ever passing the target.
TEST_P(SmootherAtRate, ReachesSixtyThreePercentAfterOneTimeConstantWithoutOvershoot)
{
    const float sr = GetParam();
    const auto k = SmootherCoeffs::forRate(sr);
    Smoother s;
    const float target = 0.8f;
    const float factor = k.blockInput(target);
    const int tau = static_cast<int>(std::lround(0.0227 * sr));

    float previous = 0.0f;
    for (int n = 1; n <= 20 * tau; ++n)
    {
        const float y = s.step(factor, k.pole);
        ASSERT_LE(y, target) << "sample " << n;
        ASSERT_GE(y, previous) << "sample " << n;
        previous = y;
        if (n == tau)
        {
            EXPECT_NEAR(y / target, 1.0 - std::exp(-1.0), 0.005);
        }
    }
    // Single-precision rounding leaves it a little short of the target: the rounding of each
    // step (a few units in the last place of y) is divided by the gain 44.1 c.
    EXPECT_NEAR(previous, target, target * std::ldexp(1.0f, -22) / k.gain);
}

INSTANTIATE_TEST_SUITE_P(Rates, SmootherAtRate, ::testing::Values(44100.0f, 48000.0f, 96000.0f, 192000.0f),
                         [](const auto& rateCase)
                         { return "Rate" + std::to_string(static_cast<int>(rateCase.param)); });

TEST(Smoother, ClearRestartsFromZeroAndFactorsFoldTheUnits)
{
    const auto k = SmootherCoeffs::forRate(48000.0f);
    EXPECT_FLOAT_EQ(k.gain * 48000.0f, 44.1f);
    EXPECT_EQ(k.pole, 1.0f - k.gain);
    EXPECT_FLOAT_EQ(k.blockInputPercent(50.0f), k.blockInput(0.5f));
    EXPECT_FLOAT_EQ(k.blockInputMs(300.0f), k.blockInput(0.3f));

    Smoother s;
    for (int n = 0; n < 100; ++n)
        s.step(k.blockInput(1.0f), k.pole);
    s.clear();
    EXPECT_EQ(s.step(k.blockInput(1.0f), k.pole), k.gain);
}

// A level smoother comes to rest on its target exactly, at every rate and for levels across the
// range the graphs use, so a settled output is the same bit for bit as with the level itself.
TEST(SettlingSmoother, SettlesExactlyOnItsTarget)
{
    for (const float sr : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
        for (const float target : {0.000316f, 0.0316f, 0.7079458f, 1.0f, 3.981072f, 10.0f})
        {
            const auto k = SmootherCoeffs::forRate(sr);
            SettlingSmoother sm;
            const float input = k.blockInput(target);
            float y = 0.0f;
            const int settle = static_cast<int>(sr); // a second: far past 1e-3 of the change
            for (int n = 0; n < settle; ++n)
                y = sm.step(input, k.pole, target);
            for (int n = 0; n < 1000; ++n)
                ASSERT_EQ(sm.step(input, k.pole, target), target) << sr << " " << target;
            EXPECT_EQ(y, target);

            // On its way it follows the plain smoother within the allowance.
            SettlingSmoother moving;
            Smoother plain;
            for (int n = 0; n < 2000; ++n)
                ASSERT_NEAR(moving.step(input, k.pole, target), plain.step(input, k.pole), 1e-3f * target);
        }
}

TEST(Ramp, FullChangeOf1024StepsEndsExactlyOnTarget)
{
    Ramp up;
    for (int n = 1; n < 1024; ++n)
        ASSERT_LT(up.step(1.0f, kRampStep1024), 1.0f) << "sample " << n;
    EXPECT_EQ(up.step(1.0f, kRampStep1024), 1.0f);
    EXPECT_EQ(up.step(1.0f, kRampStep1024), 1.0f);

    for (int n = 1; n < 1024; ++n)
        ASSERT_GT(up.step(0.0f, kRampStep1024), 0.0f) << "sample " << n;
    EXPECT_EQ(up.step(0.0f, kRampStep1024), 0.0f);
}

TEST(Ramp, TargetWithinOneStepIsTakenAtOnce)
{
    struct Case
    {
        float from, target;
    };
    for (const auto& c : {Case{0.4998f, 0.5f}, Case{0.5002f, 0.5f}, Case{0.3f, 0.3f}, Case{0.0f, 0.0005f}})
    {
        Ramp r;
        r.r = c.from;
        EXPECT_EQ(r.step(c.target, kRampStep1024), c.target) << c.from << " -> " << c.target;
    }
    // Outside one step it moves by exactly one step, either way.
    Ramp r;
    r.r = 0.5f;
    EXPECT_EQ(r.step(1.0f, 0.25f), 0.75f);
    EXPECT_EQ(r.step(0.0f, 0.25f), 0.5f);
}

// A slewed delay glides at its own speed each way and takes a wanted delay within reach exactly,
// so a delay that a smoother moves slowly, or that rests, comes out as the smoother gives it.
TEST(SlewedDelay, GlidesAtItsSpeedEachWayAndFollowsSlowMovesExactly)
{
    SlewedDelay d;
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(d.step(100.0f, 0.5f, 0.25f), 0.5f * static_cast<float>(n)) << "growing, sample " << n;
    EXPECT_EQ(d.step(1.9f, 0.5f, 0.25f), 1.9f) << "within reach";
    EXPECT_EQ(d.step(0.0f, 0.5f, 0.25f), 1.65f) << "shrinking";

    // A smoothed delay that moves less than a step per sample is followed bit for bit.
    Smoother sm;
    d.clear();
    for (int n = 0; n < 4800; ++n)
    {
        const float wanted = sm.step(44.1f / 48000.0f * 480.0f, 1.0f - 44.1f / 48000.0f);
        ASSERT_EQ(d.step(wanted, 0.5f, 0.05f), wanted) << "sample " << n;
    }
    d.clear();
    EXPECT_EQ(d.d, 0.0f);
}

TEST(RampedSwitch, FullySwitchedOutGivesTheInputExactlyAndSilencesTheStage)
{
    RampedSwitch sw;
    for (int n = 0; n < 1024; ++n)
        sw.step(1.0f, kRampStep1024);
    ASSERT_EQ(sw.ramp.r, 1.0f);
    for (const float x : {0.123456f, -0.987f, 1e-30f, 3.0f})
    {
        EXPECT_EQ(sw.stageInput(x), 0.0f);
        EXPECT_EQ(sw.output(12.5f * x + 0.3f, x), x);
    }

    // Switched in (r = 0) the stage sees the input and the output is the stage's.
    sw.clear();
    EXPECT_EQ(sw.step(0.0f, kRampStep1024), 0.0f);
    EXPECT_EQ(sw.stageInput(0.7f), 0.7f);
    EXPECT_EQ(sw.output(-0.2f, 0.7f), -0.2f);
}

TEST(HardBypass, ZoneIsTruncatedTowardZero)
{
    EXPECT_FALSE(hardBypassOn(0.0f));
    EXPECT_FALSE(hardBypassOn(0.999f));
    EXPECT_FALSE(hardBypassOn(-0.5f));
    EXPECT_TRUE(hardBypassOn(1.0f));
    EXPECT_TRUE(hardBypassOn(-1.0f));
    EXPECT_TRUE(hardBypassOn(2.5f));
}

TEST(Phasor, FirstSampleAfterClearIsTheStartPhaseThenAdvancesAndWraps)
{
    FirstSampleFlag flag;
    Phasor p;
    EXPECT_EQ(p.step(0.25f, flag.step()), 0.0f);
    EXPECT_EQ(p.step(0.25f, flag.step()), 0.25f);
    EXPECT_EQ(p.step(0.25f, flag.step()), 0.5f);
    EXPECT_EQ(p.step(0.25f, flag.step()), 0.75f);
    EXPECT_EQ(p.step(0.25f, flag.step()), 0.0f);
    EXPECT_EQ(p.step(0.375f, flag.step()), 0.375f);

    // The start phase is taken whatever the increment, on the first sample only.
    flag.clear();
    p.clear();
    EXPECT_EQ(p.step(0.5f, flag.step(), 0.3f), 0.3f);
    EXPECT_EQ(p.step(0.5f, flag.step(), 0.3f), 0.8f);
    EXPECT_FLOAT_EQ(p.step(0.5f, flag.step(), 0.3f), 0.3f);

    // A negative increment wraps into [0, 1) as well.
    flag.clear();
    p.clear();
    p.step(-0.25f, flag.step());
    EXPECT_EQ(p.step(-0.25f, flag.step()), 0.75f);
}

TEST(Phasor, FracStaysInUnitInterval)
{
    EXPECT_EQ(frac(2.25f), 0.25f);
    EXPECT_EQ(frac(-0.25f), 0.75f);
    EXPECT_EQ(frac(1.0f), 0.0f);
}
