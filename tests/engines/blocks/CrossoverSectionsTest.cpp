#include "blocks/CrossoverSections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

using namespace orvani::blocks;

namespace
{
constexpr double kPiD = 3.14159265358979323846;
constexpr float kRate = 48000.0f;
constexpr int kLength = 32768;

template <typename Section> std::vector<float> impulseResponse(Section& s, const CrossoverCoeffs& k)
{
    std::vector<float> h(kLength);
    for (int n = 0; n < kLength; ++n)
        h[static_cast<std::size_t>(n)] = s.process(n == 0 ? 1.0f : 0.0f, k);
    return h;
}

std::complex<double> responseAt(const std::vector<float>& h, double freq)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPiD * freq / kRate;
    for (std::size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum;
}

// The prewarped analogue frequency that the bilinear transform maps f to, relative to the corner.
double warped(double f, double corner)
{
    return std::tan(kPiD * f / kRate) / std::tan(kPiD * corner / kRate);
}

struct CornerCase
{
    float corner;
    double tolerance; // single-precision rounding grows as the corner falls
};

class CrossoverSectionsTest : public ::testing::TestWithParam<CornerCase>
{
protected:
    const float corner = GetParam().corner;
    const double tol = GetParam().tolerance;
    CrossoverCoeffs k = CrossoverCoeffs::make(corner, 1.0f / kRate);
};

void PrintTo(const CornerCase& c, std::ostream* os)
{
    *os << c.corner << " Hz";
}

std::string cornerName(const ::testing::TestParamInfo<CornerCase>& p)
{
    return std::to_string(static_cast<int>(p.param.corner)) + "Hz";
}

const double kFreqs[] = {20.0, 100.0, 350.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0};
} // namespace

TEST_P(CrossoverSectionsTest, LowAndHighPassAreThirdOrderButterworth)
{
    Lp3 lp;
    Hp3 hp;
    const auto hl = impulseResponse(lp, k);
    const auto hh = impulseResponse(hp, k);
    for (double f : kFreqs)
    {
        const double w = warped(f, corner);
        const double w6 = std::pow(w, 6.0);
        EXPECT_NEAR(std::abs(responseAt(hl, f)), std::sqrt(1.0 / (1.0 + w6)), 3.0 * tol) << f << " Hz";
        EXPECT_NEAR(std::abs(responseAt(hh, f)), std::sqrt(w6 / (1.0 + w6)), 3.0 * tol) << f << " Hz";
    }
    // -3.01 dB at the corner itself.
    EXPECT_NEAR(20.0 * std::log10(std::abs(responseAt(hl, corner))), -3.0103, 1e-2);
}

TEST_P(CrossoverSectionsTest, AllpassIsTheSumOfLowAndHighPass)
{
    Lp3 lp;
    Hp3 hp;
    Allpass2 ap;
    const auto hl = impulseResponse(lp, k);
    const auto hh = impulseResponse(hp, k);
    const auto ha = impulseResponse(ap, k);
    for (std::size_t n = 0; n < 4096; ++n)
        ASSERT_NEAR(hl[n] + hh[n], ha[n], 1e-5) << "sample " << n;
    for (double f : kFreqs)
    {
        const auto r = responseAt(ha, f);
        const double w = warped(f, corner);
        // Phase of (1 - w^2 - jw) / (1 - w^2 + jw).
        const double phase = -2.0 * std::atan2(w, 1.0 - w * w);
        EXPECT_NEAR(std::abs(r), 1.0, tol) << f << " Hz";
        EXPECT_NEAR(std::remainder(std::arg(r) - phase, 2.0 * kPiD), 0.0, 5.0 * tol) << f << " Hz";
    }
}

// The precise high-pass is the same filter as HP3, its second-order states in double precision.
TEST_P(CrossoverSectionsTest, PreciseHighPassIsTheSameFilter)
{
    Hp3 hp;
    Hp3Precise precise;
    const auto h = impulseResponse(hp, k);
    const auto hp2 = impulseResponse(precise, k);
    for (double f : kFreqs)
        EXPECT_NEAR(std::abs(responseAt(hp2, f)), std::abs(responseAt(h, f)), 3.0 * tol) << f << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Corners, CrossoverSectionsTest,
                         ::testing::Values(CornerCase{50.0f, 1e-4}, CornerCase{500.0f, 2e-5},
                                           CornerCase{4000.0f, 2e-5}, CornerCase{7000.0f, 2e-5}),
                         cornerName);

// A tone below a 50 Hz corner through HP3, against the same filter computed in double precision
// throughout: in single precision the second-order section's output, a small difference of
// states thousands of times larger, carries an error only about 50 dB under the signal; with its
// states in double precision the error stays more than 100 dB under it.
TEST(CrossoverSections, LowCornerHighPassStaysAccurateWithALowTone)
{
    const auto k = CrossoverCoeffs::make(50.0f, 1.0f / kRate);
    Hp3 single;
    Hp3Precise precise;
    // The reference: the same coefficients, every value in double precision.
    double x1 = 0.0, y1 = 0.0, s1 = 0.0, s2 = 0.0;
    auto reference = [&](double x)
    {
        const double f = (static_cast<double>(k.K) * x - static_cast<double>(k.K) * x1 -
                          static_cast<double>(k.firstB) * y1) *
                         static_cast<double>(k.firstInv);
        x1 = x;
        y1 = f;
        const double s = f - (static_cast<double>(k.bw.a1) * s1 + static_cast<double>(k.bw.a2) * s2) *
                                 static_cast<double>(k.bw.invA0);
        const double y = static_cast<double>(k.bw.K2) * (s - 2.0 * s1 + s2) * static_cast<double>(k.bw.invA0);
        s2 = s1;
        s1 = s;
        return y;
    };
    double signal = 0.0, singleError = 0.0, preciseError = 0.0;
    for (int n = 0; n < 96000; ++n)
    {
        const float x = 0.25f * std::sin(static_cast<float>(2.0 * kPiD * 40.0 / kRate * n));
        const double want = reference(x);
        const float a = single.process(x, k);
        const float b = precise.process(x, k);
        if (n < 48000)
            continue; // settled
        signal += want * want;
        singleError += (a - want) * (a - want);
        preciseError += (b - want) * (b - want);
    }
    const double singleDb = 10.0 * std::log10(singleError / signal);
    const double preciseDb = 10.0 * std::log10(preciseError / signal);
    EXPECT_GT(singleDb, -70.0) << "the fault this guards against is still visible in single precision";
    EXPECT_LT(preciseDb, -100.0);
}
