#pragma once

#include <algorithm>
#include <cmath>

// TR: delay-line pitch shifter with a 1024-sample window and a cross-fade over the first
// 10 samples of window position. With ratio exactly 1 the position stays put (0 after a clear),
// so an unshifted transposer delays by 1024 samples.

namespace orvani::blocks
{
struct Transposer
{
    float J = 0.0f;

    void clear() noexcept { J = 0.0f; }

    template <typename RingT> static float linearRead(const RingT& ring, int w, float D) noexcept
    {
        const float fi = std::floor(D);
        const float f = D - fi;
        const int i = static_cast<int>(fi);
        const int a = std::min(std::max(i, 0), 65537);
        const int b = std::min(std::max(i + 1, 0), 65537);
        return (1.0f - f) * ring.read(w, a) + f * ring.read(w, b);
    }

    // Moves the window position by 1 - ratio. For sums in [0, 2048) the remainder is taken by one
    // exact subtraction, which equals fmod there; anything else goes through fmod itself.
    float advance(float ratio) noexcept
    {
        const float u = (1025.0f - ratio) + J;
        J = (u >= 0.0f && u < 1024.0f)      ? u
            : (u >= 1024.0f && u < 2048.0f) ? u - 1024.0f
                                            : std::fmod(u, 1024.0f);
        return J;
    }

    // The output at the current position; one position may serve several rings.
    template <typename RingT> float read(const RingT& ring, int w) const noexcept
    {
        const float g = std::min(0.1f * J, 1.0f);
        return (1.0f - g) * linearRead(ring, w, J + 1024.0f) + g * linearRead(ring, w, J);
    }

    // ratio > 1 raises the pitch; the ring's input for this sample must already be written.
    template <typename RingT> float step(const RingT& ring, int w, float ratio) noexcept
    {
        advance(ratio);
        return read(ring, w);
    }
};
} // namespace orvani::blocks
