/*
 * Checks that floorExact agrees with std::floor, and that Lagrange5::prepare turns even absurd
 * delays into taps from 0 to the given maximum. Both tests aim at values that a plain conversion
 * to a 32-bit int can't hold, such as 3e9, infinity and NaN.
 */
#include "blocks/Lagrange5.h"
#include "blocks/Phasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace orvani::blocks;

TEST(FloorExact, EqualsTheLibraryFloorForEveryKindOfValue)
{
    // 8388607.5 is the last float with a fraction; from 8388608 (2^23) up every float is whole.
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign of a zero result is not checked.
    const float special[] = {0.0f,       -0.0f,       0.5f,        -0.5f,      1.0f,
                             -1.0f,      2.999995f,   -2.999995f,  8388607.5f, -8388607.5f,
                             8388608.0f, -8388608.0f, 16777217.0f, 3e9f,       -3e9f,
                             1e30f,      -1e30f,      1.0e-40f,    -1.0e-40f};
    for (float x : special)
        EXPECT_EQ(floorExact(x), std::floor(x)) << x;
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> dist(-20000.0f, 20000.0f);
    for (int i = 0; i < 100000; ++i)
    {
        const float x = dist(gen);
        ASSERT_EQ(floorExact(x), std::floor(x)) << x;
    }
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(floorExact(inf), inf);
    EXPECT_EQ(floorExact(-inf), -inf);
    // NaN never equals itself, so this case needs isnan.
    EXPECT_TRUE(std::isnan(floorExact(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Lagrange5Taps, DelaysFarOutsideTheRingOrNaNStillGiveTapsInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float d : {1e12f, -1e12f, 3e9f, -3e9f, nan, std::numeric_limits<float>::infinity()})
    {
        Lagrange5 l5;
        l5.prepare(d, 8192.0f);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_GE(l5.taps[k], 0) << d;
            EXPECT_LE(l5.taps[k], 8192) << d;
        }
    }
    // Large but whole delays beyond the cap read at the cap with the weights of a whole delay.
    Lagrange5 l5;
    l5.prepare(14641.0f, 8192.0f);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(l5.taps[k], 8192);
        // Tap 2 carries the whole weight, as for any whole delay.
        EXPECT_EQ(l5.h[k], k == 2 ? 1.0f : 0.0f);
    }
}
