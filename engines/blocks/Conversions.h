#pragma once

#include <cmath>

// Unit conversions of the graphs, in single precision.

namespace orvani::blocks
{
inline float dbToGain(float db) noexcept
{
    return std::pow(10.0f, 0.05f * db);
}
inline float semitonesToRatio(float semitones) noexcept
{
    return std::exp2(semitones / 12.0f);
}
inline float centsToSemitones(float cents) noexcept
{
    return cents / 100.0f;
}
} // namespace orvani::blocks
