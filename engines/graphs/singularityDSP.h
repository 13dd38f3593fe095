#pragma once

// The "Singularity" card: a stereo flanger whose feedback and delay grow with an enveloped
// singularity amount, then a modulation stage (pitch wobble, level modulation, orbiting channel
// blend) and a micro pitch stage (left delayed, right shifted up by a few cents). Each stage sits
// in its own ramped switch. All memory lives in the object (about 3.4 MB): create it on the heap.

#include "blocks/Butterworth.h"
#include "blocks/Lagrange5.h"
#include "blocks/Phasor.h"
#include "blocks/Ramp.h"
#include "blocks/Ring.h"
#include "blocks/Smoother.h"
#include "blocks/Transposer.h"
#include "graph/GraphBase.h"
#include "graph/WideBuild.h"

class singularityDSP : public orvani::GraphBase<singularityDSP, 2, 2>
{
public:
    using dspFaust::compute;

    void buildUserInterface(UI* ui) override;
    void instanceConstants(int sampleRate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    void metadata(Meta* m) override;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override;

    // The per-sample loop has a baseline and an AVX2 build with the same bits; the wider one is
    // used where the processor has it. For comparing them: use the AVX2 build if wanted and
    // possible; returns whether it is in use.
    bool useWideBuild(bool wanted) noexcept;

private:
    struct LoopFilterState
    {
        orvani::blocks::Bw2 lowpass, highpass;
    };
    struct SettledBlock;

    template <bool Settled, bool FiltersOut>
    void run(int count, const float* inL, const float* inR, float* outL, float* outR,
             const SettledBlock& k) noexcept;
    template <bool Settled, bool FiltersOut>
    void runBody(int count, const float* inL, const float* inR, float* outL, float* outR,
                 const SettledBlock& k) noexcept;
    friend struct SingularityWide;

    bool fWide = orvani::wideBuildUsable();

    // Zones, in declaration order.
    FAUSTFLOAT fBypass = 0, fWet = 0, fMix = 0;
    FAUSTFLOAT fMetaFlange = 0, fPulseSpeed = 0, fDepth = 0, fLowPass = 0, fHighPass = 0, fLowPassCutoff = 0,
               fHighPassCutoff = 0;
    FAUSTFLOAT fMondoMod = 0, fOrbitSpeed = 0;
    FAUSTFLOAT fMicroPitch = 0, fDetune = 0;
    FAUSTFLOAT fSingularity = 0, fAttack = 0;
    FAUSTFLOAT fPulseMix = 0, fStereo = 0;
    FAUSTFLOAT fFlangerFeedback1 = 0, fSingFeedback = 0, fFlangeDelayS = 0, fFlangerFeedback2 = 0,
               fSingularDelayS = 0;
    FAUSTFLOAT fTriChorus = 0, fDelayC = 0;
    FAUSTFLOAT fMondoPhaseAM = 0, fMondoPhaseFM = 0, fFMRange = 0, fAMDepth = 0, fFMDepth = 0, fRotation = 0,
               fOrbitMix = 0;
    FAUSTFLOAT fHaas = 0, fShiftMix = 0, fLDelay = 0, fRDelay = 0;

    // Rate-dependent constants.
    float fSR = 1.0f, fC = 1.0f;
    orvani::blocks::SmootherCoeffs fSmoothing;
    float fRampStep = 0.0f, fPiC = 0.0f, fMsToSamples = 0.0f, fMaxTap = 0.0f;
    int fOneSampleDelay = 1;

    // Signal state apart from the memories. compute works on a local copy: the memories are floats
    // too, so state kept in members would be reloaded after every memory write.
    struct Hot
    {
        int fWrite = 0;
        orvani::blocks::FirstSampleFlag fFirst;
        orvani::blocks::Ramp fRampBypass, fRampMetaFlange, fRampLowPass, fRampHighPass, fRampMondoMod,
            fRampMicroPitch, fRampWet;
        float fEnvelope = 0.0f;
        orvani::blocks::Smoother fSmLowPassCutoff, fSmHighPassCutoff, fSmPulseSpeed, fSmStereo, fSmDepth,
            fSmPulseMix, fSmOrbitSpeed, fSmFMDepth, fSmAMDepth, fSmOrbitMix, fSmHaas, fSmLDelay, fSmRDelay,
            fSmShiftMix, fSmDetune, fSmMix;
        orvani::blocks::Phasor fPhaseL, fPhaseR, fPhaseFM, fPhaseAM, fPhase1, fPhase2;
        orvani::blocks::Transposer fModTransposer, fUpTransposer, fDownTransposer;
        orvani::blocks::SlewedDelay fFlangerDelay[2];
        float fOrbitGain[4] = {0, 0, 0, 0};
        float fFlangerPrev[2] = {0, 0}, fOneSamplePrev[2] = {0, 0};
        float fOneSampleBuffer[2][2] = {{0, 0}, {0, 0}};
        LoopFilterState fFlangerLoop[2], fOneSampleLoop[2];
        orvani::blocks::Lagrange5 fDirectTap;
    };
    Hot fHot;
    orvani::blocks::Ring<32768> fDirect[2];
    orvani::blocks::Ring<131072> fFlanger[2];
    orvani::blocks::Ring<131072> fModulation[2];
    orvani::blocks::Ring<131072> fMicro[2];
};
