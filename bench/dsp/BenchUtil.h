#pragma once

// Counters shared by the graph benchmarks: the cost of one frame (one sample of every channel)
// and the share of one core that real-time processing at a given rate takes.
//
//     orvani::bench::measureFrames(state, 512, 48000.0, [&] { graph->compute(512, in, out); });

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

namespace orvani::bench
{
// CPU time of the calling thread, in seconds.
inline double threadCpuSeconds() noexcept
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Sets "ns_per_frame" and "core_pct" (percent of one core for real time at sampleRate) from the
// CPU time the state's iterations took, and the frames per second as items processed.
inline void setFrameCounters(benchmark::State& state, std::int64_t framesPerIteration, double sampleRate,
                             double cpuSeconds)
{
    const double frames = static_cast<double>(framesPerIteration) * static_cast<double>(state.iterations());
    if (frames <= 0.0)
        return;
    state.counters["ns_per_frame"] = 1e9 * cpuSeconds / frames;
    state.counters["core_pct"] = 100.0 * cpuSeconds * sampleRate / frames;
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
}

// Runs the timing loop with one call of body per iteration and sets the frame counters.
template <typename Body>
void measureFrames(benchmark::State& state, std::int64_t framesPerIteration, double sampleRate, Body&& body)
{
    const double start = threadCpuSeconds();
    for (auto _ : state)
        body();
    setFrameCounters(state, framesPerIteration, sampleRate, threadCpuSeconds() - start);
}
} // namespace orvani::bench
