// The Notches section coefficients with eight double lanes. The build gives this file -mavx512f
// where the compiler targets x86-64; like the AVX2 file, everything it uses from the header lives
// in a namespace of its own.

#define ORVANI_NOTCHES_ISA avx512
#include "graphs/notchesMath.h"

namespace orvani::notches
{
#if defined(__AVX512F__)
const bool kAvx512RunBuilt = true;
void coefficientRunAvx512(const SectionTable& table, int n, const float* D, const float* q, float c,
                          float* theta, SectionCoefficients* out) noexcept
{
    coefficientRun<Double8, 8>(table, n, D, q, c, theta, out);
}
#elif ORVANI_NOTCHES_VECTORS
const bool kAvx512RunBuilt = false;
void coefficientRunAvx512(const SectionTable& table, int n, const float* D, const float* q, float c,
                          float* theta, SectionCoefficients* out) noexcept
{
    coefficientRun<Double2, 2>(table, n, D, q, c, theta, out);
}
#endif
} // namespace orvani::notches
