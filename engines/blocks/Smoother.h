#pragma once

// sm: one-pole control smoother with a time constant of about 1/44.1 s at every rate.
// y[n] = (1 - 44.1 c) y[n-1] + (44.1 c) v; the factor (44.1 c) v, unit conversion included,
// is computed once per block (see blockInput).

namespace orvani::blocks
{
struct SmootherCoeffs
{
    float gain = 0.0f;        // 44.1 c
    float pole = 1.0f;        // 1 - 44.1 c
    float percentGain = 0.0f; // 0.441 c: a percent control enters as v / 100
    float msGain = 0.0f;      // 0.0441 c: a millisecond control enters as seconds

    static SmootherCoeffs forRate(float sr) noexcept
    {
        SmootherCoeffs k;
        const float c = 1.0f / sr;
        k.gain = 44.1f * c;
        k.pole = 1.0f - k.gain;
        k.percentGain = 0.441f * c;
        k.msGain = 0.0441f * c;
        return k;
    }
    // The per-block input factor for a control value already converted to its unit.
    float blockInput(float v) const noexcept { return gain * v; }
    // The same for a percent or a millisecond control, with the conversion folded into the factor.
    float blockInputPercent(float v) const noexcept { return percentGain * v; }
    float blockInputMs(float v) const noexcept { return msGain * v; }
};

struct Smoother
{
    float y = 0.0f;

    void clear() noexcept { y = 0.0f; }
    // blockFactor is SmootherCoeffs::blockInput(v) for this block.
    float step(float blockFactor, float pole) noexcept
    {
        y = pole * y + blockFactor;
        return y;
    }
};
} // namespace orvani::blocks
