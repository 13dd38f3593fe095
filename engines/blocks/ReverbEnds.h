#pragma once

#include "blocks/Conversions.h"
#include "blocks/Ramp.h"
#include "blocks/Smoother.h"

// The two ends of a feedback-network reverb (Death Flange, Canyon): the hard bypass, switched
// through a ramp, that feeds the network silence while the outputs pass the inputs, and the output
// level, smoothed to its exact value, whose wet signal is mixed with the dry input.

namespace orvani::blocks
{
struct SwitchedBypass
{
    Ramp ramp;

    void clear() noexcept { ramp.clear(); }
    // The ramp's target for a block: any zone whose whole part is not 0 bypasses.
    static float target(float zone) noexcept { return hardBypassOn(zone) ? 1.0f : 0.0f; }
    float step(float target, float s) noexcept { return ramp.step(target, s); }

    // What the network receives of the input x at ramp position r.
    static float networkInput(float r, float x) noexcept
    {
        return r == 0.0f ? x : (r == 1.0f ? 0.0f : (1.0f - r) * x);
    }
    // One output channel: the wet share mix of wet and dry, inside a ramped switch whose dry path
    // takes the already faded input too.
    static float output(float r, float mix, float wet, float dry) noexcept
    {
        if (r == 0.0f)
            return mix * wet + (1.0f - mix) * dry;
        if (r == 1.0f)
            return dry;
        const float in = 1.0f - r;
        return in * (mix * wet + (1.0f - mix) * in * dry) + r * dry;
    }
};

// An output level in dB: its gain for the block, smoothed per sample and exact once settled.
struct SmoothedLevel
{
    SettlingSmoother smoother;
    float gain = 1.0f;  // 10^(0.05 dB) of this block
    float input = 0.0f; // its smoother input factor

    void clear() noexcept { smoother.clear(); }
    void setBlock(float db, const SmootherCoeffs& k) noexcept
    {
        gain = dbToGain(db);
        input = k.blockInput(gain);
    }
    float step(float pole) noexcept { return smoother.step(input, pole, gain); }
};

// Both ends together, set from the "Bypass" and "OutputLevel" zones once per block.
struct ReverbEnds
{
    SwitchedBypass bypass; // over 10 ms
    SmoothedLevel level;   // exact once settled
    float bypassTarget = 0.0f;

    void clear() noexcept
    {
        bypass.clear();
        level.clear();
    }
    void setBlock(float bypassZone, float levelDb, const SmootherCoeffs& k) noexcept
    {
        bypassTarget = SwitchedBypass::target(bypassZone);
        level.setBlock(levelDb, k);
    }
    // The bypass ramp's position for this sample, step s.
    float stepBypass(float s) noexcept { return bypass.step(bypassTarget, s); }
};
} // namespace orvani::blocks
