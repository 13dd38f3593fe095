#pragma once

// One-channel look-ahead peak limiter: every output sample stays at or below 0.99. The signal is
// delayed by the look-ahead (2 ms) so that the gain is already falling when a peak comes out.
// No controls. Safe to run in place (outputs[0] == inputs[0]).

#include "graph/GraphBase.h"

#include <array>

class limiterDSP final : public orvani::GraphBase<limiterDSP, 1, 1>
{
public:
    static constexpr int kMemorySize = 512; // holds the longest look-ahead, 384 at 192 kHz

    void buildUserInterface(UI* ui) override;
    void instanceConstants(int rate) override;
    void instanceResetUserInterface() override {}
    void instanceClear() override;
    void metadata(Meta* m) override;
    using dspFaust::compute;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override;

    // Runs two independent limiters over their own channels in one pass (the two chains share
    // the loop, so they overlap in the pipeline). Each channel gets exactly what its own compute
    // would give; the arrays are processed in place.
    static void computePair(limiterDSP& left, limiterDSP& right, int count, float* leftSamples,
                            float* rightSamples) noexcept;

    // The look-ahead in samples, as derived from the working rate.
    int lookAhead() const noexcept { return constants.lookAhead; }

private:
    struct Constants
    {
        int lookAhead = 0;
        float holdLength = 0.0f;
        int holdLimit = 1; // the least hold count that, as a float, reaches holdLength
        float attackPole = 0.0f;
        float attackGain = 1.0f; // 1 - attackPole
        float releasePole = 0.0f;
        float releaseGain = 1.0f; // 1 - releasePole
    };

    // The followers; kept in locals during compute so the loop works in registers.
    struct State
    {
        int writeIndex = 0; // kept masked to the memory size, which reads the same as free-running
        int holdCount = 0;
        float heldPeak = 0.0f;
        float attack = 0.0f;
        float release = 0.0f;
    };
    using Memory = std::array<float, kMemorySize>;

    // Samples per pass: the followers and gains run over a stretch first; then the outputs of the
    // whole stretch are computed side by side.
    static constexpr int kStretch = 64;

    void computeOne(int count, const float* in, float* out) noexcept;
    // Writes a stretch into the memory from the write index on (which it leaves); true when the
    // magnitude of any of its samples reaches the held peak.
    bool writeStretch(int n, const float* in) noexcept;
    // Whether the next n samples keep the held peak: none reaches it and the hold does not run out.
    bool keepsPeak(bool reached, int n) const noexcept;
    // Whether the next n samples, silent, leave the followers as they are; holdStill then gives
    // their gains and restarts the hold count.
    bool standsStill(const float* x, int n) const noexcept;
    void holdStill(int n, float* gains) noexcept;
    // One sample of the followers that may take a new peak; returns the envelope.
    static inline float follow(State& s, const Constants& k, float x) noexcept;
    // The look-ahead samples of the stretch just written, times the gains; advances the write
    // index past the stretch.
    void delayedTimesGain(int n, const float* gain, float* out) noexcept;

    Constants constants;
    State state;
    Memory memory{};
};
