#pragma once

// exp and cos of a float argument for the Notches section coefficients, evaluated in double
// precision and rounded once to float: never more than one unit in the last place from the exact
// value, and over the arguments the graph meets the correctly rounded value in all but rare
// near-halfway cases. Written once as templates so that the scalar form and the vector forms
// (two or four lanes, GCC vector extensions) give the same bits lane by lane. No FMA contraction
// is relied on: every step is a separate multiply or add.

#include <cstdint>
#include <cstring>

// Everything here is compiled once per instruction set (the AVX files define their own names), so
// the linker never mixes the two builds of an inline function; for the same reason nothing here
// calls an inline function of the standard library.
#ifndef ORVANI_NOTCHES_ISA
#define ORVANI_NOTCHES_ISA base
#endif

namespace orvani::notches
{
// Twelve lanes, the left and the right section of each place in the chains side by side: left
// section k in lane 2k, right section k in lane 2k + 1; lanes 8 and 10 stand for left sections
// that do not exist and get coefficients of 0.
constexpr int kSectionLanes = 12;
constexpr int kMaxRun = 32; // samples per coefficient run

// Centre f0 = base + slope D and bandwidth b = base + slope D of every lane, in Hz. A lane marked
// unused gets coefficients and a centre angle of 0 without being computed.
struct SectionTable
{
    alignas(32) float f0Base[kSectionLanes];
    alignas(32) float f0Slope[kSectionLanes];
    alignas(32) float bBase[kSectionLanes];
    alignas(32) float bSlope[kSectionLanes];
    bool unused[kSectionLanes];
};

// r^2 and 2 r cos(theta) of every lane for a run of samples, arranged as the chains read them:
// for each place j in the chains and each sample i, the left and the right section's values side
// by side (lane 2j + side at [j][i][side]).
struct RunCoefficients
{
    alignas(64) float r2[kSectionLanes / 2][kMaxRun][2];
    alignas(64) float a[kSectionLanes / 2][kMaxRun][2];

    float r2At(int i, int lane) const noexcept { return r2[lane / 2][i][lane % 2]; }
    float aAt(int i, int lane) const noexcept { return a[lane / 2][i][lane % 2]; }
};

inline namespace ORVANI_NOTCHES_ISA
{
// Round-to-nearest through the 1.5 * 2^52 shifter: for |y| < 2^51 the low mantissa bits of
// y + shifter hold round(y) as a two's-complement integer.
constexpr double kShifter = 6755399441055744.0;

inline std::int64_t bitsOf(double x) noexcept
{
    std::int64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
inline double fromBits(std::int64_t b) noexcept
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
inline double clampTo(double x, double lo, double hi) noexcept
{
    return x < lo ? lo : (x > hi ? hi : x);
}

#if defined(__GNUC__)
#define ORVANI_NOTCHES_VECTORS 1
// Two lanes fit the baseline SSE2 registers; the AVX2 coefficient file uses four and the AVX-512
// file eight.
typedef double Double2 __attribute__((vector_size(16)));
typedef std::int64_t Int2 __attribute__((vector_size(16)));
#if defined(__AVX2__)
typedef double Double4 __attribute__((vector_size(32)));
typedef std::int64_t Int4 __attribute__((vector_size(32)));
#endif
#if defined(__AVX512F__)
typedef double Double8 __attribute__((vector_size(64)));
typedef std::int64_t Int8 __attribute__((vector_size(64)));
#endif

template <typename V, typename I> inline I vectorBits(V x) noexcept
{
    I b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
template <typename V, typename I> inline V vectorFromBits(I b) noexcept
{
    V x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
template <typename V> inline V vectorClamp(V x, double lo, double hi) noexcept
{
    const V l = V{} + lo, h = V{} + hi;
    x = x < l ? l : x;
    return x > h ? h : x;
}
inline Int2 bitsOf(Double2 x) noexcept
{
    return vectorBits<Double2, Int2>(x);
}
inline Double2 fromBits(Int2 b) noexcept
{
    return vectorFromBits<Double2, Int2>(b);
}
inline Double2 clampTo(Double2 x, double lo, double hi) noexcept
{
    return vectorClamp(x, lo, hi);
}
#if defined(__AVX2__)
inline Int4 bitsOf(Double4 x) noexcept
{
    return vectorBits<Double4, Int4>(x);
}
inline Double4 fromBits(Int4 b) noexcept
{
    return vectorFromBits<Double4, Int4>(b);
}
inline Double4 clampTo(Double4 x, double lo, double hi) noexcept
{
    return vectorClamp(x, lo, hi);
}
#endif
#if defined(__AVX512F__)
inline Int8 bitsOf(Double8 x) noexcept
{
    return vectorBits<Double8, Int8>(x);
}
inline Double8 fromBits(Int8 b) noexcept
{
    return vectorFromBits<Double8, Int8>(b);
}
inline Double8 clampTo(Double8 x, double lo, double hi) noexcept
{
    return vectorClamp(x, lo, hi);
}
#endif
#endif

// e^x for x in double, accurate to about 1e-11 relative. Arguments below -200 give 0 and above
// 200 give a value that overflows to infinity once rounded to float.
template <typename T> inline T expDouble(T x) noexcept
{
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kLn2Hi = 0.693147180369123816490;    // ln 2 in two parts, so r = x - n ln 2
    constexpr double kLn2Lo = 1.90821492927058770002e-10; // loses nothing for |n| < 2^20
    x = clampTo(x, -200.0, 200.0);
    const T shifted = x * kLog2e + kShifter;
    const T n = shifted - kShifter;
    const T r = (x - n * kLn2Hi) - n * kLn2Lo; // |r| <= ln 2 / 2
    // Taylor series to r^9 / 9!: the remainder stays below 7e-12 relative, a ten-thousandth of a
    // float's unit in the last place.
    T p = r * (1.0 / 362880.0) + (1.0 / 40320.0);
    p = p * r + (1.0 / 5040.0);
    p = p * r + (1.0 / 720.0);
    p = p * r + (1.0 / 120.0);
    p = p * r + (1.0 / 24.0);
    p = p * r + (1.0 / 6.0);
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^n from the shifter's integer bits: (n + 1023) << 52.
    const auto scale = fromBits((bitsOf(shifted) - bitsOf(kShifter) + 1023) << 52);
    return p * scale;
}

// cos x for x in double: x is reduced by whole turns to [-pi, pi] (Reduce false skips the
// reduction, which then changes nothing, for |x| < pi), then the even Taylor series to x^18 / 18!
// (remainder below 4e-9 at pi, 1e-11 at the 2.4 rad of the highest centre at 44.1 kHz).
template <bool Reduce = true, typename T> inline T cosDouble(T x) noexcept
{
    T r = x;
    if (Reduce)
    {
        constexpr double kInvTwoPi = 0.15915494309189535;
        // 2 pi in two parts; the first has 24 significant bits, so k kTwoPiHi is exact for |k| < 2^29.
        constexpr double kTwoPiHi = 6.2831854820251465;
        constexpr double kTwoPiLo = -1.748455600074497e-07;
        x = clampTo(x, -1.0e9, 1.0e9);
        const T k = (x * kInvTwoPi + kShifter) - kShifter;
        r = (x - k * kTwoPiHi) - k * kTwoPiLo;
    }
    const T s = r * r;
    T p = (1.0 / 20922789888000.0) - s * (1.0 / 6402373705728000.0);
    p = p * s - (1.0 / 87178291200.0);
    p = p * s + (1.0 / 479001600.0);
    p = p * s - (1.0 / 3628800.0);
    p = p * s + (1.0 / 40320.0);
    p = p * s - (1.0 / 720.0);
    p = p * s + (1.0 / 24.0);
    p = p * s - 0.5;
    p = p * s + 1.0;
    return p;
}

inline float expf(float x) noexcept
{
    return static_cast<float>(expDouble(static_cast<double>(x)));
}
inline float cosf(float x) noexcept
{
    return static_cast<float>(cosDouble(static_cast<double>(x)));
}
#if ORVANI_NOTCHES_VECTORS
// The coefficients of a run of 1 <= n <= kMaxRun samples: theta = 2 pi f0 c and x = -pi b c / q in
// float, then exp(x) and cos(theta) W lanes at a time in double lanes of type V, then r^2 and
// 2 r cos(theta) in float. Each used lane's run of samples lies side by side (so every step is
// many independent evaluations in a row), padded to whole vectors with harmless values.
template <typename V, int W>
inline void coefficientRun(const SectionTable& table, int n, const float* D, const float* q, float c,
                           float* theta, RunCoefficients& out) noexcept
{
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kPi = 3.1415927f;
    const int padded = (n + W - 1) / W * W;
    alignas(64) float sweep[kMaxRun], sharpness[kMaxRun];
    for (int i = 0; i < kMaxRun; ++i)
    {
        sweep[i] = i < n ? D[i] : 0.0f;
        sharpness[i] = i < n ? q[i] : 1.0f;
    }
    // The used lanes' rows, then one more row of zeros for the unused lanes (r = 0 and cos 0 give
    // coefficients of 0).
    constexpr int kRows = kSectionLanes + 1;
    int row[kSectionLanes];
    int lanes[kSectionLanes];
    int used = 0;
    for (int s = 0; s < kSectionLanes; ++s)
        if (!table.unused[s])
        {
            lanes[used] = s;
            row[s] = used++;
        }
    for (int s = 0; s < kSectionLanes; ++s)
        if (table.unused[s])
            row[s] = used;

    // Row k of each array starts at k kMaxRun.
    alignas(64) float tf[kRows * kMaxRun], xf[kRows * kMaxRun];
    alignas(64) double td[kRows * kMaxRun], xd[kRows * kMaxRun];
    // Magnitudes compared as bit patterns, which order non-negative floats as their values do.
    std::uint32_t largest = 0;
    for (int k = 0; k < used; ++k)
    {
        const int s = lanes[k];
        const float f0Base = table.f0Base[s], f0Slope = table.f0Slope[s];
        const float bBase = table.bBase[s], bSlope = table.bSlope[s];
        for (int i = 0; i < padded; ++i)
        {
            const float f0 = f0Base + f0Slope * sweep[i];
            const float b = bBase + bSlope * sweep[i];
            tf[k * kMaxRun + i] = kTwoPi * f0 * c;
            xf[k * kMaxRun + i] = -(kPi * b * c / sharpness[i]);
        }
        for (int i = 0; i < padded; ++i)
        {
            xd[k * kMaxRun + i] = static_cast<double>(xf[k * kMaxRun + i]);
            td[k * kMaxRun + i] = static_cast<double>(tf[k * kMaxRun + i]);
        }
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &tf[k * kMaxRun + i], sizeof bits);
            bits &= 0x7fffffffu;
            largest = bits > largest ? bits : largest;
        }
    }
    // A full run is one stretch of all its rows; a shorter one goes row by row.
    const int rowLength = padded == kMaxRun ? used * kMaxRun : padded;
    const int rowCount = padded == kMaxRun ? (used > 0 ? 1 : 0) : used;
    for (int k = 0; k < rowCount; ++k)
        for (int i = 0; i < rowLength; i += W)
        {
            V v;
            std::memcpy(&v, xd + k * kMaxRun + i, sizeof v);
            v = expDouble(v);
            std::memcpy(xd + k * kMaxRun + i, &v, sizeof v);
        }
    // Below half a turn the reduction of cos leaves its argument as it is; skip it then.
    constexpr std::uint32_t kThreeBits = 0x40400000u; // 3.0f
    if (largest < kThreeBits)
    {
        for (int k = 0; k < rowCount; ++k)
            for (int i = 0; i < rowLength; i += W)
            {
                V v;
                std::memcpy(&v, td + k * kMaxRun + i, sizeof v);
                v = cosDouble<false>(v);
                std::memcpy(td + k * kMaxRun + i, &v, sizeof v);
            }
    }
    else
    {
        for (int k = 0; k < rowCount; ++k)
            for (int i = 0; i < rowLength; i += W)
            {
                V v;
                std::memcpy(&v, td + k * kMaxRun + i, sizeof v);
                v = cosDouble<true>(v);
                std::memcpy(td + k * kMaxRun + i, &v, sizeof v);
            }
    }
    for (int i = 0; i < kMaxRun; ++i)
        xd[used * kMaxRun + i] = td[used * kMaxRun + i] = 0.0;
    for (int j = 0; j < kSectionLanes / 2; ++j)
    {
        const double* rL = xd + row[2 * j] * kMaxRun;
        const double* rR = xd + row[2 * j + 1] * kMaxRun;
        const double* cL = td + row[2 * j] * kMaxRun;
        const double* cR = td + row[2 * j + 1] * kMaxRun;
        for (int i = 0; i < n; ++i)
        {
            const float left = static_cast<float>(rL[i]), right = static_cast<float>(rR[i]);
            out.r2[j][i][0] = left * left;
            out.r2[j][i][1] = right * right;
            out.a[j][i][0] = 2.0f * left * static_cast<float>(cL[i]);
            out.a[j][i][1] = 2.0f * right * static_cast<float>(cR[i]);
        }
    }
    for (int s = 0; s < kSectionLanes; ++s)
        theta[s] = table.unused[s] ? 0.0f : tf[row[s] * kMaxRun + n - 1];
}
#endif
} // namespace ORVANI_NOTCHES_ISA

#if ORVANI_NOTCHES_VECTORS
// The same run with four lanes of AVX2 (its own file, built for AVX2 where the compiler can).
// Call only when kAvx2RunBuilt is true and the processor has AVX2.
void coefficientRunAvx2(const SectionTable& table, int n, const float* D, const float* q, float c,
                        float* theta, RunCoefficients& out) noexcept;
extern const bool kAvx2RunBuilt;
// The same with eight lanes of AVX-512; call only when kAvx512RunBuilt is true and the processor
// has AVX-512F and VL.
void coefficientRunAvx512(const SectionTable& table, int n, const float* D, const float* q, float c,
                          float* theta, RunCoefficients& out) noexcept;
extern const bool kAvx512RunBuilt;
#endif
} // namespace orvani::notches
