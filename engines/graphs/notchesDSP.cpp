/*
 * Turns blocks of stereo input into phased output. The section table is laid out at compile time,
 * and the instruction set picked at construction decides which build the three dispatch functions
 * call. compute reads the knobs once, copies the control state into plain structs and works
 * through the block in short runs: controls first, then section coefficients, then the signal
 * path, each stage feeding the next. The control state goes back into the members after the last
 * run, while the path state is updated in place. instanceConstants and instanceResetUserInterface
 * have to run before compute, since the members' initial values are only placeholders.
 */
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
using orvani::notches::RunCoefficients;
using orvani::notches::SectionTable;

// The section table in lane order: left section k in lane 2k, right section k in lane 2k + 1.
// The two lanes without a left section are unused: their coefficients are 0.
constexpr SectionTable makeTable() noexcept
{
    SectionTable t{};
    for (int k = 0; k < notchesDSP::kSections; ++k)
    {
        const bool left = k < notchesDSP::kLeftSections;
        // Left k = 3 goes to lane 6; k = 5, the second right section, goes to 2 * (5 - 4) + 1 = 3.
        const int lane = left ? 2 * k : 2 * (k - notchesDSP::kLeftSections) + 1;
        const auto& line = notchesDSP::kSectionLines[k];
        t.f0Base[lane] = line.f0Base;
        t.f0Slope[lane] = line.f0Slope;
        t.bBase[lane] = line.bBase;
        t.bSlope[lane] = line.bSlope;
    }
    // Four left sections fill lanes 0, 2, 4 and 6, so this list has to change together with
    // kLeftSections.
    for (const int lane : {8, 10})
        t.unused[lane] = true;
    return t;
}
constexpr SectionTable kTable = makeTable();

// The widest coefficient build the processor can run.
notchesDSP::Vectors widestVectors() noexcept
{
#if ORVANI_NOTCHES_VECTORS && (defined(__x86_64__) || defined(__i386__))
    // Both tests are needed: the flag tells whether the wide code was really built, the processor
    // check whether it can run here. If either fails, the next narrower set is tried.
    if (orvani::notches::kAvx512RunBuilt && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx512vl"))
        return notchesDSP::Vectors::avx512;
    if (orvani::notches::kAvx2RunBuilt && __builtin_cpu_supports("avx2"))
        return notchesDSP::Vectors::avx2;
#endif
    return notchesDSP::Vectors::baseline;
}

// Fills the first n samples of out and leaves in theta the centre angles of sample n - 1, one per
// lane. The wide builds are reached only through a value that widestVectors has limited.
void coefficientRun(notchesDSP::Vectors vectors, int n, const float* D, const float* q, float c, float* theta,
                    RunCoefficients& out) noexcept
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
            // An unused lane still has to be written, because the path reads all six places on
            // both sides. With r2 and a at 0 such a section would output just its delayed state.
            if (kTable.unused[s])
            {
                theta[s] = out.r2[s / 2][i][s % 2] = out.a[s / 2][i][s % 2] = 0.0f;
                continue;
            }
            const float f0 = kTable.f0Base[s] + kTable.f0Slope[s] * D[i];
            const float b = kTable.bBase[s] + kTable.bSlope[s] * D[i];
            // At D = 1 the first left section has f0 = 300 + 14000 = 14300 Hz; with c = 1/44100
            // that is about 2.04 radians per sample. Each sample overwrites the angle, so the last
            // one remains.
            theta[s] = kTwoPi * f0 * c;
            // The pole radius r falls as the bandwidth grows and rises towards 1 with Q. Q is a
            // divisor here, so it has to stay above 0.
            const float r = notchesDSP::sectionExp(-(kPi * b * c / q[i]));
            out.r2[s / 2][i][s % 2] = r * r;
            out.a[s / 2][i][s % 2] = 2.0f * r * notchesDSP::sectionCos(theta[s]);
        }
#endif
}

// Advances st by n samples and writes the sweep and smoothed controls that the other two stages
// read. Phase 0 gives a sweep of 1, phase 0.25 gives 0.25 and phase 0.5 gives 0, so the first
// sample after a reset starts at the highest centres.
void controlRun(notchesDSP::Vectors vectors, int n, const orvani::notches::ControlInputs& in,
                orvani::notches::ControlState& st, orvani::notches::ControlRun& out) noexcept
{
#if ORVANI_NOTCHES_VECTORS
    if (vectors == notchesDSP::Vectors::avx512)
        orvani::notches::controlRunAvx512(n, in, st, out);
    else if (vectors == notchesDSP::Vectors::avx2)
        orvani::notches::controlRunAvx2(n, in, st, out);
    else
        orvani::notches::controlRun(n, in, st, out);
#else
    (void)vectors;
    orvani::notches::controlRun(n, in, st, out);
#endif
}

void pathRun(notchesDSP::Vectors vectors, const orvani::notches::PathFilters& f, float feedbackLimit,
             const orvani::notches::PathRun& run, orvani::notches::PathState& st) noexcept
{
#if ORVANI_NOTCHES_VECTORS
    if (vectors == notchesDSP::Vectors::avx512)
        orvani::notches::pathRunAvx512(f, feedbackLimit, run, st);
    else if (vectors == notchesDSP::Vectors::avx2)
        orvani::notches::pathRunAvx2(f, feedbackLimit, run, st);
    else
        orvani::notches::pathRunSections(f, feedbackLimit, run, st);
#else
    (void)vectors;
    orvani::notches::pathRunSections(f, feedbackLimit, run, st);
#endif
}
} // namespace

notchesDSP::notchesDSP() noexcept : vectors(widestVectors()) {}

notchesDSP::Vectors notchesDSP::useVectors(Vectors wanted) noexcept
{
    // std::min works because Vectors lists its values from narrowest to widest: asking for avx512
    // where only AVX2 can run gives avx2.
    vectors = std::min(wanted, widestVectors());
    return vectors;
}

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
    // Needs the c computed above, so the order of these lines matters.
    highPass = Bw2Coeffs::make(120.0f, kSqrt2, c);
    lowPass = Lp22Coeffs::forRate(sr);
}

// These values repeat the initial values given to the sliders in buildUserInterface; change both
// together.
void notchesDSP::instanceResetUserInterface()
{
    fBypass = 0.0f;
    fMix = 50.0f;
    fFeedback = 17.0f;
    fSpeed = 0.04f;
    fLeftGain = 0.0f;
    fQ = 0.70710677f;
}

// Resets only the running signal and control state. Knobs and rate constants stay, and the meters
// keep their last angles until the next compute.
void notchesDSP::instanceClear()
{
    firstSample.clear();
    oscillator.clear();
    qSmoother.clear();
    feedbackSmoother.clear();
    mixSmoother.clear();
    gainSmoother.clear();
    bypassRamp.clear();
    channels = orvani::notches::PathState{};
}

void notchesDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "Notches", "Notches.dsp");
}

void notchesDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    // An empty block must not reach the end of the function, where the still zero theta would
    // overwrite the meters.
    if (count < 1)
        return;
    const FAUSTFLOAT* inL = inputs[0];
    const FAUSTFLOAT* inR = inputs[1];
    FAUSTFLOAT* outL = outputs[0];
    FAUSTFLOAT* outR = outputs[1];

    // Block-rate values: every zone is read once.
    const float bypassTarget = fBypass;
    // The smoother step is y = pole * y + input, with no further scaling, so these are ready-made
    // input terms and not the knob values themselves.
    const float gainInput = smoothing.blockInput(dbToGain(fLeftGain));
    const float qInput = smoothing.blockInput(fQ);
    const float feedbackInput = smoothing.blockInputPercent(fFeedback);
    const float mixInput = smoothing.blockInputPercent(fMix);
    // Turns per sample: 0.04 Hz with c = 1/48000 is about 8.3e-7, or one sweep in 25 seconds.
    const float increment = fSpeed * c;
    const float pole = smoothing.pole;
    const float cc = c;
    orvani::notches::PathFilters filters{};
    filters.hpA1 = highPass.a1;
    filters.hpA2 = highPass.a2;
    filters.hpInvA0 = highPass.invA0;
    filters.hpK2 = highPass.K2;
    filters.lpPassThrough = lowPass.passThrough;
    filters.lpFirstB = lowPass.firstB;
    filters.lpFirstInv = lowPass.firstInv;
    for (int j = 0; j < 4; ++j)
    {
        filters.lpA1[j] = lowPass.sections[j].a1;
        filters.lpA2[j] = lowPass.sections[j].a2;
        filters.lpInvA0[j] = lowPass.sections[j].invA0;
    }
    alignas(32) float theta[kLanes] = {};
    // Filled by position, and every member is a float, so a swapped pair would compile without
    // complaint. The same holds for control below.
    const orvani::notches::ControlInputs controlInputs{increment, pole,      qInput,       feedbackInput,
                                                       mixInput,  gainInput, bypassTarget, kRampStep1024};
    orvani::notches::ControlState control{firstSample.history, oscillator.phase, qSmoother.y,
                                          feedbackSmoother.y,  mixSmoother.y,    gainSmoother.y,
                                          bypassRamp.r};

    // A block of 70 samples becomes runs of 32, 32 and 6.
    for (int start = 0; start < count; start += kRun)
    {
        const int n = std::min(kRun, count - start);

        // Pass 1: the oscillator, the smoothed controls and the sections' coefficients.
        orvani::notches::ControlRun controls;
        controlRun(vectors, n, controlInputs, control, controls);
        // Left uninitialised on purpose of speed or not, only the first n samples are written and
        // read.
        RunCoefficients co;
        coefficientRun(vectors, n, controls.sweep, controls.q, cc, theta, co);

        // Pass 2: both channels side by side through the chains with their feedback, the
        // high-pass, the mix and gain, the 22 kHz low-pass and the bypass crossfade.
        const orvani::notches::PathRun run{
            n,           &co,         controls.feedback, controls.ramp, controls.mix, controls.gain,
            inL + start, inR + start, outL + start,      outR + start};
        pathRun(vectors, filters, kFeedbackLimit, run, channels);
    }

    // Without this write-back the next block would repeat the same stretch of sweep and smoothing.
    firstSample.history = control.history;
    oscillator.phase = control.phase;
    qSmoother.y = control.q;
    feedbackSmoother.y = control.feedback;
    mixSmoother.y = control.mix;
    gainSmoother.y = control.gain;
    bypassRamp.r = control.ramp;
    // The meters hold the centre angles of the last sample.
    for (int k = 0; k < kLeftSections; ++k)
        fLPhase[k] = theta[2 * k];
    // Right section 5 reads lane 11; the values are radians per sample, not Hz.
    for (int k = 0; k < kRightSections; ++k)
        fRPhase[k] = theta[2 * k + 1];
}
