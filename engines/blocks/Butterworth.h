#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// BW2: bilinear second-order section with prewarping (q = sqrt 2 for a plain Butterworth).
// LP22: ninth-order Butterworth low-pass at 22 kHz for the end of a graph.

namespace orvani::blocks
{
constexpr float kPi = 3.14159265358979f;
constexpr float kSqrt2 = 1.4142135f;

struct Bw2Coeffs
{
    float K = 1.0f, K2 = 1.0f, a1 = 0.0f, a2 = 0.0f, invA0 = 1.0f;

    static Bw2Coeffs make(float fc, float q, float c) noexcept
    {
        return fromK(1.0f / std::tan(kPi * fc * c), q);
    }
    static Bw2Coeffs fromK(float K, float q) noexcept
    {
        Bw2Coeffs k;
        k.K = K;
        k.K2 = K * K;
        const float a0 = k.K2 + q * K + 1.0f;
        k.a1 = 2.0f * (1.0f - k.K2);
        k.a2 = k.K2 - q * K + 1.0f;
        k.invA0 = 1.0f / a0;
        return k;
    }
};

struct Bw2
{
    float s1 = 0.0f, s2 = 0.0f;

    void clear() noexcept { s1 = s2 = 0.0f; }
    float lowpass(float x, const Bw2Coeffs& k) noexcept
    {
        const float s = x - (k.a1 * s1 + k.a2 * s2) * k.invA0;
        const float y = (s + 2.0f * s1 + s2) * k.invA0;
        s2 = s1;
        s1 = s;
        return y;
    }
    float highpass(float x, const Bw2Coeffs& k) noexcept
    {
        const float s = x - (k.a1 * s1 + k.a2 * s2) * k.invA0;
        const float y = k.K2 * (s - 2.0f * s1 + s2) * k.invA0;
        s2 = s1;
        s1 = s;
        return y;
    }

    // The state after count samples of zero input, for a section whose output nobody uses. The
    // silent recursion ends at rest or on a short cycle of subnormal values (a fixed point near
    // 1e-43 at 500 Hz and 48 kHz); on a cycle of period p the state moves count mod p steps, which
    // leaves it exactly where stepping every sample would, without the subnormal arithmetic.
    void advanceSilent(int count, const Bw2Coeffs& k) noexcept
    {
        constexpr int kLongestCycle = 16;
        Bw2 probe = *this;
        int steps = count;
        for (int period = 1; period <= kLongestCycle; ++period)
        {
            probe.lowpass(0.0f, k);
            if (probe.s1 == s1 && probe.s2 == s2)
            {
                steps = count % period;
                break;
            }
        }
        for (int i = 0; i < steps; ++i)
            lowpass(0.0f, k);
    }
};

// BW2's high-pass with its states in double precision, the same coefficients and so the same filter
// up to rounding. At a low corner the states run far larger than the signal (about K^2 / 4: 4000 at
// 120 Hz and 48 kHz, 23000 at 50 Hz) and the output is their second difference, which single
// precision turns into broadband noise.
struct Bw2Precise
{
    double s1 = 0.0, s2 = 0.0;

    void clear() noexcept { s1 = s2 = 0.0; }
    float highpass(float x, const Bw2Coeffs& k) noexcept { return highpass(x, s1, s2, k); }
    // The same on states held elsewhere (lane by lane).
    static float highpass(float x, double& s1, double& s2, const Bw2Coeffs& k) noexcept
    {
        const double invA0 = k.invA0;
        const double s = static_cast<double>(x) -
                         (static_cast<double>(k.a1) * s1 + static_cast<double>(k.a2) * s2) * invA0;
        const double y = static_cast<double>(k.K2) * (s - 2.0 * s1 + s2) * invA0;
        s2 = s1;
        s1 = s;
        return static_cast<float>(y);
    }
};

struct Lp22Coeffs
{
    // At rates up to 44 kHz the corner is not below half the rate: the prewarp turns negative and
    // the sections would be unstable, so the filter passes its input unchanged there.
    bool passThrough = false;
    float K = 1.0f;
    float firstB = 0.0f;   // 1 - K
    float firstInv = 1.0f; // 1 / (1 + K)
    Bw2Coeffs sections[4];

    static Lp22Coeffs forRate(float sr) noexcept
    {
        Lp22Coeffs k;
        k.passThrough = !(22000.0f < 0.5f * sr);
        const float c = 1.0f / sr;
        k.K = 1.0f / std::tan(69115.04f * c);
        k.firstB = 1.0f - k.K;
        k.firstInv = 1.0f / (1.0f + k.K);
        const float q[4] = {1.8793852f, 1.5320889f, 1.0f, 0.34729636f};
        for (int i = 0; i < 4; ++i)
            k.sections[i] = Bw2Coeffs::fromK(k.K, q[i]);
        return k;
    }
};

struct Lp22
{
    float xPrev = 0.0f, yPrev = 0.0f;
    Bw2 sections[4];

    void clear() noexcept
    {
        xPrev = yPrev = 0.0f;
        for (auto& s : sections)
            s.clear();
    }
    float process(float x, const Lp22Coeffs& k) noexcept
    {
        if (k.passThrough)
            return x;
        const float y1 = (x + xPrev - k.firstB * yPrev) * k.firstInv;
        xPrev = x;
        yPrev = y1;
        float y = y1;
        for (int i = 0; i < 4; ++i)
            y = sections[i].lowpass(y, k.sections[i]);
        return y;
    }
};

// LP22 for a left and a right channel with the same coefficients, the two channels side by side
// in the lanes of one vector: every lane computes exactly what Lp22 computes.
struct Lp22Pair
{
#if defined(__SSE2__) || defined(_M_X64)
    __m128 xPrev = _mm_setzero_ps(), yPrev = _mm_setzero_ps();
    __m128 s1[4] = {}, s2[4] = {};

    void clear() noexcept
    {
        xPrev = yPrev = _mm_setzero_ps();
        for (int i = 0; i < 4; ++i)
            s1[i] = s2[i] = _mm_setzero_ps();
    }
    void process(float& left, float& right, const Lp22Coeffs& k) noexcept
    {
        if (k.passThrough)
            return;
        const __m128 x = _mm_setr_ps(left, right, 0.0f, 0.0f);
        const __m128 y1 =
            _mm_mul_ps(_mm_sub_ps(_mm_add_ps(x, xPrev), _mm_mul_ps(_mm_set1_ps(k.firstB), yPrev)),
                       _mm_set1_ps(k.firstInv));
        xPrev = x;
        yPrev = y1;
        __m128 y = y1;
        const __m128 two = _mm_set1_ps(2.0f);
        for (int i = 0; i < 4; ++i)
        {
            const Bw2Coeffs& c = k.sections[i];
            const __m128 invA0 = _mm_set1_ps(c.invA0);
            const __m128 feedback =
                _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c.a1), s1[i]), _mm_mul_ps(_mm_set1_ps(c.a2), s2[i]));
            const __m128 sNow = _mm_sub_ps(y, _mm_mul_ps(feedback, invA0));
            y = _mm_mul_ps(_mm_add_ps(_mm_add_ps(sNow, _mm_mul_ps(two, s1[i])), s2[i]), invA0);
            s2[i] = s1[i];
            s1[i] = sNow;
        }
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, y);
        left = lanes[0];
        right = lanes[1];
    }
#else
    Lp22 channels[2];

    void clear() noexcept
    {
        channels[0].clear();
        channels[1].clear();
    }
    void process(float& left, float& right, const Lp22Coeffs& k) noexcept
    {
        // Each channel passes its input unchanged where the corner is not below half the rate.
        left = channels[0].process(left, k);
        right = channels[1].process(right, k);
    }
#endif
};
} // namespace orvani::blocks
