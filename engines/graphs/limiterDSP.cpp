#include "graphs/limiterDSP.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

void limiterDSP::instanceInit(int rate)
{
    instanceConstants(rate);
    instanceResetUserInterface();
    instanceClear();
}

void limiterDSP::instanceConstants(int rate)
{
    sampleRate = rate;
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

std::unique_ptr<dspFaust> limiterDSP::clone()
{
    return std::make_unique<limiterDSP>();
}

void limiterDSP::metadata(Meta* m)
{
    m->declare("name", "limiter");
    m->declare("filename", "limiter.dsp");
    m->declare("compile_options", "-lang cpp -single -ftz 0");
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

#if defined(__SSE2__) || defined(_M_X64)
// The two channels as the two low lanes of one vector. Every lane operation is the IEEE operation
// of the one-channel tick, in the same order, so each channel comes out bit for bit the same;
// std::max(a, b) is max(b, a) and std::min(a, b) is min(b, a) in the SSE operand order.
void limiterDSP::computePair(limiterDSP& left, limiterDSP& right, int count, float* leftSamples,
                             float* rightSamples) noexcept
{
    constexpr int mask = kMemorySize - 1;
    const Constants& kl = left.constants;
    const Constants& kr = right.constants;
    // float(count) >= holdLength holds exactly when count >= ceil(holdLength): the count is a
    // small integer, exact as a float. Comparing integers keeps the count out of the float unit.
    const __m128i lastHeldCount = _mm_setr_epi32(static_cast<int>(std::ceil(kl.holdLength)) - 1,
                                                 static_cast<int>(std::ceil(kr.holdLength)) - 1, 0, 0);
    const __m128 attackGain = _mm_setr_ps(kl.attackGain, kr.attackGain, 0.0f, 0.0f);
    const __m128 attackPole = _mm_setr_ps(kl.attackPole, kr.attackPole, 0.0f, 0.0f);
    const __m128 releaseGain = _mm_setr_ps(kl.releaseGain, kr.releaseGain, 0.0f, 0.0f);
    const __m128 releasePole = _mm_setr_ps(kl.releasePole, kr.releasePole, 0.0f, 0.0f);
    const __m128 ceiling = _mm_set1_ps(kCeiling);
    const __m128 floor = _mm_set1_ps(kEnvelopeFloor);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128i oneCount = _mm_set1_epi32(1);

    State& sl = left.state;
    State& sr = right.state;
    __m128i holdCount = _mm_setr_epi32(sl.holdCount, sr.holdCount, 0, 0);
    __m128 heldPeak = _mm_setr_ps(sl.heldPeak, sr.heldPeak, 0.0f, 0.0f);
    __m128 attack = _mm_setr_ps(sl.attack, sr.attack, 0.0f, 0.0f);
    __m128 release = _mm_setr_ps(sl.release, sr.release, 0.0f, 0.0f);
    int wl = sl.writeIndex;
    int wr = sr.writeIndex;
    float* memL = left.memory.data();
    float* memR = right.memory.data();

    for (int i = 0; i < count; ++i)
    {
        const float xl = leftSamples[i];
        const float xr = rightSamples[i];
        memL[wl] = xl;
        memR[wr] = xr;
        const __m128 level = _mm_and_ps(_mm_unpacklo_ps(_mm_set_ss(xl), _mm_set_ss(xr)), magnitude);
        // The hold has run out when the count reaches the hold length; then the current level is
        // taken, otherwise the louder of it and the held peak (a tie keeps the same value, and a
        // NaN level keeps the peak, as in the one-channel tick).
        const __m128i expired = _mm_cmpgt_epi32(holdCount, lastHeldCount);
        const __m128 restart = _mm_or_ps(_mm_castsi128_ps(expired), _mm_cmpge_ps(level, heldPeak));
        holdCount = _mm_andnot_si128(_mm_castps_si128(restart), _mm_add_epi32(holdCount, oneCount));
        heldPeak = _mm_or_ps(_mm_and_ps(_mm_castsi128_ps(expired), level),
                             _mm_andnot_ps(_mm_castsi128_ps(expired), _mm_max_ps(level, heldPeak)));
        attack = _mm_add_ps(_mm_mul_ps(attackGain, heldPeak), _mm_mul_ps(attackPole, attack));
        const __m128 attackLevel = _mm_and_ps(attack, magnitude);
        release = _mm_max_ps(
            attackLevel, _mm_add_ps(_mm_mul_ps(releasePole, release), _mm_mul_ps(releaseGain, attackLevel)));
        const __m128 gain = _mm_min_ps(one, _mm_div_ps(ceiling, _mm_max_ps(floor, release)));
        const __m128 delayed = _mm_unpacklo_ps(_mm_load_ss(memL + ((wl - kl.lookAhead) & mask)),
                                               _mm_load_ss(memR + ((wr - kr.lookAhead) & mask)));
        const __m128 out = _mm_mul_ps(gain, delayed);
        _mm_store_ss(leftSamples + i, out);
        _mm_store_ss(rightSamples + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
        wl = (wl + 1) & mask;
        wr = (wr + 1) & mask;
    }

    alignas(16) std::int32_t counts[4];
    alignas(16) float peaks[4], attacks[4], releases[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), holdCount);
    _mm_store_ps(peaks, heldPeak);
    _mm_store_ps(attacks, attack);
    _mm_store_ps(releases, release);
    sl = {wl, counts[0], peaks[0], attacks[0], releases[0]};
    sr = {wr, counts[1], peaks[1], attacks[1], releases[1]};
}
#else
void limiterDSP::computePair(limiterDSP& left, limiterDSP& right, int count, float* leftSamples,
                             float* rightSamples) noexcept
{
    left.compute(count, &leftSamples, &leftSamples);
    right.compute(count, &rightSamples, &rightSamples);
}
#endif
