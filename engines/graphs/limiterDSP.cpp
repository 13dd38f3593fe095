#include "graphs/limiterDSP.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float kCeiling = 0.99f;
constexpr float kEnvelopeFloor = 1.1920929e-07f; // 2^-23, keeps the gain division finite
} // namespace

void limiterDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("limiter");
    ui->closeBox();
}

void limiterDSP::instanceConstants(int rate)
{
    storeSampleRate(rate);
    const float sr = orvani::workingRate(rate);
    const float c = 1.0f / sr;
    constants.lookAhead = static_cast<int>(0.002f * sr);
    constants.holdLength = 0.1f * sr;
    // Hold counts stay far below 2^24, where every int is exact as a float, so comparing a count
    // with this integer is the same as comparing it, converted, with holdLength.
    constants.holdLimit = static_cast<int>(std::ceil(constants.holdLength));
    constants.attackPole = std::exp(-(3141.5928f * c));
    constants.attackGain = 1.0f - constants.attackPole;
    constants.releasePole = std::exp(-(6.2831855f * c));
    constants.releaseGain = 1.0f - constants.releasePole;
}

void limiterDSP::instanceClear()
{
    state = State{};
    memory.fill(0.0f);
}

void limiterDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "limiter", "limiter.dsp");
}

namespace
{
#if defined(__GNUC__)
// The two channels in the first two lanes of one vector (the other two stay 0 and do nothing).
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

inline Lanes magnitude(Lanes x) noexcept
{
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(x) & 0x7fffffff);
}

// Copies n samples and tells whether the magnitude of any reaches peak, four at a time.
inline bool copyAndReach(const float* from, float* to, int n, float peak) noexcept
{
    LaneMask reached{};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Lanes x;
        std::memcpy(&x, from + i, sizeof x);
        std::memcpy(to + i, &x, sizeof x);
        reached |= magnitude(x) >= peak;
    }
    bool any = (reached[0] | reached[1] | reached[2] | reached[3]) != 0;
    for (; i < n; ++i)
    {
        to[i] = from[i];
        any = any || std::fabs(from[i]) >= peak;
    }
    return any;
}
#else
inline bool copyAndReach(const float* from, float* to, int n, float peak) noexcept
{
    bool any = false;
    for (int i = 0; i < n; ++i)
    {
        to[i] = from[i];
        any = any || std::fabs(from[i]) >= peak;
    }
    return any;
}
#endif

// One sample's gain from the envelope; below the ceiling it is exactly 1.
template <typename T> inline T gainFor(T envelope) noexcept
{
    envelope = envelope < kEnvelopeFloor ? T{} + kEnvelopeFloor : envelope; // std::max(envelope, floor)
    const T g = kCeiling / envelope;
    return 1.0f < g ? T{} + 1.0f : g; // std::min(g, 1)
}
} // namespace

bool limiterDSP::writeStretch(int n, const float* in) noexcept
{
    const int first = state.writeIndex;
    const int head = std::min(n, kMemorySize - first);
    const float peak = state.heldPeak;
    const bool reached = copyAndReach(in, memory.data() + first, head, peak);
    return copyAndReach(in + head, memory.data(), n - head, peak) || reached;
}

bool limiterDSP::keepsPeak(bool reached, int n) const noexcept
{
    // The stretch's hold counts run up to holdCount + n - 1.
    return !reached && state.holdCount + n - 1 < constants.holdLimit;
}

void limiterDSP::delayedTimesGain(int n, const float* gain, float* out) noexcept
{
    // The stretch has been written from state.writeIndex on. lookAhead + kStretch stays within the
    // memory, so it overwrote no sample that it still reads.
    constexpr int mask = kMemorySize - 1;
    const int from = (state.writeIndex - constants.lookAhead) & mask;
    const int part = std::min(n, kMemorySize - from);
    const float* delayed = memory.data() + from;
    for (int i = 0; i < part; ++i)
        out[i] = gain[i] * delayed[i];
    delayed = memory.data() - part;
    for (int i = part; i < n; ++i)
        out[i] = gain[i] * delayed[i];
    state.writeIndex = (state.writeIndex + n) & mask;
}

// One sample of the followers that may take a new peak; returns the envelope. A louder peak is
// taken at once; a peak is held for the hold length, then the current level takes over.
inline float limiterDSP::follow(State& s, const Constants& k, float x) noexcept
{
    const float level = std::fabs(x);
    const bool restart = static_cast<float>(s.holdCount) >= k.holdLength || level >= s.heldPeak;
    s.holdCount = restart ? 0 : s.holdCount + 1;
    s.heldPeak = restart ? level : s.heldPeak;
    s.attack = k.attackGain * s.heldPeak + k.attackPole * s.attack;
    const float attackLevel = std::fabs(s.attack);
    s.release = std::max(k.releasePole * s.release + k.releaseGain * attackLevel, attackLevel);
    return s.release;
}

// In the silence after a peak the followers come to rest on subnormal values, where every step
// would cost a slow microcode assist: with the held peak at 0 each silent sample takes its level
// 0 as the new peak, and once a step of the attack and the release follower gives back the same
// values, every further step does too. Such a stretch is skipped: the envelope stays, the hold
// count restarts.
bool limiterDSP::standsStill(const float* x, int n) const noexcept
{
    const State& s = state;
    const Constants& k = constants;
    if (s.heldPeak != 0.0f)
        return false;
    const float attack = k.attackGain * 0.0f + k.attackPole * s.attack;
    const float attackLevel = std::fabs(attack);
    const float release = std::max(k.releasePole * s.release + k.releaseGain * attackLevel, attackLevel);
    if (!(attack == s.attack && release == s.release))
        return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t b;
        std::memcpy(&b, x + i, sizeof b);
        bits |= b & 0x7fffffffu;
    }
    return bits == 0;
}

void limiterDSP::holdStill(int n, float* gains) noexcept
{
    const float g = gainFor(state.release);
    for (int i = 0; i < n; ++i)
        gains[i] = g;
    state.holdCount = 0;
}

// One channel, one stretch at a time. Over a stretch that keeps its peak only the two followers
// run; otherwise every sample decides whether to take a new peak.
void limiterDSP::computeOne(int count, const float* in, float* out) noexcept
{
    const Constants k = constants;
    float gains[kStretch];
    for (int start = 0; start < count; start += kStretch)
    {
        const int n = std::min(kStretch, count - start);
        const float* x = in + start;
        State& s = state;
        if (keepsPeak(writeStretch(n, x), n))
        {
            const float rising = k.attackGain * s.heldPeak;
            float attack = s.attack, release = s.release;
            for (int i = 0; i < n; ++i)
            {
                attack = rising + k.attackPole * attack;
                const float attackLevel = std::fabs(attack);
                release = std::max(k.releasePole * release + k.releaseGain * attackLevel, attackLevel);
                gains[i] = gainFor(release);
            }
            s.attack = attack;
            s.release = release;
            s.holdCount += n;
        }
        else if (standsStill(x, n))
            holdStill(n, gains);
        else
        {
            State t = s;
            for (int i = 0; i < n; ++i)
                gains[i] = gainFor(follow(t, k, x[i]));
            s = t;
        }
        delayedTimesGain(n, gains, out + start);
    }
}

void limiterDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    computeOne(count, inputs[0], outputs[0]);
}

// The followers are a chain from sample to sample, but the two channels' chains are independent:
// over stretches where both keep their peaks, the two run side by side in two lanes and cost one.
// Stretches that may take a new peak run in plain scalar code, the two channels interleaved: in
// the silence after a peak they are the ones that run, on subnormal followers, where the vector
// form of the same arithmetic is several times slower.
void limiterDSP::computePair(limiterDSP& left, limiterDSP& right, int count, float* leftSamples,
                             float* rightSamples) noexcept
{
    const Constants kl = left.constants;
    const Constants kr = right.constants;
#if defined(__GNUC__)
    const Lanes attackGain = {kl.attackGain, kr.attackGain, 0.0f, 0.0f};
    const Lanes attackPole = {kl.attackPole, kr.attackPole, 0.0f, 0.0f};
    const Lanes releaseGain = {kl.releaseGain, kr.releaseGain, 0.0f, 0.0f};
    const Lanes releasePole = {kl.releasePole, kr.releasePole, 0.0f, 0.0f};
#endif
    float gainsL[kStretch], gainsR[kStretch];
    for (int start = 0; start < count; start += kStretch)
    {
        const int n = std::min(kStretch, count - start);
        const float* inL = leftSamples + start;
        const float* inR = rightSamples + start;
        const bool steadyL = left.keepsPeak(left.writeStretch(n, inL), n);
        const bool steadyR = right.keepsPeak(right.writeStretch(n, inR), n);
        State& sl = left.state;
        State& sr = right.state;
#if defined(__GNUC__)
        if (steadyL && steadyR)
        {
            const Lanes rising = attackGain * Lanes{sl.heldPeak, sr.heldPeak, 0.0f, 0.0f};
            Lanes attack = {sl.attack, sr.attack, 0.0f, 0.0f};
            Lanes release = {sl.release, sr.release, 0.0f, 0.0f};
            for (int i = 0; i < n; ++i)
            {
                attack = rising + attackPole * attack;
                const Lanes attackLevel = magnitude(attack);
                const Lanes falling = releasePole * release + releaseGain * attackLevel;
                release = falling < attackLevel ? attackLevel : falling; // std::max
                const Lanes g = gainFor(release);
                gainsL[i] = g[0];
                gainsR[i] = g[1];
            }
            sl.attack = attack[0];
            sr.attack = attack[1];
            sl.release = release[0];
            sr.release = release[1];
            sl.holdCount += n;
            sr.holdCount += n;
        }
        else
#else
        (void)steadyL;
        (void)steadyR;
#endif
        {
            const bool stillL = left.standsStill(inL, n), stillR = right.standsStill(inR, n);
            State l = sl, r = sr;
            if (stillL)
                left.holdStill(n, gainsL);
            if (stillR)
                right.holdStill(n, gainsR);
            if (!stillL && !stillR)
                for (int i = 0; i < n; ++i)
                {
                    gainsL[i] = gainFor(follow(l, kl, inL[i]));
                    gainsR[i] = gainFor(follow(r, kr, inR[i]));
                }
            else if (!stillL)
                for (int i = 0; i < n; ++i)
                    gainsL[i] = gainFor(follow(l, kl, inL[i]));
            else if (!stillR)
                for (int i = 0; i < n; ++i)
                    gainsR[i] = gainFor(follow(r, kr, inR[i]));
            if (!stillL)
                sl = l;
            if (!stillR)
                sr = r;
        }
        left.delayedTimesGain(n, gainsL, leftSamples + start);
        right.delayedTimesGain(n, gainsR, rightSamples + start);
    }
}
