#include "graphs/shifterDSP.h"

#include "blocks/Conversions.h"

#include <cmath>

using namespace orvani::blocks;

namespace
{
constexpr int kWriteMask = 131072 - 1;
constexpr float kMinus4dB = 0.63095737f;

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
    float kPanRD, kLevelRD, kFeedback, kFBXtalk, kHaas, kRDelay, kXTalkHaas, kLDelay, kRShift, kLShift,
        kXTalkShift, kPanLD, kLevelLD, kPanRS, kLevelRS, kPanLS, kLevelLS, kLeft, kRight, kWidth, kMix;

    // Settled path only: the whole block runs on these.
    Controls settledControls;
    Lagrange5 delayLeft, delayRight;
    float leftRatio, rightRatio;
};

void shifterDSP::buildUserInterface(UI* ui)
{
    const auto knob = [ui](FAUSTFLOAT* zone, const char* order)
    {
        ui->declare(zone, order, "");
        ui->declare(zone, "style", "knob");
    };
    ui->openVerticalBox("Shifter");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("Bypass", &fBypass);

    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("Main");
    knob(&fLShift, "0");
    ui->addHorizontalSlider("LShift", &fLShift, 9.0f, -50.0f, 50.0f, 1.0f);
    knob(&fRShift, "1");
    ui->addHorizontalSlider("RShift", &fRShift, -9.0f, -50.0f, 50.0f, 1.0f);
    knob(&fLDelay, "2");
    ui->declare(&fLDelay, "unit", "ms");
    ui->addHorizontalSlider("LDelay", &fLDelay, 10.8f, 0.5f, 100.0f, 0.1f);
    knob(&fRDelay, "3");
    ui->declare(&fRDelay, "unit", "ms");
    ui->addHorizontalSlider("RDelay", &fRDelay, 9.0f, 0.5f, 100.0f, 0.1f);
    knob(&fHaas, "4");
    ui->addHorizontalSlider("Haas", &fHaas, 100.0f, 0.0f, 100.0f, 1.0f);
    knob(&fMix, "5");
    ui->addHorizontalSlider("Mix", &fMix, 100.0f, 0.0f, 100.0f, 1.0f);
    ui->closeBox();

    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("MicroPitch");
    ui->addCheckButton("FBToggle", &fFBToggle);
    knob(&fXTalkHaas, "0");
    ui->addHorizontalSlider("XTalkHaas", &fXTalkHaas, 0.0f, -100.0f, 100.0f, 0.1f);
    knob(&fXTalkShift, "1");
    ui->addHorizontalSlider("XTalkShift", &fXTalkShift, 0.0f, -100.0f, 100.0f, 0.1f);
    knob(&fFeedback, "3");
    ui->addHorizontalSlider("Feedback", &fFeedback, 0.0f, -50.0f, 50.0f, 0.1f);
    knob(&fFBXtalk, "4");
    ui->addHorizontalSlider("FBXtalk", &fFBXtalk, 0.0f, -50.0f, 50.0f, 0.1f);
    knob(&fWidth, "5");
    ui->addHorizontalSlider("Width", &fWidth, 100.0f, 0.0f, 100.0f, 1.0f);
    ui->closeBox();

    ui->declare(nullptr, "2", "");
    ui->openVerticalBox("Mixer");
    {
        ui->declare(nullptr, "0", "");
        ui->openHorizontalBox("Levels");
        knob(&fLevelLeftDelay, "0");
        ui->addHorizontalSlider("LeftDelay", &fLevelLeftDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        knob(&fLevelLeftShift, "1");
        ui->addHorizontalSlider("LeftShift", &fLevelLeftShift, 100.0f, -100.0f, 100.0f, 0.1f);
        knob(&fLevelRightDelay, "2");
        ui->addHorizontalSlider("RightDelay", &fLevelRightDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        knob(&fLevelRightShift, "3");
        ui->addHorizontalSlider("RightShift", &fLevelRightShift, 100.0f, -100.0f, 100.0f, 0.1f);
        ui->closeBox();

        ui->declare(nullptr, "1", "");
        ui->openHorizontalBox("Pan");
        knob(&fPanLeftDelay, "0");
        ui->addHorizontalSlider("LeftDelay", &fPanLeftDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        knob(&fPanLeftShift, "1");
        ui->addHorizontalSlider("LeftShift", &fPanLeftShift, -100.0f, -100.0f, 100.0f, 0.1f);
        knob(&fPanRightDelay, "2");
        ui->addHorizontalSlider("RightDelay", &fPanRightDelay, 100.0f, -100.0f, 100.0f, 0.1f);
        knob(&fPanRightShift, "3");
        ui->addHorizontalSlider("RightShift", &fPanRightShift, -100.0f, -100.0f, 100.0f, 0.1f);
        ui->closeBox();

        ui->declare(nullptr, "2", "");
        ui->openHorizontalBox("Out");
        knob(&fLeft, "0");
        ui->addHorizontalSlider("LEFT", &fLeft, 0.0f, -48.0f, 48.0f, 0.1f);
        knob(&fRight, "1");
        ui->addHorizontalSlider("RIGHT", &fRight, 0.0f, -48.0f, 48.0f, 0.1f);
        ui->closeBox();
    }
    ui->closeBox();
    ui->closeBox();
}

void shifterDSP::instanceInit(int sampleRate)
{
    instanceConstants(sampleRate);
    instanceResetUserInterface();
    instanceClear();
}

void shifterDSP::instanceConstants(int sampleRate)
{
    fSampleRate = sampleRate;
    fSR = orvani::workingRate(sampleRate);
    fC = 1.0f / fSR;
    fSmGain = 44.1f * fC;
    fSmPercent = 0.441f * fC;
    fSmMillis = 0.0441f * fC;
    fSmPan = 0.2205f * fC;
    fSmShift = 0.882f * fC;
    fSmPole = 1.0f - fSmGain;
    fRampStep = 100.0f * fC;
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
    for (Smoother* s :
         {&fSmPanRD,   &fSmLevelRD, &fSmFeedback, &fSmFBXtalk,    &fSmHaas,  &fSmRDelay,  &fSmXTalkHaas,
          &fSmLDelay,  &fSmRShift,  &fSmLShift,   &fSmXTalkShift, &fSmPanLD, &fSmLevelLD, &fSmPanRS,
          &fSmLevelRS, &fSmPanLS,   &fSmLevelLS,  &fSmLeft,       &fSmRight, &fSmWidth,   &fSmMix})
        s->clear();
    fShiftLeft.clear();
    fShiftRight.clear();
    fDelayPrev = 0.0f;
    fOutputFilter[0].clear();
    fOutputFilter[1].clear();
    fShiftMemR.clear();
    fDelayMemR.clear();
    fShiftMemL.clear();
    fDelayMemL.clear();
}

std::unique_ptr<dspFaust> shifterDSP::clone()
{
    return std::make_unique<shifterDSP>();
}

void shifterDSP::metadata(Meta* m)
{
    m->declare("name", "Shifter");
    m->declare("filename", "Shifter.dsp");
    m->declare("compile_options", "-lang cpp -single -ftz 0");
    m->declare("version", "1.0");
}

void shifterDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    if (count < 1)
        return;

    Block k;
    k.bypass = fBypass;
    k.fbToggle = fFBToggle;
    k.kPanRD = fSmPan * (fPanRightDelay + 100.0f);
    k.kLevelRD = fSmPercent * fLevelRightDelay;
    k.kFeedback = fSmPercent * fFeedback;
    k.kFBXtalk = fSmPercent * fFBXtalk;
    k.kHaas = fSmPercent * fHaas;
    k.kRDelay = fSmMillis * fRDelay;
    k.kXTalkHaas = fSmPercent * fXTalkHaas;
    k.kLDelay = fSmMillis * fLDelay;
    k.kRShift = fSmShift * fRShift;
    k.kLShift = fSmShift * fLShift;
    k.kXTalkShift = fSmPercent * fXTalkShift;
    k.kPanLD = fSmPan * (fPanLeftDelay + 100.0f);
    k.kLevelLD = fSmPercent * fLevelLeftDelay;
    k.kPanRS = fSmPan * (fPanRightShift + 100.0f);
    k.kLevelRS = fSmPercent * fLevelRightShift;
    k.kPanLS = fSmPan * (fPanLeftShift + 100.0f);
    k.kLevelLS = fSmPercent * fLevelLeftShift;
    k.kLeft = fSmGain * dbToGain(fLeft);
    k.kRight = fSmGain * dbToGain(fRight);
    k.kWidth = fSmPercent * fWidth;
    k.kMix = fSmPercent * fMix;

    const float pole = fSmPole;
    const std::pair<const Smoother*, float> smoothers[] = {{&fSmPanRD, k.kPanRD},
                                                           {&fSmLevelRD, k.kLevelRD},
                                                           {&fSmFeedback, k.kFeedback},
                                                           {&fSmFBXtalk, k.kFBXtalk},
                                                           {&fSmHaas, k.kHaas},
                                                           {&fSmRDelay, k.kRDelay},
                                                           {&fSmXTalkHaas, k.kXTalkHaas},
                                                           {&fSmLDelay, k.kLDelay},
                                                           {&fSmRShift, k.kRShift},
                                                           {&fSmLShift, k.kLShift},
                                                           {&fSmXTalkShift, k.kXTalkShift},
                                                           {&fSmPanLD, k.kPanLD},
                                                           {&fSmLevelLD, k.kLevelLD},
                                                           {&fSmPanRS, k.kPanRS},
                                                           {&fSmLevelRS, k.kLevelRS},
                                                           {&fSmPanLS, k.kPanLS},
                                                           {&fSmLevelLS, k.kLevelLS},
                                                           {&fSmLeft, k.kLeft},
                                                           {&fSmRight, k.kRight},
                                                           {&fSmWidth, k.kWidth},
                                                           {&fSmMix, k.kMix}};
    bool isSettled = true;
    for (const auto& [sm, factor] : smoothers)
        isSettled = isSettled && settled(*sm, factor, pole);

    if (isSettled)
    {
        Controls& s = k.settledControls;
        s.panRD = fSmPanRD.y;
        s.levelRD = fSmLevelRD.y;
        s.feedback = fSmFeedback.y;
        s.fbXtalk = fSmFBXtalk.y;
        s.haas = fSmHaas.y;
        s.rDelay = fSmRDelay.y;
        s.xtalkHaas = fSmXTalkHaas.y;
        s.lDelay = fSmLDelay.y;
        s.rShift = fSmRShift.y;
        s.lShift = fSmLShift.y;
        s.xtalkShift = fSmXTalkShift.y;
        s.panLD = fSmPanLD.y;
        s.levelLD = fSmLevelLD.y;
        s.panRS = fSmPanRS.y;
        s.levelRS = fSmLevelRS.y;
        s.panLS = fSmPanLS.y;
        s.levelLS = fSmLevelLS.y;
        s.left = fSmLeft.y;
        s.right = fSmRight.y;
        s.width = fSmWidth.y;
        s.mix = fSmMix.y;
        s.weigh();
        k.delayRight.prepare(s.haas * fSR * s.rDelay, fMaxTap);
        k.delayLeft.prepare(s.lDelay * fSR * s.haas, fMaxTap);
        k.leftRatio = semitonesToRatio(s.lShift);
        k.rightRatio = semitonesToRatio(s.rShift);
        run<true>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
    }
    else
    {
        run<false>(count, inputs[0], inputs[1], outputs[0], outputs[1], k);
    }
}

template <bool Settled>
void shifterDSP::run(int count, const float* inL, const float* inR, float* outL, float* outR,
                     const Block& k) noexcept
{
    const float pole = fSmPole, step = fRampStep, sr = fSR, maxTap = fMaxTap;
    // Hot state in locals: the memories are floats too, so state kept in members would be reloaded
    // after every memory write.
    int write = fWrite;
    Ramp bypassRamp = fRampBypass;
    Transposer shiftLeft = fShiftLeft, shiftRight = fShiftRight;
    float delayPrev = fDelayPrev;
    Lp22 filterL = fOutputFilter[0], filterR = fOutputFilter[1];
    const Lp22Coeffs lp22 = fLp22;
    const Lagrange5 settledLeft = k.delayLeft, settledRight = k.delayRight;
    const float leftRatio = k.leftRatio, rightRatio = k.rightRatio;
    Lagrange5 delayLeft, delayRight;
    Controls s{};
    if constexpr (Settled)
        s = k.settledControls;

    for (int i = 0; i < count; ++i)
    {
        const int w = write;
        const float xL = inL[i], xR = inR[i];

        if constexpr (!Settled)
        {
            s.panRD = fSmPanRD.step(k.kPanRD, pole);
            s.levelRD = fSmLevelRD.step(k.kLevelRD, pole);
            s.feedback = fSmFeedback.step(k.kFeedback, pole);
            s.fbXtalk = fSmFBXtalk.step(k.kFBXtalk, pole);
        }
        const float N = bypassRamp.step(k.bypass, step);
        const float feedback = k.fbToggle * (s.feedback + s.fbXtalk) * delayPrev;

        const float uR = (1.0f - N) * xR;
        fShiftMemR.write(w, uR);
        fDelayMemR.write(w, uR + feedback);
        if constexpr (!Settled)
        {
            s.haas = fSmHaas.step(k.kHaas, pole);
            s.rDelay = fSmRDelay.step(k.kRDelay, pole);
            s.xtalkHaas = fSmXTalkHaas.step(k.kXTalkHaas, pole);
        }

        const float uL = (1.0f - N) * xL;
        fShiftMemL.write(w, uL);
        fDelayMemL.write(w, uL + feedback);
        if constexpr (!Settled)
            s.lDelay = fSmLDelay.step(k.kLDelay, pole);

        // Delay signal: the Haas-delayed left input plus the cross-talk share of the right.
        float I;
        if constexpr (Settled)
        {
            const float left = settledLeft.read(fDelayMemL, w);
            I = s.xtalkHaas == 0.0f ? left : left + s.xtalkHaas * settledRight.read(fDelayMemR, w);
        }
        else
        {
            const float right = delayRight.readAt(fDelayMemR, w, s.haas * sr * s.rDelay, maxTap);
            I = delayLeft.readAt(fDelayMemL, w, s.lDelay * sr * s.haas, maxTap) + s.xtalkHaas * right;
        }
        delayPrev = I;

        // Shift signal: the left input shifted plus the cross-talk share of the right shifted.
        float S;
        if constexpr (Settled)
        {
            const float left = shiftLeft.step(fShiftMemL, w, leftRatio);
            shiftRight.advance(rightRatio);
            S = s.xtalkShift == 0.0f ? left : left + s.xtalkShift * shiftRight.read(fShiftMemR, w);
        }
        else
        {
            s.rShift = fSmRShift.step(k.kRShift, pole);
            s.lShift = fSmLShift.step(k.kLShift, pole);
            s.xtalkShift = fSmXTalkShift.step(k.kXTalkShift, pole);
            const float left = shiftLeft.step(fShiftMemL, w, semitonesToRatio(s.lShift));
            S = left + s.xtalkShift * shiftRight.step(fShiftMemR, w, semitonesToRatio(s.rShift));
        }

        if constexpr (!Settled)
        {
            s.panLD = fSmPanLD.step(k.kPanLD, pole);
            s.levelLD = fSmLevelLD.step(k.kLevelLD, pole);
            s.panRS = fSmPanRS.step(k.kPanRS, pole);
            s.levelRS = fSmLevelRS.step(k.kLevelRS, pole);
            s.panLS = fSmPanLS.step(k.kPanLS, pole);
            s.levelLS = fSmLevelLS.step(k.kLevelLS, pole);
            s.left = fSmLeft.step(k.kLeft, pole);
            s.right = fSmRight.step(k.kRight, pole);
            s.width = fSmWidth.step(k.kWidth, pole);
            s.mix = fSmMix.step(k.kMix, pole);
            s.weigh();
        }

        // Mixer, width, then mix with the dry share, -4 dB and the 22 kHz low-pass.
        const float A = (s.aS * S + s.aLD * I + s.aRD * I) * s.left;
        const float B = (s.bS * S + s.bLD * I + s.bRD * I) * s.right;
        const float mid = (A + B) * (1.0f - 0.5f * s.width);
        const float side = 0.5f * s.width * (A - B);
        const float wetL = mid + side, wetR = mid - side;
        const float yL = filterL.process(kMinus4dB * (s.mix * wetL + (1.0f - s.mix) * uL), lp22);
        const float yR = filterR.process(kMinus4dB * (s.mix * wetR + (1.0f - s.mix) * uR), lp22);
        outL[i] = (1.0f - N) * yL + N * xL;
        outR[i] = (1.0f - N) * yR + N * xR;

        write = (w + 1) & kWriteMask;
    }

    fWrite = write;
    fRampBypass = bypassRamp;
    fShiftLeft = shiftLeft;
    fShiftRight = shiftRight;
    fDelayPrev = delayPrev;
    fOutputFilter[0] = filterL;
    fOutputFilter[1] = filterR;
}
