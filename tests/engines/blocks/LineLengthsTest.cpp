/*
 * Checks the eight line lengths that LineLengths::compute derives from a rate factor and a
 * shortest and longest path. Each table row becomes one named test case, and a separate test
 * covers a length above 16384. Some rows have a minimum path longer than the maximum, which must
 * still give valid lengths.
 */
#include "blocks/LineLengths.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

using orvani::blocks::LineLengths;

namespace
{
struct LengthCase
{
    float rate;
    float minPath, maxPath;
    // Entry k is a power of the k-th prime: 256 = 2^8, 243 = 3^5, up to 361 = 19^2 in the first
    // row.
    std::array<float, 8> lengths;
};

// Lengths listed for both feedback networks at their settings, rates and extremes.
const LengthCase kCases[] = {
    {44100.0f, 2.2f, 5.8f, {256, 243, 625, 343, 1331, 169, 289, 361}},
    {44100.0f, 8.6f, 13.5f, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {44100.0f, 6.0f, 20.0f, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {48000.0f, 6.0f, 20.0f, {1024, 729, 625, 2401, 1331, 2197, 4913, 6859}},
    {44100.0f, 0.1f, 20.0f, {16, 27, 125, 49, 121, 169, 4913, 6859}},
    {44100.0f, 34.0f, 20.0f, {4096, 6561, 3125, 2401, 1331, 2197, 4913, 6859}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LengthCase.
void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, " << c.minPath << " m to " << c.maxPath << " m";
}

std::string caseName(const ::testing::TestParamInfo<LengthCase>& p)
{
    const auto& c = p.param;
    // Test names allow no decimal point, so metres become whole decimetres: 2.2 gives "22dm". Rows
    // need distinct names, so two must not differ only below a decimetre.
    return std::to_string(static_cast<int>(c.rate)) + "Hz_" +
           std::to_string(static_cast<int>(c.minPath * 10)) + "dm_" +
           std::to_string(static_cast<int>(c.maxPath * 10)) + "dm";
}

class LineLengthsTest : public ::testing::TestWithParam<LengthCase>
{
};
} // namespace

TEST_P(LineLengthsTest, PowersOfEachLinesPrimeNearestTheGeometricSpread)
{
    const auto& c = GetParam();
    float len[8];
    LineLengths::compute(LineLengths::pathFactor(c.rate), c.minPath, c.maxPath, len);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(len[k], c.lengths[static_cast<std::size_t>(k)]) << "line " << k;
}

INSTANTIATE_TEST_SUITE_P(Settings, LineLengthsTest, ::testing::ValuesIn(kCases), caseName);

TEST(LineLengths, LongPathsGiveLengthsBeyondTheReadCap)
{
    // 7^5 at 96 kHz with a 34 m minimum: callers must clamp their reads, the rule itself does not.
    float len[8];
    LineLengths::compute(LineLengths::pathFactor(96000.0f), 34.0f, 20.0f, len);
    EXPECT_EQ(len[3], 16807.0f);
}
