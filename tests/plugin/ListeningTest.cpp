// The product as a user hears it: the processor driven as a host drives it (blocks of 512 frames,
// each card loaded with its defaults the way the card chooser loads it) with a 440 Hz sine at
// -12 dBFS, and changes made between blocks. Each change is judged by what the ear catches: runs
// of exact zeros (dropouts), the lowest 10 ms level after the change (dips) and the largest
// second difference |x[n] - 2 x[n-1] + x[n-2]| (clicks), against the cards' own steady figures.
//
// With ORVANI_PRINT_FIGURES set in the environment the measured figures are printed.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace orvani;

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int kCards = 6; // 0 no card, 1 to 5
const char* const kCardNames[kCards] = {"none",         "Notches", "Singularity",
                                        "Death Flange", "Canyon",  "Micro Pitch Shift"};

bool printFigures()
{
    return std::getenv("ORVANI_PRINT_FIGURES") != nullptr;
}

double toDb(double gain)
{
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

// One processor fed a sine block by block, its stereo output kept.
struct Session
{
    explicit Session(int card, double rate = kRate, double frequency = 440.0, double amplitude = 0.25118864)
        : sampleRate(rate), step(2.0 * juce::MathConstants<double>::pi * frequency / rate), level(amplitude)
    {
        processor->setRateAndBufferSizeDetails(rate, kBlock);
        processor->prepareToPlay(rate, kBlock);
        select(card);
    }

    // As the card chooser does it.
    void select(int card)
    {
        processor->setDspSelection(card);
        processor->resetParametersToDefaults(card);
    }

    void setBypass(bool on) { bypassed = on; }

    // Runs the given number of blocks; returns the frame index where they start.
    int run(int blocks)
    {
        const int first = frames();
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const auto x = silent ? 0.0f : static_cast<float>(level * std::sin(phase));
                phase = std::fmod(phase + step, 2.0 * juce::MathConstants<double>::pi);
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
                in.push_back(x);
            }
            if (bypassed)
                processor->processBlockBypassed(buffer, midi);
            else
                processor->processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out[ch].insert(out[ch].end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + kBlock);
        }
        return first;
    }
    int runSeconds(double seconds) { return run(static_cast<int>(std::ceil(seconds * sampleRate / kBlock))); }
    int frames() const { return static_cast<int>(out[0].size()); }
    int framesOf(double seconds) const { return static_cast<int>(seconds * sampleRate); }

    double sampleRate;
    double step;
    double level;
    double phase = 0.0;
    bool silent = false;
    bool bypassed = false;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    std::vector<float> in; // the input, the same on both channels
    std::vector<float> out[2];
};

// Figures of a stretch of output, the worse channel of the two.
struct Figures
{
    int longestZeroRun = 0;
    double lowestRms = 1e9; // over 10 ms windows, moved by 1 ms
    double largestStep = 0.0;
    bool finite = true;
    double peak = 0.0;
};

Figures measure(const Session& s, int from, int to)
{
    Figures f;
    const int window = static_cast<int>(s.sampleRate * 0.01);
    const int hop = std::max(1, window / 10);
    to = std::min(to, s.frames());
    for (const auto& x : s.out)
    {
        int run = 0;
        for (int n = from; n < to; ++n)
        {
            run = x[static_cast<size_t>(n)] == 0.0f ? run + 1 : 0;
            f.longestZeroRun = std::max(f.longestZeroRun, run);
            f.finite = f.finite && std::isfinite(x[static_cast<size_t>(n)]);
            f.peak = std::max(f.peak, static_cast<double>(std::fabs(x[static_cast<size_t>(n)])));
            if (n >= from + 2)
            {
                const double d = static_cast<double>(x[static_cast<size_t>(n)]) -
                                 2.0 * x[static_cast<size_t>(n - 1)] + x[static_cast<size_t>(n - 2)];
                f.largestStep = std::max(f.largestStep, std::fabs(d));
            }
        }
        for (int start = from; start + window <= to; start += hop)
        {
            double sum = 0.0;
            for (int n = start; n < start + window; ++n)
                sum += static_cast<double>(x[static_cast<size_t>(n)]) * x[static_cast<size_t>(n)];
            f.lowestRms = std::min(f.lowestRms, std::sqrt(sum / window));
        }
    }
    return f;
}

// Each card's own figures: inserted after a second without a card, over the 0.8 s after the
// insertion (its start, where a graph that begins from silence builds up its sound), and once it
// has settled, over a second starting one second after the insertion.
struct CardFigures
{
    Figures start, steady;
};

constexpr double kChangeSeconds = 0.8;

const std::vector<CardFigures>& cardFigures()
{
    static const std::vector<CardFigures> figures = []
    {
        std::vector<CardFigures> result;
        for (int card = 0; card < kCards; ++card)
        {
            Session s(0);
            s.runSeconds(1.0);
            s.select(card);
            const int insert = s.runSeconds(kChangeSeconds);
            s.runSeconds(1.0 - kChangeSeconds);
            const int settled = s.runSeconds(1.0);
            result.push_back(
                {measure(s, insert, insert + s.framesOf(kChangeSeconds)), measure(s, settled, s.frames())});
        }
        return result;
    }();
    return figures;
}

// A few times the steady second difference: a click stands far above it.
constexpr double kStepAllowance = 4.0;
// Halfway through a cross-fade two versions of one tone can partly cancel (a detuned card beats
// against the dry tone), which no fade law avoids; a dropout lies 25 dB and more below.
constexpr double kDipAllowanceDb = 12.0;

void expectSmooth(const Figures& f, double floorRms, double steadyStep, const char* what)
{
    EXPECT_LE(f.longestZeroRun, 1) << what << ": exact zeros";
    EXPECT_GE(toDb(f.lowestRms), toDb(floorRms) - kDipAllowanceDb) << what << ": dip";
    EXPECT_LE(f.largestStep, kStepAllowance * steadyStep) << what << ": step";
}
} // namespace

// From any card to any other, no card included: the level never falls much below what the two
// cards give on their own, and nothing clicks louder than the new card's own start.
TEST(Listening, CardChangesKeepTheSignalGoing)
{
    const auto& cards = cardFigures();
    if (printFigures())
        for (int card = 0; card < kCards; ++card)
            std::printf("%-18s start: level %7.2f dBFS step %.5f | steady: level %7.2f dBFS step %.5f\n",
                        kCardNames[card], toDb(cards[card].start.lowestRms), cards[card].start.largestStep,
                        toDb(cards[card].steady.lowestRms), cards[card].steady.largestStep);

    for (int from = 0; from < kCards; ++from)
        for (int to = 0; to < kCards; ++to)
        {
            if (from == to)
                continue;
            Session s(from);
            s.runSeconds(1.0);
            s.select(to);
            const int change = s.runSeconds(kChangeSeconds);
            const auto f = measure(s, change, s.frames());
            const double floorRms = std::min(
                {cards[from].steady.lowestRms, cards[to].steady.lowestRms, cards[to].start.lowestRms});
            const double steadyStep = std::max(
                {cards[from].steady.largestStep, cards[to].steady.largestStep, cards[to].start.largestStep});
            if (printFigures())
                std::printf("%-18s -> %-18s zeros %4d  dip %+7.2f dB  step %.5f (%+6.1f dB)\n",
                            kCardNames[from], kCardNames[to], f.longestZeroRun,
                            toDb(f.lowestRms) - toDb(floorRms), f.largestStep,
                            toDb(f.largestStep / steadyStep));
            const auto what = juce::String(kCardNames[from]) + " to " + kCardNames[to];
            expectSmooth(f, floorRms, steadyStep, what.toRawUTF8());
        }
}

// A card taken out and put back starts from silence, not from the tail it had when it left.
TEST(Listening, ReinsertedCardDoesNotReplayItsOldTail)
{
    for (int card = 1; card < kCards; ++card)
    {
        Session s(card);
        s.runSeconds(1.5);
        s.select(0);
        s.silent = true;
        s.runSeconds(0.5);
        s.select(card);
        const int back = s.runSeconds(0.5);
        const auto f = measure(s, back, s.frames());
        if (printFigures())
            std::printf("re-inserted %-18s peak %7.2f dBFS\n", kCardNames[card], toDb(f.peak));
        EXPECT_LT(toDb(f.peak), -100.0) << kCardNames[card];
    }
}

// Engaging the host's bypass continues with the dry signal; releasing it returns to the card
// without replaying what the limiter held from before.
TEST(Listening, HostBypassEngagesAndReleasesWithoutGapsOrClicks)
{
    const auto& cards = cardFigures();
    const double dryRms = 0.25118864 / std::sqrt(2.0);
    for (int card = 0; card < kCards; ++card)
    {
        Session s(card);
        s.runSeconds(1.0);
        s.setBypass(true);
        const int engage = s.runSeconds(0.5);
        s.setBypass(false);
        const int release = s.runSeconds(0.5);
        const auto engaged = measure(s, engage - 2, release);
        // The release itself: the held dry signal, the cross-fade and a few milliseconds after.
        // What follows is the card's own graph resuming from the state it had when the bypass
        // began, which the host's bypass leaves as it was.
        const auto released = measure(s, release - 2, release + s.framesOf(0.01));
        const auto after = measure(s, release + s.framesOf(0.01), s.frames());
        if (printFigures())
            std::printf("after release %-18s step %.5f\n", kCardNames[card], after.largestStep);
        // Engaging switches from the card's sound to the plain input, a jump of their
        // difference; with no card they are the same signal.
        const double floorRms = std::min(cards[card].steady.lowestRms, dryRms);
        if (printFigures())
            std::printf(
                "bypass %-18s engage zeros %4d dip %+7.2f dB step %.5f | release zeros %4d dip %+7.2f dB "
                "step %.5f (%+6.1f dB)\n",
                kCardNames[card], engaged.longestZeroRun, toDb(engaged.lowestRms) - toDb(floorRms),
                engaged.largestStep, released.longestZeroRun, toDb(released.lowestRms) - toDb(floorRms),
                released.largestStep, toDb(released.largestStep / cards[card].steady.largestStep));
        const auto what = juce::String(kCardNames[card]);
        EXPECT_LE(engaged.longestZeroRun, 1) << what << ": exact zeros on engage";
        EXPECT_GE(toDb(engaged.lowestRms), toDb(floorRms) - kDipAllowanceDb) << what << ": dip on engage";
        if (card == 0)
        {
            EXPECT_LE(engaged.largestStep, kStepAllowance * cards[0].steady.largestStep) << "step on engage";
        }
        expectSmooth(released, floorRms, cards[card].steady.largestStep, (what + ", release").toRawUTF8());
    }
}

namespace
{
// A change between a card's sound and the plain input clicks when its largest step stands this
// far above the steadier of the two.
constexpr double kClickAllowanceDb = 6.0;

double steadyStepAround(int card)
{
    const auto& cards = cardFigures();
    return std::max(cards[card].steady.largestStep, cards[0].steady.largestStep);
}

double stepDb(const Figures& f, double steady)
{
    return toDb(f.largestStep / steady);
}

// The output of both channels from a frame on, next to another session's.
int framesDiffering(const Session& a, const Session& b, int from)
{
    int differing = 0;
    const int to = std::min(a.frames(), b.frames());
    for (int ch = 0; ch < 2; ++ch)
        for (int n = from; n < to; ++n)
            differing += a.out[ch][static_cast<size_t>(n)] != b.out[ch][static_cast<size_t>(n)];
    return differing;
}
} // namespace

// The host's bypass engaged and released at several moments of the sound: on every card both go
// through a short cross-fade instead of a switch. While bypassed the output is exactly the input
// delayed by the latency, and the effects run on meanwhile, so that once the release's
// cross-fade is over the output is exactly what it would have been without the bypass.
TEST(Listening, HostBypassCrossFadesBothWaysOnEveryCard)
{
    const int fade = static_cast<int>(std::lround(kRate * 0.005));
    for (int card = 0; card < kCards; ++card)
        for (int offset : {0, 1, 2, 3, 5, 8})
        {
            Session s(card), reference(card);
            s.run(94 + offset);
            s.setBypass(true);
            const int engage = s.runSeconds(0.5);
            s.setBypass(false);
            const int release = s.runSeconds(1.5);
            reference.run(s.frames() / kBlock);

            const double steady = steadyStepAround(card);
            const auto engaged = measure(s, engage - 2, release);
            const auto released = measure(s, release - 2, s.frames());
            if (printFigures())
                std::printf("host bypass %-18s offset %d: engage step %.5f (%+6.1f dB) | release step %.5f "
                            "(%+6.1f dB)\n",
                            kCardNames[card], offset, engaged.largestStep, stepDb(engaged, steady),
                            released.largestStep, stepDb(released, steady));
            const auto what = juce::String(kCardNames[card]) + " at offset " + juce::String(offset);
            EXPECT_LE(engaged.longestZeroRun, 1) << what << ": exact zeros on engage";
            EXPECT_LE(released.longestZeroRun, 1) << what << ": exact zeros on release";
            EXPECT_LE(stepDb(engaged, steady), kClickAllowanceDb) << what << ": engage";
            EXPECT_LE(stepDb(released, steady), kClickAllowanceDb) << what << ": release";

            const int latency = s.processor->getLatencySamples();
            int notDry = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int n = engage + fade; n < release; ++n)
                    notDry += s.out[ch][static_cast<size_t>(n)] != s.in[static_cast<size_t>(n - latency)];
            EXPECT_EQ(notDry, 0) << what << ": the bypassed output is the delayed input";
            EXPECT_EQ(framesDiffering(s, reference, release + fade), 0)
                << what << ": after the release as if never bypassed";
        }
}

// A card inserted while a tone plays, at eight phases of the tone: its start rises out of the
// plain input without the click of a delay line that leaves silence for the full input.
TEST(Listening, CardStartsWithoutATransientAtAnyPhase)
{
    for (int card = 1; card < kCards; ++card)
    {
        double worst = -400.0;
        for (int k = 0; k < 8; ++k)
        {
            Session s(0);
            s.phase = k * juce::MathConstants<double>::pi / 4.0;
            s.run(94);
            s.select(card);
            const int insert = s.runSeconds(kChangeSeconds);
            const auto f = measure(s, insert - 2, s.frames());
            const double db = stepDb(f, steadyStepAround(card));
            worst = std::max(worst, db);
            EXPECT_LE(f.longestZeroRun, 1) << kCardNames[card] << " phase " << k;
            EXPECT_LE(db, kClickAllowanceDb) << kCardNames[card] << " phase " << k;
        }
        if (printFigures())
            std::printf("start of %-18s worst step over eight phases %+6.1f dB\n", kCardNames[card], worst);
    }
}

namespace
{
// A host transport that plays or not, at a fixed tempo.
struct TransportHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(120.0);
        info.setIsPlaying(playing);
        return info;
    }
    bool playing = false;
};
} // namespace

// The host's transport started while the tone plays: the effects start again from cleared
// memories without a click or a gap, on every card and with none.
TEST(Listening, TransportStartWithAudioFlowingNeitherClicksNorDropsOut)
{
    for (int card = 0; card < kCards; ++card)
        for (int offset : {0, 3})
        {
            Session s(card);
            TransportHead head;
            s.processor->setPlayHead(&head);
            s.run(141 + offset);
            head.playing = true;
            const int start = s.runSeconds(1.0);
            s.processor->setPlayHead(nullptr);
            const auto f = measure(s, start - 2, s.frames());
            const double db = stepDb(f, steadyStepAround(card));
            if (printFigures())
                std::printf("transport start %-18s offset %d: zeros %4d step %.5f (%+6.1f dB)\n",
                            kCardNames[card], offset, f.longestZeroRun, f.largestStep, db);
            const auto what = juce::String(kCardNames[card]) + " at offset " + juce::String(offset);
            EXPECT_LE(f.longestZeroRun, 1) << what << ": exact zeros";
            EXPECT_LE(db, kClickAllowanceDb) << what << ": step";
        }
}

// What the start of playback clears: a few milliseconds after it, every card's tail from before
// is gone but the Canyon's, whose reverb lines the start of playback keeps.
TEST(Listening, TransportStartClearsEveryTailButTheCanyons)
{
    for (int card = 1; card < kCards; ++card)
    {
        Session s(card);
        TransportHead head;
        s.processor->setPlayHead(&head);
        s.runSeconds(1.0);
        s.silent = true;
        head.playing = true;
        const int start = s.runSeconds(0.3);
        s.processor->setPlayHead(nullptr);
        const auto tail = measure(s, start + s.framesOf(0.02), s.frames());
        if (printFigures())
            std::printf("after the start of playback %-18s tail peak %7.1f dBFS\n", kCardNames[card],
                        toDb(tail.peak));
        if (card == 4)
            EXPECT_GT(toDb(tail.peak), -60.0) << kCardNames[card];
        else
            EXPECT_EQ(tail.peak, 0.0) << kCardNames[card];
    }
}

// prepareToPlay again while the tone plays, at the same rate and at a new one: everything is
// cleared, the look-ahead's silence comes out, and then the sound comes back through a short fade
// instead of a step, the card rising again as a card put back in.
TEST(Listening, RePrepareWithAudioFlowingComesBackThroughAFade)
{
    for (int card = 0; card < kCards; ++card)
        for (double rate : {kRate, 44100.0})
        {
            Session s(card);
            s.run(141);
            s.processor->setRateAndBufferSizeDetails(rate, kBlock);
            s.processor->prepareToPlay(rate, kBlock);
            s.sampleRate = rate;
            s.step = 2.0 * juce::MathConstants<double>::pi * 440.0 / rate;
            const int again = s.runSeconds(1.0);
            const int latency = s.processor->getLatencySamples();
            const int back = again + latency;

            // The steadier of the tone's own step at the new rate and the card's settled one there.
            const double dryStep = s.level * s.step * s.step;
            const auto settled = measure(s, s.frames() - s.framesOf(0.2), s.frames());
            const double steady = std::max(dryStep, settled.largestStep);
            const auto f = measure(s, back - 2, s.frames());
            const auto zeros = measure(s, back, s.frames()).longestZeroRun;
            const auto first = measure(s, back, back + s.framesOf(0.0005));
            if (printFigures())
                std::printf(
                    "re-prepare %-18s at %6.0f: zeros after the look-ahead %4d, first 0.5 ms peak %.5f, "
                    "step %.5f (%+6.1f dB)\n",
                    kCardNames[card], rate, zeros, first.peak, f.largestStep, toDb(f.largestStep / steady));
            const auto what = juce::String(kCardNames[card]) + " at " + juce::String(rate);
            EXPECT_LE(zeros, 1) << what << ": exact zeros after the look-ahead's silence";
            EXPECT_LT(first.peak, 0.05 * s.level) << what << ": the sound comes back through a fade";
            EXPECT_LE(toDb(f.largestStep / steady), kClickAllowanceDb) << what << ": step";
        }
}

// The graph behind a card, to run on its own.
dspFaust* graphOf(EffectRack& rack, int card)
{
    switch (card)
    {
    case 1:
        return &rack.notches.getGraph();
    case 2:
        return &rack.singularity.getGraph();
    case 3:
        return &rack.deathFlange.getGraph();
    case 4:
        return &rack.canyon.getGraph();
    case 5:
        return &rack.shifter.getGraph();
    default:
        return nullptr;
    }
}

// Every card at every rate a host may run it at: finite output no louder than the limiter lets
// through, also after the card is taken out again; and the card's graph, run on its own with the
// card's defaults, stays finite, so the module never has to fall back to its input.
TEST(Listening, EveryCardStaysFiniteAndBoundedAtEveryRate)
{
    for (double rate : {8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (int card = 0; card < kCards; ++card)
        {
            Session s(card, rate);
            s.runSeconds(0.5);
            s.select(0);
            s.runSeconds(0.3);
            const auto f = measure(s, 0, s.frames());
            EXPECT_TRUE(f.finite) << kCardNames[card] << " at " << rate;
            EXPECT_LE(f.peak, 1.0) << kCardNames[card] << " at " << rate;

            if (auto* graph = graphOf(s.processor->effectRack, card))
            {
                juce::AudioBuffer<float> in(2, kBlock), out(2, kBlock);
                bool finite = true;
                for (int b = 0; b < static_cast<int>(rate / kBlock); ++b)
                {
                    for (int i = 0; i < kBlock; ++i)
                    {
                        const auto x = static_cast<float>(0.5 * std::sin(0.05 * (b * kBlock + i)));
                        in.setSample(0, i, x);
                        in.setSample(1, i, x);
                    }
                    float* ins[2] = {in.getWritePointer(0), in.getWritePointer(1)};
                    float* outs[2] = {out.getWritePointer(0), out.getWritePointer(1)};
                    graph->compute(kBlock, ins, outs);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < kBlock; ++i)
                            finite = finite && std::isfinite(out.getSample(ch, i)) &&
                                     std::fabs(out.getSample(ch, i)) < 100.0f;
                }
                EXPECT_TRUE(finite) << "the " << kCardNames[card] << " graph at " << rate;
            }
        }
}

namespace
{
// An eighth-order Butterworth high-pass in double precision, four biquad sections.
struct HighPass8
{
    HighPass8(double corner, double rate)
    {
        const double qs[4] = {0.50979558, 0.60134489, 0.89997622, 2.56291545};
        const double w = 2.0 * juce::MathConstants<double>::pi * corner / rate;
        for (int k = 0; k < 4; ++k)
        {
            const double alpha = std::sin(w) / (2.0 * qs[k]);
            const double a0 = 1.0 + alpha;
            auto& s = sections[k];
            s.b0 = (1.0 + std::cos(w)) / 2.0 / a0;
            s.b1 = -(1.0 + std::cos(w)) / a0;
            s.b2 = s.b0;
            s.a1 = -2.0 * std::cos(w) / a0;
            s.a2 = (1.0 - alpha) / a0;
        }
    }
    double process(double x)
    {
        for (auto& s : sections)
        {
            const double y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            x = y;
        }
        return x;
    }
    struct Section
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    } sections[4];
};

// What a card adds above the corner (2 kHz unless said) to a 40 Hz tone, in dB under the whole
// output. setUp may change the card's controls before the tone starts.
double noiseFloorDb(int card, double corner = 2000.0, const std::function<void(PluginProcessor&)>& setUp = {})
{
    Session s(card, kRate, 40.0);
    if (setUp)
        setUp(*s.processor);
    s.runSeconds(3.0);
    const int from = s.runSeconds(2.0);
    double worst = -400.0;
    for (const auto& x : s.out)
    {
        HighPass8 filter(corner, kRate);
        double total = 0.0, noise = 0.0;
        for (int n = from - 4800; n < s.frames(); ++n) // the filter settles first
        {
            const double y = filter.process(x[static_cast<size_t>(n)]);
            if (n >= from)
            {
                total += static_cast<double>(x[static_cast<size_t>(n)]) * x[static_cast<size_t>(n)];
                noise += y * y;
            }
        }
        worst = std::max(worst, 10.0 * std::log10(std::max(noise, 1e-300) / total));
    }
    return worst;
}
} // namespace

// A low tone through the Canyon comes out without broadband hiss: what lies above 2 kHz stays at
// least 100 dB under the tone.
TEST(Listening, CanyonAddsNoHissToALowTone)
{
    if (printFigures())
        for (int card = 0; card < kCards; ++card)
            std::printf("noise above 2 kHz, %-18s %8.1f dB under the tone\n", kCardNames[card],
                        -noiseFloorDb(card));
    EXPECT_LT(noiseFloorDb(4), -100.0);
}

// The same for the Notches, whose 120 Hz high-pass sits in the wet path: nothing above 1 kHz
// within 100 dB of the tone at the card's defaults. (With the wet share full or the feedback at
// its top the all-pass chains' own rounding shows, about 80 dB under the tone; printed only.)
TEST(Listening, NotchesAddNoHissToALowTone)
{
    const auto setKnob = [](ControlRow row, float value)
    {
        return [row, value](PluginProcessor& p)
        {
            p.getParameters()[knob1Position + row - knob1Row]->setValueNotifyingHost(
                p.parameterRanges[row][1].convertTo0to1(value));
        };
    };
    const struct
    {
        const char* what;
        std::function<void(PluginProcessor&)> setUp;
    } cases[] = {{"defaults", {}},
                 {"MIX 100 %", setKnob(knob4Row, 100.0f)},
                 {"FEEDBACK +99 %", setKnob(knob1Row, 99.0f)}};
    EXPECT_LT(noiseFloorDb(1, 1000.0), -100.0);
    if (printFigures())
        for (const auto& c : cases)
            std::printf("noise above 1 kHz, Notches %-16s %8.1f dB under the tone\n", c.what,
                        -noiseFloorDb(1, 1000.0, c.setUp));
}

// Once a card's fade-in has ended, the product plays exactly its graph's own output, delayed by
// the limiter's look-ahead (which leaves this tone's level untouched): the card change's mends
// work only while a fade runs and leave the settled sound bit for bit as it was. The graph takes
// its input through the card's rise, as a graph starting from silence does.
TEST(Listening, SettledOutputIsTheGraphsOwnOutputBitForBit)
{
    for (int card = 1; card < kCards; ++card)
    {
        Session s(card);
        s.runSeconds(1.0);

        // The same graph, set up the same way, run directly over the same input.
        auto reference = std::make_unique<PluginProcessor>();
        reference->setRateAndBufferSizeDetails(kRate, kBlock);
        reference->prepareToPlay(kRate, kBlock);
        reference->setDspSelection(card);
        reference->resetParametersToDefaults(card);
        reference->updateDspParameters();
        auto* graph = graphOf(reference->effectRack, card);
        ASSERT_NE(graph, nullptr);
        std::vector<float> expected[2];
        juce::AudioBuffer<float> in(2, kBlock), out(2, kBlock);
        juce::ADSR rise;
        rise.setSampleRate(kRate);
        rise.setParameters({0.2f, 1.0f, 1.0f, 0.2f});
        rise.noteOn();
        for (int start = 0; start + kBlock <= s.frames(); start += kBlock)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const float x = s.in[static_cast<size_t>(start + i)];
                const float e = rise.getNextSample();
                for (int ch = 0; ch < 2; ++ch)
                    in.setSample(ch, i, e < 1.0f ? e * x : x);
            }
            float* ins[2] = {in.getWritePointer(0), in.getWritePointer(1)};
            float* outs[2] = {out.getWritePointer(0), out.getWritePointer(1)};
            graph->compute(kBlock, ins, outs);
            for (int ch = 0; ch < 2; ++ch)
                expected[ch].insert(expected[ch].end(), out.getReadPointer(ch),
                                    out.getReadPointer(ch) + kBlock);
        }

        const int latency = s.processor->getLatencySamples();
        ASSERT_EQ(latency, 96);
        int differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = s.framesOf(0.25); n < s.frames(); ++n)
                differing +=
                    s.out[ch][static_cast<size_t>(n)] != expected[ch][static_cast<size_t>(n - latency)];
        EXPECT_EQ(differing, 0) << kCardNames[card];
    }
}

namespace
{
// A control moved between blocks, as a host or the device moves it: the card, the parameter's
// position, and its value before and after in the card's own units (for BYPASS and SWITCH, 0 or
// 1). steps > 1 spreads the move over that many blocks, as ordinary automation does.
struct ControlMove
{
    int card;
    int position;
    float from, to;
    int steps;
    const char* what;
};

float normalised(PluginProcessor& p, int card, int position, float value)
{
    if (position == bypassPosition || position == switchPosition)
        return value;
    const auto row = static_cast<ControlRow>(position - wheelPosition + wheelRow);
    return p.parameterRanges[row][card].convertTo0to1(value);
}
} // namespace

// Controls that switch or move the sound do it without a click: the largest second difference
// while and after a control moves stays within a few times the card's own, settled before and
// after the move.
TEST(Listening, ControlMovesDoNotClick)
{
    const ControlMove moves[] = {
        {3, bypassPosition, 0.0f, 1.0f, 1, "Death Flange BYPASS on"},
        {3, bypassPosition, 1.0f, 0.0f, 1, "Death Flange BYPASS off"},
        {4, bypassPosition, 0.0f, 1.0f, 1, "Canyon BYPASS on"},
        {4, bypassPosition, 1.0f, 0.0f, 1, "Canyon BYPASS off"},
        {1, bypassPosition, 0.0f, 1.0f, 1, "Notches BYPASS on"},
        {2, bypassPosition, 0.0f, 1.0f, 1, "Singularity BYPASS on"},
        {5, bypassPosition, 0.0f, 1.0f, 1, "Micro Pitch Shift BYPASS on"},
        {2, switchPosition, 0.0f, 1.0f, 1, "Singularity WET ONLY on"},
        {2, switchPosition, 1.0f, 0.0f, 1, "Singularity WET ONLY off"},
        {3, knob3Position, -3.0f, 12.0f, 1, "Death Flange GAIN jump"},
        {4, knob3Position, 0.0f, 12.0f, 1, "Canyon GAIN jump"},
        {1, knob3Position, 0.0f, 12.0f, 1, "Notches GAIN jump"},
        {3, knob3Position, -20.0f, 6.0f, 40, "Death Flange GAIN automation"},
        {4, knob3Position, -20.0f, 6.0f, 40, "Canyon GAIN automation"},
        {1, knob3Position, -20.0f, 6.0f, 40, "Notches GAIN automation"},
    };
    for (const auto& m : moves)
    {
        Session s(m.card);
        auto& parameter = *s.processor->getParameters()[m.position];
        parameter.setValueNotifyingHost(normalised(*s.processor, m.card, m.position, m.from));
        s.runSeconds(1.5);
        const auto before = measure(s, s.frames() - s.framesOf(0.5), s.frames());
        const int moved = s.frames();
        for (int k = 1; k <= m.steps; ++k)
        {
            const float value =
                m.from + (m.to - m.from) * static_cast<float>(k) / static_cast<float>(m.steps);
            parameter.setValueNotifyingHost(normalised(*s.processor, m.card, m.position, value));
            s.run(1);
        }
        s.runSeconds(1.5);
        const auto during = measure(s, moved - 2, moved + s.framesOf(0.3) + m.steps * kBlock);
        const auto after = measure(s, s.frames() - s.framesOf(0.5), s.frames());
        const double steady = std::max(before.largestStep, after.largestStep);
        if (printFigures())
            std::printf("%-32s step %.5f, settled %.5f (%+6.1f dB)\n", m.what, during.largestStep, steady,
                        toDb(during.largestStep / steady));
        EXPECT_LE(during.largestStep, kStepAllowance * steady) << m.what;
    }
}

namespace
{
// Every control of every card as host automation moves it, set once per block: a jump from the
// bottom of its range to the top, one back, and a 5 Hz sine over the whole range for a second.
// Each is the largest second difference while it moves and for a second after, in dB over the
// card held still at either end of the range.
struct AutomationFigures
{
    juce::String name; // as the host shows it for this card
    double up, down, lfo;
};

AutomationFigures automate(int card, int position)
{
    Session s(card);
    auto& parameter = *s.processor->getParameters()[position];
    const auto hold = [&](float value, double seconds)
    {
        parameter.setValueNotifyingHost(value);
        return s.runSeconds(seconds);
    };
    hold(0.0f, 1.5);
    const auto heldBottom = measure(s, s.frames() - s.framesOf(0.5), s.frames());
    const int up = hold(1.0f, 1.5);
    const auto heldTop = measure(s, s.frames() - s.framesOf(0.5), s.frames());
    const int down = hold(0.0f, 1.5);
    const auto heldBottomAgain = measure(s, s.frames() - s.framesOf(0.5), s.frames());
    const int lfo = s.frames();
    const int blocks = static_cast<int>(s.sampleRate / kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        const double t = static_cast<double>(s.frames() - lfo) / s.sampleRate;
        parameter.setValueNotifyingHost(
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * 5.0 * t)));
        s.run(1);
    }
    hold(0.0f, 1.0);
    const double held = std::max({heldBottom.largestStep, heldTop.largestStep, heldBottomAgain.largestStep});
    const auto over = [&](int from, int to) { return toDb(measure(s, from - 2, to).largestStep / held); };
    return {parameter.getName(64), over(up, up + s.framesOf(1.0)), over(down, down + s.framesOf(1.0)),
            over(lfo, s.frames())};
}
} // namespace

// No control of any card crackles as a host automates it: a jump over its whole range either way
// and a 5 Hz sweep over it stay within 10 dB of the card's own second difference held still.
TEST(Listening, EveryControlFollowsAutomationWithoutCrackle)
{
    const char* const names[] = {"BYPASS", "SWITCH", "WHEEL", "KNOB1", "KNOB2", "KNOB3", "KNOB4"};
    constexpr double kAllowanceDb = 10.0;
    for (int card = 1; card < kCards; ++card)
        for (int position = bypassPosition; position <= knob4Position; ++position)
        {
            const auto f = automate(card, position);
            const auto what = juce::String(kCardNames[card]) + " " + names[position] + " (" + f.name + ")";
            if (printFigures())
                std::printf("%-40s 0->1 %+6.1f dB  1->0 %+6.1f dB  5 Hz %+6.1f dB\n", what.toRawUTF8(), f.up,
                            f.down, f.lfo);
            EXPECT_LE(f.up, kAllowanceDb) << what << " 0->1";
            EXPECT_LE(f.down, kAllowanceDb) << what << " 1->0";
            EXPECT_LE(f.lfo, kAllowanceDb) << what << " 5 Hz";
        }
}
