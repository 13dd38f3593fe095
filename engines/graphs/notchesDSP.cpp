#include "graphs/notchesDSP.h"

#include "blocks/Conversions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace orvani::blocks;
using orvani::declareKnob;

namespace
{
using orvani::notches::kSectionLanes;
using orvani::notches::SectionCoefficients;
using orvani::notches::SectionTable;

// The section table in lane order: left section k in lane 2k, right section k in lane 2k + 1.
// The two lanes without a left section are unused: their coefficients are 0.
constexpr SectionTable makeTable() noexcept
{
    SectionTable t{};
    for (int k = 0; k < notchesDSP::kSections; ++k)
    {
        const bool left = k < notchesDSP::kLeftSections;
        const int lane = left ? 2 * k : 2 * (k - notchesDSP::kLeftSections) + 1;
        const auto& line = notchesDSP::kSectionLines[k];
        t.f0Base[lane] = line.f0Base;
        t.f0Slope[lane] = line.f0Slope;
        t.bBase[lane] = line.bBase;
        t.bSlope[lane] = line.bSlope;
    }
    for (const int lane : {8, 10})
        t.unused[lane] = true;
    return t;
}
constexpr SectionTable kTable = makeTable();

// The widest coefficient build the processor can run.
notchesDSP::Vectors widestVectors() noexcept
{
#if ORVANI_NOTCHES_VECTORS && (defined(__x86_64__) || defined(__i386__))
    if (orvani::notches::kAvx512RunBuilt && __builtin_cpu_supports("avx512f"))
        return notchesDSP::Vectors::avx512;
    if (orvani::notches::kAvx2RunBuilt && __builtin_cpu_supports("avx2"))
        return notchesDSP::Vectors::avx2;
#endif
    return notchesDSP::Vectors::baseline;
}

void coefficientRun(notchesDSP::Vectors vectors, int n, const float* D, const float* q, float c, float* theta,
                    SectionCoefficients* out) noexcept
{
#if ORVANI_NOTCHES_VECTORS
    if (vectors == notchesDSP::Vectors::avx512)
        orvani::notches::coefficientRunAvx512(kTable, n, D, q, c, theta, out);
    else if (vectors == notchesDSP::Vectors::avx2)
        orvani::notches::coefficientRunAvx2(kTable, n, D, q, c, theta, out);
    else
        orvani::notches::coefficientRun<orvani::notches::Double2, 2>(kTable, n, D, q, c, theta, out);
#else
    (void)vectors;
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kPi = 3.1415927f;
    for (int i = 0; i < n; ++i)
        for (int s = 0; s < kSectionLanes; ++s)
        {
            if (kTable.unused[s])
            {
                theta[s] = out[i].r2[s] = out[i].a[s] = 0.0f;
                continue;
            }
            const float f0 = kTable.f0Base[s] + kTable.f0Slope[s] * D[i];
            const float b = kTable.bBase[s] + kTable.bSlope[s] * D[i];
            theta[s] = kTwoPi * f0 * c;
            const float r = notchesDSP::sectionExp(-(kPi * b * c / q[i]));
            out[i].r2[s] = r * r;
            out[i].a[s] = 2.0f * r * notchesDSP::sectionCos(theta[s]);
        }
#endif
}

// Left and right side by side in the first two lanes of a vector (the other two hold 0).
#if defined(__GNUC__)
typedef float Pair __attribute__((vector_size(16)));
inline Pair clampPair(Pair x, float limit) noexcept
{
    const Pair hi = Pair{} + limit, lo = Pair{} - limit;
    x = x > hi ? hi : x;
    return x < lo ? lo : x;
}
#else
struct Pair
{
    float v[4];
    float& operator[](int i) noexcept { return v[i]; }
    float operator[](int i) const noexcept { return v[i]; }
};
inline Pair operator+(Pair a, Pair b) noexcept
{
    return {{a[0] + b[0], a[1] + b[1], 0.0f, 0.0f}};
}
inline Pair operator-(Pair a, Pair b) noexcept
{
    return {{a[0] - b[0], a[1] - b[1], 0.0f, 0.0f}};
}
inline Pair operator*(Pair a, Pair b) noexcept
{
    return {{a[0] * b[0], a[1] * b[1], 0.0f, 0.0f}};
}
inline Pair operator*(float a, Pair b) noexcept
{
    return {{a * b[0], a * b[1], 0.0f, 0.0f}};
}
inline Pair operator*(Pair a, float b) noexcept
{
    return {{a[0] * b, a[1] * b, 0.0f, 0.0f}};
}
inline Pair clampPair(Pair x, float limit) noexcept
{
    for (int i = 0; i < 2; ++i)
        x[i] = x[i] > limit ? limit : (x[i] < -limit ? -limit : x[i]);
    return x;
}
#endif

inline Pair loadPair(const float* p) noexcept
{
    Pair x{};
    x[0] = p[0];
    x[1] = p[1];
    return x;
}
inline void storePair(float* p, Pair x) noexcept
{
    p[0] = x[0];
    p[1] = x[1];
}
inline Pair makePair(float l, float r) noexcept
{
    Pair x{};
    x[0] = l;
    x[1] = r;
    return x;
}
} // namespace

notchesDSP::notchesDSP() noexcept : vectors(widestVectors()) {}

void notchesDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("OrvaniNotches");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("BYPASS", &fBypass);
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("Controls");
    declareKnob(ui, &fMix, "0");
    ui->addHorizontalSlider("Mix", &fMix, 50.0f, 0.0f, 100.0f, 1.0f);
    declareKnob(ui, &fFeedback, "1");
    ui->addHorizontalSlider("Feedback", &fFeedback, 17.0f, -99.0f, 99.0f, 1.0f);
    declareKnob(ui, &fSpeed, "2");
    ui->addHorizontalSlider("Speed", &fSpeed, 0.04f, 0.001f, 0.5f, 0.0001f);
    declareKnob(ui, &fLeftGain, "5");
    ui->addHorizontalSlider("LeftGain", &fLeftGain, 0.0f, -48.0f, 48.0f, 1.0f);
    declareKnob(ui, &fQ, "6", "log");
    ui->addHorizontalSlider("Q", &fQ, 0.70710677f, 0.1f, 40.0f, 0.1f);
    ui->closeBox();
    ui->declare(nullptr, "2", "");
    ui->openVerticalBox("Meters");
    static const char* const leftLabels[kLeftSections] = {"LPhase0", "LPhase1", "LPhase2", "LPhase3"};
    static const char* const rightLabels[kRightSections] = {"RPhase0", "RPhase1", "RPhase2",
                                                            "RPhase3", "RPhase4", "RPhase5"};
    for (int k = 0; k < kLeftSections; ++k)
        ui->addHorizontalBargraph(leftLabels[k], &fLPhase[k], 0.0f, 2.0f);
    for (int k = 0; k < kRightSections; ++k)
        ui->addHorizontalBargraph(rightLabels[k], &fRPhase[k], 0.0f, 2.0f);
    ui->closeBox();
    ui->closeBox();
}

void notchesDSP::instanceConstants(int rate)
{
    storeSampleRate(rate);
    const float sr = orvani::workingRate(rate);
    c = 1.0f / sr;
    smoothing = SmootherCoeffs::forRate(sr);
    highPass = Bw2Coeffs::make(120.0f, kSqrt2, c);
    lowPass = Lp22Coeffs::forRate(sr);
}

void notchesDSP::instanceResetUserInterface()
{
    fBypass = 0.0f;
    fMix = 50.0f;
    fFeedback = 17.0f;
    fSpeed = 0.04f;
    fLeftGain = 0.0f;
    fQ = 0.70710677f;
}

void notchesDSP::instanceClear()
{
    firstSample.clear();
    oscillator.clear();
    qSmoother.clear();
    feedbackSmoother.clear();
    mixSmoother.clear();
    gainSmoother.clear();
    bypassRamp.clear();
    channels = ChannelPairs{};
}

void notchesDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "Notches", "Notches.dsp");
}

void notchesDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    if (count < 1)
        return;
    const FAUSTFLOAT* inL = inputs[0];
    const FAUSTFLOAT* inR = inputs[1];
    FAUSTFLOAT* outL = outputs[0];
    FAUSTFLOAT* outR = outputs[1];

    // Block-rate values: every zone is read once.
    const float bypassTarget = fBypass;
    const float gainInput = smoothing.blockInput(dbToGain(fLeftGain));
    const float qInput = smoothing.blockInput(fQ);
    const float feedbackInput = smoothing.blockInputPercent(fFeedback);
    const float mixInput = smoothing.blockInputPercent(fMix);
    const float increment = fSpeed * c;
    const float pole = smoothing.pole;
    const float cc = c;
    const Bw2Coeffs hp = highPass;
    const Lp22Coeffs lp = lowPass;

    // The per-channel state in registers for the call.
    constexpr int kPairs = kLanes / 2;
    ChannelPairs& st = channels;
    Pair s1[kPairs], s2[kPairs];
    for (int j = 0; j < kPairs; ++j)
    {
        s1[j] = loadPair(st.s1 + 2 * j);
        s2[j] = loadPair(st.s2 + 2 * j);
    }
    Pair previous = loadPair(st.previousOut);
    Pair hp1 = loadPair(st.hp1), hp2 = loadPair(st.hp2);
    Pair lpIn = loadPair(st.lpIn), lpOut = loadPair(st.lpOut);
    Pair lp1[4], lp2[4];
    for (int j = 0; j < 4; ++j)
    {
        lp1[j] = loadPair(st.lp1[j]);
        lp2[j] = loadPair(st.lp2[j]);
    }
    alignas(32) float theta[kLanes] = {};

    for (int start = 0; start < count; start += kRun)
    {
        const int n = std::min(kRun, count - start);

        // Pass 1: the oscillator, the smoothed controls and the sections' coefficients.
        SectionCoefficients co[kRun];
        float sweep[kRun], q[kRun], feedback[kRun], mix[kRun], gain[kRun], ramp[kRun];
        for (int i = 0; i < n; ++i)
        {
            const float phase = oscillator.step(increment, firstSample.step());
            const float t = 0.5f - (1.0f - std::fabs(2.0f * phase - 1.0f)) + 0.5f;
            sweep[i] = t * t;
            q[i] = qSmoother.step(qInput, pole);
            feedback[i] = feedbackSmoother.step(feedbackInput, pole);
            ramp[i] = bypassRamp.step(bypassTarget, kRampStep1024);
            mix[i] = mixSmoother.step(mixInput, pole);
            gain[i] = gainSmoother.step(gainInput, pole);
        }
        coefficientRun(vectors, n, sweep, q, cc, theta, co);

        // Pass 2: both channels side by side through the chains with their feedback, the
        // high-pass, the mix and gain, the 22 kHz low-pass and the bypass crossfade.
        for (int i = 0; i < n; ++i)
        {
            const SectionCoefficients& k = co[i];
            const float N = ramp[i];
            const float on = 1.0f - N;
            const float m = mix[i];
            const float g = gain[i];
            const Pair x = makePair(inL[start + i], inR[start + i]);

            // u = fb y_prev + (1 - N) x, then the all-pass sections:
            // s = v - (r^2 s2 - 2 r cos(theta) s1), output r^2 s - 2 r cos(theta) s1 + s2.
            Pair v = feedback[i] * clampPair(previous, kFeedbackLimit) + on * x;
            float yl = 0.0f;
#if defined(__GNUC__)
#pragma GCC unroll 6
#endif
            for (int j = 0; j < kPairs; ++j)
            {
                const Pair r2 = loadPair(k.r2 + 2 * j);
                const Pair a = loadPair(k.a + 2 * j);
                const Pair sj = v - (r2 * s2[j] - a * s1[j]);
                v = r2 * sj - a * s1[j] + s2[j];
                s2[j] = s1[j];
                s1[j] = sj;
                if (j == kLeftSections - 1)
                    yl = v[0];
            }
            const Pair y = makePair(yl, v[1]);
            previous = y;

            // High-pass at 120 Hz.
            const Pair hs = y - (hp.a1 * hp1 + hp.a2 * hp2) * hp.invA0;
            const Pair h = hp.K2 * (hs - 2.0f * hp1 + hp2) * hp.invA0;
            hp2 = hp1;
            hp1 = hs;

            const Pair mixed = (m * h + (1.0f - m) * on * x) * g;

            // 22 kHz low-pass: the first-order section, then four second-order sections.
            Pair z = (mixed + lpIn - lp.firstB * lpOut) * lp.firstInv;
            lpIn = mixed;
            lpOut = z;
            for (int j = 0; j < 4; ++j)
            {
                const Bw2Coeffs& b = lp.sections[j];
                const Pair ls = z - (b.a1 * lp1[j] + b.a2 * lp2[j]) * b.invA0;
                z = (ls + 2.0f * lp1[j] + lp2[j]) * b.invA0;
                lp2[j] = lp1[j];
                lp1[j] = ls;
            }

            const Pair out = on * z + N * x;
            outL[start + i] = out[0];
            outR[start + i] = out[1];
        }
    }

    for (int j = 0; j < kPairs; ++j)
    {
        storePair(st.s1 + 2 * j, s1[j]);
        storePair(st.s2 + 2 * j, s2[j]);
    }
    storePair(st.previousOut, previous);
    storePair(st.hp1, hp1);
    storePair(st.hp2, hp2);
    storePair(st.lpIn, lpIn);
    storePair(st.lpOut, lpOut);
    for (int j = 0; j < 4; ++j)
    {
        storePair(st.lp1[j], lp1[j]);
        storePair(st.lp2[j], lp2[j]);
    }
    // The meters hold the centre angles of the last sample.
    for (int k = 0; k < kLeftSections; ++k)
        fLPhase[k] = theta[2 * k];
    for (int k = 0; k < kRightSections; ++k)
        fRPhase[k] = theta[2 * k + 1];
}
