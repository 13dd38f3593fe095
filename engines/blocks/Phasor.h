#pragma once

#include <cmath>

// phasor(f, phi0): phase in [0, 1). On the first sample after a clear the phase is phi0,
// recognised through the graph's first-sample flag (its history reads 0 only then).

namespace orvani::blocks
{
// floor for every float without a library call, so loops over several lines vectorise. Values of
// 2^23 and beyond are whole already (NaN and infinities pass through); the clamp keeps the integer
// conversion in range.
inline float floorExact(float x) noexcept
{
    // Written as selects of values already computed, so that the compiler may if-convert it.
    const float limit = 8388608.0f; // 2^23
    float clamped = x > -limit ? x : -limit;
    clamped = clamped < limit ? clamped : limit;
    const float t = static_cast<float>(static_cast<int>(clamped));
    const float f = t - (t > clamped ? 1.0f : 0.0f);
    return std::fabs(x) < limit ? f : x;
}

inline float frac(float u) noexcept
{
    return u - std::floor(u);
}

struct Phasor
{
    float phase = 0.0f;

    void clear() noexcept { phase = 0.0f; }
    // firstSample: the graph's flag history is 0; incrementPerSample is f[n] c.
    float step(float incrementPerSample, bool firstSample, float phi0 = 0.0f) noexcept
    {
        const float u = firstSample ? phi0 : phase + incrementPerSample;
        phase = frac(u);
        return phase;
    }
};

// One-sample history of the constant 1: reads 0 on the first sample after a clear.
struct FirstSampleFlag
{
    float history = 0.0f;

    void clear() noexcept { history = 0.0f; }
    // True on the first sample after clear(); advances the history.
    bool step() noexcept
    {
        const bool first = history == 0.0f;
        history = 1.0f;
        return first;
    }
};
} // namespace orvani::blocks
