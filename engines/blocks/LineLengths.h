#pragma once

#include <cmath>

// The eight delay-line lengths of the feedback networks. The wanted lengths spread geometrically
// from a minimum to a maximum path (metres, at 343 m/s); each line then takes the power of its own
// prime (2, 3, 5, ... 19) nearest in the logarithm, so no two lines share a factor and the echoes
// never pile up on a common period.

namespace orvani::blocks
{
struct LineLengths
{
    static constexpr int kLines = 8;
    static constexpr float kPrimes[kLines] = {2.0f, 3.0f, 5.0f, 7.0f, 11.0f, 13.0f, 17.0f, 19.0f};
    // 1 / ln p, as single-precision constants.
    static constexpr float kInvLogPrimes[kLines] = {1.442695f,   0.91023922f, 0.62133491f, 0.51389831f,
                                                    0.41703239f, 0.38987124f, 0.35295612f, 0.33962327f};
    // k / 7 for the inner lines; lines 0 and 7 use the end points directly.
    static constexpr float kSpread[kLines] = {0.0f,        1.0f / 7.0f, 2.0f / 7.0f, 3.0f / 7.0f,
                                              4.0f / 7.0f, 5.0f / 7.0f, 6.0f / 7.0f, 1.0f};

    // Samples per metre of path: SR / 343.
    static float pathFactor(float sr) noexcept { return sr * 0.002915452f; }

    // Lengths in samples (whole numbers held as floats) for the path factor P and the paths in metres.
    static void compute(float P, float minPath, float maxPath, float (&len)[kLines]) noexcept
    {
        const float base = P * minPath;
        const float ratio = maxPath / minPath;
        for (int k = 0; k < kLines; ++k)
        {
            float wanted;
            if (k == 0)
                wanted = base;
            else if (k == kLines - 1)
                wanted = P * maxPath;
            else
                wanted = base * std::pow(ratio, kSpread[k]);
            const float e = std::floor(0.5f + std::log(wanted) * kInvLogPrimes[k]);
            len[k] = std::pow(kPrimes[k], e);
        }
    }
};
} // namespace orvani::blocks
