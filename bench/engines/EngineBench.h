#pragma once

// Shared by the engine benchmarks: 48 kHz, 512-frame blocks, and the two figures that matter for
// real time: ns per stereo frame and the share of one core.

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace enginebench
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Reports per-frame time and % of one core for framesPerIteration stereo frames per iteration.
inline void reportFrames(benchmark::State& state, int framesPerIteration)
{
    const double frames = static_cast<double>(framesPerIteration);
    using C = benchmark::Counter;
    state.counters["ns_per_frame"] = C(frames * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["pct_core"] = C(frames / kRate / 100.0, C::kIsIterationInvariantRate | C::kInvert);
}

inline juce::AudioBuffer<float> noise(int frames, float amplitude, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> b(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            b.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
    return b;
}
} // namespace enginebench
