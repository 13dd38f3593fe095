#include "TestSignals.h"
#include "graphs/limiterDSP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using orvani::testing::noise;

constexpr double kPi = 3.14159265358979323846;

// Runs one limiter over the signal in blocks of the given size, in place.
std::vector<float> limit(limiterDSP& graph, std::vector<float> signal, int blockSize = 256)
{
    for (std::size_t start = 0; start < signal.size(); start += static_cast<std::size_t>(blockSize))
    {
        const int n = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(blockSize), signal.size() - start));
        float* channel = signal.data() + start;
        graph.compute(n, &channel, &channel);
    }
    return signal;
}

struct RateCase
{
    int rate;
    int lookAhead;
};

class LimiterLatency : public ::testing::TestWithParam<RateCase>
{
};
} // namespace

// The output is the input delayed by the look-ahead: an impulse below the ceiling comes out
// unchanged exactly lookAhead samples later and nowhere else.
TEST_P(LimiterLatency, ImpulseBelowCeilingComesOutOnlyAfterLookAhead)
{
    const auto [rate, lookAhead] = GetParam();
    limiterDSP graph;
    graph.init(rate);
    EXPECT_EQ(graph.getSampleRate(), rate);
    EXPECT_EQ(graph.lookAhead(), lookAhead);

    std::vector<float> in(1024, 0.0f);
    in[0] = 0.5f;
    const auto out = limit(graph, in, 100);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], i == static_cast<std::size_t>(lookAhead) ? 0.5f : 0.0f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, LimiterLatency,
                         ::testing::Values(RateCase{44100, 88}, RateCase{48000, 96}, RateCase{88200, 176},
                                           RateCase{96000, 192}, RateCase{176400, 352}, RateCase{192000, 384},
                                           RateCase{250000, 384}),
                         [](const auto& rateCase) { return "Rate" + std::to_string(rateCase.param.rate); });

TEST(Limiter, DeclaresOneEmptyBoxAndOneChannel)
{
    struct Recorder : UI
    {
        std::vector<std::string> boxes;
        int controls = 0;
        void openTabBox(const char* l) override { boxes.emplace_back(l); }
        void openHorizontalBox(const char* l) override { boxes.emplace_back(l); }
        void openVerticalBox(const char* l) override { boxes.emplace_back(l); }
        void closeBox() override {}
        void addButton(const char*, FAUSTFLOAT*) override { ++controls; }
        void addCheckButton(const char*, FAUSTFLOAT*) override { ++controls; }
        void addVerticalSlider(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT,
                               FAUSTFLOAT) override
        {
            ++controls;
        }
        void addHorizontalSlider(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT,
                                 FAUSTFLOAT) override
        {
            ++controls;
        }
        void addNumEntry(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT) override
        {
            ++controls;
        }
        void addHorizontalBargraph(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT) override { ++controls; }
        void addVerticalBargraph(const char*, FAUSTFLOAT*, FAUSTFLOAT, FAUSTFLOAT) override { ++controls; }
        void addSoundfile(const char*, const char*, Soundfile**) override { ++controls; }
    } recorder;
    limiterDSP graph;
    graph.buildUserInterface(&recorder);
    EXPECT_EQ(recorder.boxes, std::vector<std::string>{"limiter"});
    EXPECT_EQ(recorder.controls, 0);
    EXPECT_EQ(graph.getNumInputs(), 1);
    EXPECT_EQ(graph.getNumOutputs(), 1);
}

TEST(Limiter, SilenceGivesSilence)
{
    limiterDSP graph;
    graph.init(48000);
    const auto out = limit(graph, std::vector<float>(4096, 0.0f));
    for (float y : out)
        ASSERT_EQ(y, 0.0f);
}

// Below the ceiling the gain is exactly 1: a sine of 0.5 comes out bit for bit, delayed.
TEST(Limiter, SineBelowCeilingPassesUnchangedDelayed)
{
    limiterDSP graph;
    graph.init(44100);
    std::vector<float> in(44100);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * static_cast<float>(std::sin(2.0 * kPi * 997.0 * static_cast<double>(i) / 44100.0));
    const auto out = limit(graph, in, 441);
    for (std::size_t i = 88; i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i - 88]) << "sample " << i;
}

// A constant above the ceiling settles at the ceiling; the attack follower approaches the peak
// geometrically and stops a few ulp short in single precision.
TEST(Limiter, ConstantAboveCeilingSettlesAtCeiling)
{
    limiterDSP graph;
    graph.init(44100);
    const auto out = limit(graph, std::vector<float>(44100, 2.0f));
    for (std::size_t i = 4410; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.99f, 1e-6f) << "sample " << i;
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
        peak = std::max(peak, std::fabs(out[i]));
    // The look-ahead lets the attack cover 1 - e^(-2 pi) of the step before the step comes out.
    EXPECT_LE(peak, 0.99f * 1.0025f);
}

// A single full-scale sample over a quiet probe tone: the gain, read off the probe, holds at
// 0.99 for the hold time (0.1 s) and returns to exactly 1 within about 2 ms after it.
TEST(Limiter, SinglePeakIsHeldThenReleased)
{
    constexpr int rate = 44100;
    constexpr int lookAhead = 88;
    constexpr int holdEnd = 4411; // the first sample whose previous hold count reaches 0.1 SR
    constexpr float probe = 0.01f;
    limiterDSP graph;
    graph.init(rate);
    std::vector<float> in(rate / 2, probe);
    in[0] = 1.0f;
    const auto out = limit(graph, in, 512);

    const float peakOut = out[lookAhead];
    EXPECT_GT(peakOut, 0.99f);
    EXPECT_LE(peakOut, 0.99f * 1.0025f);

    auto gainAt = [&](int n) { return out[static_cast<std::size_t>(n)] / probe; };
    for (int n = lookAhead + 200; n < holdEnd; ++n)
        ASSERT_NEAR(gainAt(n), 0.99f, 1e-5f) << "sample " << n;
    EXPECT_LT(gainAt(holdEnd + 30), 0.999f); // still releasing
    for (int n = holdEnd + rate * 25 / 10000; n < static_cast<int>(out.size()); ++n)
        ASSERT_EQ(out[static_cast<std::size_t>(n)], probe) << "sample " << n;
}

// In place, separate arrays, any block split and the two-channel pass all give the same samples.
TEST(Limiter, InPlaceSeparateArraysAndPairAgree)
{
    const auto left = noise(30000, 3.0f, 1);
    // Bursts with silence between them, so holds run out and the release is exercised.
    auto right = noise(30000, 1.5f, 2);
    for (std::size_t i = 0; i < right.size(); ++i)
        if (i % 7000 >= 1000)
            right[i] *= (i % 7000 < 1200) ? 0.5f : 0.0f;

    limiterDSP separate;
    separate.init(48000);
    std::vector<float> expected(left.size());
    {
        auto input = left;
        float* inPtr = input.data();
        float* outPtr = expected.data();
        separate.compute(static_cast<int>(left.size()), &inPtr, &outPtr);
    }

    limiterDSP inPlace;
    inPlace.init(48000);
    EXPECT_EQ(limit(inPlace, left, 37), expected);

    limiterDSP pairLeft, pairRight, alone;
    pairLeft.init(48000);
    pairRight.init(48000);
    alone.init(48000);
    auto l = left;
    auto r = right;
    for (std::size_t start = 0; start < l.size(); start += 333)
    {
        const int n = static_cast<int>(std::min<std::size_t>(333, l.size() - start));
        limiterDSP::computePair(pairLeft, pairRight, n, l.data() + start, r.data() + start);
    }
    EXPECT_EQ(l, expected);
    EXPECT_EQ(r, limit(alone, right, 512));
}

// The steps written out one sample at a time, as plainly as they read: write, hold or take the
// peak, attack, release, gain, delayed output.
class ReferenceLimiter
{
public:
    explicit ReferenceLimiter(int rate)
    {
        const float sr = orvani::workingRate(rate);
        const float c = 1.0f / sr;
        lookAhead = static_cast<int>(0.002f * sr);
        hold = 0.1f * sr;
        a = std::exp(-(3141.5928f * c));
        r = std::exp(-(6.2831855f * c));
    }
    float step(float x)
    {
        memory[static_cast<std::size_t>(w % 512)] = x;
        const float level = std::fabs(x);
        if (static_cast<float>(k) >= hold || level >= p)
        {
            k = 0;
            p = level;
        }
        else
            ++k;
        A = (1.0f - a) * p + a * A;
        E = std::max(r * E + (1.0f - r) * std::fabs(A), std::fabs(A));
        const float g = std::min(0.99f / std::max(E, 1.1920929e-07f), 1.0f);
        const float y = g * memory[static_cast<std::size_t>((w - lookAhead + 512) % 512)];
        ++w;
        return y;
    }

private:
    int lookAhead = 0;
    float hold = 0.0f, a = 0.0f, r = 0.0f;
    std::vector<float> memory = std::vector<float>(512, 0.0f);
    int w = 0, k = 0;
    float p = 0.0f, A = 0.0f, E = 0.0f;
};

// Every output sample equals the plain steps, at the lowest, usual and highest rates, for loud
// noise (new peaks most samples), bursts between silences (holds that run out, long releases)
// a slow swell (the release racing a rising attack) and a long rest after a peak, in blocks of
// every size up to 600, alone and in the two-channel pass.
TEST(Limiter, OutputEqualsTheStepsExactly)
{
    auto bursts = noise(40000, 2.0f, 3);
    for (std::size_t i = 0; i < bursts.size(); ++i)
        bursts[i] *= (i % 9000 < 700) ? 1.0f : ((i % 9000 < 900) ? 0.3f : 0.0f);
    std::vector<float> swell(40000);
    for (std::size_t i = 0; i < swell.size(); ++i)
        swell[i] = 2.5f * static_cast<float>(i) / 40000.0f *
                   static_cast<float>(std::sin(2.0 * kPi * 0.013 * static_cast<double>(i)));
    // A peak, then half a minute of silence (the followers come to rest on subnormal values),
    // then a burst.
    std::vector<float> restAfterPeak(48000 * 31, 0.0f);
    restAfterPeak[10] = 1.0f;
    const auto burst = noise(3000, 1.2f, 9);
    std::copy(burst.begin(), burst.end(), restAfterPeak.end() - 4000);
    const std::vector<std::vector<float>> signals = {noise(40000, 1.5f, 7), bursts, swell, restAfterPeak};
    for (const int rate : {1, 400, 44100, 48000, 192000, 1000000})
        for (std::size_t s = 0; s < signals.size(); ++s)
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " signal " << s);
            ReferenceLimiter reference(rate);
            std::vector<float> expected(signals[s].size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = reference.step(signals[s][i]);

            limiterDSP graph;
            graph.init(rate);
            auto out = signals[s];
            std::mt19937 rng(static_cast<unsigned>(rate) + static_cast<unsigned>(s));
            std::uniform_int_distribution<int> sizes(1, 600);
            for (std::size_t pos = 0; pos < out.size();)
            {
                const int n = std::min<int>(sizes(rng), static_cast<int>(out.size() - pos));
                float* channel = out.data() + pos;
                graph.compute(n, &channel, &channel);
                pos += static_cast<std::size_t>(n);
            }
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], expected[i]) << "sample " << i;

            // The two-channel pass, with another signal on the right, gives the same left channel
            // and the right channel of its own.
            auto other = signals[(s + 1) % signals.size()];
            other.resize(signals[s].size(), 0.0f);
            ReferenceLimiter referenceRight(rate);
            limiterDSP pairLeft, pairRight;
            pairLeft.init(rate);
            pairRight.init(rate);
            auto left = signals[s];
            auto right = other;
            for (std::size_t pos = 0; pos < left.size();)
            {
                const int n = std::min<int>(sizes(rng), static_cast<int>(left.size() - pos));
                limiterDSP::computePair(pairLeft, pairRight, n, left.data() + pos, right.data() + pos);
                pos += static_cast<std::size_t>(n);
            }
            for (std::size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ(left[i], expected[i]) << "pair, left sample " << i;
                ASSERT_EQ(right[i], referenceRight.step(other[i])) << "pair, right sample " << i;
            }
        }
}

// Count 0 changes nothing; new constants keep the delay memory and the followers, so a sample
// written before a rate change still comes out afterwards.
TEST(Limiter, NewConstantsKeepStateAndEmptyComputeDoesNothing)
{
    limiterDSP graph;
    graph.init(44100);
    std::vector<float> block(50, 0.0f);
    block[49] = 0.25f;
    block = limit(graph, block);
    float* p = nullptr;
    graph.compute(0, &p, &p);
    graph.instanceConstants(44100);
    const auto out = limit(graph, std::vector<float>(100, 0.0f));
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], i == 49 + 88 - 50 ? 0.25f : 0.0f) << "sample " << i;

    graph.instanceClear();
    for (float y : limit(graph, std::vector<float>(200, 0.0f)))
        ASSERT_EQ(y, 0.0f);
}
