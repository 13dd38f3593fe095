#pragma once

// The "Micro Pitch Shift" card: a widener. The left input, micro pitch-shifted (plus the right
// input shifted the other way), and the left input Haas-delayed (plus the delayed right input)
// are placed in the stereo field by a mixer, mixed with the dry input, lowered by 4 dB and
// low-passed at 22 kHz, all inside a ramped bypass. Memory lives in the object (2 MB).

#include "blocks/Butterworth.h"
#include "blocks/Lagrange5.h"
#include "blocks/Ramp.h"
#include "blocks/Ring.h"
#include "blocks/Smoother.h"
#include "blocks/Transposer.h"
#include "graph/GraphBase.h"

class shifterDSP : public orvani::GraphBase<shifterDSP, 2, 2>
{
public:
    using dspFaust::compute;

    void buildUserInterface(UI* ui) override;
    void instanceConstants(int sampleRate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    void metadata(Meta* m) override;
    void compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override;

private:
    struct Block;
    template <bool Settled>
    void run(int count, const float* inL, const float* inR, float* outL, float* outR,
             const Block& k) noexcept;

    // Zones, in declaration order.
    FAUSTFLOAT fBypass = 0;
    FAUSTFLOAT fLShift = 0, fRShift = 0, fLDelay = 0, fRDelay = 0, fHaas = 0, fMix = 0;
    FAUSTFLOAT fFBToggle = 0, fXTalkHaas = 0, fXTalkShift = 0, fFeedback = 0, fFBXtalk = 0, fWidth = 0;
    FAUSTFLOAT fLevelLeftDelay = 0, fLevelLeftShift = 0, fLevelRightDelay = 0, fLevelRightShift = 0;
    FAUSTFLOAT fPanLeftDelay = 0, fPanLeftShift = 0, fPanRightDelay = 0, fPanRightShift = 0;
    FAUSTFLOAT fLeft = 0, fRight = 0;

    // Rate-dependent constants.
    float fSR = 1.0f, fC = 1.0f;
    orvani::blocks::SmootherCoeffs fSmoothing;
    float fSmPan = 0.0f, fSmShift = 0.0f;
    float fRampStep = 0.0f, fMaxTap = 0.0f;
    orvani::blocks::Lp22Coeffs fLp22;

    // Signal state.
    int fWrite = 0;
    orvani::blocks::Ramp fRampBypass;
    // The smoothers, in the order of the per-sample steps. compute copies them into locals.
    struct Smoothers
    {
        orvani::blocks::Smoother panRD, levelRD, feedback, fbXtalk, haas, rDelay, xtalkHaas, lDelay, rShift,
            lShift, xtalkShift, panLD, levelLD, panRS, levelRS, panLS, levelLS, left, right, width, mix;
    };
    Smoothers fSm;
    orvani::blocks::SlewedDelay fSlewLeft, fSlewRight; // the Haas delays in samples
    float fDelayZones[3] = {0, 0, 0};                  // Haas, LDelay and RDelay of the last block
    bool fDelayZonesKnown = false, fDelaysMoved = false;
    orvani::blocks::Transposer fShiftLeft, fShiftRight;
    float fDelayPrev = 0.0f;
    orvani::blocks::Lp22Pair fOutputFilter;
    orvani::blocks::Ring<131072> fShiftMemR, fDelayMemR, fShiftMemL, fDelayMemL;
};
