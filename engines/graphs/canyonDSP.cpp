/*
 * Builds the control tree, derives the rate constants and runs the reverb one sample at a time.
 * Each compute call turns the zones into block inputs once; each sample then smooths them, sends
 * the left input through the pre-delay and lets the detected level of that signal blend the On and
 * Off sets. The blend steers the feedback loop, whose state passes between samples through lineOut
 * and the rings. The rate constants must be set before compute runs, and a change of rate or a
 * clear invalidates the cached function results.
 */
#include "graphs/canyonDSP.h"

#include "blocks/Conversions.h"
#include "blocks/Hadamard8.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The object is mostly memory; keep it within what the rack budgets for it.
static_assert(sizeof(canyonDSP) <= 18u * 1024u * 1024u, "the Canyon graph outgrew its memory budget");

using orvani::declareKnob;
using orvani::blocks::CrossoverCoeffs;
using orvani::blocks::dbToGain;
using orvani::blocks::SwitchedBypass;

namespace
{
constexpr float kMinSpeed = 1.1920929e-07f; // 2^-23 s: below it the detector does not smooth
// The crossover corners stay below half the rate (pi fc c below pi / 2), where the prewarp is
// positive and the sections stable; at 22.05 kHz the top of the high cut's range would not be,
// at 8 kHz not even its default.
constexpr float kMaxCornerAngle = 1.5f;

void declareBandSet(UI* ui, const char* box, const char* order, FAUSTFLOAT* lowCutoff, FAUSTFLOAT* lowGain,
                    FAUSTFLOAT* highCutoff, FAUSTFLOAT* highGain)
{
    ui->declare(nullptr, order, "");
    ui->openHorizontalBox(box);
    declareKnob(ui, lowCutoff, "0", "log");
    ui->addHorizontalSlider("Low Cutoff", lowCutoff, 50.0f, 50.0f, 500.0f, 0.1f);
    declareKnob(ui, lowGain, "1");
    ui->addHorizontalSlider("Low Gain", lowGain, -6.0f, -12.0f, 0.0f, 0.1f);
    declareKnob(ui, highCutoff, "2", "log");
    ui->addHorizontalSlider("High Cutoff", highCutoff, 7000.0f, 2000.0f, 12000.0f, 0.1f);
    declareKnob(ui, highGain, "3");
    ui->addHorizontalSlider("High Gain", highGain, -6.0f, -12.0f, 0.0f, 0.1f);
    ui->closeBox();
}
} // namespace

void canyonDSP::Cache::invalidate() noexcept
{
    // NaN never compares equal, so every cached value is recomputed on first use.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only the arguments are spoiled. The results beside them, such as the weight that gateWeight
    // returns, keep their last values until the next computed sample. A new cached argument has to
    // be added here too.
    speed = level = exponent = lowGainDb = highGainDb = lowCut = highCut = nan;
}

// The start values given to the sliders only inform the UI; instanceResetUserInterface writes the
// zones themselves, so a changed default has to be changed in both places.
void canyonDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Canyon");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("Bypass", &fBypass);

    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("0x00");
    ui->declare(nullptr, "0", "");
    ui->openHorizontalBox("Main");
    declareKnob(ui, &fPreDelay, "0");
    ui->addHorizontalSlider("PreDelay", &fPreDelay, 30.0f, 0.0f, 500.0f, 0.1f);
    declareKnob(ui, &fDecayOn, "1", "exp");
    ui->addHorizontalSlider("DecayOn", &fDecayOn, 0.9f, 0.0f, 1.005f, 0.0001f);
    declareKnob(ui, &fDecayOff, "2", "exp");
    ui->addHorizontalSlider("DecayOff", &fDecayOff, 0.95f, 0.0f, 1.005f, 0.0001f);
    declareKnob(ui, &fOutputLevel, "3");
    ui->addHorizontalSlider("OutputLevel", &fOutputLevel, -15.0f, -70.0f, 20.0f, 0.1f);
    declareKnob(ui, &fMix, "4");
    ui->addHorizontalSlider("Mix", &fMix, 40.0f, 0.0f, 100.0f, 0.1f);
    ui->closeBox();
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("Advanced");
    declareKnob(ui, &fMinDelay, "0");
    ui->addHorizontalSlider("Min Delay", &fMinDelay, 6.0f, 0.1f, 35.0f, 0.1f);
    declareKnob(ui, &fMaxDelay, "1");
    ui->addHorizontalSlider("Max Delay", &fMaxDelay, 20.0f, 0.1f, 35.0f, 0.1f);
    ui->closeBox();
    ui->closeBox();

    ui->declare(nullptr, "2", "");
    ui->openHorizontalBox("GateParams");
    ui->declare(&fToggle, "0", "");
    ui->addCheckButton("Toggle", &fToggle);
    declareKnob(ui, &fThreshold, "1");
    ui->addHorizontalSlider("Threshold", &fThreshold, -12.0f, -70.0f, 0.0f, 0.1f);
    declareKnob(ui, &fSpeed, "2");
    ui->addHorizontalSlider("Speed", &fSpeed, 12.5f, 1.0f, 500.0f, 0.1f);
    declareKnob(ui, &fHold, "3");
    ui->addHorizontalSlider("Hold", &fHold, 0.45f, 0.001f, 5.0f, 0.001f);
    ui->closeBox();

    // Same labels in both sets: by label the Off set answers, the On set only by path.
    declareBandSet(ui, "OnParams", "3", &fOn.lowCutoff, &fOn.lowGain, &fOn.highCutoff, &fOn.highGain);
    declareBandSet(ui, "OffParams", "4", &fOff.lowCutoff, &fOff.lowGain, &fOff.highCutoff, &fOff.highGain);
    ui->closeBox();
}

void canyonDSP::instanceConstants(int rate)
{
    storeSampleRate(rate);
    sr = orvani::workingRate(rate);
    c = 1.0f / sr;
    smoothing = orvani::blocks::SmootherCoeffs::forRate(sr);
    // Fade steps per sample. At 48 kHz the pre-delay crosses between its heads in 48000 / 2 =
    // 24000 samples, half a second, and a line in 480 samples, 10 ms.
    preDelayStep = 2.0f * c;
    lineStep = 100.0f * c;
    piC = orvani::blocks::kPi * c;
    pathFactor = orvani::blocks::LineLengths::pathFactor(sr);
    // Factor k is the rate divided by 2^k, exact because only the exponent changes. A Hold of 0.45
    // s at 48 kHz gives 21600 samples; the longest, 5 s at 192 kHz, gives 960000, which fits in 21
    // bits.
    for (int k = 0; k < 21; ++k)
        windowFactors[k] = std::ldexp(sr, -k);
    lp22 = orvani::blocks::Lp22Coeffs::forRate(sr);
    cache.invalidate(); // the pole and the corners depend on the rate
}

void canyonDSP::instanceResetUserInterface()
{
    fBypass = 0.0f;
    fPreDelay = 30.0f;
    fDecayOn = 0.9f;
    fDecayOff = 0.95f;
    fOutputLevel = -15.0f;
    fMix = 40.0f;
    fMinDelay = 6.0f;
    fMaxDelay = 20.0f;
    fToggle = 0.0f;
    fThreshold = -12.0f;
    fSpeed = 12.5f;
    fHold = 0.45f;
    fOn = {50.0f, -6.0f, 7000.0f, -6.0f};
    fOff = fOn;
}

void canyonDSP::instanceClear()
{
    w = 0;
    // The smoothers restart from 0, not from the knob positions, so after a clear the controls in
    // this array glide to their settings.
    std::fill(std::begin(smoothed), std::end(smoothed), 0.0f);
    preFade.clear();
    envelope = 0.0f;
    for (int k = 0; k < kLines; ++k)
    {
        lineFade[k].clear();
        lineOut[k] = 0.0f;
        lineRing[k].clear();
    }
    filters.clear();
    outFilter[0].clear();
    outFilter[1].clear();
    ends.clear();
    preRing.clear();
    // Resets positions only: old entries stay in memory but are overwritten before they can be
    // read. The window length survives.
    detector.clear();
    cache.invalidate();
}

void canyonDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "Canyon", "Canyon.dsp");
}

void canyonDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    if (count < 1)
        return;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];

    // Block rate: every zone read once.
    ends.setBlock(fBypass, fOutputLevel, smoothing);
    orvani::blocks::LineLengths::compute(pathFactor, fMinDelay, fMaxDelay, lengths);
    detector.setWindow(orvani::canyon::windowLength(fHold, windowFactors));
    // With Toggle at 0 the strength is 0, the gate gain is 0 dB at any level and the weight is
    // 10^0 = 1, so the On set alone applies. At 1 the strength is 100 and the level decides.
    const auto gate = orvani::canyon::GateComputer::forToggle(fToggle);

    // Zero-filled, so the two padding slots past the last control stay at 0 while the smoothing
    // loop runs over all sixteen.
    float factor[kSmoothedPadded] = {};
    factor[kThreshold] = smoothing.blockInput(fThreshold);
    factor[kSpeed] = smoothing.blockInputMs(fSpeed);
    factor[kPreDelay] = smoothing.blockInputMs(fPreDelay);
    factor[kMix] = smoothing.blockInputPercent(fMix);
    factor[kDecayOn] = smoothing.blockInput(fDecayOn);
    factor[kDecayOff] = smoothing.blockInput(fDecayOff);
    factor[kLowCutOn] = smoothing.blockInput(fOn.lowCutoff);
    factor[kLowGainOn] = smoothing.blockInput(fOn.lowGain);
    factor[kHighCutOn] = smoothing.blockInput(fOn.highCutoff);
    factor[kHighGainOn] = smoothing.blockInput(fOn.highGain);
    factor[kLowCutOff] = smoothing.blockInput(fOff.lowCutoff);
    factor[kLowGainOff] = smoothing.blockInput(fOff.lowGain);
    factor[kHighCutOff] = smoothing.blockInput(fOff.highCutoff);
    factor[kHighGainOff] = smoothing.blockInput(fOff.highGain);
    const float smPole = smoothing.pole;

    for (int i = 0; i < count; ++i)
    {
        const float dryL = inL[i];
        const float dryR = inR[i];

        for (int j = 0; j < kSmoothedPadded; ++j)
            smoothed[j] = smPole * smoothed[j] + factor[j];

        // Detector pole from the smoothed speed (seconds).
        const float spd = smoothed[kSpeed];
        // The pole is exp(-1 / (rate * seconds)): 12.5 ms at 48 kHz is 600 samples, so about
        // 0.99833. Below kMinSpeed it is 0, which avoids the division and makes the envelope equal
        // the held peak.
        if (spd != cache.speed)
        {
            cache.speed = spd;
            cache.pole = std::fabs(spd) < kMinSpeed ? 0.0f : std::exp(-c / spd);
        }
        const float pole = cache.pole;

        const float r = ends.stepBypass(lineStep);
        preRing.write(w, SwitchedBypass::networkInput(r, dryL));
        // The target moves with its smoother, but a fade keeps the target it started with. After a
        // knob change at rest, the first fade goes to a value close to the old one and a later
        // fade reaches the settled one.
        const float pd = preFade.step(preRing, w, smoothed[kPreDelay] * sr, preDelayStep, kPreDelayCap);

        const float peak = detector.push(std::fabs(pd));
        envelope = (1.0f - pole) * peak + pole * envelope;

        if (envelope != cache.level)
        {
            cache.level = envelope;
            cache.levelDb = orvani::canyon::GateComputer::levelDb(envelope);
        }
        // With Threshold -12 and Toggle 1, a level of -12 dB is mid-knee: -(1.5 * 1.5) / 6 =
        // -0.375, times 100 is -37.5 dB, so the exponent is -1.875 and the weight about 0.013. At
        // -13.5 dB and below, the floor holds the weight at 10^-6; above -10.5 dB it is 1.
        const float exponent = gate.exponent(cache.levelDb, smoothed[kThreshold]);
        if (exponent != cache.exponent)
        {
            cache.exponent = exponent;
            cache.weight = std::pow(10.0f, exponent);
        }
        const float on = cache.weight;
        const float off = 1.0f - on;

        // Corners blend in Hz and band gains in dB, before conversion. A weight of 0.25 with
        // decays 0.9 and 0.95 gives 0.225 + 0.7125 = 0.9375.
        const float lowCut = on * smoothed[kLowCutOn] + off * smoothed[kLowCutOff];
        const float highCut = on * smoothed[kHighCutOn] + off * smoothed[kHighCutOff];
        const float decay = on * smoothed[kDecayOn] + off * smoothed[kDecayOff];
        const float lowGainDb = on * smoothed[kLowGainOn] + off * smoothed[kLowGainOff];
        const float highGainDb = on * smoothed[kHighGainOn] + off * smoothed[kHighGainOff];
        if (lowGainDb != cache.lowGainDb)
        {
            cache.lowGainDb = lowGainDb;
            cache.lowGain = dbToGain(lowGainDb);
        }
        if (highGainDb != cache.highGainDb)
        {
            cache.highGainDb = highGainDb;
            cache.highGain = dbToGain(highGainDb);
        }
        // The tangents are evaluated only while a blended corner moves. For 7000 Hz at 48 kHz the
        // angle is 0.458 and K about 2.03.
        if (lowCut != cache.lowCut)
        {
            cache.lowCut = lowCut;
            cache.low = CrossoverCoeffs::fromK(1.0f / std::tan(std::min(piC * lowCut, kMaxCornerAngle)));
        }
        if (highCut != cache.highCut)
        {
            cache.highCut = highCut;
            cache.high = CrossoverCoeffs::fromK(1.0f / std::tan(std::min(piC * highCut, kMaxCornerAngle)));
        }

        alignas(32) float fed[kLines];
        alignas(32) float mixed[kLines];
        // The loop closes over the previous sample's outputs, because this sample's write needs
        // them and its reads need the write. Decay is a plain gain per pass: 0.9 takes off about
        // 0.9 dB each time round, whatever the line length.
        for (int k = 0; k < kLines; ++k)
            fed[k] = decay * lineOut[k];
        filters.process(fed, mixed, cache.low, cache.high, cache.lowGain, cache.highGain);
        orvani::blocks::Hadamard8::feed(lineRing, w, pd, mixed);
        for (int k = 0; k < kLines; ++k)
            lineOut[k] = lineFade[k].step(lineRing[k], w, lengths[k], lineStep, kLineCap);

        const float mix = smoothed[kMix];
        const float g = ends.level.step(smPole);
        const float wetL = outFilter[0].process(g * lineOut[0], lp22);
        const float wetR = outFilter[1].process(g * lineOut[1], lp22);
        outL[i] = SwitchedBypass::output(r, mix, wetL, dryL);
        outR[i] = SwitchedBypass::output(r, mix, wetR, dryR);
        w = (w + 1) & (kPreDelaySize - 1); // a multiple of every ring size reads as free-running
    }
}
