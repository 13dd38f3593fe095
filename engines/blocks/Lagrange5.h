#pragma once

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

    // d >= 0 in samples; taps are clamped to [0, maxTap] before masking.
    void prepare(float d, float maxTap) noexcept
    {
        const float i0f = std::floor(d - 1.99999499f);
        const int i0 = static_cast<int>(i0f);
        const float delta = d - i0f;
        for (int k = 0; k < 6; ++k)
            taps[k] = static_cast<int>(std::min(std::max(static_cast<float>(i0 + k), 0.0f), maxTap));
        const float d0 = delta, d1 = delta - 1.0f, d2 = delta - 2.0f, d3 = delta - 3.0f, d4 = delta - 4.0f,
                    d5 = delta - 5.0f;
        h[0] = -(d1 * d2 * d3 * d4 * d5) / 120.0f;
        h[1] = (d0 * d2 * d3 * d4 * d5) / 24.0f;
        h[2] = -(d0 * d1 * d3 * d4 * d5) / 12.0f;
        h[3] = (d0 * d1 * d2 * d4 * d5) / 12.0f;
        h[4] = -(d0 * d1 * d2 * d3 * d5) / 24.0f;
        h[5] = (d0 * d1 * d2 * d3 * d4) / 120.0f;
    }
    void prepare(float d, int maxTap) noexcept { prepare(d, static_cast<float>(maxTap)); }

    template <typename RingT>
    float read(const RingT& ring, int w) const noexcept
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
