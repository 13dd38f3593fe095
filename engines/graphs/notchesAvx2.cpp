// The Notches section coefficients with four double lanes. The build gives this file -mavx2 where
// the compiler targets x86-64; everything it uses from the header lives in a namespace of its
// own, so no AVX2 code can stand in for the baseline build of an inline function.

#define ORVANI_NOTCHES_ISA avx2
#include "graphs/notchesMath.h"

namespace orvani::notches
{
#if defined(__AVX2__)
const bool kAvx2RunBuilt = true;
void coefficientRunAvx2(const SectionTable& table, int n, const float* D, const float* q, float c,
                        float* theta, SectionCoefficients* out) noexcept
{
    coefficientRun<Double4, 4>(table, n, D, q, c, theta, out);
}
#elif ORVANI_NOTCHES_VECTORS
const bool kAvx2RunBuilt = false;
void coefficientRunAvx2(const SectionTable& table, int n, const float* D, const float* q, float c,
                        float* theta, SectionCoefficients* out) noexcept
{
    coefficientRun<Double2, 2>(table, n, D, q, c, theta, out);
}
#endif
} // namespace orvani::notches
