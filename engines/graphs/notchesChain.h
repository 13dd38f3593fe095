#pragma once

// The Notches signal path over a run of samples, both channels side by side: the all-pass chains
// with their feedback, the 120 Hz high-pass, mix and gain, the 22 kHz low-pass and the bypass
// crossfade. Written once as a template and built per instruction set like the coefficients
// (three-operand AVX forms and AVX-512's 32 registers save most of the copies and spills of the
// baseline build); every build performs the same float operations in the same order, without FMA
// contraction, so all give the same bits. Only plain numbers cross into it: no inline function of
// another header is built here.

#include "graphs/notchesMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvani::notches
{
// The high-pass and 22 kHz low-pass coefficients (a second-order section: a1, a2, 1 / a0; the
// high-pass also K^2; the low-pass's first-order section 1 - K and 1 / (1 + K)). Where the
// low-pass's corner is not below half the rate it passes its input unchanged.
struct PathFilters
{
    bool lpPassThrough;
    float hpA1, hpA2, hpInvA0, hpK2;
    float lpFirstB, lpFirstInv;
    float lpA1[4], lpA2[4], lpInvA0[4];
};

// Per-channel state, left and right side by side: the all-pass sections in the lane order of the
// coefficients, the previous chain output, the high-pass (in double precision: at 120 Hz its
// states run thousands of times larger than the signal, and in single precision their second
// difference is broadband noise) and the 22 kHz low-pass (first-order input and output, then four
// sections).
struct PathState
{
    float s1[kSectionLanes], s2[kSectionLanes];
    float previousOut[2];
    double hp1[2], hp2[2];
    float lpIn[2], lpOut[2];
    float lp1[4][2], lp2[4][2];
};

// The control state that runs from sample to sample: the first-sample flag's history, the
// oscillator phase, the smoothed Q, feedback, mix and gain, and the bypass ramp; and their inputs
// for the block.
struct ControlState
{
    float history, phase, q, feedback, mix, gain, ramp;
};
struct ControlInputs
{
    float increment, pole, qInput, feedbackInput, mixInput, gainInput, bypassTarget, rampStep;
};
// Per sample of a run: the sweep value D and the controls.
struct ControlRun
{
    float sweep[kMaxRun], q[kMaxRun], feedback[kMaxRun], ramp[kMaxRun], mix[kMaxRun], gain[kMaxRun];
};

// One run: per sample the section coefficients, the smoothed feedback, bypass ramp, mix and gain,
// and the two channels' inputs and outputs.
struct PathRun
{
    int n;
    const RunCoefficients* co;
    const float *feedback, *ramp, *mix, *gain;
    const float *inL, *inR;
    float *outL, *outR;
};

inline namespace ORVANI_NOTCHES_ISA
{
#if ORVANI_NOTCHES_VECTORS
// Left and right in the first two lanes of a vector; the other two stay 0.
typedef float Pair __attribute__((vector_size(16)));

// One eight-byte move each way where SSE2 has it (a copy through memory would stall on the
// narrower store).
inline Pair loadPair(const float* p) noexcept
{
#if defined(__SSE2__)
    return reinterpret_cast<Pair>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
#else
    Pair x{};
    x[0] = p[0];
    x[1] = p[1];
    return x;
#endif
}
inline void storePair(float* p, Pair x) noexcept
{
#if defined(__SSE2__)
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), reinterpret_cast<__m128i>(x));
#else
    p[0] = x[0];
    p[1] = x[1];
#endif
}
inline Pair clampPair(Pair x, float limit) noexcept
{
    const Pair hi = Pair{} + limit, lo = Pair{} - limit;
    x = x > hi ? hi : x;
    return x < lo ? lo : x;
}
// The left lane of left, the others of v.
inline Pair withLeft(Pair v, Pair left) noexcept
{
#if defined(__clang__) || __GNUC__ >= 12
    return __builtin_shufflevector(v, left, 4, 1, 2, 3);
#else
    typedef int Select __attribute__((vector_size(16)));
    return __builtin_shuffle(v, left, Select{4, 1, 2, 3});
#endif
}

// Left and right in double precision.
typedef double WidePair __attribute__((vector_size(16)));
inline WidePair loadWide(const double* p) noexcept
{
    WidePair x;
    __builtin_memcpy(&x, p, sizeof x);
    return x;
}
inline void storeWide(double* p, WidePair x) noexcept
{
    __builtin_memcpy(p, &x, sizeof x);
}
inline WidePair widen(Pair x) noexcept
{
#if defined(__SSE2__)
    return reinterpret_cast<WidePair>(_mm_cvtps_pd(reinterpret_cast<__m128>(x)));
#else
    return WidePair{x[0], x[1]};
#endif
}
// Rounded to float in the first two lanes, 0 in the others.
inline Pair narrow(WidePair x) noexcept
{
#if defined(__SSE2__)
    return reinterpret_cast<Pair>(_mm_cvtpd_ps(reinterpret_cast<__m128d>(x)));
#else
    Pair y{};
    y[0] = static_cast<float>(x[0]);
    y[1] = static_cast<float>(x[1]);
    return y;
#endif
}
#else
// Two lanes, left and right, of float (Pair) or double (WidePair).
template <typename T> struct Two
{
    T v[2];
    T& operator[](int i) noexcept { return v[i]; }
    T operator[](int i) const noexcept { return v[i]; }
};
template <typename T> inline Two<T> operator+(Two<T> a, Two<T> b) noexcept
{
    return {{a[0] + b[0], a[1] + b[1]}};
}
template <typename T> inline Two<T> operator-(Two<T> a, Two<T> b) noexcept
{
    return {{a[0] - b[0], a[1] - b[1]}};
}
template <typename T> inline Two<T> operator*(Two<T> a, Two<T> b) noexcept
{
    return {{a[0] * b[0], a[1] * b[1]}};
}
template <typename T> inline Two<T> operator*(T a, Two<T> b) noexcept
{
    return {{a * b[0], a * b[1]}};
}
template <typename T> inline Two<T> operator*(Two<T> a, T b) noexcept
{
    return {{a[0] * b, a[1] * b}};
}
using Pair = Two<float>;
using WidePair = Two<double>;
template <typename T> inline Two<T> loadTwo(const T* p) noexcept
{
    return {{p[0], p[1]}};
}
template <typename T> inline void storeTwo(T* p, Two<T> x) noexcept
{
    p[0] = x[0];
    p[1] = x[1];
}
inline Pair loadPair(const float* p) noexcept
{
    return loadTwo(p);
}
inline void storePair(float* p, Pair x) noexcept
{
    storeTwo(p, x);
}
inline WidePair loadWide(const double* p) noexcept
{
    return loadTwo(p);
}
inline void storeWide(double* p, WidePair x) noexcept
{
    storeTwo(p, x);
}
inline Pair clampPair(Pair x, float limit) noexcept
{
    for (int i = 0; i < 2; ++i)
        x[i] = x[i] > limit ? limit : (x[i] < -limit ? -limit : x[i]);
    return x;
}
inline Pair withLeft(Pair v, Pair left) noexcept
{
    return {{left[0], v[1]}};
}
inline WidePair widen(Pair x) noexcept
{
    return {{static_cast<double>(x[0]), static_cast<double>(x[1])}};
}
inline Pair narrow(WidePair x) noexcept
{
    return {{static_cast<float>(x[0]), static_cast<float>(x[1])}};
}
#endif

// The oscillator, smoothers and ramp over a run of n samples, the same steps as the library
// blocks: the flag, phasor(increment, 0), sm and ramp. The phasor's floor is the compiler's
// builtin, a single rounding instruction where the instruction set has one.
inline void controlRun(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept
{
    ControlState s = st;
    for (int i = 0; i < n; ++i)
    {
        const bool first = s.history == 0.0f;
        s.history = 1.0f;
        const float u = first ? 0.0f : s.phase + in.increment;
        s.phase = u - __builtin_floorf(u);
        const float t = 0.5f - (1.0f - __builtin_fabsf(2.0f * s.phase - 1.0f)) + 0.5f;
        out.sweep[i] = t * t;
        s.q = in.pole * s.q + in.qInput;
        out.q[i] = s.q;
        s.feedback = in.pole * s.feedback + in.feedbackInput;
        out.feedback[i] = s.feedback;
        const float down = s.ramp - in.rampStep;
        s.ramp = (s.ramp + in.rampStep < in.bypassTarget) ? s.ramp + in.rampStep
                                                          : (down < in.bypassTarget ? in.bypassTarget : down);
        out.ramp[i] = s.ramp;
        s.mix = in.pole * s.mix + in.mixInput;
        out.mix[i] = s.mix;
        s.gain = in.pole * s.gain + in.gainInput;
        out.gain[i] = s.gain;
    }
    st = s;
}

template <int Pairs, int LeftLast, bool LowPassOn>
inline void pathRun(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept
{
    Pair s1[Pairs], s2[Pairs];
    for (int j = 0; j < Pairs; ++j)
    {
        s1[j] = loadPair(st.s1 + 2 * j);
        s2[j] = loadPair(st.s2 + 2 * j);
    }
    Pair previous = loadPair(st.previousOut);
    WidePair hp1 = loadWide(st.hp1), hp2 = loadWide(st.hp2);
    const double hpA1 = f.hpA1, hpA2 = f.hpA2, hpInvA0 = f.hpInvA0, hpK2 = f.hpK2;
    Pair lpIn = loadPair(st.lpIn), lpOut = loadPair(st.lpOut);
    Pair lp1[4], lp2[4];
    for (int j = 0; j < 4; ++j)
    {
        lp1[j] = loadPair(st.lp1[j]);
        lp2[j] = loadPair(st.lp2[j]);
    }

    for (int i = 0; i < run.n; ++i)
    {
        const RunCoefficients& k = *run.co;
        const float N = run.ramp[i];
        const float on = 1.0f - N;
        const float m = run.mix[i];
        const float g = run.gain[i];
        Pair x{};
        x[0] = run.inL[i];
        x[1] = run.inR[i];

        // u = fb y_prev + (1 - N) x, then the all-pass sections:
        // s = v - (r^2 s2 - 2 r cos(theta) s1), output r^2 s - 2 r cos(theta) s1 + s2.
        Pair v = run.feedback[i] * clampPair(previous, feedbackLimit) + on * x;
        Pair leftOut{};
#if defined(__GNUC__)
#pragma GCC unroll 8
#endif
        for (int j = 0; j < Pairs; ++j)
        {
            const Pair r2 = loadPair(k.r2[j][i]);
            const Pair a = loadPair(k.a[j][i]);
            const Pair sj = v - (r2 * s2[j] - a * s1[j]);
            v = r2 * sj - a * s1[j] + s2[j];
            s2[j] = s1[j];
            s1[j] = sj;
            if (j == LeftLast)
                leftOut = v;
        }
        const Pair y = withLeft(v, leftOut); // the left chain ends at its last section
        previous = y;

        // High-pass at 120 Hz, in double precision.
        const WidePair hs = widen(y) - (hpA1 * hp1 + hpA2 * hp2) * hpInvA0;
        const Pair h = narrow(hpK2 * (hs - 2.0 * hp1 + hp2) * hpInvA0);
        hp2 = hp1;
        hp1 = hs;

        const Pair mixed = (m * h + (1.0f - m) * on * x) * g;

        // 22 kHz low-pass: the first-order section, then four second-order sections.
        Pair z = mixed;
        if (LowPassOn)
        {
            z = (mixed + lpIn - f.lpFirstB * lpOut) * f.lpFirstInv;
            lpIn = mixed;
            lpOut = z;
#if defined(__GNUC__)
#pragma GCC unroll 4
#endif
            for (int j = 0; j < 4; ++j)
            {
                const Pair ls = z - (f.lpA1[j] * lp1[j] + f.lpA2[j] * lp2[j]) * f.lpInvA0[j];
                z = (ls + 2.0f * lp1[j] + lp2[j]) * f.lpInvA0[j];
                lp2[j] = lp1[j];
                lp1[j] = ls;
            }
        }

        const Pair out = on * z + N * x;
        run.outL[i] = out[0];
        run.outR[i] = out[1];
    }

    for (int j = 0; j < Pairs; ++j)
    {
        storePair(st.s1 + 2 * j, s1[j]);
        storePair(st.s2 + 2 * j, s2[j]);
    }
    storePair(st.previousOut, previous);
    storeWide(st.hp1, hp1);
    storeWide(st.hp2, hp2);
    storePair(st.lpIn, lpIn);
    storePair(st.lpOut, lpOut);
    for (int j = 0; j < 4; ++j)
    {
        storePair(st.lp1[j], lp1[j]);
        storePair(st.lp2[j], lp2[j]);
    }
}

// The path with four left and six right sections.
inline void pathRunSections(const PathFilters& f, float feedbackLimit, const PathRun& run,
                            PathState& st) noexcept
{
    if (f.lpPassThrough)
        pathRun<6, 3, false>(f, feedbackLimit, run, st);
    else
        pathRun<6, 3, true>(f, feedbackLimit, run, st);
}
} // namespace ORVANI_NOTCHES_ISA

#if ORVANI_NOTCHES_VECTORS
// The controls and the path with four left and six right sections, built for AVX2 and for AVX-512
// (call each only when its coefficient build is usable).
void controlRunAvx2(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept;
void controlRunAvx512(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept;
void pathRunAvx2(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept;
void pathRunAvx512(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept;
#endif
} // namespace orvani::notches
