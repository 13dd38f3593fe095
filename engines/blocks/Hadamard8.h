#pragma once

// The 8 x 8 Hadamard mix of the feedback networks, Sylvester order:
//   out[k] = (1/sqrt 8) sum_c (-1)^popcount(k & c) in[c].
// Orthonormal, so the mix itself neither adds nor loses energy; built as a fast Walsh-Hadamard
// transform (three butterfly stages) instead of 64 multiply-adds.

namespace orvani::blocks
{
struct Hadamard8
{
    static constexpr int kSize = 8;
    static constexpr float kScale = 0.35355339f; // 1 / sqrt 8

    // In place: v becomes the scaled Hadamard product of v.
    static void mix(float (&v)[kSize]) noexcept
    {
        for (int half = 1; half < kSize; half *= 2)
            for (int i = 0; i < kSize; i += 2 * half)
                for (int j = i; j < i + half; ++j)
                {
                    const float a = v[j];
                    const float b = v[j + half];
                    v[j] = a + b;
                    v[j + half] = a - b;
                }
        for (float& x : v)
            x *= kScale;
    }
};
} // namespace orvani::blocks
