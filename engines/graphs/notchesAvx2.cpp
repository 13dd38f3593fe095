// The Notches section coefficients with four double lanes. The build gives this file -mavx2 where
// the compiler targets x86-64; everything it uses from the header lives in a namespace of its
// own, so no AVX2 code can stand in for the baseline build of an inline function.

#define ORVANI_NOTCHES_ISA avx2
#include "graphs/notchesChain.h"

namespace orvani::notches
{
#if defined(__AVX2__)
const bool kAvx2RunBuilt = true;
void coefficientRunAvx2(const SectionTable& table, int n, const float* D, const float* q, float c,
                        float* theta, RunCoefficients& out) noexcept
{
    coefficientRun<Double4, 4>(table, n, D, q, c, theta, out);
}
void controlRunAvx2(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept
{
    controlRun(n, in, st, out);
}
void pathRunAvx2(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept
{
    pathRunSections(f, feedbackLimit, run, st);
}
#elif ORVANI_NOTCHES_VECTORS
const bool kAvx2RunBuilt = false;
void coefficientRunAvx2(const SectionTable& table, int n, const float* D, const float* q, float c,
                        float* theta, RunCoefficients& out) noexcept
{
    coefficientRun<Double2, 2>(table, n, D, q, c, theta, out);
}
void controlRunAvx2(int n, const ControlInputs& in, ControlState& st, ControlRun& out) noexcept
{
    controlRun(n, in, st, out);
}
void pathRunAvx2(const PathFilters& f, float feedbackLimit, const PathRun& run, PathState& st) noexcept
{
    pathRunSections(f, feedbackLimit, run, st);
}
#endif
} // namespace orvani::notches
