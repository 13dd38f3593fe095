#pragma once

// The Canyon: a large feedback-delay-network reverb of eight long lines behind a pre-delay, whose
// decay and feedback filterbank blend between an "On" and an "Off" set by a gate weight. A level
// detector (held peak over "Hold" seconds, then a one-pole of "Speed") on the pre-delayed input
// drives a soft-knee gate computer; loud input keeps the On set, a quiet tail moves to the Off set.
// Fed from the left input only; line 0 feeds the left output and line 1 the right one.
//
// About 17 MiB: the detector keeps two million samples of history so that the exact window
// maximum is there for any hold length, even one that changes between blocks. Create on the heap.

#include "blocks/Butterworth.h"
#include "blocks/CrossoverSections.h"
#include "blocks/LineLengths.h"
#include "blocks/ReverbEnds.h"
#include "blocks/Ring.h"
#include "blocks/Smoother.h"
#include "graph/GraphBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvani::canyon
{
// XF: an integer delay that changes length by fading between two read heads. A new wanted delay
// goes to the idle head and the fade runs at s per sample; a change during a fade waits for it to
// finish, and the next fade goes to whatever is wanted then.
struct CrossFadeDelay
{
    float v = 0.0f;  // fade step: +s toward head 1, -s toward head 0, 0 at rest
    float a = 0.0f;  // fade position, 0 = head 0 only, 1 = head 1 only
    float d0 = 0.0f; // head delays in samples
    float d1 = 0.0f;

    void clear() noexcept { v = a = d0 = d1 = 0.0f; }

    // The ring must already hold this sample's input at w.
    template <typename RingT> float step(const RingT& ring, int w, float wanted, float s, float cap) noexcept
    {
        const float vPrev = v, aPrev = a, d0Prev = d0, d1Prev = d1;
        if (vPrev != 0.0f)
            v = (aPrev > 0.0f && aPrev < 1.0f) ? vPrev : 0.0f;
        else if (aPrev == 0.0f && wanted != d0Prev)
            v = s;
        else if (aPrev == 1.0f && wanted != d1Prev)
            v = -s;
        a = std::min(std::max(aPrev + v, 0.0f), 1.0f);
        if (aPrev >= 1.0f && d1Prev != wanted)
            d0 = wanted;
        if (aPrev <= 0.0f && d0Prev != wanted)
            d1 = wanted;
        const int t0 = static_cast<int>(std::min(std::max(d0, 0.0f), cap));
        const int t1 = static_cast<int>(std::min(std::max(d1, 0.0f), cap));
        const float x0 = ring.read(w, t0);
        const float x1 = ring.read(w, t1);
        return x0 + a * (x1 - x0);
    }
};

// The exact maximum of the last N values, N up to 2^21 - 1 and free to change between blocks.
// A monotonic deque over the longest window: an entry is dropped from the back once a newer value
// at least as large arrives (it can never be the maximum of any window that ends later), and from
// the front once it is older than the longest window, so every shorter window is a suffix of the
// deque. A cursor marks the oldest entry inside the current window; it only moves forward while
// N stays, and is found again by bisection when N changes. O(1) amortised per sample.
class SlidingMax
{
public:
    static constexpr std::uint32_t kCapacity = 1u << 21;
    static constexpr std::uint32_t kMaxWindow = kCapacity - 1;

    // Values from before the clear count as 0; they never exceed a magnitude.
    void clear() noexcept { head = tail = cursor = now = 0; }

    // Takes effect from the next push. Longer windows are cut to kMaxWindow.
    void setWindow(std::uint32_t n) noexcept
    {
        n = std::min(n, kMaxWindow);
        if (n == window)
            return;
        window = n;
        relocateCursor();
    }
    std::uint32_t windowLength() const noexcept { return window; }

    // Adds x (a magnitude, >= 0) and returns the maximum over the window that ends with it, or the
    // lowest float when the window is empty.
    float push(float x) noexcept
    {
        const std::uint32_t index = now++;
        while (tail != head && entries[(tail - 1) & kMask].value <= x)
            --tail;
        if (cursor - head > tail - head)
            cursor = tail;
        entries[tail & kMask] = {index, x};
        ++tail;
        if (index - entries[head & kMask].index >= kMaxWindow)
        {
            ++head;
            if (cursor - head > tail - head) // the cursor was on the dropped entry
                cursor = head;
        }
        if (window == 0)
            return -std::numeric_limits<float>::max();
        while (index - entries[cursor & kMask].index >= window)
            ++cursor;
        return entries[cursor & kMask].value;
    }

private:
    static constexpr std::uint32_t kMask = kCapacity - 1;

    struct Entry
    {
        std::uint32_t index;
        float value;
    };

    // First entry (oldest first) whose age is below the window: ages fall along the deque.
    void relocateCursor() noexcept
    {
        const std::uint32_t last = now - 1; // the newest index pushed
        std::uint32_t lo = 0, hi = tail - head;
        while (lo < hi)
        {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (last - entries[(head + mid) & kMask].index >= window)
                lo = mid + 1;
            else
                hi = mid;
        }
        cursor = head + lo;
    }

    std::array<Entry, kCapacity> entries{};
    std::uint32_t head = 0, tail = 0, cursor = 0; // free-running positions into entries
    std::uint32_t now = 0;                        // index of the next value
    std::uint32_t window = 0;
};

// The detector window, N = floor(Hold SR) built bit by bit from the factors SR 2^-k (k = 0 to 20).
inline std::uint32_t windowLength(float hold, const float (&factors)[21]) noexcept
{
    std::uint32_t n = 0;
    for (int k = 0; k < 21; ++k)
        if (std::fmod(std::floor(hold * factors[k]), 2.0f) != 0.0f)
            n |= 1u << k;
    return n;
}

// The soft-knee gate computer: from the detector level e (linear) and the threshold (dB), the gate
// weight O, 1 above the knee and down to a floor of -120 dB (scaled by the strength) below it.
struct GateComputer
{
    float absStrength = 0.0f; // |S|, S = 100 Toggle
    float sign = -1.0f;       // +1 when S > 0

    static GateComputer forToggle(float toggle) noexcept
    {
        const float s = 100.0f * toggle;
        return {std::fabs(s), s > 0.0f ? 1.0f : -1.0f};
    }
    static float levelDb(float e) noexcept { return 20.0f * std::log10(std::max(e, 1.17549435e-38f)); }
    // The exponent of the weight, O = 10^gateExponent.
    float exponent(float levelDb, float thresholdDb) const noexcept
    {
        const int k = (levelDb > thresholdDb - 1.5f) + (levelDb > thresholdDb + 1.5f);
        float g = 0.0f;
        if (k == 0)
            g = levelDb - thresholdDb;
        else if (k == 1)
        {
            const float over = levelDb - thresholdDb - 1.5f;
            g = -(over * over) * 0.16666667f;
        }
        const float gdb = std::max(g * absStrength, -120.0f);
        return 0.05f * gdb * sign;
    }
    float weight(float e, float thresholdDb) const noexcept
    {
        return std::pow(10.0f, exponent(levelDb(e), thresholdDb));
    }
};

// FB3: three bands split at lc and hc, the top band delay-equalised by the allpass at lc:
// gH A_lc(HP3_hc(x)) + HP3_lc(LP3_hc(x)) + gL LP3_lc(LP3_hc(x)). The high-pass at the low corner
// keeps its second-order states in double precision (see Bw2Precise).
struct Filterbank3
{
    blocks::Lp3 lowOfHigh;
    blocks::Hp3 highOfHigh;
    blocks::Allpass2 topEqualiser;
    blocks::Hp3Precise middle;
    blocks::Lp3 bottom;

    void clear() noexcept
    {
        lowOfHigh.clear();
        highOfHigh.clear();
        topEqualiser.clear();
        middle.clear();
        bottom.clear();
    }
    float process(float x, const blocks::CrossoverCoeffs& low, const blocks::CrossoverCoeffs& high,
                  float lowGain, float highGain) noexcept
    {
        const float rest = lowOfHigh.process(x, high);
        const float top = topEqualiser.process(highOfHigh.process(x, high), low);
        return highGain * top + middle.process(rest, low) + lowGain * bottom.process(rest, low);
    }
};

// Eight FB3 side by side, one per line, with their states laid out lane by lane so that the
// compiler runs the lines together in vector registers. Lane k computes exactly what a
// Filterbank3 computes, with the same operations in the same order.
struct Filterbank3Lanes
{
    static constexpr int kLanes = 8;
    using Lanes = float[kLanes];

    struct ThirdOrder
    {
        alignas(32) Lanes xPrev{}, yPrev{}, s1{}, s2{};
    };
    struct PreciseThirdOrder
    {
        alignas(32) Lanes xPrev{}, yPrev{};
        alignas(64) double s1[kLanes]{}, s2[kLanes]{};
    };
    ThirdOrder lowOfHigh, highOfHigh, bottom;
    PreciseThirdOrder middle;
    alignas(32) Lanes apX1{}, apX2{}, apY1{}, apY2{};

    void clear() noexcept { *this = Filterbank3Lanes{}; }

    void process(const Lanes& in, Lanes& out, const blocks::CrossoverCoeffs& lo,
                 const blocks::CrossoverCoeffs& hi, float lowGain, float highGain) noexcept
    {
        for (int k = 0; k < kLanes; ++k)
        {
            const float x = in[k];
            // LP3 and HP3 at the high corner.
            const float rest = lowpass3(lowOfHigh, k, x, hi);
            const float upper = highpass3(highOfHigh, k, x, hi);
            // The allpass at the low corner, direct form I.
            const float top = lo.apB0 * (upper - apY2[k]) + lo.apB1 * (apX1[k] - apY1[k]) + apX2[k];
            apX2[k] = apX1[k];
            apX1[k] = upper;
            apY2[k] = apY1[k];
            apY1[k] = top;
            const float mid = highpass3(middle, k, rest, lo); // its states in double precision
            const float low = lowpass3(bottom, k, rest, lo);
            out[k] = highGain * top + mid + lowGain * low;
        }
    }

private:
    static float lowpass3(ThirdOrder& st, int k, float x, const blocks::CrossoverCoeffs& c) noexcept
    {
        const float y1 = (x + st.xPrev[k] - c.firstB * st.yPrev[k]) * c.firstInv;
        st.xPrev[k] = x;
        st.yPrev[k] = y1;
        const float s = y1 - (c.bw.a1 * st.s1[k] + c.bw.a2 * st.s2[k]) * c.bw.invA0;
        const float y = (s + 2.0f * st.s1[k] + st.s2[k]) * c.bw.invA0;
        st.s2[k] = st.s1[k];
        st.s1[k] = s;
        return y;
    }
    static float highpass3(PreciseThirdOrder& st, int k, float x, const blocks::CrossoverCoeffs& c) noexcept
    {
        const float y1 = (c.K * x - c.K * st.xPrev[k] - c.firstB * st.yPrev[k]) * c.firstInv;
        st.xPrev[k] = x;
        st.yPrev[k] = y1;
        return blocks::Bw2Precise::highpass(y1, st.s1[k], st.s2[k], c.bw);
    }
    static float highpass3(ThirdOrder& st, int k, float x, const blocks::CrossoverCoeffs& c) noexcept
    {
        const float y1 = (c.K * x - c.K * st.xPrev[k] - c.firstB * st.yPrev[k]) * c.firstInv;
        st.xPrev[k] = x;
        st.yPrev[k] = y1;
        const float s = y1 - (c.bw.a1 * st.s1[k] + c.bw.a2 * st.s2[k]) * c.bw.invA0;
        const float y = c.bw.K2 * (s - 2.0f * st.s1[k] + st.s2[k]) * c.bw.invA0;
        st.s2[k] = st.s1[k];
        st.s1[k] = s;
        return y;
    }
};
} // namespace orvani::canyon

class canyonDSP final : public orvani::GraphBase<canyonDSP, 2, 2>
{
public:
    static constexpr int kLines = 8;
    static constexpr int kPreDelaySize = 65536;
    static constexpr int kLineSize = 32768;
    static constexpr float kPreDelayCap = 48000.0f;
    static constexpr float kLineCap = 16384.0f;

    void buildUserInterface(UI* ui) override;
    void instanceConstants(int rate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    void metadata(Meta* m) override;
    using dspFaust::compute;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override;

    // What the last compute used: a line's length in samples and the detector window.
    float lineLength(int line) const noexcept { return lengths[line]; }
    std::uint32_t detectorWindow() const noexcept { return detector.windowLength(); }
    // The gate weight of the last sample computed (1: the On set, toward 0: the Off set).
    float gateWeight() const noexcept { return cache.weight; }

private:
    // Every smoothed control, in one array so the smoothers step together.
    enum Smoothed
    {
        kThreshold,
        kSpeed,
        kPreDelay,
        kMix,
        kDecayOn,
        kDecayOff,
        kLowCutOn,
        kLowGainOn,
        kHighCutOn,
        kHighGainOn,
        kLowCutOff,
        kLowGainOff,
        kHighCutOff,
        kHighGainOff,
        kSmoothed,
        kSmoothedPadded = 16
    };
    static_assert(kSmoothed <= kSmoothedPadded, "every smoothed control needs a slot");

    // One parameter set of the gate: both corners and both band gains.
    struct BandSet
    {
        FAUSTFLOAT lowCutoff, lowGain, highCutoff, highGain;
    };

    // Caches of the per-sample transcendental functions: each is recomputed only when its argument
    // changes, which leaves the result exactly as if it were evaluated every sample.
    struct Cache
    {
        float speed, pole;        // exp(-c / spd)
        float level, levelDb;     // 20 log10(e)
        float exponent, weight;   // 10^exponent
        float lowGainDb, lowGain; // 10^(0.05 dB), two bands
        float highGainDb, highGain;
        float lowCut, highCut; // the two corners' coefficient sets
        orvani::blocks::CrossoverCoeffs low, high;

        void invalidate() noexcept;
    };

    // Zones.
    FAUSTFLOAT fBypass, fPreDelay, fDecayOn, fDecayOff, fOutputLevel, fMix, fMinDelay, fMaxDelay;
    FAUSTFLOAT fToggle, fThreshold, fSpeed, fHold;
    BandSet fOn, fOff;

    // Constants of the working rate.
    float sr = 1.0f, c = 1.0f;
    orvani::blocks::SmootherCoeffs smoothing;
    float preDelayStep = 0.0f; // 2 c
    float lineStep = 0.0f;     // 100 c
    float piC = 0.0f;
    float pathFactor = 0.0f;
    float windowFactors[21] = {};
    orvani::blocks::Lp22Coeffs lp22;

    // Per-block values kept for the accessors.
    float lengths[kLines] = {};

    // Signal state.
    int w = 0;
    float smoothed[kSmoothedPadded] = {};
    orvani::canyon::CrossFadeDelay preFade;
    float envelope = 0.0f;
    orvani::canyon::CrossFadeDelay lineFade[kLines];
    float lineOut[kLines] = {};
    orvani::canyon::Filterbank3Lanes filters;
    orvani::blocks::Lp22 outFilter[2];
    orvani::blocks::ReverbEnds ends; // Bypass and OutputLevel
    Cache cache{};

    // Memories.
    orvani::blocks::Ring<kPreDelaySize> preRing;
    orvani::blocks::Ring<kLineSize> lineRing[kLines];
    orvani::canyon::SlidingMax detector;
};
