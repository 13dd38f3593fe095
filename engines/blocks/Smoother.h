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
// sm for a level that must come out exactly at its value once settled. In single precision the
// recursion comes to rest a little off its target (the rounded pole and input put its fixed point
// up to about 5e-4 of the target away at 192 kHz, where the pole is closest to 1); within 1e-3 of
// the target it takes the target itself, a level step of under 0.01 dB, and from there on the
// level is the target bit for bit.
struct SettlingSmoother
{
    float y = 0.0f;

    void clear() noexcept { y = 0.0f; }
    float step(float blockFactor, float pole, float target) noexcept
    {
        y = pole * y + blockFactor;
        const float gap = y - target;
        const float tolerance = 1e-3f * (target < 0.0f ? -target : target);
        if (gap <= tolerance && -gap <= tolerance)
            y = target;
        return y;
    }
};
} // namespace orvani::blocks
