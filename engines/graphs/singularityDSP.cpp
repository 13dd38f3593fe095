/*
 * Sends a stereo input through three stages in a row, each with a ramped switch: a flanger with
 * feedback, an orbiting pitch and level modulation, and a micro pitch widener. compute prepares
 * the values that hold for a block and picks one of four builds of the loop, by whether the
 * flanger controls rest and whether both loop filters are out. run then chooses the ordinary or
 * the AVX2 compilation of runBody, which works on a local copy of fHot and stores it back at the
 * end. Changes to fHot for a block must therefore come before run.
 */
#include "graphs/singularityDSP.h"

#include "blocks/Conversions.h"

#include <cmath>

using namespace orvani::blocks;
using orvani::declareKnob;

namespace
{
constexpr float kTwoPi = 6.28318548f;
constexpr float kPiOver180 = 0.0174532924f;
constexpr float kPiOver360 = 0.00872664626f;
// The flanger's read delay is slewed (samples per sample). Shrinking, it raises the pitch of what
// circulates in the feedback loop on every pass: at most 5 %, so that with the loop's 87 % a pass
// leaves the signal's second difference smaller than it found it (1.05^2 x 0.87 < 1), where a
// smoothed jump of Depth sent a burst up the spectrum. Growing lowers the pitch and may go
// faster; both are above what the sweep and the fade-in after a clear ever ask for, which therefore
// stay exact.
constexpr float kFlangerGrow = 0.5f;
constexpr float kFlangerShrink = 0.05f;
// The write counter wraps at the largest memory; every smaller power-of-two memory divides it.
constexpr int kWriteMask = 131072 - 1;

// A smoother that will not move during this block: one more step from its state lands on the
// state itself, and every later step does the same while its input factor is unchanged.
bool settled(const Smoother& sm, float factor, float pole) noexcept
{
    return pole * sm.y + factor == sm.y;
}

// Loop filter: the low-pass and then the high-pass, each in its ramped switch.
inline float loopFilter(float z, Bw2& lowpass, Bw2& highpass, const Bw2Coeffs& lpK, const Bw2Coeffs& hpK,
                        float lp, float hp) noexcept
{
    // The switch weight sits on both sides of the filter: at lp = 1 the filter is fed zero and z
    // passes unchanged, at lp = 0 the output is the filter's alone. Halfway, the filter gets half
    // of z and half of its output is added to half of z. The high-pass then treats that result in
    // the same way.
    const float zl = (1.0f - lp) * lowpass.lowpass((1.0f - lp) * z, lpK) + lp * z;
    return (1.0f - hp) * highpass.highpass((1.0f - hp) * zl, hpK) + hp * zl;
}

// sqrt(max(1 - 2 |frac(v) - 0.5|, 0)): with P(t + 1.5) and P(t + 1) an equal-power pair.
inline float orbitPan(float v) noexcept
{
    // The triangle peaks where the fraction is 0.5: v = 1.5 gives 1, v = 1 gives 0 and v = 1.25
    // gives the root of 0.5, about 0.707. Half a turn apart the triangles add up to 1, so the
    // squared gains do too. The max keeps the root's argument from going negative; a NaN here
    // would stay in the recursive orbit gains.
    return std::sqrt(std::max(1.0f - 2.0f * std::fabs(v - std::floor(v) - 0.5f), 0.0f));
}
} // namespace

// Block-rate values: every zone read once, every factor computed once per compute call.
struct singularityDSP::SettledBlock
{
    // The five stage and filter targets are inverted switches: a ramp at 1 means the stage or
    // filter is out, 0 that it is fully in. The bypass target is not inverted.
    float bypass, mfTarget, lpTarget, hpTarget, mdTarget, mpTarget;
    float envPole, envInput;
    // Feedback in percent is ff1 plus the envelope times ffSpan. With the defaults it climbs from
    // 17 to 17 + (87 - 17) = 87 as the envelope goes from 0 to 1.
    float ff1, ffSpan;
    float kLowPassCutoff, kHighPassCutoff, kPulseSpeed, kStereo, kDepth, kPulseMix;
    float kOrbitSpeed, kFMDepth, kAMDepth, kOrbitMix;
    float kHaas, kLDelay, kRDelay, kShiftMix, kDetune, kMix;
    float singularDelay, flangeDelay;
    float triChorus, triChorusScale;
    float phi0FM, phi0AM, offsetFM, offsetAM, fmRange, rotation;
    float wetTarget;         // the Wet switch, followed by a ramp: the dry share is 1 minus the ramp
    bool levelModulationOff; // AMDepth smoothed to exactly 0: g_AM is exactly 1
    // These two groups are judged apart from the flanger controls, so their hoisted values can be
    // used in any of the four builds of the loop.
    bool microSettled, detuneSettled;

    // Values that hold all block: on the settled path, and where microSettled or detuneSettled say.
    Bw2Coeffs lpK, hpK;
    float fb, depthDelay, stereo, phi0L, phi0R;
    Lagrange5 microLeft, microAlt;
    float upRatio, downRatio, shiftMix;
};

void singularityDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Singularity");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("Bypass", &fBypass);
    ui->declare(&fWet, "0", "");
    ui->addCheckButton("Wet", &fWet);
    ui->declare(&fMix, "1", "");
    ui->declare(&fMix, "unit", "db");
    ui->addHorizontalSlider("Mix", &fMix, 0.0f, -24.0f, 0.0f, 0.1f);

    ui->declare(nullptr, "2", "");
    ui->openHorizontalBox("Basic");
    {
        ui->declare(nullptr, "0", "");
        ui->openVerticalBox("MetaFlangeBasic");
        ui->declare(&fMetaFlange, "0", "");
        ui->addCheckButton("MetaFlange", &fMetaFlange);
        declareKnob(ui, &fPulseSpeed, "1");
        ui->addHorizontalSlider("PulseSpeed", &fPulseSpeed, 0.04f, 0.0f, 0.1f, 0.001f);
        declareKnob(ui, &fDepth, "2");
        ui->addHorizontalSlider("Depth", &fDepth, 100.0f, 0.0f, 100.0f, 1.0f);
        ui->declare(&fLowPass, "3", "");
        ui->addCheckButton("LowPass", &fLowPass);
        ui->declare(&fHighPass, "4", "");
        ui->addCheckButton("HighPass", &fHighPass);
        declareKnob(ui, &fLowPassCutoff, "5", "log");
        ui->addHorizontalSlider("LowPassCutoff", &fLowPassCutoff, 5000.0f, 100.0f, 20000.0f, 1.0f);
        declareKnob(ui, &fHighPassCutoff, "6", "log");
        ui->addHorizontalSlider("HighPassCutoff", &fHighPassCutoff, 500.0f, 100.0f, 20000.0f, 1.0f);
        ui->closeBox();

        ui->declare(nullptr, "1", "");
        ui->openVerticalBox("MondoModBasic");
        ui->declare(&fMondoMod, "0", "");
        ui->addCheckButton("MondoMod", &fMondoMod);
        declareKnob(ui, &fOrbitSpeed, "2");
        ui->addHorizontalSlider("OrbitSpeed", &fOrbitSpeed, 0.02f, 0.0f, 0.06f, 0.001f);
        ui->closeBox();

        ui->declare(nullptr, "2", "");
        ui->openVerticalBox("MicroPitchBasic");
        ui->declare(&fMicroPitch, "0", "");
        ui->addCheckButton("MicroPitch", &fMicroPitch);
        declareKnob(ui, &fDetune, "1");
        ui->addHorizontalSlider("Detune", &fDetune, 7.0f, 0.0f, 50.0f, 1.0f);
        ui->closeBox();

        ui->declare(nullptr, "3", "");
        ui->openVerticalBox("Singularity");
        declareKnob(ui, &fSingularity, "0");
        ui->addHorizontalSlider("Singularity", &fSingularity, 100.0f, 0.0f, 100.0f, 1.0f);
        ui->declare(nullptr, "2", "");
        ui->openHorizontalBox("Basic");
        ui->declare(nullptr, "3", "");
        ui->openVerticalBox("Singularity");
        declareKnob(ui, &fAttack, "4");
        ui->declare(&fAttack, "unit", "ms");
        ui->addHorizontalSlider("Attack", &fAttack, 300.0f, 1.0f, 2000.0f, 0.01f);
        ui->closeBox();
        ui->closeBox();
        ui->closeBox();
    }
    ui->closeBox();

    ui->declare(nullptr, "3", "");
    ui->openHorizontalBox("0x00");
    {
        ui->declare(nullptr, "0", "");
        ui->openHorizontalBox("MetaFlange");
        declareKnob(ui, &fPulseMix, "10");
        ui->addHorizontalSlider("PulseMix", &fPulseMix, 50.0f, 0.0f, 100.0f, 1.0f);
        declareKnob(ui, &fStereo, "1");
        ui->addHorizontalSlider("Stereo", &fStereo, 180.0f, 0.0f, 180.0f, 1.0f);
        ui->closeBox();

        ui->declare(nullptr, "1", "");
        ui->openHorizontalBox("Singularity");
        declareKnob(ui, &fFlangerFeedback1, "0");
        // Two zones share this label, and only the nesting of their boxes tells them apart. This
        // one is the feedback at envelope 0; the other is subtracted from SingFeedback to form the
        // climb. While both are equal, the feedback ends exactly at SingFeedback.
        ui->addHorizontalSlider("FlangerFeedback", &fFlangerFeedback1, 17.0f, -100.0f, 100.0f, 0.0f);
        declareKnob(ui, &fSingFeedback, "1");
        ui->addHorizontalSlider("SingFeedback", &fSingFeedback, 87.0f, 0.0f, 100.0f, 1.0f);
        declareKnob(ui, &fFlangeDelayS, "2");
        ui->declare(&fFlangeDelayS, "unit", "ms");
        ui->addHorizontalSlider("FlangeDelayS", &fFlangeDelayS, 1.3f, 0.5f, 100.0f, 0.1f);
        ui->declare(nullptr, "3", "");
        ui->openHorizontalBox("0x00");
        ui->declare(nullptr, "1", "");
        ui->openHorizontalBox("Singularity");
        declareKnob(ui, &fFlangerFeedback2, "0");
        ui->addHorizontalSlider("FlangerFeedback", &fFlangerFeedback2, 17.0f, -100.0f, 100.0f, 0.0f);
        ui->closeBox();
        ui->closeBox();
        declareKnob(ui, &fSingularDelayS, "3");
        ui->declare(&fSingularDelayS, "unit", "ms");
        ui->addHorizontalSlider("SingularDelayS", &fSingularDelayS, 50.0f, 0.5f, 100.0f, 0.1f);
        ui->closeBox();
    }
    ui->closeBox();

    ui->declare(nullptr, "4", "");
    ui->openHorizontalBox("TriChorus");
    ui->declare(&fTriChorus, "0", "");
    ui->addCheckButton("Tri-Chorus", &fTriChorus);
    declareKnob(ui, &fDelayC, "1");
    ui->declare(&fDelayC, "unit", "ms");
    ui->addHorizontalSlider("DelayC", &fDelayC, 1.3f, 0.5f, 100.0f, 0.1f);
    ui->closeBox();

    ui->declare(nullptr, "5", "");
    ui->openHorizontalBox("0x00");
    {
        ui->declare(nullptr, "0", "");
        ui->openHorizontalBox("MondoMod");
        declareKnob(ui, &fMondoPhaseAM, "0");
        ui->addHorizontalSlider("MondoPhaseAM", &fMondoPhaseAM, -90.0f, -180.0f, 180.0f, 1.0f);
        declareKnob(ui, &fMondoPhaseFM, "1");
        ui->addHorizontalSlider("MondoPhaseFM", &fMondoPhaseFM, 90.0f, -180.0f, 180.0f, 1.0f);
        declareKnob(ui, &fFMRange, "2");
        ui->declare(&fFMRange, "unit", "semitones");
        ui->addHorizontalSlider("FMRange", &fFMRange, 0.0075f, 0.0f, 12.0f, 0.01f);
        declareKnob(ui, &fAMDepth, "3");
        ui->addHorizontalSlider("AMDepth", &fAMDepth, 0.0f, 0.0f, 100.0f, 1.0f);
        declareKnob(ui, &fFMDepth, "4");
        ui->addHorizontalSlider("FMDepth", &fFMDepth, 50.0f, 0.0f, 100.0f, 1.0f);
        declareKnob(ui, &fRotation, "5");
        ui->addHorizontalSlider("Rotation", &fRotation, 330.0f, 0.0f, 360.0f, 1.0f);
        declareKnob(ui, &fOrbitMix, "6");
        ui->addHorizontalSlider("OrbitMix", &fOrbitMix, 50.0f, 0.0f, 100.0f, 1.0f);
        ui->closeBox();

        ui->declare(nullptr, "1", "");
        ui->openHorizontalBox("MicroPitch");
        declareKnob(ui, &fHaas, "1");
        ui->addHorizontalSlider("Haas", &fHaas, 100.0f, 0.0f, 100.0f, 1.0f);
        declareKnob(ui, &fShiftMix, "1");
        ui->addHorizontalSlider("ShiftMix", &fShiftMix, 0.0f, 0.0f, 100.0f, 1.0f);
        declareKnob(ui, &fLDelay, "2");
        ui->declare(&fLDelay, "unit", "ms");
        ui->addHorizontalSlider("LDelay", &fLDelay, 15.0f, 0.5f, 100.0f, 0.1f);
        declareKnob(ui, &fRDelay, "3");
        ui->declare(&fRDelay, "unit", "ms");
        ui->addHorizontalSlider("RDelay", &fRDelay, 12.0f, 0.5f, 100.0f, 0.1f);
        ui->closeBox();
    }
    ui->closeBox();
    ui->closeBox();
}

void singularityDSP::instanceConstants(int sampleRate)
{
    storeSampleRate(sampleRate);
    fSR = orvani::workingRate(sampleRate);
    fC = 1.0f / fSR;
    fSmoothing = SmootherCoeffs::forRate(fSR);
    fRampStep = 100.0f * fC;
    // Times a corner in Hz this gives the angle whose tangent sets the filter coefficients, the
    // usual prewarping of the bilinear transform.
    fPiC = kPi * fC;
    fMsToSamples = 0.001f * fSR;
    // Half a second is enough for the flanger at its longest: 100 ms + 100 ms at full depth,
    // doubled at the top of the sweep, makes 400 ms.
    fMaxTap = 0.5f * fSR;
    // Comes to 1 for any rate of 2 Hz or more. The value has to stay at 0 or 1, because the buffer
    // it indexes holds two samples.
    fOneSampleDelay = static_cast<int>(std::min(0.5f * fSR, 1.0f));
}

void singularityDSP::instanceResetUserInterface()
{
    // These values repeat the start values given to the interface in buildUserInterface and have
    // to be changed together with them.
    fBypass = 0.0f;
    fWet = 0.0f;
    fMix = 0.0f;
    fMetaFlange = 0.0f;
    fPulseSpeed = 0.04f;
    fDepth = 100.0f;
    fLowPass = 0.0f;
    fHighPass = 0.0f;
    fLowPassCutoff = 5000.0f;
    fHighPassCutoff = 500.0f;
    fMondoMod = 0.0f;
    fOrbitSpeed = 0.02f;
    fMicroPitch = 0.0f;
    fDetune = 7.0f;
    fSingularity = 100.0f;
    fAttack = 300.0f;
    fPulseMix = 50.0f;
    fStereo = 180.0f;
    fFlangerFeedback1 = 17.0f;
    fSingFeedback = 87.0f;
    fFlangeDelayS = 1.3f;
    fFlangerFeedback2 = 17.0f;
    fSingularDelayS = 50.0f;
    fTriChorus = 0.0f;
    fDelayC = 1.3f;
    fMondoPhaseAM = -90.0f;
    fMondoPhaseFM = 90.0f;
    fFMRange = 0.0075f;
    fAMDepth = 0.0f;
    fFMDepth = 50.0f;
    fRotation = 330.0f;
    fOrbitMix = 50.0f;
    fHaas = 100.0f;
    fShiftMix = 0.0f;
    fLDelay = 15.0f;
    fRDelay = 12.0f;
}

void singularityDSP::instanceClear()
{
    fHot.fWrite = 0;
    // Makes the next sample count as the first again, which hands the phasors cleared below their
    // start phases.
    fHot.fFirst.clear();
    for (Ramp* r : {&fHot.fRampBypass, &fHot.fRampMetaFlange, &fHot.fRampLowPass, &fHot.fRampHighPass,
                    &fHot.fRampMondoMod, &fHot.fRampMicroPitch, &fHot.fRampWet})
        r->clear();
    // From zero the envelope climbs again over the attack time, and with it the flanger's feedback
    // and delay.
    fHot.fEnvelope = 0.0f;
    for (Smoother* s : {&fHot.fSmLowPassCutoff, &fHot.fSmHighPassCutoff, &fHot.fSmPulseSpeed, &fHot.fSmStereo,
                        &fHot.fSmDepth, &fHot.fSmPulseMix, &fHot.fSmOrbitSpeed, &fHot.fSmFMDepth,
                        &fHot.fSmAMDepth, &fHot.fSmOrbitMix, &fHot.fSmHaas, &fHot.fSmLDelay, &fHot.fSmRDelay,
                        &fHot.fSmShiftMix, &fHot.fSmDetune, &fHot.fSmMix})
        s->clear();
    for (Phasor* p :
         {&fHot.fPhaseL, &fHot.fPhaseR, &fHot.fPhaseFM, &fHot.fPhaseAM, &fHot.fPhase1, &fHot.fPhase2})
        p->clear();
    fHot.fFlangerDelay[0].clear();
    fHot.fFlangerDelay[1].clear();
    fHot.fModTransposer.clear();
    fHot.fUpTransposer.clear();
    fHot.fDownTransposer.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        fHot.fFlangerPrev[ch] = fHot.fOneSamplePrev[ch] = 0.0f;
        fHot.fOneSampleBuffer[ch][0] = fHot.fOneSampleBuffer[ch][1] = 0.0f;
        fHot.fFlangerLoop[ch].lowpass.clear();
        fHot.fFlangerLoop[ch].highpass.clear();
        fHot.fOneSampleLoop[ch].lowpass.clear();
        fHot.fOneSampleLoop[ch].highpass.clear();
        fDirect[ch].clear();
        fFlanger[ch].clear();
        fModulation[ch].clear();
        fMicro[ch].clear();
    }
    // The orbit gains start at zero, so the orbiting signal fades in through their slow smoothing
    // after a clear.
    for (float& g : fHot.fOrbitGain)
        g = 0.0f;
}

void singularityDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "Singularity", "Singularity.dsp");
    m->declare("version", "1.0");
}

void singularityDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    if (count < 1)
        return;

    // Part of this struct is filled only under its condition: the micro and detune values under
    // their own flags, the flanger values when isSettled holds. Code that reads them has to test
    // the same condition.
    SettledBlock k;
    k.bypass = fBypass;
    k.mfTarget = 1.0f - fMetaFlange;
    k.lpTarget = 1.0f - fLowPass;
    k.hpTarget = 1.0f - fHighPass;
    k.mdTarget = 1.0f - fMondoMod;
    k.mpTarget = 1.0f - fMicroPitch;
    const float attack = 0.001f * fAttack;
    // Decay factor per sample for the attack in seconds: 300 ms at 48 kHz gives exp(-1 / 14400),
    // about 0.99993. An attack near zero would divide by zero, so the pole becomes 0 and the
    // envelope jumps to its target.
    k.envPole = std::fabs(attack) < 1.1920929e-07f ? 0.0f : std::exp(-(fC / attack));
    // Scaling by 1 minus the pole makes the envelope settle at Singularity / 100, whatever the
    // attack.
    k.envInput = 0.01f * fSingularity * (1.0f - k.envPole);
    k.ff1 = fFlangerFeedback1;
    k.ffSpan = fSingFeedback - fFlangerFeedback2;
    k.kLowPassCutoff = fSmoothing.gain * fLowPassCutoff;
    k.kHighPassCutoff = fSmoothing.gain * fHighPassCutoff;
    k.kPulseSpeed = fSmoothing.gain * fPulseSpeed;
    k.kStereo = fSmoothing.gain * fStereo;
    k.kDepth = fSmoothing.percentGain * fDepth;
    k.kPulseMix = fSmoothing.percentGain * fPulseMix;
    k.kOrbitSpeed = fSmoothing.gain * fOrbitSpeed;
    k.kFMDepth = fSmoothing.percentGain * fFMDepth;
    k.kAMDepth = fSmoothing.percentGain * fAMDepth;
    k.kOrbitMix = fSmoothing.percentGain * fOrbitMix;
    k.kHaas = fSmoothing.percentGain * fHaas;
    k.kLDelay = fSmoothing.msGain * fLDelay;
    k.kRDelay = fSmoothing.msGain * fRDelay;
    k.kShiftMix = fSmoothing.percentGain * fShiftMix;
    k.kDetune = fSmoothing.percentGain * fDetune;
    k.kMix = fSmoothing.gain * dbToGain(fMix);
    k.singularDelay = fSingularDelayS;
    k.flangeDelay = fFlangeDelayS;
    k.triChorus = fTriChorus;
    // 1 with Tri-Chorus off and 0.5 with it on, so that the one-sample loop and the flanger are
    // averaged and not summed.
    k.triChorusScale = std::pow(0.5f, fTriChorus);
    // Start phase and offset belong together: for 90 degrees the start is 0.75 cycles and the
    // offset takes off 0.25, so the oscillator begins at half a cycle, where the sine is zero. Any
    // other angle cancels in the same way.
    k.phi0FM = fMondoPhaseFM / 360.0f + 0.5f;
    k.phi0AM = fMondoPhaseAM / 360.0f + 0.5f;
    k.offsetFM = fMondoPhaseFM * kPiOver180;
    k.offsetAM = fMondoPhaseAM * kPiOver180;
    k.fmRange = fFMRange / 24.0f;
    k.rotation = fRotation / 360.0f;
    k.wetTarget = fWet;
    // Both the state and the input have to be zero; with only the knob at zero, the smoother may
    // still be fading out.
    k.levelModulationOff = fHot.fSmAMDepth.y == 0.0f && k.kAMDepth == 0.0f;
    // DelayC is not smoothed: its tap is fixed here for the whole block. It lies in fHot, so it
    // has to be prepared before the loop takes its copy.
    fHot.fDirectTap.prepare(fDelayC * fMsToSamples, fMaxTap);

    const float pole = fSmoothing.pole;
    // The flanger's smoothed corners, spread, depth and the envelope; the micro pitch delays and
    // the detune are looked at on their own, so a moving Detune or Depth leaves the rest hoisted.
    const bool isSettled = settled(fHot.fSmLowPassCutoff, k.kLowPassCutoff, pole) &&
                           settled(fHot.fSmHighPassCutoff, k.kHighPassCutoff, pole) &&
                           settled(fHot.fSmStereo, k.kStereo, pole) &&
                           settled(fHot.fSmDepth, k.kDepth, pole) &&
                           k.envPole * fHot.fEnvelope + k.envInput == fHot.fEnvelope;
    k.microSettled = settled(fHot.fSmHaas, k.kHaas, pole) && settled(fHot.fSmLDelay, k.kLDelay, pole) &&
                     settled(fHot.fSmRDelay, k.kRDelay, pole) && settled(fHot.fSmShiftMix, k.kShiftMix, pole);
    k.detuneSettled = settled(fHot.fSmDetune, k.kDetune, pole);
    if (k.microSettled)
    {
        const float h = fHot.fSmHaas.y;
        k.microLeft.prepare(fHot.fSmLDelay.y * fSR * h, fMaxTap);
        k.microAlt.prepare(fHot.fSmRDelay.y * fSR * h, fMaxTap);
        // With the micro group at rest the loop does not step its four smoothers, which is
        // harmless because another step would return the same values.
        k.shiftMix = fHot.fSmShiftMix.y;
    }
    if (k.detuneSettled)
    {
        k.upRatio = semitonesToRatio(fHot.fSmDetune.y);
        k.downRatio = semitonesToRatio(-fHot.fSmDetune.y);
    }

    // Both loop filters fully switched out with steady corners: each receives exactly zero and its
    // output is weighted by zero, so only its state moves, on its own.
    const bool filtersOut = fHot.fRampLowPass.r == 1.0f && k.lpTarget == 1.0f &&
                            fHot.fRampHighPass.r == 1.0f && k.hpTarget == 1.0f &&
                            settled(fHot.fSmLowPassCutoff, k.kLowPassCutoff, pole) &&
                            settled(fHot.fSmHighPassCutoff, k.kHighPassCutoff, pole);
    if (filtersOut)
    {
        // The filters still have to let their stored signal die away while they are out, so their
        // states are moved by the whole block at once. This has to happen before run, since
        // runBody copies fHot first and overwrites it at the end.
        const Bw2Coeffs lpK = Bw2Coeffs::fromK(1.0f / std::tan(fPiC * fHot.fSmLowPassCutoff.y), kSqrt2);
        const Bw2Coeffs hpK = Bw2Coeffs::fromK(1.0f / std::tan(fPiC * fHot.fSmHighPassCutoff.y), kSqrt2);
        for (LoopFilterState* f :
             {&fHot.fFlangerLoop[0], &fHot.fFlangerLoop[1], &fHot.fOneSampleLoop[0], &fHot.fOneSampleLoop[1]})
        {
            f->lowpass.advanceSilent(count, lpK);
            f->highpass.advanceSilent(count, hpK);
        }
    }

    if (isSettled)
    {
        k.lpK = Bw2Coeffs::fromK(1.0f / std::tan(fPiC * fHot.fSmLowPassCutoff.y), kSqrt2);
        k.hpK = Bw2Coeffs::fromK(1.0f / std::tan(fPiC * fHot.fSmHighPassCutoff.y), kSqrt2);
        // These expressions have to match the per-sample ones in runBody, or the sound would step
        // when a block changes from one path to the other.
        k.fb = (k.ff1 + fHot.fEnvelope * k.ffSpan) * 0.01f;
        k.depthDelay = (k.singularDelay * fHot.fEnvelope + k.flangeDelay) * fHot.fSmDepth.y;
        k.stereo = fHot.fSmStereo.y;
        // A phase of stereo / 720 is half the spread in cycles: 180 degrees gives 0.25, so the two
        // sides start at 0.75 and 0.25. The sines in runBody take the same half spread off again,
        // so both begin at zero.
        k.phi0L = 0.5f + k.stereo / 720.0f;
        k.phi0R = 0.5f - k.stereo / 720.0f;
        if (filtersOut)
            run<true, true>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
        else
            run<true, false>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
    }
    else
    {
        if (filtersOut)
            run<false, true>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
        else
            run<false, false>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
    }
}

bool singularityDSP::useWideBuild(bool wanted) noexcept
{
    // Returns what is in effect, not what was asked for: without processor support the request
    // ends in false. Setting fWide around this check could run instructions the processor does not
    // have.
    fWide = wanted && orvani::wideBuildUsable();
    return fWide;
}

// The AVX2 build of the per-sample loop.
struct SingularityWide
{
    template <bool Settled, bool FiltersOut>
    ORVANI_WIDE_TARGET static void run(singularityDSP& g, int count, const float* inL, const float* inR,
                                       float* outL, float* outR,
                                       const singularityDSP::SettledBlock& k) noexcept
    {
        // runBody is forced inline, so its one source is compiled here for the wide target and
        // again in run for the ordinary one. A change to the loop reaches both.
        g.runBody<Settled, FiltersOut>(count, inL, inR, outL, outR, k);
    }
};

template <bool Settled, bool FiltersOut>
void singularityDSP::run(int count, const float* inL, const float* inR, float* outL, float* outR,
                         const SettledBlock& k) noexcept
{
    if (fWide)
        SingularityWide::run<Settled, FiltersOut>(*this, count, inL, inR, outL, outR, k);
    else
        runBody<Settled, FiltersOut>(count, inL, inR, outL, outR, k);
}

template <bool Settled, bool FiltersOut>
ORVANI_ALWAYS_INLINE void singularityDSP::runBody(int count, const float* inL, const float* inR, float* outL,
                                                  float* outR, const SettledBlock& k) noexcept
{
    const float pole = fSmoothing.pole, step = fRampStep, c = fC, sr = fSR, maxTap = fMaxTap,
                msToSamples = fMsToSamples;
    const int oneSampleDelay = fOneSampleDelay;
    // The small state lives in a local for the whole loop, since writes through the float memories
    // and outputs could otherwise force it to be reloaded. The rings stay members.
    Hot h = fHot;
    const Lagrange5 settledLeft = k.microLeft, settledAlt = k.microAlt;
    const float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    Lagrange5 flangerTap[2], microLeft, microAlt;

    for (int i = 0; i < count; ++i)
    {
        const int w = h.fWrite;
        const bool first = h.fFirst.step();
        const float x[2] = {in[0][i], in[1][i]};

        // Ramps and the singularity envelope.
        const float b = h.fRampBypass.step(k.bypass, step);
        const float mf = h.fRampMetaFlange.step(k.mfTarget, step);
        // Stepped in the settled builds too, where it returns the same value.
        h.fEnvelope = k.envPole * h.fEnvelope + k.envInput;
        const float s = h.fEnvelope;
        const float fb = Settled ? k.fb : (k.ff1 + s * k.ffSpan) * 0.01f;

        // Loop filter coefficients, shared by the four uses of this sample.
        float lp = 1.0f, hp = 1.0f;
        Bw2Coeffs lpK, hpK;
        if constexpr (!FiltersOut)
        {
            // The filter ramps are stepped only here. Where the filters are out, both ramps
            // already stand at their target of 1, so leaving out the steps changes nothing.
            lp = h.fRampLowPass.step(k.lpTarget, step);
            hp = h.fRampHighPass.step(k.hpTarget, step);
            if constexpr (Settled)
            {
                lpK = k.lpK;
                hpK = k.hpK;
            }
            else
            {
                lpK = Bw2Coeffs::fromK(
                    1.0f / std::tan(fPiC * h.fSmLowPassCutoff.step(k.kLowPassCutoff, pole)), kSqrt2);
                hpK = Bw2Coeffs::fromK(
                    1.0f / std::tan(fPiC * h.fSmHighPassCutoff.step(k.kHighPassCutoff, pole)), kSqrt2);
            }
        }
        // All four loop paths, two per channel, go through this. With the filters out it hands the
        // signal straight back, which is what the full formula gives at lp = hp = 1.
        const auto loop = [&](float z, LoopFilterState& f) noexcept
        {
            if constexpr (FiltersOut)
                return z;
            else
                return loopFilter(z, f.lowpass, f.highpass, lpK, hpK, lp, hp);
        };

        // Flanger oscillators half the stereo spread apart, and their delays.
        const float inc = h.fSmPulseSpeed.step(k.kPulseSpeed, pole) * c;
        const float st = Settled ? k.stereo : h.fSmStereo.step(k.kStereo, pole);
        const float phL = h.fPhaseL.step(inc, first, Settled ? k.phi0L : 0.5f + st / 720.0f);
        const float phR = h.fPhaseR.step(inc, first, Settled ? k.phi0R : 0.5f - st / 720.0f);
        const float o[2] = {std::sin(kTwoPi * phL - st * kPiOver360),
                            std::sin(kTwoPi * phR + st * kPiOver360)};
        // Middle of the sweep in milliseconds. With the defaults and a full envelope it is 50 +
        // 1.3 = 51.3 at full depth; the factor 1 + o below then moves the delay between 0 and
        // 102.6.
        const float d0 =
            Settled ? k.depthDelay : (k.singularDelay * s + k.flangeDelay) * h.fSmDepth.step(k.kDepth, pole);
        const float pm = h.fSmPulseMix.step(k.kPulseMix, pole);

        float m[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            const float u = x[ch] * (1.0f - b) * (1.0f - mf);
            fDirect[ch].write(w, u);
            const float a = h.fDirectTap.read(fDirect[ch], w);

            float* buffer = h.fOneSampleBuffer[ch];
            // The two entries are used in turn by the lowest bit of the write index, so the read
            // finds the sample before. This holds across the wrap as well: 131071 is odd and 0 is
            // even. The feedback adds one more sample, so a round through this loop takes two.
            buffer[w & 1] = fb * h.fOneSamplePrev[ch] + u;
            const float y1 = loop(buffer[(w - oneSampleDelay) & 1], h.fOneSampleLoop[ch]);

            // The new sample is written before the tap is read, so the feedback has to come from
            // the output of the sample before.
            fFlanger[ch].write(w, fb * h.fFlangerPrev[ch] + u);
            const float delay =
                h.fFlangerDelay[ch].step((1.0f + o[ch]) * d0 * msToSamples, kFlangerGrow, kFlangerShrink);
            const float t = flangerTap[ch].readAt(fFlanger[ch], w, delay, maxTap);
            const float y = loop(t, h.fFlangerLoop[ch]);
            h.fFlangerPrev[ch] = y;
            h.fOneSamplePrev[ch] = y1;

            // mf fades between the flanger mix and the input, pm between the plain DelayC tap and
            // the loops. Both sides of the mf fade carry the factor 1 - b, so bypass silences what
            // the later stages receive.
            m[ch] = (1.0f - mf) * ((1.0f - pm) * a + pm * k.triChorusScale * (k.triChorus * y1 + y)) +
                    mf * (1.0f - b) * x[ch];
        }

        // Modulation stage: one transposer position for both channels.
        const float md = h.fRampMondoMod.step(k.mdTarget, step);
        fModulation[0].write(w, (1.0f - md) * m[0]);
        fModulation[1].write(w, (1.0f - md) * m[1]);
        const float oinc = h.fSmOrbitSpeed.step(k.kOrbitSpeed, pole) * c;
        const float phFM = h.fPhaseFM.step(oinc, first, k.phi0FM);
        const float phAM = h.fPhaseAM.step(oinc, first, k.phi0AM);
        const float ph1 = h.fPhase1.step(oinc, first, 0.0f);
        const float ph2 = h.fPhase2.step(oinc, first, 1.0f);
        const float fd = h.fSmFMDepth.step(k.kFMDepth, pole);
        // The sine plus 1 lies between 0 and 2, so the exponent stays at or above fmRange and the
        // shift goes upwards only. With a range of 12 semitones and 50 % depth it moves between
        // 0.5 and 1 octave.
        const float rho = std::exp2(k.fmRange * ((std::sin(kTwoPi * phFM - k.offsetFM) + 1.0f) * fd + 1.0f));
        // Advanced once and read twice: a second advance for the right channel would double the
        // speed and put the channels out of step.
        h.fModTransposer.advance(rho);
        const float tr[2] = {h.fModTransposer.read(fModulation[0], w),
                             h.fModTransposer.read(fModulation[1], w)};
        const float ad = h.fSmAMDepth.step(k.kAMDepth, pole);
        const float gAM =
            k.levelModulationOff ? 1.0f : (std::sin(kTwoPi * phAM - k.offsetAM) + 1.0f) * ad + 1.0f;
        // At least half of the unshifted signal is added to the shifted one. With AMDepth at 100 %
        // its share swings between 0.5 and 1.5, while the shifted part keeps its level.
        const float M[2] = {tr[0] + 0.5f * gAM * (1.0f - md) * m[0], tr[1] + 0.5f * gAM * (1.0f - md) * m[1]};

        const float t1 = (std::sin(kTwoPi * ph1 + kPi) + 1.0f) * k.rotation;
        const float t2 = (std::sin(kTwoPi * ph2 - kPi) + 1.0f) * k.rotation;
        // A slow one-pole with a time constant of about 10000 samples, 0.2 seconds at 48 kHz.
        // Rotation is read unsmoothed once per block, so this is what keeps a move of that knob
        // from jumping in the gains.
        h.fOrbitGain[0] = 0.9999f * h.fOrbitGain[0] + 0.0001f * orbitPan(t1 + 1.5f);
        h.fOrbitGain[1] = 0.9999f * h.fOrbitGain[1] + 0.0001f * orbitPan(t2 + 1.5f);
        h.fOrbitGain[2] = 0.9999f * h.fOrbitGain[2] + 0.0001f * orbitPan(t1 + 1.0f);
        h.fOrbitGain[3] = 0.9999f * h.fOrbitGain[3] + 0.0001f * orbitPan(t2 + 1.0f);
        const float gA = h.fOrbitGain[0], gB = h.fOrbitGain[1], gC = h.fOrbitGain[2], gD = h.fOrbitGain[3];
        const float om = h.fSmOrbitMix.step(k.kOrbitMix, pole);
        // Each modulated channel is shared between both outputs by an equal-power pair: M[1] by gA
        // and gC, M[0] by gB and gD. With md at 1 both lines reduce to m, so a switched-out stage
        // passes its input unchanged.
        const float n[2] = {
            (1.0f - md) * (om * (M[1] * gA + M[0] * gB) + (1.0f - om) * (1.0f - md) * m[0]) + md * m[0],
            (1.0f - md) * (om * (M[0] * gD + M[1] * gC) + (1.0f - om) * (1.0f - md) * m[1]) + md * m[1]};

        // Micro pitch stage: left delayed, right shifted.
        const float mp = h.fRampMicroPitch.step(k.mpTarget, step);
        fMicro[0].write(w, (1.0f - mp) * n[0]);
        fMicro[1].write(w, (1.0f - mp) * n[1]);
        // A term weighted by an exact 0 is left out: it would add exactly 0.
        float sx, left, alt;
        if (k.microSettled)
        {
            sx = k.shiftMix;
            left = settledLeft.read(fMicro[0], w);
            alt = sx == 0.0f ? 0.0f : settledAlt.read(fMicro[0], w);
        }
        else
        {
            const float haas = h.fSmHaas.step(k.kHaas, pole);
            const float lD = h.fSmLDelay.step(k.kLDelay, pole);
            const float rD = h.fSmRDelay.step(k.kRDelay, pole);
            sx = h.fSmShiftMix.step(k.kShiftMix, pole);
            // Both delayed copies come from channel 0. In this branch both are read even at a
            // ShiftMix of zero, and the weights below then remove the unwanted one.
            alt = microAlt.readAt(fMicro[0], w, rD * sr * haas, maxTap);
            left = microLeft.readAt(fMicro[0], w, lD * sr * haas, maxTap);
        }
        if (k.detuneSettled)
        {
            h.fUpTransposer.advance(k.upRatio);
            // The downward transposer moves on even when its read is left out below, so its
            // position has not stood still when ShiftMix is raised.
            h.fDownTransposer.advance(k.downRatio);
        }
        else
        {
            const float v = h.fSmDetune.step(k.kDetune, pole);
            // The same amount with opposite signs gives ratios that are each other's reciprocal,
            // so the two voices lie equally far above and below the input.
            h.fUpTransposer.advance(semitonesToRatio(v));
            h.fDownTransposer.advance(semitonesToRatio(-v));
        }
        const float up = h.fUpTransposer.read(fMicro[1], w);
        const float down = sx == 0.0f ? 0.0f : h.fDownTransposer.read(fMicro[1], w);
        // ShiftMix fades each side between two voices: at 0 the left carries the LDelay copy and
        // the right the raised pitch, at 1 the left carries the RDelay copy and the right the
        // lowered one.
        const float q[2] = {(1.0f - mp) * (sx * alt + (1.0f - sx) * left) + mp * n[0],
                            (1.0f - mp) * ((1.0f - sx) * up + sx * down) + mp * n[1]};

        // Output level, the bypass share and the dry input while Wet is off, switched by a ramp.
        const float G = h.fSmMix.step(k.kMix, pole);
        // The dry input is added outside G, so Mix does not change its level.
        const float dryGain = 1.0f - h.fRampWet.step(k.wetTarget, step);
        for (int ch = 0; ch < 2; ++ch)
            out[ch][i] = G * ((1.0f - b) * q[ch] + b * x[ch]) + dryGain * x[ch];

        h.fWrite = (w + 1) & kWriteMask;
    }

    // Without this the block's progress would be lost, as the loop changed only its copy of the
    // state.
    fHot = h;
}
