#pragma once

#include <array>
#include <cstdint>

// A power-of-two delay memory written at the graph's free-running counter w and read at
// (w - d) masked. The input of a sample is written before any read of that sample.

namespace orvani::blocks
{
template <int Size> struct Ring
{
    static_assert(Size > 0 && (Size & (Size - 1)) == 0, "ring size must be a power of two");
    static constexpr int kSize = Size;
    static constexpr int kMask = Size - 1;

    std::array<float, Size> data{};

    void clear() noexcept { data.fill(0.0f); }
    void write(int w, float x) noexcept { data[static_cast<std::size_t>(w & kMask)] = x; }
    float read(int w, int d) const noexcept { return data[static_cast<std::size_t>((w - d) & kMask)]; }
};
} // namespace orvani::blocks
