/*
 * Defines the destructor and forwards the dated compute to the graph's own.
 */
#include "graph/dspFaust.h"

dspFaust::~dspFaust() = default;

void dspFaust::compute(double /*date*/, int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    compute(count, inputs, outputs);
}
