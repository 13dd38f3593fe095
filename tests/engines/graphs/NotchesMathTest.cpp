#include "graphs/notchesMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvani::notches;

namespace
{
// Distance in units in the last place between two finite floats of the same sign.
long ulpDistance(float a, float b)
{
    std::int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return std::labs(static_cast<long>(ia) - static_cast<long>(ib));
}
} // namespace

// Rounded once from double precision, exp and cos are never more than one unit in the last place
// from the exact value, and over the range the graph uses (centre angles up to 2.4 rad at
// 44.1 kHz) they are the correctly rounded values but for rare halfway cases.
TEST(NotchesMath, ExpAndCosAreCorrectlyRoundedWithinOneUlp)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> expArgs(-110.0f, 0.0f), cosArgs(0.0f, 3.2f);
    int expExact = 0, cosExact = 0;
    constexpr int kCount = 200000;
    for (int i = 0; i < kCount; ++i)
    {
        const float x = expArgs(rng);
        const float exact = static_cast<float>(std::exp(static_cast<double>(x)));
        ASSERT_LE(ulpDistance(orvani::notches::expf(x), exact), 1) << x;
        expExact += orvani::notches::expf(x) == exact;
        const float t = cosArgs(rng);
        const float exactCos = static_cast<float>(std::cos(static_cast<double>(t)));
        if (std::fabs(exactCos) > 1e-6f)
        {
            ASSERT_LE(ulpDistance(orvani::notches::cosf(t), exactCos), 1) << t;
        }
        const float inRange = t * 0.75f; // up to 2.4 rad
        cosExact +=
            orvani::notches::cosf(inRange) == static_cast<float>(std::cos(static_cast<double>(inRange)));
    }
    EXPECT_GT(expExact, kCount - kCount / 1000);
    EXPECT_GT(cosExact, kCount - kCount / 1000);

    // The ends: underflow to subnormal numbers and to 0, overflow to infinity, exact points.
    EXPECT_EQ(orvani::notches::expf(0.0f), 1.0f);
    EXPECT_EQ(orvani::notches::expf(-1.0e30f), 0.0f);
    EXPECT_EQ(orvani::notches::expf(-INFINITY), 0.0f);
    EXPECT_EQ(orvani::notches::expf(-100.0f), static_cast<float>(std::exp(-100.0)));
    EXPECT_EQ(orvani::notches::expf(100.0f), INFINITY);
    EXPECT_EQ(orvani::notches::cosf(0.0f), 1.0f);
    EXPECT_NEAR(orvani::notches::cosf(89849.555f), std::cos(static_cast<double>(89849.555f)), 1e-6);
}

// The graph computes its coefficients with vectors of two, four or eight lanes (the last where the
// processor has AVX-512); each lane gives exactly
// the scalar exp and cos rounding, for runs of any length and with unused lanes left at 0.
TEST(NotchesMath, VectorBuildsMatchTheScalarFunctions)
{
    SectionTable table{};
    for (int s = 0; s < kSectionLanes; ++s)
    {
        table.f0Base[s] = 30.0f + 40.0f * s;
        table.f0Slope[s] = 1000.0f + 1300.0f * s;
        table.bBase[s] = 7.5f + 10.0f * s;
        table.bSlope[s] = 900.0f + 1250.0f * s;
    }
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> sweep(0.0f, 1.0f), qs(0.0005f, 40.0f);
    std::vector<float> D(kMaxRun), q(kMaxRun);
    int run = 0;
#if defined(__x86_64__) || defined(__i386__)
    const bool eightLanes =
        kAvx512RunBuilt && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
    const bool eightLanes = false;
#endif
    for (const float c : {1.0f / 44100.0f, 1.0f / 48000.0f, 1.0f / 192000.0f, 1.0f})
        for (const int n : {kMaxRun, 1, 2, 3, 5, 13, kMaxRun - 1})
            for (int repeat = 0; repeat < 8; ++repeat, ++run)
            {
                SCOPED_TRACE(testing::Message() << "c " << c << " run of " << n);
                for (int s = 0; s < kSectionLanes; ++s)
                    table.unused[s] = run % 3 == 0 && (s == 4 || s == 11);
                for (int i = 0; i < kMaxRun; ++i)
                {
                    D[static_cast<std::size_t>(i)] = sweep(rng);
                    q[static_cast<std::size_t>(i)] = qs(rng);
                }
                RunCoefficients two, four, eight;
                float thetaTwo[kSectionLanes], thetaFour[kSectionLanes], thetaEight[kSectionLanes];
                coefficientRun<Double2, 2>(table, n, D.data(), q.data(), c, thetaTwo, two);
                coefficientRunAvx2(table, n, D.data(), q.data(), c, thetaFour, four);
                if (eightLanes)
                    coefficientRunAvx512(table, n, D.data(), q.data(), c, thetaEight, eight);
                else
                    coefficientRun<Double2, 2>(table, n, D.data(), q.data(), c, thetaEight, eight);
                const struct
                {
                    const RunCoefficients* co;
                    const float* theta;
                } builds[] = {{&two, thetaTwo}, {&four, thetaFour}, {&eight, thetaEight}};
                for (int i = 0; i < n; ++i)
                    for (int s = 0; s < kSectionLanes; ++s)
                    {
                        const float f0 = table.f0Base[s] + table.f0Slope[s] * D[static_cast<std::size_t>(i)];
                        const float b = table.bBase[s] + table.bSlope[s] * D[static_cast<std::size_t>(i)];
                        const float theta = table.unused[s] ? 0.0f : 6.2831855f * f0 * c;
                        const float r = table.unused[s]
                                            ? 0.0f
                                            : orvani::notches::expf(
                                                  -(3.1415927f * b * c / q[static_cast<std::size_t>(i)]));
                        const float a = 2.0f * r * orvani::notches::cosf(theta);
                        for (const auto& build : builds)
                        {
                            ASSERT_EQ(build.co->r2At(i, s), r * r) << i << " " << s;
                            ASSERT_EQ(build.co->aAt(i, s), a) << i << " " << s;
                            if (i == n - 1)
                            {
                                ASSERT_EQ(build.theta[s], theta) << s;
                            }
                        }
                    }
            }
}
