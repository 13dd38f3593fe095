#pragma once

#include <cmath>

// phasor(f, phi0): phase in [0, 1). On the first sample after a clear the phase is phi0,
// recognised through the graph's first-sample flag (its history reads 0 only then).

namespace orvani::blocks
{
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
