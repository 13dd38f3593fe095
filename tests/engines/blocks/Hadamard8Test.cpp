/*
 * Compares Hadamard8::mix, which transforms eight floats in place, with a matrix product worked
 * out in double precision from sylvesterSign. Further tests feed it unit vectors to read single
 * columns, then check that energy is kept and that mixing twice restores the input.
 */
#include "blocks/Hadamard8.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>

using orvani::blocks::Hadamard8;

namespace
{
// The sign is the parity of the bits row and col share: 3 & 1 has one bit, giving -1, while 3 & 3
// has two, giving +1.
double sylvesterSign(int row, int col)
{
    return (std::bitset<8>(static_cast<unsigned>(row & col)).count() % 2 == 0) ? 1.0 : -1.0;
}
} // namespace

TEST(Hadamard8, EqualsTheScaledSylvesterMatrixProduct)
{
    const float in[8] = {0.3f, -1.25f, 2.0f, 0.125f, -0.7f, 1.5f, -3.0f, 0.01f};
    float v[8];
    std::copy(std::begin(in), std::end(in), v);
    Hadamard8::mix(v);
    for (int k = 0; k < 8; ++k)
    {
        double expected = 0.0;
        for (int c = 0; c < 8; ++c)
            expected += sylvesterSign(k, c) * in[c];
        expected /= std::sqrt(8.0);
        EXPECT_NEAR(v[k], expected, 1e-6) << "row " << k;
    }
}

TEST(Hadamard8, ColumnsAreTheRowsOfTheMatrix)
{
    // A unit vector in c picks column c: row 0 all +1, row 1 alternating, row 4 four +1 then four -1.
    for (int c = 0; c < 8; ++c)
    {
        float v[8] = {};
        v[c] = 1.0f;
        Hadamard8::mix(v);
        // Exact equality works because just one input is nonzero, so no sum rounds; 0.35355339 is
        // 1/sqrt(8).
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(v[k], static_cast<float>(sylvesterSign(k, c)) * 0.35355339f) << k << "," << c;
    }
}

TEST(Hadamard8, PreservesEnergyAndIsItsOwnInverse)
{
    const float in[8] = {1.0f, -0.5f, 0.25f, 2.0f, -1.0f, 0.0f, 0.75f, -2.5f};
    float v[8];
    std::copy(std::begin(in), std::end(in), v);
    Hadamard8::mix(v);
    double eIn = 0.0, eOut = 0.0;
    for (int k = 0; k < 8; ++k)
    {
        eIn += static_cast<double>(in[k]) * in[k];
        eOut += static_cast<double>(v[k]) * v[k];
    }
    EXPECT_NEAR(eOut, eIn, 1e-5 * eIn);
    // This second pass takes the first one's output, still in v.
    Hadamard8::mix(v);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(v[k], in[k], 1e-6);
}
