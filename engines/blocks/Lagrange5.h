#pragma once

#include "blocks/Phasor.h"

#include <algorithm>
#include <cmath>

// L5: fifth-order Lagrange fractional delay over six taps of a ring. For a block-rate delay the
// taps and weights are computed once per block (prepare) and applied per sample (read).

namespace orvani::blocks
{
struct Lagrange5
{
    int taps[6] = {0, 0, 0, 0, 0, 0};
    float h[6] = {0, 0, 0, 0, 0, 1};

    // The delay of the first tap, i0 = floor(d - 1.999995); the point delta = d - i0 lies in
    // [1.999995, 2.999995), between the third and the fourth tap.
    static float firstTap(float d) noexcept { return floorExact(d - 1.99999499f); }

    // Tap k's delay, i0 + k clamped to [0, maxTap] (NaN-safe, so the conversion stays in range).
    static int tap(float i0, int k, float maxTap) noexcept
    {
        float t = i0 + static_cast<float>(k);
        t = t > 0.0f ? t : 0.0f;
        t = t < maxTap ? t : maxTap;
        return static_cast<int>(t);
    }

    // Lagrange weight k on the nodes 0 to 5 at delta.
    static void weights(float delta, float (&w)[6]) noexcept
    {
        const float d0 = delta, d1 = delta - 1.0f, d2 = delta - 2.0f, d3 = delta - 3.0f, d4 = delta - 4.0f,
                    d5 = delta - 5.0f;
        w[0] = -(d1 * d2 * d3 * d4 * d5) / 120.0f;
        w[1] = (d0 * d2 * d3 * d4 * d5) / 24.0f;
        w[2] = -(d0 * d1 * d3 * d4 * d5) / 12.0f;
        w[3] = (d0 * d1 * d2 * d4 * d5) / 12.0f;
        w[4] = -(d0 * d1 * d2 * d3 * d5) / 24.0f;
        w[5] = (d0 * d1 * d2 * d3 * d4) / 120.0f;
    }

    // d >= 0 in samples; taps are clamped to [0, maxTap] before masking.
    void prepare(float d, float maxTap) noexcept
    {
        const float i0 = firstTap(d);
        for (int k = 0; k < 6; ++k)
            taps[k] = tap(i0, k, maxTap);
        weights(d - i0, h);
    }
    void prepare(float d, int maxTap) noexcept { prepare(d, static_cast<float>(maxTap)); }

    template <typename RingT> float read(const RingT& ring, int w) const noexcept
    {
        float y = 0.0f;
        for (int k = 0; k < 6; ++k)
            y += h[k] * ring.read(w, taps[k]);
        return y;
    }

    // A per-sample delay: prepare and read in one go.
    template <typename RingT, typename MaxT>
    float readAt(const RingT& ring, int w, float d, MaxT maxTap) noexcept
    {
        prepare(d, maxTap);
        return read(ring, w);
    }
};
} // namespace orvani::blocks
