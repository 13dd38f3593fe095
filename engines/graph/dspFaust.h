#pragma once

// The interface every effect graph implements, in the order of its virtual table.
// Calling order: construct, buildUserInterface (once), init (once), then any sequence of
// compute, instanceConstants, instanceClear and zone writes between compute calls.

#ifndef FAUSTFLOAT
#define FAUSTFLOAT float
#endif

#include <faust/gui/UI.h>
#include <faust/gui/meta.h>

#include <algorithm>
#include <memory>

class dspFaust
{
public:
    virtual ~dspFaust();

    virtual int getNumInputs() = 0;
    virtual int getNumOutputs() = 0;
    virtual void buildUserInterface(UI* ui) = 0;
    virtual int getSampleRate() = 0;
    virtual void init(int sampleRate) = 0;
    virtual void instanceInit(int sampleRate) = 0;
    virtual void instanceConstants(int sampleRate) = 0;
    virtual void instanceResetUserInterface() = 0;
    virtual void instanceClear() = 0;
    // A fresh, uninitialised instance of the same class (not a copy).
    virtual std::unique_ptr<dspFaust> clone() = 0;
    virtual void metadata(Meta* m) = 0;
    // The date is ignored.
    virtual void compute(double date, int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs);
    virtual void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) = 0;
};

namespace orvani
{
// Every rate-dependent constant derives from this clamped rate, never from the stored integer.
inline float workingRate(int sampleRate) noexcept
{
    return std::min(std::max(static_cast<float>(sampleRate), 1.0f), 192000.0f);
}
} // namespace orvani
