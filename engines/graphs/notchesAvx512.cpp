// The Notches section coefficients with eight double lanes and the signal path with AVX-512's 32
// registers. The build gives this file -mavx512f -mavx512vl where the compiler targets x86-64;
// like the AVX2 file, everything it uses from the headers lives in a namespace of its own.

#define ORVANI_NOTCHES_ISA avx512
#include "graphs/notchesChain.h"

namespace orvani::notches
{
#if defined(__AVX512F__) && defined(__AVX512VL__)
const bool kAvx512RunBuilt = true;
void coefficientRunAvx512(const SectionTable& table, int n, const float* D, const float* q, float c,
                          float* theta, RunCoefficients& out) noexcept
{
    coefficientRun<Double8, 8>(table, n, D, q, c, theta, out);
}
void controlRunAvx512(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept
{
    controlRun(n, in, st, out);
}
void pathRunAvx512(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept
{
    pathRunSections(f, feedbackLimit, run, st);
}
#elif ORVANI_NOTCHES_VECTORS
const bool kAvx512RunBuilt = false;
void coefficientRunAvx512(const SectionTable& table, int n, const float* D, const float* q, float c,
                          float* theta, RunCoefficients& out) noexcept
{
    coefficientRun<Double2, 2>(table, n, D, q, c, theta, out);
}
void controlRunAvx512(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept
{
    controlRun(n, in, st, out);
}
void pathRunAvx512(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept
{
    pathRunSections(f, feedbackLimit, run, st);
}
#endif
} // namespace orvani::notches
