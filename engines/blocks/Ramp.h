#pragma once

#include <algorithm>

// ramp_s(t): slews toward t by at most s per sample. A target within [r - s, r + s] is taken at once.
// RampedSwitch: out = (1 - r) E((1 - r) x) + r x, with r following w (w = 1: stage switched out).

namespace orvani::blocks
{
struct Ramp
{
    float r = 0.0f;

    void clear() noexcept { r = 0.0f; }
    float step(float target, float s) noexcept
    {
        r = (r + s < target) ? r + s : std::max(r - s, target);
        return r;
    }
};

// One step of a ramped switch, split around the stage E: call step() once per sample, feed
// stageInput(x) to E, then combine E's output with output().
struct RampedSwitch
{
    Ramp ramp;

    void clear() noexcept { ramp.clear(); }
    float step(float switchedOut, float s) noexcept { return ramp.step(switchedOut, s); }
    float stageInput(float x) const noexcept { return (1.0f - ramp.r) * x; }
    float output(float stageOutput, float x) const noexcept
    {
        return (1.0f - ramp.r) * stageOutput + ramp.r * x;
    }
};

// Hard bypass: the zone is truncated toward zero; any non-zero value bypasses.
inline bool hardBypassOn(float zone) noexcept
{
    return static_cast<int>(zone) != 0;
}

// The two slew steps that occur: 1024 samples for a full change, or 10 ms (100 c).
constexpr float kRampStep1024 = 1.0f / 1024.0f;

// A delay read that a control moves, slewed: it grows by at most `grow` and shrinks by at most
// `shrink` samples per sample, so that what it reads stays within 1 - grow and 1 + shrink of the
// input's pitch while it moves. A smoothed jump of a long delay would otherwise sweep the read
// faster than the signal itself runs, and crackle. A delay that moves slower, or rests, is taken
// exactly.
struct SlewedDelay
{
    float d = 0.0f;

    void clear() noexcept { d = 0.0f; }
    float step(float wanted, float grow, float shrink) noexcept
    {
        d = (d + grow < wanted) ? d + grow : std::max(d - shrink, wanted);
        return d;
    }
};
} // namespace orvani::blocks
