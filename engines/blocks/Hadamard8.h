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
        // Butterflies written per output, out[k] = v[k ^ h] + sign * v[k] (sign -1 where bit h of k is
        // set): the same sums and differences, in a shape that vectorises.
        stage<1>(v);
        stage<2>(v);
        stage<4>(v);
        for (float& x : v)
            x *= kScale;
    }

    // One write of a feedback network: the fed-back lines v mixed in place, then line k gets the
    // network's input plus its share of the mix, written into its ring at w.
    template <typename RingT>
    static void feed(RingT (&rings)[kSize], int w, float input, float (&v)[kSize]) noexcept
    {
        mix(v);
        for (int k = 0; k < kSize; ++k)
            rings[k].write(w, input + v[k]);
    }

private:
    template <int H> static void stage(float (&v)[kSize]) noexcept
    {
        float t[kSize];
        for (int k = 0; k < kSize; ++k)
            t[k] = v[k ^ H] + ((k & H) ? -v[k] : v[k]);
        for (int k = 0; k < kSize; ++k)
            v[k] = t[k];
    }
};
} // namespace orvani::blocks
