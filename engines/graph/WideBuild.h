#pragma once

// A graph's per-sample loop can be built a second time for AVX2 next to the baseline build and
// chosen at run time: three-operand instruction forms and a single rounding instruction for floor
// make the same scalar code shorter. The wide copy is the same C++ inlined into a function
// compiled for AVX2 without FMA, so every operation rounds exactly as in the baseline build, and
// any function that is not inlined into it stays baseline code.
//
//     struct Wide { template <...> ORVANI_WIDE_TARGET static void run(Graph& g, ...) { g.body(...); } };
//     if (useWide) Wide::run(...); else body(...);     // body declared ORVANI_ALWAYS_INLINE

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ORVANI_WIDE_BUILD 1
#define ORVANI_WIDE_TARGET __attribute__((target("avx2,no-fma")))
#define ORVANI_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define ORVANI_WIDE_BUILD 0
#define ORVANI_WIDE_TARGET
#define ORVANI_ALWAYS_INLINE inline
#endif

namespace orvani
{
// Whether this processor can run the wide builds.
inline bool wideBuildUsable() noexcept
{
#if ORVANI_WIDE_BUILD
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
} // namespace orvani
