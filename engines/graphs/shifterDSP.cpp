/*
 * Widens a stereo input by mixing a pitch-shifted signal with a briefly delayed one, each built
 * from the left input plus an optional share of the right. Once per block, compute reads the
 * control zones, turns them into smoother inputs, tests which smoothers have stopped moving and
 * hoists what then stays constant into a Block. run does the per-sample work from that Block on
 * local copies of the state, which it stores back at the end. instanceConstants must come before
 * compute, since smoothing, ramp and delay limit depend on the rate.
 */
#include "graphs/shifterDSP.h"

#include "blocks/Conversions.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

using namespace orvani::blocks;
using orvani::declareKnob;

namespace
{
// The ring memories hold 131072 = 2^17 entries, so a mask can wrap the write index: 131071 + 1
// becomes 0. A ring size that is not a power of two would break this.
constexpr int kWriteMask = 131072 - 1;
constexpr float kMinus4dB = 0.63095737f;
// The Haas delays move by at most a tenth of a sample per sample (a sweep of DELAY L over its whole
// range takes one second): the delayed copy glides within 1 -+ 0.1 of the input's pitch, where the
// smoothed jump swept the read several times faster than the signal runs. The bend where a glide
// starts or ends is a step in the read's speed, and so in the second difference: a tenth keeps it
// under that of the tone itself.
constexpr float kHaasSlew = 0.1f;

// True when one more smoothing step gives back the same float. The comparison is exact: the
// increments of a one-pole approach shrink until rounding swallows them, so the state comes to
// rest, perhaps a hair away from the ideal target. Leaving out the steps from then on keeps the
// state bit for bit where stepping would.
bool settled(const Smoother& sm, float factor, float pole) noexcept
{
    return pole * sm.y + factor == sm.y;
}

// The smoothed values of one sample, and the mixer weights formed from them.
struct Controls
{
    float panRD, levelRD, feedback, fbXtalk, haas, rDelay, xtalkHaas, lDelay, rShift, lShift, xtalkShift;
    float panLD, levelLD, panRS, levelRS, panLS, levelLS, left, right, width, mix;
    // A = (aS S + aLD I + aRD I) gL and B = (bS S + bLD I + bRD I) gR.
    float aS, aLD, aRD, bS, bLD, bRD;

    // A pan of 0 puts a source wholly in A and 1 wholly in B. The gains are linear, so a centred
    // source reaches each side at half its level. Both shift pans act on the same signal S and
    // their weights add up: with both pans at 0 and both levels at 1, aS is 2 and bS is 0. The
    // weights go stale when a pan or level changes, until this runs again.
    void weigh() noexcept
    {
        aS = (1.0f - panLS) * levelLS + (1.0f - panRS) * levelRS;
        aLD = (1.0f - panLD) * levelLD;
        aRD = (1.0f - panRD) * levelRD;
        bS = panLS * levelLS + panRS * levelRS;
        bLD = panLD * levelLD;
        bRD = panRD * levelRD;
    }
};
} // namespace

struct shifterDSP::Block
{
    float bypass, fbToggle;
    float haasSlew; // the Haas delays' slew for this block
    // Smoother inputs: each zone already carries its scale and the smoother's input gain, so a
    // sample step needs only the pole and this factor.
    float kPanRD, kLevelRD, kFeedback, kFBXtalk, kHaas, kRDelay, kXTalkHaas, kLDelay, kRShift, kLShift,
        kXTalkShift, kPanLD, kLevelLD, kPanRS, kLevelRS, kPanLS, kLevelLS, kLeft, kRight, kWidth, kMix;

    // Where a flag is false, the matching taps or ratios below are left unprepared and run must
    // compute them for each sample instead.
    bool delaysSettled, shiftsSettled;
    // The smoothed values at the start of the block, and what holds all block where a group rests.
    Controls controls;
    Lagrange5 delayLeft, delayRight;
    float leftRatio = 1.0f, rightRatio = 1.0f;
};

void shifterDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Shifter");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("Bypass", &fBypass);

    // In Faust, a declare with a null zone describes the group opened next, so each such call has
    // to stay directly ahead of its open call.
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("Main");
    declareKnob(ui, &fLShift, "0");
    // The start values handed to the sliders are repeated in instanceResetUserInterface. Change
    // both together, or the interface and the zones disagree after a reset.
    ui->addHorizontalSlider("LShift", &fLShift, 9.0f, -50.0f, 50.0f, 1.0f);
    declareKnob(ui, &fRShift, "1");
    ui->addHorizontalSlider("RShift", &fRShift, -9.0f, -50.0f, 50.0f, 1.0f);
    declareKnob(ui, &fLDelay, "2");
    ui->declare(&fLDelay, "unit", "ms");
    ui->addHorizontalSlider("LDelay", &fLDelay, 10.8f, 0.5f, 100.0f, 0.1f);
    declareKnob(ui, &fRDelay, "3");
    ui->declare(&fRDelay, "unit", "ms");
    ui->addHorizontalSlider("RDelay", &fRDelay, 9.0f, 0.5f, 100.0f, 0.1f);
    declareKnob(ui, &fHaas, "4");
    ui->addHorizontalSlider("Haas", &fHaas, 100.0f, 0.0f, 100.0f, 1.0f);
    declareKnob(ui, &fMix, "5");
    ui->addHorizontalSlider("Mix", &fMix, 100.0f, 0.0f, 100.0f, 1.0f);
    ui->closeBox();

    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("MicroPitch");
    ui->addCheckButton("FBToggle", &fFBToggle);
    declareKnob(ui, &fXTalkHaas, "0");
    ui->addHorizontalSlider("XTalkHaas", &fXTalkHaas, 0.0f, -100.0f, 100.0f, 0.1f);
    declareKnob(ui, &fXTalkShift, "1");
    ui->addHorizontalSlider("XTalkShift", &fXTalkShift, 0.0f, -100.0f, 100.0f, 0.1f);
    declareKnob(ui, &fFeedback, "3");
    ui->addHorizontalSlider("Feedback", &fFeedback, 0.0f, -50.0f, 50.0f, 0.1f);
    declareKnob(ui, &fFBXtalk, "4");
    ui->addHorizontalSlider("FBXtalk", &fFBXtalk, 0.0f, -50.0f, 50.0f, 0.1f);
    declareKnob(ui, &fWidth, "5");
    ui->addHorizontalSlider("Width", &fWidth, 100.0f, 0.0f, 100.0f, 1.0f);
    ui->closeBox();

    ui->declare(nullptr, "2", "");
    ui->openVerticalBox("Mixer");
    {
        ui->declare(nullptr, "0", "");
        ui->openHorizontalBox("Levels");
        declareKnob(ui, &fLevelLeftDelay, "0");
        // The four labels of this box come back in the Pan box with other zones behind them, so
        // only the enclosing box tells them apart. A level below zero inverts the polarity of its
        // source.
        ui->addHorizontalSlider("LeftDelay", &fLevelLeftDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        declareKnob(ui, &fLevelLeftShift, "1");
        ui->addHorizontalSlider("LeftShift", &fLevelLeftShift, 100.0f, -100.0f, 100.0f, 0.1f);
        declareKnob(ui, &fLevelRightDelay, "2");
        ui->addHorizontalSlider("RightDelay", &fLevelRightDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        declareKnob(ui, &fLevelRightShift, "3");
        ui->addHorizontalSlider("RightShift", &fLevelRightShift, 100.0f, -100.0f, 100.0f, 0.1f);
        ui->closeBox();

        ui->declare(nullptr, "1", "");
        ui->openHorizontalBox("Pan");
        declareKnob(ui, &fPanLeftDelay, "0");
        ui->addHorizontalSlider("LeftDelay", &fPanLeftDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        declareKnob(ui, &fPanLeftShift, "1");
        ui->addHorizontalSlider("LeftShift", &fPanLeftShift, -100.0f, -100.0f, 100.0f, 0.1f);
        declareKnob(ui, &fPanRightDelay, "2");
        ui->addHorizontalSlider("RightDelay", &fPanRightDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        declareKnob(ui, &fPanRightShift, "3");
        ui->addHorizontalSlider("RightShift", &fPanRightShift, -100.0f, -100.0f, 100.0f, 0.1f);
        ui->closeBox();

        ui->declare(nullptr, "2", "");
        ui->openHorizontalBox("Out");
        declareKnob(ui, &fLeft, "0");
        ui->addHorizontalSlider("LEFT", &fLeft, 0.0f, -48.0f, 48.0f, 0.1f);
        declareKnob(ui, &fRight, "1");
        ui->addHorizontalSlider("RIGHT", &fRight, 0.0f, -48.0f, 48.0f, 0.1f);
        ui->closeBox();
    }
    ui->closeBox();
    ui->closeBox();
}

void shifterDSP::instanceConstants(int sampleRate)
{
    storeSampleRate(sampleRate);
    fSR = orvani::workingRate(sampleRate);
    fC = 1.0f / fSR;
    fSmoothing = SmootherCoeffs::forRate(fSR);
    // The pan arrives here with 100 added, so from 0 to 200, and the shift from -50 to 50. Both
    // scales give the same factor at the top of their range: 200 x 0.2205 = 50 x 0.882 = 44.1,
    // times fC.
    fSmPan = 0.2205f * fC;
    fSmShift = 0.882f * fC;
    // Steps of this size cover the way from 0 to 1 in a hundredth of a second, which is 480
    // samples at 48 kHz.
    fRampStep = 100.0f * fC;
    // Upper limit for a delay tap, half a second. At 192 kHz that is 96000 samples, which still
    // fits in the 131072 entries of a ring; a longer limit or a higher rate has to be checked
    // against that size.
    fMaxTap = 0.5f * fSR;
    fLp22 = Lp22Coeffs::forRate(fSR);
}

void shifterDSP::instanceResetUserInterface()
{
    fBypass = 0.0f;
    fLShift = 9.0f;
    fRShift = -9.0f;
    fLDelay = 10.8f;
    fRDelay = 9.0f;
    fHaas = 100.0f;
    fMix = 100.0f;
    fFBToggle = 0.0f;
    fXTalkHaas = 0.0f;
    fXTalkShift = 0.0f;
    fFeedback = 0.0f;
    fFBXtalk = 0.0f;
    fWidth = 100.0f;
    fLevelLeftDelay = fLevelLeftShift = fLevelRightDelay = fLevelRightShift = 100.0f;
    // compute adds 100 to each pan, so these defaults become 200 for the delayed signal and 0 for
    // the shifted one: the delay goes to the right output and the shift to the left.
    fPanLeftDelay = 100.0f;
    fPanLeftShift = -100.0f;
    fPanRightDelay = 100.0f;
    fPanRightShift = -100.0f;
    fLeft = 0.0f;
    fRight = 0.0f;
}

void shifterDSP::instanceClear()
{
    fWrite = 0;
    fRampBypass.clear();
    // Each member of Smoothers has to be listed here. One left out would carry its old value
    // across a clear while the others start over.
    for (Smoother* s :
         {&fSm.panRD,     &fSm.levelRD, &fSm.feedback, &fSm.fbXtalk, &fSm.haas,       &fSm.rDelay,
          &fSm.xtalkHaas, &fSm.lDelay,  &fSm.rShift,   &fSm.lShift,  &fSm.xtalkShift, &fSm.panLD,
          &fSm.levelLD,   &fSm.panRS,   &fSm.levelRS,  &fSm.panLS,   &fSm.levelLS,    &fSm.left,
          &fSm.right,     &fSm.width,   &fSm.mix})
        s->clear();
    fSlewLeft.clear();
    fSlewRight.clear();
    fDelaysMoved = false;
    // The remembered zone values themselves can stay: with this flag down they are overwritten by
    // the next block before a difference from them counts as a move.
    fDelayZonesKnown = false;
    fShiftLeft.clear();
    fShiftRight.clear();
    fDelayPrev = 0.0f;
    fOutputFilter.clear();
    fShiftMemR.clear();
    fDelayMemR.clear();
    fShiftMemL.clear();
    fDelayMemL.clear();
}

void shifterDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "Shifter", "Shifter.dsp");
    m->declare("version", "1.0");
}

void shifterDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    // An empty block leaves before the delay zones are compared, so a control move made meanwhile
    // is still noticed by the next block that has samples.
    if (count < 1)
        return;

    Block k;
    k.bypass = fBypass;
    // The delays fade in from a clear exactly as their smoothers do; they glide from the first
    // move of a delay control on.
    const bool delayZonesMoved =
        fHaas != fDelayZones[0] || fLDelay != fDelayZones[1] || fRDelay != fDelayZones[2];
    // Once set, this holds until the next clear. Requiring known zones keeps the first block after
    // a clear from taking the difference to old values for a move.
    fDelaysMoved = fDelaysMoved || (fDelayZonesKnown && delayZonesMoved);
    fDelayZonesKnown = true;
    fDelayZones[0] = fHaas;
    fDelayZones[1] = fLDelay;
    fDelayZones[2] = fRDelay;
    // An infinite slew puts no limit on the change per sample, so the delays follow their smoothed
    // targets directly during the fade-in.
    k.haasSlew = fDelaysMoved ? kHaasSlew : std::numeric_limits<float>::infinity();
    k.fbToggle = fFBToggle;
    k.kPanRD = fSmPan * (fPanRightDelay + 100.0f);
    k.kLevelRD = fSmoothing.percentGain * fLevelRightDelay;
    k.kFeedback = fSmoothing.percentGain * fFeedback;
    k.kFBXtalk = fSmoothing.percentGain * fFBXtalk;
    k.kHaas = fSmoothing.percentGain * fHaas;
    k.kRDelay = fSmoothing.msGain * fRDelay;
    k.kXTalkHaas = fSmoothing.percentGain * fXTalkHaas;
    k.kLDelay = fSmoothing.msGain * fLDelay;
    k.kRShift = fSmShift * fRShift;
    k.kLShift = fSmShift * fLShift;
    k.kXTalkShift = fSmoothing.percentGain * fXTalkShift;
    k.kPanLD = fSmPan * (fPanLeftDelay + 100.0f);
    k.kLevelLD = fSmoothing.percentGain * fLevelLeftDelay;
    k.kPanRS = fSmPan * (fPanRightShift + 100.0f);
    k.kLevelRS = fSmoothing.percentGain * fLevelRightShift;
    k.kPanLS = fSmPan * (fPanLeftShift + 100.0f);
    k.kLevelLS = fSmoothing.percentGain * fLevelLeftShift;
    // Decibels are converted before smoothing, so the smoother moves in linear gain: 0 dB is 1 and
    // -48 dB about 0.004.
    k.kLeft = fSmoothing.gain * dbToGain(fLeft);
    k.kRight = fSmoothing.gain * dbToGain(fRight);
    k.kWidth = fSmoothing.percentGain * fWidth;
    k.kMix = fSmoothing.percentGain * fMix;

    const float pole = fSmoothing.pole;
    const Smoothers& sm = fSm;
    // A smoother used in a hoisted group has to be in that group's list. If it were missing, a
    // block could start on the settled path while it still moves and hold it halfway.
    const auto rest = [pole](std::initializer_list<std::pair<const Smoother*, float>> list)
    {
        bool all = true;
        for (const auto& [smoother, factor] : list)
            all = all && settled(*smoother, factor, pole);
        return all;
    };
    // The Haas delays and the shifts are looked at on their own, so a moving knob there leaves the
    // other group hoisted; the whole block is settled when every smoother rests.
    k.delaysSettled = rest({{&sm.haas, k.kHaas},
                            {&sm.rDelay, k.kRDelay},
                            {&sm.lDelay, k.kLDelay},
                            {&sm.xtalkHaas, k.kXTalkHaas}}) &&
                      fSlewRight.d == sm.haas.y * fSR * sm.rDelay.y &&
                      fSlewLeft.d == sm.lDelay.y * fSR * sm.haas.y;
    // Resting smoothers are enough for the shifts. The delays above also need their slewed lengths
    // to equal the product of the smoothed values, since a glide can go on long after the
    // smoothers have stopped.
    k.shiftsSettled =
        rest({{&sm.lShift, k.kLShift}, {&sm.rShift, k.kRShift}, {&sm.xtalkShift, k.kXTalkShift}});
    // The bypass and the feedback toggle are not among the conditions: both variants of run step
    // the bypass ramp, and the toggle is a plain factor for the block.
    const bool isSettled = k.delaysSettled && k.shiftsSettled &&
                           rest({{&sm.panRD, k.kPanRD},
                                 {&sm.levelRD, k.kLevelRD},
                                 {&sm.feedback, k.kFeedback},
                                 {&sm.fbXtalk, k.kFBXtalk},
                                 {&sm.panLD, k.kPanLD},
                                 {&sm.levelLD, k.kLevelLD},
                                 {&sm.panRS, k.kPanRS},
                                 {&sm.levelRS, k.kLevelRS},
                                 {&sm.panLS, k.kPanLS},
                                 {&sm.levelLS, k.kLevelLS},
                                 {&sm.left, k.kLeft},
                                 {&sm.right, k.kRight},
                                 {&sm.width, k.kWidth},
                                 {&sm.mix, k.kMix}});

    // The values at the start of the block; on the settled path they hold throughout.
    Controls& c = k.controls;
    c.panRD = sm.panRD.y;
    c.levelRD = sm.levelRD.y;
    c.feedback = sm.feedback.y;
    c.fbXtalk = sm.fbXtalk.y;
    c.haas = sm.haas.y;
    c.rDelay = sm.rDelay.y;
    c.xtalkHaas = sm.xtalkHaas.y;
    c.lDelay = sm.lDelay.y;
    c.rShift = sm.rShift.y;
    c.lShift = sm.lShift.y;
    c.xtalkShift = sm.xtalkShift.y;
    c.panLD = sm.panLD.y;
    c.levelLD = sm.levelLD.y;
    c.panRS = sm.panRS.y;
    c.levelRS = sm.levelRS.y;
    c.panLS = sm.panLS.y;
    c.levelLS = sm.levelLS.y;
    c.left = sm.left.y;
    c.right = sm.right.y;
    c.width = sm.width.y;
    c.mix = sm.mix.y;
    // The settled path depends on this call, because there the loop does not form the weights
    // again.
    c.weigh();
    if (k.delaysSettled)
    {
        // The factors stand in the same order as in the slew steps of run and in the settled test.
        // Float products depend on their grouping, so another order could move the tap by a
        // rounding step when a block changes path.
        k.delayRight.prepare(c.haas * fSR * c.rDelay, fMaxTap);
        k.delayLeft.prepare(c.lDelay * fSR * c.haas, fMaxTap);
    }
    if (k.shiftsSettled)
    {
        k.leftRatio = semitonesToRatio(c.lShift);
        k.rightRatio = semitonesToRatio(c.rShift);
    }
    // isSettled includes both group flags, so the taps and ratios are ready whenever run<true>
    // relies on them. With just a mixer knob moving, run<false> is taken but still reads the
    // hoisted delays and shifts.
    if (isSettled)
        run<true>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
    else
        run<false>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
}

template <bool Settled>
void shifterDSP::run(int count, const float* inL, const float* inR, float* outL, float* outR,
                     const Block& k) noexcept
{
    const float pole = fSmoothing.pole, step = fRampStep, sr = fSR, maxTap = fMaxTap;
    // Hot state in locals: the memories are floats too, so state kept in members would be reloaded
    // after every memory write.
    int write = fWrite;
    Ramp bypassRamp = fRampBypass;
    Smoothers sm = fSm;
    SlewedDelay slewLeft = fSlewLeft, slewRight = fSlewRight;
    Transposer shiftLeft = fShiftLeft, shiftRight = fShiftRight;
    float delayPrev = fDelayPrev;
    Lp22Pair filter = fOutputFilter;
    const Lp22Coeffs lp22 = fLp22;
    const Lagrange5 settledLeft = k.delayLeft, settledRight = k.delayRight;
    const float leftRatio = k.leftRatio, rightRatio = k.rightRatio;
    const bool delaysSettled = Settled || k.delaysSettled, shiftsSettled = Settled || k.shiftsSettled;
    Lagrange5 delayLeft, delayRight;
    Controls s = k.controls;

    for (int i = 0; i < count; ++i)
    {
        const int w = write;
        // Both inputs are read before either output is written, so a sample stays correct when a
        // host passes the same buffers for input and output.
        const float xL = inL[i], xR = inR[i];

        if constexpr (!Settled)
        {
            s.panRD = sm.panRD.step(k.kPanRD, pole);
            s.levelRD = sm.levelRD.step(k.kLevelRD, pole);
            s.feedback = sm.feedback.step(k.kFeedback, pole);
            s.fbXtalk = sm.fbXtalk.step(k.kFBXtalk, pole);
        }
        // N goes from 0, active, to 1, bypassed. It fades the input of the memories as well as the
        // output, so they take in no new signal while bypassed.
        const float N = bypassRamp.step(k.bypass, step);
        // The delay signal of this sample is read only after the memories are written, so the loop
        // has to use the one from the sample before. Both delay memories receive this same
        // feedback; the shift memories do not, so the shifted signal does not circulate.
        const float feedback = k.fbToggle * (s.feedback + s.fbXtalk) * delayPrev;

        const float uR = (1.0f - N) * xR;
        fShiftMemR.write(w, uR);
        fDelayMemR.write(w, uR + feedback);
        const float uL = (1.0f - N) * xL;
        fShiftMemL.write(w, uL);
        fDelayMemL.write(w, uL + feedback);

        // Delay signal: the Haas-delayed left input plus the cross-talk share of the right. A term
        // weighted by an exact 0 is left out: it would add exactly 0.
        float I;
        if (delaysSettled)
        {
            const float left = settledLeft.read(fDelayMemL, w);
            I = s.xtalkHaas == 0.0f ? left : left + s.xtalkHaas * settledRight.read(fDelayMemR, w);
        }
        else
        {
            s.haas = sm.haas.step(k.kHaas, pole);
            s.rDelay = sm.rDelay.step(k.kRDelay, pole);
            s.xtalkHaas = sm.xtalkHaas.step(k.kXTalkHaas, pole);
            s.lDelay = sm.lDelay.step(k.kLDelay, pole);
            // The slew acts on the finished length in samples, not on the Haas amount and the time
            // separately, so a move of either control glides at the same limited speed.
            const float dRight = slewRight.step(s.haas * sr * s.rDelay, k.haasSlew, k.haasSlew);
            const float right = delayRight.readAt(fDelayMemR, w, dRight, maxTap);
            const float dLeft = slewLeft.step(s.lDelay * sr * s.haas, k.haasSlew, k.haasSlew);
            I = delayLeft.readAt(fDelayMemL, w, dLeft, maxTap) + s.xtalkHaas * right;
        }
        delayPrev = I;

        // Shift signal: the left input shifted plus the cross-talk share of the right shifted.
        float S;
        if (shiftsSettled)
        {
            const float left = shiftLeft.step(fShiftMemL, w, leftRatio);
            // The right transposer moves on even while its output is not wanted, so its position
            // is where it would have been when the cross-talk is turned up.
            shiftRight.advance(rightRatio);
            S = s.xtalkShift == 0.0f ? left : left + s.xtalkShift * shiftRight.read(fShiftMemR, w);
        }
        else
        {
            s.rShift = sm.rShift.step(k.kRShift, pole);
            s.lShift = sm.lShift.step(k.kLShift, pole);
            s.xtalkShift = sm.xtalkShift.step(k.kXTalkShift, pole);
            const float left = shiftLeft.step(fShiftMemL, w, semitonesToRatio(s.lShift));
            S = left + s.xtalkShift * shiftRight.step(fShiftMemR, w, semitonesToRatio(s.rShift));
        }

        if constexpr (!Settled)
        {
            s.panLD = sm.panLD.step(k.kPanLD, pole);
            s.levelLD = sm.levelLD.step(k.kLevelLD, pole);
            s.panRS = sm.panRS.step(k.kPanRS, pole);
            s.levelRS = sm.levelRS.step(k.kLevelRS, pole);
            s.panLS = sm.panLS.step(k.kPanLS, pole);
            s.levelLS = sm.levelLS.step(k.kLevelLS, pole);
            s.left = sm.left.step(k.kLeft, pole);
            s.right = sm.right.step(k.kRight, pole);
            s.width = sm.width.step(k.kWidth, pole);
            s.mix = sm.mix.step(k.kMix, pole);
            s.weigh();
        }

        // Mixer, width, then mix with the dry share, -4 dB and the 22 kHz low-pass.
        const float A = (s.aS * S + s.aLD * I + s.aRD * I) * s.left;
        const float B = (s.bS * S + s.bLD * I + s.bRD * I) * s.right;
        // At width 1 mid and side are half the sum and half the difference, which gives A and B
        // back unchanged. At width 0 the side vanishes and both outputs carry A + B.
        const float mid = (A + B) * (1.0f - 0.5f * s.width);
        const float side = 0.5f * s.width * (A - B);
        const float wetL = mid + side, wetR = mid - side;
        float yL = kMinus4dB * (s.mix * wetL + (1.0f - s.mix) * uL);
        float yR = kMinus4dB * (s.mix * wetR + (1.0f - s.mix) * uR);
        filter.process(yL, yR, lp22);
        outL[i] = (1.0f - N) * yL + N * xL;
        outR[i] = (1.0f - N) * yR + N * xR;

        write = (w + 1) & kWriteMask;
    }

    // Every piece of state copied to a local and changed in the loop has to be stored back here.
    // The ring memories are written in place and need no copy.
    fWrite = write;
    fRampBypass = bypassRamp;
    fSm = sm;
    fSlewLeft = slewLeft;
    fSlewRight = slewRight;
    fShiftLeft = shiftLeft;
    fShiftRight = shiftRight;
    fDelayPrev = delayPrev;
    fOutputFilter = filter;
}
