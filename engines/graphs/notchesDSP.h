#pragma once

// The "Notches" card: a stereo phaser. Each channel runs its input through a chain of
// second-order all-pass sections (four on the left, six on the right) whose centres and widths
// sweep together with one slow oscillator; the chain output is fed back, high-passed at 120 Hz
// and mixed with the dry signal, then gained, low-passed at 22 kHz and crossfaded with the plain
// input by a 1024-sample bypass ramp.
//
// The ten sections' coefficients (one exp and one cos each) depend only on the sweep and the
// smoothed Q, not on the channel or the signal, so they are computed for a run of samples at a
// time across all ten sections side by side, and the two serial chains then run over the run.
// The controls, the coefficients and the signal path come in baseline, AVX2 and AVX-512 builds,
// the widest the processor can run chosen at construction; all give the same bits.

#include "blocks/Butterworth.h"
#include "blocks/Phasor.h"
#include "blocks/Ramp.h"
#include "blocks/Smoother.h"
#include "graph/GraphBase.h"
#include "graphs/notchesChain.h"

class notchesDSP final : public orvani::GraphBase<notchesDSP, 2, 2>
{
public:
    static constexpr int kLeftSections = 4;
    static constexpr int kRightSections = 6;
    static constexpr int kSections = kLeftSections + kRightSections;
    static constexpr int kLanes = orvani::notches::kSectionLanes;

    // The fed-back chain output is held within this level. A stable setting stays orders of
    // magnitude below it; a fast sweep with a loop gain near 1 can otherwise grow without bound
    // once the input stops.
    static constexpr float kFeedbackLimit = 1.0e6f;

    notchesDSP() noexcept;

    // The instruction sets the section coefficients can be computed with; all give the same bits.
    enum class Vectors
    {
        baseline,
        avx2,
        avx512
    };
    // For comparing the builds: use the given instruction set, or the widest one the processor
    // can run if that is narrower; returns the one in use.
    Vectors useVectors(Vectors wanted) noexcept;

    void buildUserInterface(UI* ui) override;
    void instanceConstants(int rate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    void metadata(Meta* m) override;
    using dspFaust::compute;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override;

    // Centre f0 = base + slope D and bandwidth b = base + slope D of every section in Hz, left
    // sections first, each channel in processing order.
    struct SectionLine
    {
        float f0Base, f0Slope, bBase, bSlope;
    };
    static constexpr SectionLine kSectionLines[kSections] = {
        {300.0f, 14000.0f, 75.0f, 13700.0f},  {30.0f, 8250.0f, 7.5f, 8220.0f},
        {30.0f, 3400.0f, 7.5f, 3370.0f},      {30.0f, 1000.0f, 7.5f, 970.0f},
        {500.0f, 16000.0f, 125.0f, 15500.0f}, {50.0f, 13500.0f, 12.5f, 13450.0f},
        {50.0f, 9000.0f, 12.5f, 8950.0f},     {50.0f, 5250.0f, 12.5f, 5200.0f},
        {50.0f, 2500.0f, 12.5f, 2450.0f},     {50.0f, 900.0f, 12.5f, 850.0f},
    };

    // The single-precision exp and cos of the section coefficients (correctly rounded but for
    // rare halfway cases); the graph computes the same values four sections at a time.
    static float sectionExp(float x) noexcept { return orvani::notches::expf(x); }
    static float sectionCos(float x) noexcept { return orvani::notches::cosf(x); }

private:
    static constexpr int kRun = orvani::notches::kMaxRun;

    // Zones.
    float fBypass = 0.0f;
    float fMix = 0.0f;
    float fFeedback = 0.0f;
    float fSpeed = 0.0f;
    float fLeftGain = 0.0f;
    float fQ = 0.0f;
    float fLPhase[kLeftSections] = {};
    float fRPhase[kRightSections] = {};

    // Constants.
    Vectors vectors = Vectors::baseline; // set at construction from what the processor offers
    float c = 1.0f;
    orvani::blocks::SmootherCoeffs smoothing;
    orvani::blocks::Bw2Coeffs highPass;
    orvani::blocks::Lp22Coeffs lowPass;

    // State shared by both channels.
    orvani::blocks::FirstSampleFlag firstSample;
    orvani::blocks::Phasor oscillator;
    orvani::blocks::Smoother qSmoother, feedbackSmoother, mixSmoother, gainSmoother;
    orvani::blocks::Ramp bypassRamp;

    // Per-channel state, left and right side by side.
    orvani::notches::PathState channels{};
};
