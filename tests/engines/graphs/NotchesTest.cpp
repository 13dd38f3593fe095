#include "blocks/Butterworth.h"
#include "blocks/Conversions.h"
#include "blocks/Phasor.h"
#include "blocks/Ramp.h"
#include "blocks/Smoother.h"
#include "graph/ControlMap.h"
#include "graphs/notchesDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace orvani::blocks;

namespace
{
constexpr double kPiD = 3.14159265358979323846;

struct Controls
{
    float bypass = 0.0f, mix = 50.0f, feedback = 17.0f, speed = 0.04f, leftGain = 0.0f, q = 0.70710677f;
};

// The graph's equations written out sample by sample, one channel after the other, with the
// library blocks. The fed-back chain output is used as it is unless `clampFeedback` is set.
class ReferenceNotches
{
public:
    explicit ReferenceNotches(int rate, bool clampFeedback_ = false) : clampFeedback(clampFeedback_)
    {
        setRate(rate);
    }

    void setRate(int rate)
    {
        const float sr = orvani::workingRate(rate);
        c = 1.0f / sr;
        sm = SmootherCoeffs::forRate(sr);
        hp = Bw2Coeffs::make(120.0f, kSqrt2, c);
        lp = Lp22Coeffs::forRate(sr);
    }

    void process(const Controls& z, int count, const float* inL, const float* inR, float* outL, float* outR)
    {
        const float gainInput = 44.1f * c * dbToGain(z.leftGain);
        const float qInput = 44.1f * c * z.q;
        const float fbInput = 0.441f * c * z.feedback;
        const float mixInput = 0.441f * c * z.mix;
        const float pole = 1.0f - 44.1f * c;
        for (int i = 0; i < count; ++i)
        {
            const float phase = osc.step(z.speed * c, flag.step());
            const float t = 0.5f - (1.0f - std::fabs(2.0f * phase - 1.0f)) + 0.5f;
            const float D = t * t;
            const float q = qs.step(qInput, pole);
            float r[10], cosTheta[10];
            for (int k = 0; k < 10; ++k)
            {
                const auto& line = notchesDSP::kSectionLines[k];
                const float f0 = line.f0Base + line.f0Slope * D;
                const float b = line.bBase + line.bSlope * D;
                theta[k] = 6.2831855f * f0 * c;
                r[k] = notchesDSP::sectionExp(-(3.1415927f * b * c / q));
                cosTheta[k] = notchesDSP::sectionCos(theta[k]);
            }
            const float fb = fbs.step(fbInput, pole);
            const float N = ramp.step(z.bypass, kRampStep1024);
            const float m = mixS.step(mixInput, pole);
            const float g = gainS.step(gainInput, pole);
            outL[i] = channel(0, 0, 4, inL[i], fb, N, m, g, r, cosTheta);
            outR[i] = channel(1, 4, 10, inR[i], fb, N, m, g, r, cosTheta);
        }
    }

    float previous[2] = {0.0f, 0.0f}; // the chain outputs
    float theta[10] = {};
    double peakChain = 0.0; // the largest chain output so far

private:
    float channel(int ch, int first, int last, float x, float fb, float N, float m, float g, const float* r,
                  const float* cosTheta)
    {
        float fed = previous[ch];
        if (clampFeedback)
            fed = std::min(std::max(fed, -notchesDSP::kFeedbackLimit), notchesDSP::kFeedbackLimit);
        float v = fb * fed + (1.0f - N) * x;
        for (int k = first; k < last; ++k)
        {
            const float r2 = r[k] * r[k];
            const float s = v - (r2 * s2[k] - 2.0f * r[k] * cosTheta[k] * s1[k]);
            v = r2 * s - 2.0f * r[k] * cosTheta[k] * s1[k] + s2[k];
            s2[k] = s1[k];
            s1[k] = s;
        }
        previous[ch] = v;
        peakChain = std::max(peakChain, std::fabs(static_cast<double>(v)));
        const float h = hpState[ch].highpass(v, hp);
        const float mixed = (m * h + (1.0f - m) * (1.0f - N) * x) * g;
        return (1.0f - N) * lpState[ch].process(mixed, lp) + N * x;
    }

    bool clampFeedback;
    float c = 1.0f;
    SmootherCoeffs sm;
    Bw2Coeffs hp;
    Lp22Coeffs lp;
    FirstSampleFlag flag;
    Phasor osc;
    Smoother qs, fbs, mixS, gainS;
    Ramp ramp;
    float s1[10] = {}, s2[10] = {};
    Bw2Precise hpState[2];
    Lp22 lpState[2];
};

// A graph with its control map, initialised at a rate.
struct Graph
{
    explicit Graph(int rate)
    {
        dsp->buildUserInterface(&map);
        dsp->init(rate);
    }
    void set(const Controls& z)
    {
        map.setParamValue("/OrvaniNotches/BYPASS", z.bypass);
        map.setParamValue("/OrvaniNotches/Controls/Mix", z.mix);
        map.setParamValue("/OrvaniNotches/Controls/Feedback", z.feedback);
        map.setParamValue("/OrvaniNotches/Controls/Speed", z.speed);
        map.setParamValue("/OrvaniNotches/Controls/LeftGain", z.leftGain);
        map.setParamValue("/OrvaniNotches/Controls/Q", z.q);
    }
    void run(int count, const float* inL, const float* inR, float* outL, float* outR)
    {
        float* in[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
        float* out[2] = {outL, outR};
        dsp->compute(count, in, out);
    }
    float zone(const char* name) const { return *map.findZone(name); }

    std::unique_ptr<notchesDSP> dsp = std::make_unique<notchesDSP>();
    ControlMap map;
};

struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo(std::size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
    std::size_t size() const { return l.size(); }
};

// Noise with level changes and a stretch of silence, different on the two channels.
Stereo testSignal(std::size_t n, unsigned seed)
{
    Stereo s(n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i)
    {
        const float level = (i / 4096) % 4 == 3 ? 0.0f : ((i / 4096) % 4 == 1 ? 0.25f : 0.9f);
        s.l[i] = level * dist(rng);
        s.r[i] = level * (i % 97 == 0 ? 1.0f : dist(rng));
    }
    return s;
}

// Runs the graph over the signal in blocks of varying size (1 to 700 samples).
Stereo runGraph(Graph& g, const Stereo& in, unsigned seed = 3)
{
    Stereo out(in.size());
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> sizes(1, 700);
    for (std::size_t pos = 0; pos < in.size();)
    {
        const int n = std::min<int>(sizes(rng), static_cast<int>(in.size() - pos));
        g.run(n, in.l.data() + pos, in.r.data() + pos, out.l.data() + pos, out.r.data() + pos);
        pos += static_cast<std::size_t>(n);
    }
    return out;
}

double gainDb(const std::vector<float>& h, double freq, double sr)
{
    std::complex<double> sum = 0.0, turn = 1.0;
    const std::complex<double> step = std::polar(1.0, -2.0 * kPiD * freq / sr);
    for (const float x : h)
    {
        sum += static_cast<double>(x) * turn;
        turn *= step;
    }
    return 20.0 * std::log10(std::abs(sum));
}

double rms(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

struct EquationCase
{
    const char* name;
    int rate;
    Controls first, second; // the controls change a third of the way through
};

class NotchesEquations : public ::testing::TestWithParam<EquationCase>
{
};
} // namespace

// Every output sample equals the equations computed one sample and one channel at a time,
// across block sizes, a control change and silence. The reference uses the fed-back chain
// output unclamped, so this also shows that the feedback limit never engages for these settings.
TEST_P(NotchesEquations, OutputEqualsTheEquationsExactly)
{
    const auto& tc = GetParam();
    const Stereo in = testSignal(static_cast<std::size_t>(tc.rate), 21);
    const std::size_t change = in.size() / 3;

    Graph g(tc.rate);
    ReferenceNotches ref(tc.rate);
    Stereo expected(in.size());
    ref.process(tc.first, static_cast<int>(change), in.l.data(), in.r.data(), expected.l.data(),
                expected.r.data());
    ref.process(tc.second, static_cast<int>(in.size() - change), in.l.data() + change, in.r.data() + change,
                expected.l.data() + change, expected.r.data() + change);

    g.set(tc.first);
    Stereo first(change), rest(in.size() - change);
    {
        Stereo part(change);
        std::copy(in.l.begin(), in.l.begin() + static_cast<long>(change), part.l.begin());
        std::copy(in.r.begin(), in.r.begin() + static_cast<long>(change), part.r.begin());
        first = runGraph(g, part, 5);
    }
    g.set(tc.second);
    {
        Stereo part(in.size() - change);
        std::copy(in.l.begin() + static_cast<long>(change), in.l.end(), part.l.begin());
        std::copy(in.r.begin() + static_cast<long>(change), in.r.end(), part.r.begin());
        rest = runGraph(g, part, 9);
    }

    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const float l = i < change ? first.l[i] : rest.l[i - change];
        const float r = i < change ? first.r[i] : rest.r[i - change];
        ASSERT_EQ(l, expected.l[i]) << "left sample " << i;
        ASSERT_EQ(r, expected.r[i]) << "right sample " << i;
    }
    // Stable settings stay far below the feedback limit.
    EXPECT_LT(ref.peakChain, 1.0e-3 * notchesDSP::kFeedbackLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NotchesEquations,
    ::testing::Values(
        EquationCase{"Defaults", 48000, {}, {}},
        EquationCase{"ProductKnobs", 48000, {0, 70, 60, 0.3f, 6, 1.2f}, {0, 30, -40, 0.05f, -12, 0.5f}},
        EquationCase{
            "FeedbackExtremesSlow", 48000, {0, 100, 99, 0.5f, 0, 2.0f}, {0, 100, -99, 0.5f, 0, 0.5f}},
        EquationCase{"FastTempoSync", 96000, {0, 50, 50, 4.0f, 0, 1.0f}, {0, 80, -60, 2.0f, 24, 2.0f}},
        EquationCase{"BypassInAndOut", 48000, {1, 50, 30, 0.2f, 0, 0.7f}, {0, 100, 30, 0.2f, -24, 0.7f}},
        EquationCase{"Rate44100", 44100, {0, 60, 40, 0.1f, 3, 0.9f}, {0, 60, 90, 0.4f, 0, 1.5f}},
        EquationCase{"Rate192000", 192000, {0, 50, 80, 0.5f, 0, 40.0f}, {0, 10, -80, 0.01f, 48, 0.1f}}),
    [](const auto& settingCase) { return std::string(settingCase.param.name); });

// The baseline build and the AVX2 and AVX-512 builds (where the processor has them) give the
// same samples and meters, bit for bit, through control changes, bypass ramps and, at a low rate,
// centre angles beyond half a turn.
TEST(Notches, EveryInstructionSetGivesTheSameOutput)
{
    const auto sameBits = [](const std::vector<float>& a, const std::vector<float>& b)
    { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0; };
    using Vectors = notchesDSP::Vectors;
    for (const int rate : {22050, 48000})
    {
        const Stereo in = testSignal(static_cast<std::size_t>(rate), 8);
        std::vector<Stereo> outputs;
        std::vector<float> meters;
        for (const Vectors wanted : {Vectors::baseline, Vectors::avx2, Vectors::avx512})
        {
            Graph g(rate);
            if (g.dsp->useVectors(wanted) != wanted)
                continue;
            g.set({0, 70, 95, 2.0f, 6, 0.6f});
            Stereo first = runGraph(g, in, 4);
            g.set({1, 30, -80, 0.3f, -6, 1.8f});
            Stereo second = runGraph(g, in, 6);
            g.set({0, 30, -80, 0.3f, -6, 1.8f});
            Stereo third = runGraph(g, in, 7);
            for (const Stereo* part : {&second, &third})
            {
                first.l.insert(first.l.end(), part->l.begin(), part->l.end());
                first.r.insert(first.r.end(), part->r.begin(), part->r.end());
            }
            outputs.push_back(first);
            meters.push_back(g.zone("LPhase0"));
            meters.push_back(g.zone("RPhase5"));
        }
        ASSERT_FALSE(outputs.empty());
        for (std::size_t b = 1; b < outputs.size(); ++b)
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " build " << b);
            EXPECT_TRUE(sameBits(outputs[b].l, outputs[0].l));
            EXPECT_TRUE(sameBits(outputs[b].r, outputs[0].r));
            EXPECT_EQ(meters[2 * b], meters[0]);
            EXPECT_EQ(meters[2 * b + 1], meters[1]);
        }
    }
}

// With a fast sweep and a loop gain near 1 the chain grows without bound once the input stops.
// The fed-back output is held at the limit, so the graph stays finite where the plain equations
// keep growing until they overflow.
TEST(Notches, FastSweepWithExtremeFeedbackStaysFinite)
{
    struct Case
    {
        float feedback, q, speed;
        // The plain equations' output reaches infinity within the run. Since the high-pass keeps
        // its states in double precision (where they grew past the float range first), none does
        // within ten seconds; the growth check below still shows the loop running away.
        bool overflowsWithinRun;
    };
    constexpr int kRate = 48000;
    constexpr int kSeconds = 10;
    for (const auto& tc : {Case{99, 0.5f, 8, false}, Case{-99, 0.5f, 6, false}, Case{99, 0.5f, 12, false},
                           Case{-99, 0.5f, 12, false}, Case{99, 1.0f, 8, false}, Case{99, 1.0f, 12, false}})
    {
        SCOPED_TRACE(testing::Message()
                     << "feedback " << tc.feedback << " Q " << tc.q << " speed " << tc.speed);
        const Controls z{0, 50, tc.feedback, tc.speed, 0, tc.q};
        Graph g(kRate);
        g.set(z);
        ReferenceNotches plain(kRate);
        Stereo in = testSignal(kRate / 2, 4);
        in.l.resize(kSeconds * kRate, 0.0f);
        in.r.resize(kSeconds * kRate, 0.0f);

        Stereo out(in.size()), reference(in.size());
        plain.process(z, static_cast<int>(in.size()), in.l.data(), in.r.data(), reference.l.data(),
                      reference.r.data());
        for (std::size_t pos = 0; pos < in.size(); pos += 480)
            g.run(480, in.l.data() + pos, in.r.data() + pos, out.l.data() + pos, out.r.data() + pos);

        const auto peakOfSecond = [&](const Stereo& s, int second)
        {
            double peak = 0.0;
            for (std::size_t i = static_cast<std::size_t>(second) * kRate;
                 i < static_cast<std::size_t>(second + 1) * kRate; ++i)
                peak = std::max(
                    {peak, std::fabs(static_cast<double>(s.l[i])), std::fabs(static_cast<double>(s.r[i]))});
            return peak;
        };
        // The plain equations grow after the input has stopped.
        EXPECT_GT(peakOfSecond(reference, kSeconds - 1), 1.3 * peakOfSecond(reference, 2));
        bool referenceOverflowed = false;
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            referenceOverflowed =
                referenceOverflowed || !std::isfinite(reference.l[i]) || !std::isfinite(reference.r[i]);
            ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << "sample " << i;
        }
        EXPECT_EQ(referenceOverflowed, tc.overflowsWithinRun);
        // Held at the limit, the loop gives a large but bounded output.
        EXPECT_LT(peakOfSecond(out, kSeconds - 1), 10.0 * notchesDSP::kFeedbackLimit);
    }
}

// With BYPASS 1 for 1024 samples or more the output is the input exactly, on both channels.
TEST(Notches, BypassForAFullRampGivesTheInputExactly)
{
    Graph g(48000);
    g.set({0, 100, 90, 0.5f, 12, 2.0f});
    const Stereo loud = testSignal(24000, 8);
    runGraph(g, loud);

    g.set({1, 100, 90, 0.5f, 12, 2.0f});
    const Stereo in = testSignal(8000, 9);
    const Stereo out = runGraph(g, in);
    for (std::size_t i = 1023; i < in.size(); ++i)
    {
        ASSERT_EQ(out.l[i], in.l[i]) << "sample " << i;
        ASSERT_EQ(out.r[i], in.r[i]) << "sample " << i;
    }
}

// With Mix 0 the output is the input gained and low-passed: a 1 kHz sine comes out at LeftGain dB.
TEST(Notches, MixZeroIsTheGainedInput)
{
    constexpr int kRate = 48000;
    for (const float db : {0.0f, -24.0f, 6.0f})
    {
        Graph g(kRate);
        g.set({0, 0, 99, 0.5f, db, 2.0f});
        Stereo in(kRate);
        for (std::size_t i = 0; i < in.size(); ++i)
            in.l[i] = in.r[i] = 0.5f * static_cast<float>(std::sin(2.0 * kPiD * 1000.0 * i / kRate));
        const Stereo out = runGraph(g, in);
        const double ratioL = rms(out.l, kRate / 2, kRate) / rms(in.l, kRate / 2, kRate);
        const double ratioR = rms(out.r, kRate / 2, kRate) / rms(in.r, kRate / 2, kRate);
        EXPECT_NEAR(20.0 * std::log10(ratioL), db, 0.01) << db << " dB";
        EXPECT_NEAR(20.0 * std::log10(ratioR), db, 0.01) << db << " dB";
    }
}

// The chains are all-pass: fully wet without feedback the level follows only the high-pass and
// the low-pass; half wet, the dry signal cancels the chain output where its phase turns by an odd
// multiple of pi, which gives deep notches.
TEST(Notches, AllPassChainsCarveNotchesWhenMixedWithTheDrySignal)
{
    constexpr int kRate = 48000;
    const auto impulseResponse = [](float mix)
    {
        Graph g(kRate);
        g.set({0, mix, 0, 0.0f, 0, 0.70710677f}); // Speed 0: the sections stay at their top positions
        Stereo silence(kRate);
        runGraph(g, silence); // the smoothed controls settle
        Stereo in(4096);
        in.l[0] = in.r[0] = 1.0f;
        return runGraph(g, in);
    };

    const Stereo wet = impulseResponse(100.0f);
    for (const double f : {500.0, 2000.0, 8000.0, 15000.0})
    {
        EXPECT_NEAR(gainDb(wet.l, f, kRate), 0.0, 0.02) << f << " Hz";
        EXPECT_NEAR(gainDb(wet.r, f, kRate), 0.0, 0.02) << f << " Hz";
    }

    const Stereo half = impulseResponse(50.0f);
    const auto deepNotches = [](const std::vector<float>& h)
    {
        int notches = 0;
        double previous = 0.0, beforePrevious = 0.0;
        for (double f = 150.0; f < 20000.0; f *= 1.003)
        {
            const double g = gainDb(h, f, kRate);
            if (previous < beforePrevious && previous < g && previous < -20.0)
                ++notches;
            beforePrevious = previous;
            previous = g;
        }
        return notches;
    };
    // Four sections turn the phase by up to 8 pi, six by up to 12 pi.
    EXPECT_EQ(deepNotches(half.l), 4);
    EXPECT_GE(deepNotches(half.r), 5);
}

// The meters hold 2 pi f0 c of the block's last sample; with Speed 0 the sections stay at the top
// (D = 1), and otherwise D = (2 phi - 1)^2 for the oscillator's phase.
TEST(Notches, MetersHoldTheCentreAnglesOfTheLastSample)
{
    struct Case
    {
        int rate;
        float speed;
        int samples;
    };
    for (const auto& tc : {Case{48000, 0.0f, 100}, Case{48000, 0.0f, 1}, Case{96000, 0.5f, 1},
                           Case{48000, 0.5f, 24000}, Case{48000, 0.5f, 12345}, Case{44100, 3.0f, 7000}})
    {
        SCOPED_TRACE(testing::Message() << tc.rate << " Hz, speed " << tc.speed << ", " << tc.samples);
        Graph g(tc.rate);
        g.set({0, 50, 17, tc.speed, 0, 0.7f});
        Stereo in(static_cast<std::size_t>(tc.samples));
        runGraph(g, in);

        // The oscillator's phase on the last sample, accumulated in float as the graph does.
        const float cf = 1.0f / static_cast<float>(tc.rate);
        Phasor osc;
        FirstSampleFlag flag;
        float phi = 0.0f;
        for (int i = 0; i < tc.samples; ++i)
            phi = osc.step(tc.speed * cf, flag.step());
        const double c = 1.0 / tc.rate;
        const double D = (2.0 * phi - 1.0) * (2.0 * phi - 1.0);
        const char* left[] = {"LPhase0", "LPhase1", "LPhase2", "LPhase3"};
        const char* right[] = {"RPhase0", "RPhase1", "RPhase2", "RPhase3", "RPhase4", "RPhase5"};
        for (int k = 0; k < 10; ++k)
        {
            const auto& line = notchesDSP::kSectionLines[k];
            const double expected = 2.0 * kPiD * (line.f0Base + line.f0Slope * D) * c;
            const float value = g.zone(k < 4 ? left[k] : right[k - 4]);
            EXPECT_NEAR(value, expected, 1e-5 * expected) << "section " << k;
        }
        if (tc.speed == 0.0f)
        {
            EXPECT_EQ(g.zone("/OrvaniNotches/Meters/LPhase0"), 6.2831855f * 14300.0f * (1.0f / tc.rate));
        }
    }
}

// init(0) computes with SR 1 and init(250000) with SR 192000; the stored rate is kept unclamped.
TEST(Notches, RateIsClampedForComputingAndStoredUnclamped)
{
    struct Case
    {
        int rate, clampedTo;
    };
    for (const auto& tc : {Case{0, 1}, Case{-5, 1}, Case{250000, 192000}, Case{1000000, 192000}})
    {
        SCOPED_TRACE(tc.rate);
        Graph g(tc.rate), clamped(tc.clampedTo);
        EXPECT_EQ(g.dsp->getSampleRate(), tc.rate);
        EXPECT_EQ(clamped.dsp->getSampleRate(), tc.clampedTo);
        const Controls z{0, 50, 17, 0.0f, 0, 0.7f};
        g.set(z);
        clamped.set(z);
        const Stereo in = testSignal(2000, 1);
        const Stereo out = runGraph(g, in), expected = runGraph(clamped, in);
        EXPECT_EQ(g.zone("LPhase0"), 6.2831855f * 14300.0f * (1.0f / static_cast<float>(tc.clampedTo)));
        // The constants of a clamped rate may be folded by the compiler with a more exact tan, so
        // the two agree to rounding rather than to the bit.
        // (At SR 1 the 22 kHz low-pass is meaningless and its output runs off to infinity.)
        const auto agree = [](float a, float b) {
            return a == b || (std::isnan(a) && std::isnan(b)) ||
                   std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(b));
        };
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_TRUE(agree(out.l[i], expected.l[i]))
                << "sample " << i << ": " << out.l[i] << " " << expected.l[i];
            ASSERT_TRUE(agree(out.r[i], expected.r[i]))
                << "sample " << i << ": " << out.r[i] << " " << expected.r[i];
        }
    }
}

TEST(Notches, InterfaceFigures)
{
    // The dated compute ignores its date.
    Graph dated(48000), plain(48000);
    const Stereo in = testSignal(3000, 3);
    Stereo a(in.size()), b(in.size());
    float* inputs[2] = {const_cast<float*>(in.l.data()), const_cast<float*>(in.r.data())};
    float* outA[2] = {a.l.data(), a.r.data()};
    float* outB[2] = {b.l.data(), b.r.data()};
    dated.dsp->compute(12345.0, static_cast<int>(in.size()), inputs, outA);
    plain.dsp->compute(static_cast<int>(in.size()), inputs, outB);
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.r, b.r);

    notchesDSP dsp;
    EXPECT_EQ(dsp.getNumInputs(), 2);
    EXPECT_EQ(dsp.getNumOutputs(), 2);
    auto other = dsp.clone();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(dynamic_cast<notchesDSP*>(other.get()), nullptr);

    struct Recorder : Meta
    {
        std::vector<std::pair<std::string, std::string>> entries;
        void declare(const char* key, const char* value) override { entries.emplace_back(key, value); }
    } meta;
    dsp.metadata(&meta);
    const auto has = [&](const std::string& key, const std::string& value)
    {
        return std::find(meta.entries.begin(), meta.entries.end(), std::make_pair(key, value)) !=
               meta.entries.end();
    };
    EXPECT_TRUE(has("name", "Notches"));
    EXPECT_TRUE(has("filename", "Notches.dsp"));
}

// The declared tree: boxes, kinds, labels, init values, ranges and declarations, in order.
TEST(Notches, DeclaresItsControlTree)
{
    struct Recorder : UI
    {
        std::vector<std::string> events;
        std::string pending;
        void add(const std::string& text)
        {
            events.push_back(pending + text);
            pending.clear();
        }
        void openTabBox(const char* l) override { add(std::string("tab ") + l); }
        void openHorizontalBox(const char* l) override { add(std::string("hbox ") + l); }
        void openVerticalBox(const char* l) override { add(std::string("vbox ") + l); }
        void closeBox() override { add("close"); }
        void addButton(const char* l, float*) override { add(std::string("button ") + l); }
        void addCheckButton(const char* l, float*) override { add(std::string("checkbox ") + l); }
        void addVerticalSlider(const char* l, float*, float i, float lo, float hi, float s) override
        {
            add(std::string("vslider ") + l + " " + num(i) + " " + num(lo) + " " + num(hi) + " " + num(s));
        }
        void addHorizontalSlider(const char* l, float*, float i, float lo, float hi, float s) override
        {
            add(std::string("hslider ") + l + " " + num(i) + " " + num(lo) + " " + num(hi) + " " + num(s));
        }
        void addNumEntry(const char* l, float*, float, float, float, float) override
        {
            add(std::string("nentry ") + l);
        }
        void addHorizontalBargraph(const char* l, float*, float lo, float hi) override
        {
            add(std::string("hbargraph ") + l + " " + num(lo) + " " + num(hi));
        }
        void addVerticalBargraph(const char* l, float*, float, float) override
        {
            add(std::string("vbargraph ") + l);
        }
        void addSoundfile(const char* l, const char*, Soundfile**) override
        {
            add(std::string("soundfile ") + l);
        }
        void declare(float*, const char* key, const char* value) override
        {
            pending += std::string("[") + key + (value[0] ? std::string(":") + value : std::string()) + "]";
        }
        static std::string num(float v)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
            return text;
        }
    } rec;

    notchesDSP dsp;
    dsp.buildUserInterface(&rec);
    const std::vector<std::string> expected = {
        "vbox OrvaniNotches",
        "[0]checkbox BYPASS",
        "[1]hbox Controls",
        "[0][style:knob]hslider Mix 50 0 100 1",
        "[1][style:knob]hslider Feedback 17 -99 99 1",
        "[2][style:knob]hslider Speed 0.0399999991 0.00100000005 0.5 9.99999975e-05",
        "[5][style:knob]hslider LeftGain 0 -48 48 1",
        "[6][scale:log][style:knob]hslider Q 0.707106769 0.100000001 40 0.100000001",
        "close",
        "[2]vbox Meters",
        "hbargraph LPhase0 0 2",
        "hbargraph LPhase1 0 2",
        "hbargraph LPhase2 0 2",
        "hbargraph LPhase3 0 2",
        "hbargraph RPhase0 0 2",
        "hbargraph RPhase1 0 2",
        "hbargraph RPhase2 0 2",
        "hbargraph RPhase3 0 2",
        "hbargraph RPhase4 0 2",
        "hbargraph RPhase5 0 2",
        "close",
        "close",
    };
    EXPECT_EQ(rec.events, expected);
}

// Paths and labels reach the same zones; init values come back with instanceResetUserInterface,
// which leaves the meters alone.
TEST(Notches, PathsLabelsAndInitValues)
{
    Graph g(48000);
    struct Name
    {
        const char* path;
        const char* label;
        float init;
    };
    const Name names[] = {
        {"/OrvaniNotches/BYPASS", "BYPASS", 0.0f},
        {"/OrvaniNotches/Controls/Mix", "Mix", 50.0f},
        {"/OrvaniNotches/Controls/Feedback", "Feedback", 17.0f},
        {"/OrvaniNotches/Controls/Speed", "Speed", 0.04f},
        {"/OrvaniNotches/Controls/LeftGain", "LeftGain", 0.0f},
        {"/OrvaniNotches/Controls/Q", "Q", 0.70710677f},
    };
    for (const auto& n : names)
    {
        ASSERT_NE(g.map.findZone(n.path), nullptr) << n.path;
        EXPECT_EQ(g.map.findZone(n.path), g.map.findZone(n.label)) << n.path;
        EXPECT_EQ(g.zone(n.path), n.init) << n.path;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(g.map.findZone("/OrvaniNotches/Meters/LPhase" + std::to_string(k)),
                  g.map.findZone("LPhase" + std::to_string(k)));
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(g.map.findZone("/OrvaniNotches/Meters/RPhase" + std::to_string(k)), nullptr);
    EXPECT_EQ(g.map.findZone("/OrvaniNotches/Speed"), nullptr);
    EXPECT_EQ(g.map.findZone("Controls/Speed"), nullptr);

    // Values beyond the declared range are stored as they are and used: Speed 8 Hz sweeps.
    g.map.setParamValue("Speed", 8.0f);
    EXPECT_EQ(g.zone("/OrvaniNotches/Controls/Speed"), 8.0f);
    for (const auto& n : names)
        g.map.setParamValue(n.label, 123.0f);
    g.map.setParamValue("LPhase0", -7.0f);
    g.dsp->instanceResetUserInterface();
    for (const auto& n : names)
        EXPECT_EQ(g.zone(n.path), n.init) << n.path;
    EXPECT_EQ(g.zone("LPhase0"), -7.0f);
}

// compute with a count below 1 changes nothing: no state, no meter.
TEST(Notches, CountBelowOneChangesNothing)
{
    Graph a(48000), b(48000);
    a.set({0, 70, 80, 0.3f, 0, 1.5f});
    b.set({0, 70, 80, 0.3f, 0, 1.5f});
    const Stereo in = testSignal(6000, 2);
    Stereo outA(in.size()), outB(in.size());
    a.run(3000, in.l.data(), in.r.data(), outA.l.data(), outA.r.data());
    b.run(3000, in.l.data(), in.r.data(), outB.l.data(), outB.r.data());

    a.map.setParamValue("LPhase2", -1.0f);
    float untouched[2] = {42.0f, 42.0f};
    a.run(0, in.l.data(), in.r.data(), untouched, untouched + 1);
    a.run(-3, in.l.data(), in.r.data(), untouched, untouched + 1);
    EXPECT_EQ(a.zone("LPhase2"), -1.0f);
    EXPECT_EQ(untouched[0], 42.0f);

    a.run(3000, in.l.data() + 3000, in.r.data() + 3000, outA.l.data() + 3000, outA.r.data() + 3000);
    b.run(3000, in.l.data() + 3000, in.r.data() + 3000, outB.l.data() + 3000, outB.r.data() + 3000);
    EXPECT_EQ(outA.l, outB.l);
    EXPECT_EQ(outA.r, outB.r);
}

// instanceConstants with a new rate keeps the zones and every state: the output continues as the
// equations do when only the constants change.
TEST(Notches, InstanceConstantsKeepsZonesAndState)
{
    const Controls z{0, 60, 70, 0.25f, -3, 1.3f};
    Graph g(48000);
    g.set(z);
    ReferenceNotches ref(48000);
    const Stereo in = testSignal(20000, 6);
    Stereo out(in.size()), expected(in.size());
    g.run(10000, in.l.data(), in.r.data(), out.l.data(), out.r.data());
    ref.process(z, 10000, in.l.data(), in.r.data(), expected.l.data(), expected.r.data());

    g.dsp->instanceConstants(96000);
    ref.setRate(96000);
    EXPECT_EQ(g.dsp->getSampleRate(), 96000);
    EXPECT_EQ(g.zone("Mix"), 60.0f);
    EXPECT_EQ(g.zone("Feedback"), 70.0f);
    EXPECT_EQ(g.zone("Speed"), 0.25f);
    EXPECT_EQ(g.zone("LeftGain"), -3.0f);
    EXPECT_EQ(g.zone("Q"), 1.3f);
    g.run(10000, in.l.data() + 10000, in.r.data() + 10000, out.l.data() + 10000, out.r.data() + 10000);
    ref.process(z, 10000, in.l.data() + 10000, in.r.data() + 10000, expected.l.data() + 10000,
                expected.r.data() + 10000);
    EXPECT_EQ(out.l, expected.l);
    EXPECT_EQ(out.r, expected.r);
}

// instanceClear silences every state but keeps the zones: afterwards the graph behaves as a
// freshly initialised one with the same controls.
TEST(Notches, InstanceClearKeepsZonesAndRestartsTheState)
{
    const Controls z{0, 90, -70, 0.4f, 5, 0.6f};
    Graph used(48000), fresh(48000);
    used.set(z);
    fresh.set(z);
    const Stereo loud = testSignal(30000, 12);
    runGraph(used, loud);
    used.dsp->instanceClear();
    EXPECT_EQ(used.zone("Mix"), 90.0f);
    EXPECT_EQ(used.zone("Feedback"), -70.0f);
    EXPECT_EQ(used.zone("Speed"), 0.4f);
    EXPECT_EQ(used.zone("LeftGain"), 5.0f);
    EXPECT_EQ(used.zone("Q"), 0.6f);

    Stereo silence(3000);
    const Stereo quiet = runGraph(used, silence);
    for (std::size_t i = 0; i < silence.size(); ++i)
        ASSERT_EQ(quiet.l[i], 0.0f) << "sample " << i;

    const Stereo in = testSignal(20000, 13);
    runGraph(fresh, silence);
    EXPECT_EQ(runGraph(used, in).l, runGraph(fresh, in).l);
}

// A freshly cleared graph starts with the sections at the top (D = 1) and fades its smoothed
// controls in: the first output sample of an impulse is 0 because the smoothed gain starts at 0.
TEST(Notches, FirstSampleAfterClear)
{
    Graph g(48000);
    g.set({0, 100, 0, 0.5f, 0, 0.7f});
    float l = 1.0f, r = 1.0f, outL = 9.0f, outR = 9.0f;
    g.run(1, &l, &r, &outL, &outR);
    EXPECT_EQ(g.zone("LPhase0"), 6.2831855f * 14300.0f * (1.0f / 48000.0f));
    EXPECT_EQ(g.zone("RPhase0"), 6.2831855f * 16500.0f * (1.0f / 48000.0f));
    const float gain = 44.1f * (1.0f / 48000.0f); // the gain smoother's first value
    EXPECT_NEAR(outL, 0.0f, 2.0f * gain);
    EXPECT_NEAR(outR, 0.0f, 2.0f * gain);
}
