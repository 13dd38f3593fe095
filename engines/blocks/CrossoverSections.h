#pragma once

#include "blocks/Butterworth.h"

#include <cmath>

// The sections of the crossover filterbanks, all bilinear and prewarped at one corner f,
// K = 1 / tan(pi f c):
//   LP3, HP3: third-order Butterworth, a first-order section followed by BW2 with q = 1.
//   A: their sum, the allpass (s^2 - s + 1) / (s^2 + s + 1), used to delay-equalise the bands above
//      a split so that the bands of a filterbank add up to an allpass.
// One coefficient set serves all three at a corner; it is cheap enough to rebuild every sample
// where the corner moves.

namespace orvani::blocks
{
struct CrossoverCoeffs
{
    float K = 1.0f;
    float firstB = 0.0f;   // 1 - K
    float firstInv = 0.5f; // 1 / (1 + K)
    Bw2Coeffs bw;          // q = 1: a1, a2 and 1 / a0 are also the allpass denominator
    float apB0 = 0.0f;     // a2 / a0, the allpass's first numerator coefficient
    float apB1 = 0.0f;     // a1 / a0

    static CrossoverCoeffs fromK(float K) noexcept
    {
        CrossoverCoeffs k;
        k.K = K;
        k.firstB = 1.0f - K;
        k.firstInv = 1.0f / (1.0f + K);
        k.bw = Bw2Coeffs::fromK(K, 1.0f);
        k.apB0 = k.bw.a2 * k.bw.invA0;
        k.apB1 = k.bw.a1 * k.bw.invA0;
        return k;
    }
    static CrossoverCoeffs make(float fc, float c) noexcept { return fromK(1.0f / std::tan(kPi * fc * c)); }
};

// First-order low-pass / high-pass: previous input and previous output.
struct FirstOrder
{
    float xPrev = 0.0f, yPrev = 0.0f;

    void clear() noexcept { xPrev = yPrev = 0.0f; }
    float lowpass(float x, const CrossoverCoeffs& k) noexcept
    {
        const float y = (x + xPrev - k.firstB * yPrev) * k.firstInv;
        xPrev = x;
        yPrev = y;
        return y;
    }
    float highpass(float x, const CrossoverCoeffs& k) noexcept
    {
        const float y = (k.K * x - k.K * xPrev - k.firstB * yPrev) * k.firstInv;
        xPrev = x;
        yPrev = y;
        return y;
    }
};

struct Lp3
{
    FirstOrder first;
    Bw2 second;

    void clear() noexcept
    {
        first.clear();
        second.clear();
    }
    float process(float x, const CrossoverCoeffs& k) noexcept
    {
        return second.lowpass(first.lowpass(x, k), k.bw);
    }
};

struct Hp3
{
    FirstOrder first;
    Bw2 second;

    void clear() noexcept
    {
        first.clear();
        second.clear();
    }
    float process(float x, const CrossoverCoeffs& k) noexcept
    {
        return second.highpass(first.highpass(x, k), k.bw);
    }
};

// HP3 for a low corner: its second-order section keeps its states in double precision (Bw2Precise).
struct Hp3Precise
{
    FirstOrder first;
    Bw2Precise second;

    void clear() noexcept
    {
        first.clear();
        second.clear();
    }
    float process(float x, const CrossoverCoeffs& k) noexcept
    {
        return second.highpass(first.highpass(x, k), k.bw);
    }
};

// A, in direct form I: y = b0 (x - y2) + b1 (x1 - y1) + x2 with b0 = a2/a0, b1 = a1/a0. Its states
// stay at the signal's own size, which keeps the low corners accurate in single precision.
struct Allpass2
{
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    void clear() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    float process(float x, const CrossoverCoeffs& k) noexcept
    {
        const float y = k.apB0 * (x - y2) + k.apB1 * (x1 - y1) + x2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
} // namespace orvani::blocks
