/*
 * Drives a graph offline so that a test can compare whole output signals. Building the harness
 * registers the graph's controls and then initialises it; values set afterwards act on later runs.
 * Each run feeds the signal through in consecutive blocks, and the graph's state carries over from
 * one run to the next, so settling first changes what a later run gives. The free functions make a
 * sine input and reduce an output to single figures.
 */
#pragma once

// A stereo effect graph on the heap with its control map, run over whole signals in blocks, and a
// few measurements for impulse responses.

#include "TestSignals.h"
#include "graph/ControlMap.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace orvani::testing
{
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo(std::size_t n = 0) : left(n, 0.0f), right(n, 0.0f) {}
    // Reads the left channel only, so both channels must have the same length.
    std::size_t size() const { return left.size(); }
};

template <typename Graph> struct StereoGraph
{
    std::unique_ptr<Graph> graph = std::make_unique<Graph>();
    ControlMap controls;

    explicit StereoGraph(int rate = 48000)
    {
        graph->buildUserInterface(&controls);
        graph->init(rate);
    }

    void set(const std::string& name, float value) { controls.setParamValue(name, value); }

    Stereo run(const Stereo& in, int blockSize = 512)
    {
        Stereo out(in.size());
        // The last block takes what remains: 1200 samples at 512 run as 512, 512 and 176. The
        // block size must be positive, or the loop cannot advance properly.
        for (std::size_t start = 0; start < in.size(); start += static_cast<std::size_t>(blockSize))
        {
            const int n = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(blockSize), in.size() - start));
            float* ins[2] = {const_cast<float*>(in.left.data() + start),
                             const_cast<float*>(in.right.data() + start)};
            float* outs[2] = {out.left.data() + start, out.right.data() + start};
            graph->compute(n, ins, outs);
        }
        return out;
    }

    // Runs silence for the given number of samples (settles smoothers, ramps and envelopes).
    void settle(std::size_t samples) { run(Stereo(samples)); }
};

inline std::vector<float> sine(std::size_t n, double frequency, double rate, float amplitude = 0.5f)
{
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * frequency *
                                                       static_cast<double>(i) / rate));
    return v;
}

// Area and first moment (time of the centre, in samples) of a signal over [from, to).
struct Echo
{
    double area = 0.0, centre = 0.0;
};
inline Echo echoIn(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    Echo e;
    double moment = 0.0;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i)
    {
        e.area += v[i];
        moment += static_cast<double>(i) * v[i];
    }
    // Samples 1 at index 10 and 3 at index 12 give area 4, moment 46 and centre 11.5, counted from
    // the signal's start, not from the window's. The area is signed, so a zero sum reports centre
    // 0.
    e.centre = e.area != 0.0 ? moment / e.area : 0.0;
    return e;
}

inline double rms(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    // Needs from < to <= v.size(), since the range is not clamped here.
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

inline double maxAbsDifference(const std::vector<float>& a, const std::vector<float>& b, std::size_t from = 0)
{
    double m = 0.0;
    for (std::size_t i = from; i < std::min(a.size(), b.size()); ++i)
        m = std::max(m, std::fabs(static_cast<double>(a[i]) - b[i]));
    return m;
}
} // namespace orvani::testing
