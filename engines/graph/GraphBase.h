#pragma once

// What is the same in every graph: channel counts, the stored rate, the init sequence, clone,
// and the declarations of knobs and of the common metadata entries. A graph derives from
// GraphBase<itself, inputs, outputs>, stores its rate with storeSampleRate in instanceConstants
// and writes the rest itself. A graph with class-level data declares a public static
// classInit(int), which init runs before instanceInit.

#include "graph/dspFaust.h"

#include <memory>

namespace orvani
{
// A knob's declarations before its slider: the ordering key, the scale if it has one, the style.
inline void declareKnob(UI* ui, FAUSTFLOAT* zone, const char* order, const char* scale = nullptr)
{
    ui->declare(zone, order, "");
    if (scale != nullptr)
        ui->declare(zone, "scale", scale);
    ui->declare(zone, "style", "knob");
}

template <class Derived, int Inputs, int Outputs> class GraphBase : public dspFaust
{
public:
    int getNumInputs() override { return Inputs; }
    int getNumOutputs() override { return Outputs; }
    int getSampleRate() override { return storedSampleRate; }
    void init(int sampleRate) override
    {
        Derived::classInit(sampleRate);
        instanceInit(sampleRate);
    }
    // Each step through the virtual table, in this order.
    void instanceInit(int sampleRate) override
    {
        instanceConstants(sampleRate);
        instanceResetUserInterface();
        instanceClear();
    }
    // A fresh instance, not a copy; the caller runs init.
    std::unique_ptr<dspFaust> clone() override { return std::make_unique<Derived>(); }
    using dspFaust::compute;

    // No class-level data unless Derived declares its own.
    static void classInit(int /*sampleRate*/) noexcept {}

protected:
    // Kept unclamped; the graph computes with workingRate(sampleRate).
    void storeSampleRate(int sampleRate) noexcept { storedSampleRate = sampleRate; }

    // The entries every graph declares; a graph adds its own after these.
    static void declareGraphMetadata(Meta* m, const char* name, const char* filename)
    {
        m->declare("name", name);
        m->declare("filename", filename);
        m->declare("compile_options", "-lang cpp -single -ftz 0");
    }

private:
    int storedSampleRate = 0;
};
} // namespace orvani
