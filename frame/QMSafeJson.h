#pragma once

// JSON that comes from outside the plug-in (the favourites file, the update server's answer) is
// checked before JUCE's parser sees it: that parser recurses once per bracket, so deep nesting
// overflows the stack, and it accumulates long numbers in a signed integer that overflows.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace orvani
{
// A favourites file of thousands of long paths stays far below this.
inline constexpr std::size_t maximumJsonBytes = 1 << 20;
inline constexpr int maximumJsonDepth = 64;
// Longer runs of digits do not fit the parser's 64-bit integer; no value of ours needs them.
inline constexpr int maximumJsonDigits = 15;
// JUCE reads an exponent into an int, which ten digits can overflow (and beyond three digits every
// double is zero or infinite anyway).
inline constexpr int maximumExponentDigits = 9;

// True when the bytes are valid UTF-8, at most maximumBytes long, with brackets and braces nested
// at most maximumJsonDepth deep (and never closed more often than opened), no run of more than
// maximumJsonDigits digits and no exponent of more than maximumExponentDigits digits outside
// strings. Strings are in double or single quotes, as JUCE's parser reads them.
// Whether they are valid JSON is left to the parser.
bool isSafeJson(const void* data, std::size_t size, std::size_t maximumBytes = maximumJsonBytes);

// JUCE's parse of the bytes (a UTF-8 byte-order mark skipped), or a void var when refused.
juce::var parseSafeJson(const void* data, std::size_t size, std::size_t maximumBytes = maximumJsonBytes);

// True when the bytes are well-formed UTF-8: no stray continuation bytes, no truncated, overlong
// or surrogate sequences and nothing above U+10FFFF.
bool isValidUtf8(const void* data, std::size_t size) noexcept;
} // namespace orvani
