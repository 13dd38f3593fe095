#pragma once

// Test signals and measurements shared by the graph tests.

#include <complex>
#include <random>
#include <vector>

namespace orvani::testing
{
// Uniform noise in [-amplitude, amplitude], the same for the same seed.
inline std::vector<float> noise(std::size_t n, float amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(n);
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// The frequency response of an impulse response h at freq, for a given rate.
inline std::complex<double> responseAt(const std::vector<float>& h, double freq, double rate)
{
    constexpr double pi = 3.14159265358979323846;
    std::complex<double> sum = 0.0;
    const double w = 2.0 * pi * freq / rate;
    for (std::size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum;
}
} // namespace orvani::testing
