#pragma once

// The "Death Flange" graph: a swept reverb. Eight delay lines of prime-power lengths feed each other
// through an 8 x 8 Hadamard mix; every feedback path passes a five-band crossover (flat in
// magnitude, dispersive in phase) and a decay gain, and every read position is swept by its own
// sine oscillator plus a smoothed random step drawn once per oscillator cycle. The network is fed
// from the left input; line 0 gives the left output, line 1 the right.

#include "graph/GraphBase.h"

#include "blocks/Butterworth.h"
#include "blocks/CrossoverSections.h"
#include "blocks/Phasor.h"
#include "blocks/ReverbEnds.h"
#include "blocks/Ring.h"
#include "blocks/Smoother.h"

#include <array>
#include <atomic>
#include <cstdint>

class flangeDSP : public orvani::GraphBase<flangeDSP, 2, 2>
{
public:
    static constexpr int kLines = 8;
    static constexpr int kRingSize = 16384;
    static constexpr float kMaxDelay = 8192.0f; // every read is clamped to this many samples
    static constexpr int kSineSize = 65536;

    // The feedback filterbanks of all eight lines. The five bands add up to the four allpasses of
    // the split points in cascade, which is what is built: A_500(A_1000(A_2000(A_4000(x)))).
    struct Filterbanks
    {
        static constexpr int kStages = 4;
        // Histories of the cascade's five signal points (input, then each stage's output).
        float z1[kStages + 1][kLines] = {};
        float z2[kStages + 1][kLines] = {};

        void clear() noexcept;
        // Corners in cascade order: 4000, 2000, 1000, 500 Hz. x is filtered in place.
        void process(float (&x)[kLines], const orvani::blocks::CrossoverCoeffs (&k)[kStages]) noexcept;
    };

    // The random steps: eight linear-congruential steps per sample, modulo 2^32.
    struct RandomSteps
    {
        std::uint32_t state = 0;

        void clear() noexcept { state = 0; }
        // values[k] in [-1, 1): line 0 takes the last of the eight steps, line 7 the first.
        void next(float (&values)[kLines]) noexcept;
    };

    flangeDSP() = default;

    // Fills the sine table shared by every instance; init runs it first.
    static void classInit(int sampleRate) noexcept;

    void buildUserInterface(UI* ui) override;
    void instanceConstants(int sampleRate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    void metadata(Meta* m) override;
    using dspFaust::compute;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override;

    // For inspection: the length of line k used by the last block, and its read delay and output of
    // the last sample.
    float lineLength(int k) const noexcept { return lengths[k]; }
    float lineDelay(int k) const noexcept { return delays[k]; }
    float lineOutput(int k) const noexcept { return lineOut[k]; }
    static float sineTableAt(int index) noexcept
    {
        return sineTable[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }

private:
    // Filled by init and shared by every instance; instances on other threads may run init while
    // one computes, so the entries are atomics (plain loads and stores on the usual targets).
    static std::array<std::atomic<float>, kSineSize> sineTable;

    // Zones.
    FAUSTFLOAT fBypass = 0.0f;
    FAUSTFLOAT fDecay = 0.0f;
    FAUSTFLOAT fOutputLevel = 0.0f;
    FAUSTFLOAT fMix = 0.0f;
    FAUSTFLOAT fMinDelay = 0.0f;
    FAUSTFLOAT fMaxDelay = 0.0f;
    FAUSTFLOAT fSinLFO = 0.0f;
    FAUSTFLOAT fRandomLFO = 0.0f;
    FAUSTFLOAT fSmoothClicks = 0.0f;
    FAUSTFLOAT fRate[kLines] = {};
    FAUSTFLOAT fGangRate = 0.0f;
    FAUSTFLOAT fDepth[kLines] = {};
    FAUSTFLOAT fGangDepth = 0.0f;

    // Constants of the rate.
    float c = 1.0f;
    float rampStep = 0.0f; // 100 c: 10 ms for a full change
    orvani::blocks::SmootherCoeffs smoothing;
    float depthGain = 0.0f;  // 0.00441 c
    float pathFactor = 0.0f; // SR / 343
    orvani::blocks::CrossoverCoeffs crossover[Filterbanks::kStages];
    orvani::blocks::Lp22Coeffs lp22;

    // Signal state.
    orvani::blocks::FirstSampleFlag firstSample;
    int w = 0;
    orvani::blocks::Ring<kRingSize> rings[kLines];
    orvani::blocks::Phasor phasors[kLines];
    float depth[kLines] = {};
    float held[kLines] = {};
    float randomOffset[kLines] = {};
    float lineOut[kLines] = {};
    Filterbanks filterbanks;
    RandomSteps randomSteps;
    orvani::blocks::Smoother decaySmoothed, mixSmoothed;
    orvani::blocks::ReverbEnds ends; // Bypass and OutputLevel
    orvani::blocks::Lp22 lp22Left, lp22Right;

    // Of the last block and sample, for inspection.
    float lengths[kLines] = {};
    float delays[kLines] = {};
};

inline void flangeDSP::Filterbanks::clear() noexcept
{
    for (int s = 0; s <= kStages; ++s)
        for (int k = 0; k < kLines; ++k)
            z1[s][k] = z2[s][k] = 0.0f;
}

inline void flangeDSP::Filterbanks::process(float (&x)[kLines],
                                            const orvani::blocks::CrossoverCoeffs (&coeffs)[kStages]) noexcept
{
    // Allpass A in direct form I, y = b0 (x - y2) + b1 (x1 - y1) + x2, one stage across all lines.
    float cur[kLines];
    for (int k = 0; k < kLines; ++k)
        cur[k] = x[k];
    for (int s = 0; s < kStages; ++s)
    {
        const float b0 = coeffs[s].apB0;
        const float b1 = coeffs[s].apB1;
        for (int k = 0; k < kLines; ++k)
        {
            const float y = b0 * (cur[k] - z2[s + 1][k]) + b1 * (z1[s][k] - z1[s + 1][k]) + z2[s][k];
            z2[s][k] = z1[s][k];
            z1[s][k] = cur[k];
            cur[k] = y;
        }
    }
    for (int k = 0; k < kLines; ++k)
    {
        z2[kStages][k] = z1[kStages][k];
        z1[kStages][k] = cur[k];
        x[k] = cur[k];
    }
}

inline void flangeDSP::RandomSteps::next(float (&values)[kLines]) noexcept
{
    std::uint32_t v = state;
    for (int j = 1; j <= kLines; ++j)
    {
        v = (v + 12345u) * 1103515245u;
        values[kLines - j] = static_cast<float>(static_cast<std::int32_t>(v)) * 4.656613e-10f;
    }
    state = v;
}
