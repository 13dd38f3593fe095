#include "graphs/limiterDSP.h"

#include <cmath>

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

inline float limiterDSP::tick(State& s, Memory& mem, const Constants& k, float x) noexcept
{
    constexpr int mask = kMemorySize - 1;
    mem[static_cast<std::size_t>(s.writeIndex)] = x;
    const float level = std::fabs(x);
    // A louder peak is taken at once; a peak is held for the hold length, then the current
    // level takes over.
    const bool restart = static_cast<float>(s.holdCount) >= k.holdLength || level >= s.heldPeak;
    s.holdCount = restart ? 0 : s.holdCount + 1;
    s.heldPeak = restart ? level : s.heldPeak;
    s.attack = k.attackGain * s.heldPeak + k.attackPole * s.attack;
    const float attackLevel = std::fabs(s.attack);
    s.release = std::max(k.releasePole * s.release + k.releaseGain * attackLevel, attackLevel);
    const float gain = std::min(kCeiling / std::max(s.release, kEnvelopeFloor), 1.0f);
    const float delayed = mem[static_cast<std::size_t>((s.writeIndex - k.lookAhead) & mask)];
    s.writeIndex = (s.writeIndex + 1) & mask;
    return gain * delayed;
}

void limiterDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    const float* in = inputs[0];
    float* out = outputs[0];
    State s = state;
    const Constants k = constants;
    for (int i = 0; i < count; ++i)
        out[i] = tick(s, memory, k, in[i]); // the input sample is read before the output is written
    state = s;
}

// The two channels' dependency chains are independent, so interleaving them in one loop lets the
// pipeline overlap them. Plain scalar code keeps this path fast in the subnormal tail after a peak
// too, where the vector form of the same arithmetic slowed down threefold.
void limiterDSP::computePair(limiterDSP& left, limiterDSP& right, int count, float* leftSamples,
                             float* rightSamples) noexcept
{
    State l = left.state;
    State r = right.state;
    const Constants kl = left.constants;
    const Constants kr = right.constants;
    for (int i = 0; i < count; ++i)
    {
        leftSamples[i] = tick(l, left.memory, kl, leftSamples[i]);
        rightSamples[i] = tick(r, right.memory, kr, rightSamples[i]);
    }
    left.state = l;
    right.state = r;
}
