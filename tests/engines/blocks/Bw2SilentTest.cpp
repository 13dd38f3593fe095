#include "blocks/Butterworth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orvani::blocks::Bw2;
using orvani::blocks::Bw2Coeffs;

// Skipping ahead over silence lands on the state that stepping every sample reaches, whether the
// recursion still decays in normal numbers, rests at zero, or sits on a subnormal fixed point or
// a subnormal cycle of period 2.
TEST(Bw2Silent, AdvanceEqualsSteppingEverySample)
{
    const float c = 1.0f / 48000.0f;
    const float tiny = std::numeric_limits<float>::denorm_min();
    const struct
    {
        float s1, s2;
    } starts[] = {{0.3f, -0.2f}, {1e-30f, 2e-30f}, {40 * tiny, -3 * tiny}, {tiny, -tiny}, {0.0f, 0.0f}};
    for (const float fc : {100.0f, 499.985f, 4999.85f, 20000.0f})
    {
        const Bw2Coeffs k = Bw2Coeffs::make(fc, orvani::blocks::kSqrt2, c);
        for (const auto& start : starts)
        {
            Bw2 stepped{start.s1, start.s2};
            Bw2 skipped = stepped;
            for (const int count : {1, 2, 3, 512, 4096, 37, 100000})
            {
                for (int i = 0; i < count; ++i)
                    stepped.lowpass(0.0f, k);
                skipped.advanceSilent(count, k);
                ASSERT_EQ(skipped.s1, stepped.s1) << fc << " " << start.s1 << " after " << count;
                ASSERT_EQ(skipped.s2, stepped.s2) << fc << " " << start.s1 << " after " << count;
            }
        }
    }
}
