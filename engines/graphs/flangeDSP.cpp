#include "graphs/flangeDSP.h"

#include "blocks/Conversions.h"
#include "blocks/Hadamard8.h"
#include "blocks/Lagrange5.h"
#include "blocks/LineLengths.h"
#include "blocks/Ramp.h"

#include <algorithm>
#include <cmath>

using namespace orvani::blocks;

std::array<std::atomic<float>, flangeDSP::kSineSize> flangeDSP::sineTable{};

namespace
{
constexpr float kRateInit[flangeDSP::kLines] = {0.7f, 0.6f, 0.8f, 0.6f, 1.3f, 0.8f, 0.7f, 0.7f};
constexpr float kCorners[flangeDSP::Filterbanks::kStages] = {4000.0f, 2000.0f, 1000.0f, 500.0f};
constexpr const char* kRateLabels[flangeDSP::kLines] = {"Rate0", "Rate1", "Rate2", "Rate3",
                                                        "Rate4", "Rate5", "Rate6", "Rate7"};
constexpr const char* kDepthLabels[flangeDSP::kLines] = {"Depth0", "Depth1", "Depth2", "Depth3",
                                                         "Depth4", "Depth5", "Depth6", "Depth7"};
} // namespace

void flangeDSP::Filterbanks::clear() noexcept
{
    for (int s = 0; s <= kStages; ++s)
        for (int k = 0; k < kLines; ++k)
            z1[s][k] = z2[s][k] = 0.0f;
}

void flangeDSP::Filterbanks::process(float (&x)[kLines], const CrossoverCoeffs (&coeffs)[kStages]) noexcept
{
    // Allpass A in direct form I, y = b0 (x - y2) + b1 (x1 - y1) + x2, one stage across all lines.
    float cur[kLines];
    for (int k = 0; k < kLines; ++k)
        cur[k] = x[k];
    for (int s = 0; s < kStages; ++s)
    {
        const float b0 = coeffs[s].apB0;
        const float b1 = coeffs[s].apB1;
        for (int k = 0; k < kLines; ++k)
        {
            const float y = b0 * (cur[k] - z2[s + 1][k]) + b1 * (z1[s][k] - z1[s + 1][k]) + z2[s][k];
            z2[s][k] = z1[s][k];
            z1[s][k] = cur[k];
            cur[k] = y;
        }
    }
    for (int k = 0; k < kLines; ++k)
    {
        z2[kStages][k] = z1[kStages][k];
        z1[kStages][k] = cur[k];
        x[k] = cur[k];
    }
}

void flangeDSP::RandomSteps::next(float (&values)[kLines]) noexcept
{
    std::uint32_t v = state;
    for (int j = 1; j <= kLines; ++j)
    {
        v = (v + 12345u) * 1103515245u;
        values[kLines - j] = static_cast<float>(static_cast<std::int32_t>(v)) * 4.656613e-10f;
    }
    state = v;
}

void flangeDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Flange");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("Bypass", &fBypass);
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("0x00");
    ui->declare(nullptr, "0", "");
    ui->openHorizontalBox("Main");
    ui->declare(&fDecay, "2", "");
    ui->declare(&fDecay, "style", "knob");
    ui->addHorizontalSlider("Decay", &fDecay, 0.3f, 0.1f, 2.0f, 0.01f);
    ui->declare(&fOutputLevel, "3", "");
    ui->declare(&fOutputLevel, "style", "knob");
    ui->addHorizontalSlider("OutputLevel", &fOutputLevel, -3.0f, -70.0f, 20.0f, 0.1f);
    ui->declare(&fMix, "4", "");
    ui->declare(&fMix, "style", "knob");
    ui->addHorizontalSlider("Mix", &fMix, 100.0f, 0.0f, 100.0f, 0.1f);
    ui->closeBox();
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("Advanced");
    ui->declare(&fMinDelay, "0", "");
    ui->declare(&fMinDelay, "style", "knob");
    ui->addHorizontalSlider("Min Delay", &fMinDelay, 2.2f, 0.1f, 20.0f, 0.1f);
    ui->declare(&fMaxDelay, "1", "");
    ui->declare(&fMaxDelay, "style", "knob");
    ui->addHorizontalSlider("Max Delay", &fMaxDelay, 5.8f, 0.1f, 20.0f, 0.1f);
    ui->declare(&fSinLFO, "2", "");
    ui->declare(&fSinLFO, "style", "knob");
    ui->addHorizontalSlider("SinLFO", &fSinLFO, 50.0f, 0.0f, 100.0f, 0.1f);
    ui->declare(&fRandomLFO, "3", "");
    ui->declare(&fRandomLFO, "style", "knob");
    ui->addHorizontalSlider("RandomLFO", &fRandomLFO, 50.0f, 0.0f, 100.0f, 0.1f);
    ui->declare(&fSmoothClicks, "4", "");
    ui->declare(&fSmoothClicks, "style", "knob");
    ui->addHorizontalSlider("SmoothClicks", &fSmoothClicks, 0.065f, 0.01f, 0.2f, 0.001f);
    ui->closeBox();
    ui->closeBox();
    ui->declare(nullptr, "2", "");
    ui->openHorizontalBox("DelayGroup");
    ui->declare(nullptr, "0", "");
    ui->openHorizontalBox("RateGroup");
    for (int k = 0; k < kLines; ++k)
    {
        ui->declare(&fRate[k], "scale", "log");
        ui->addVerticalSlider(kRateLabels[k], &fRate[k], kRateInit[k], 0.1f, 10.0f, 0.001f);
    }
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("0x00");
    ui->declare(nullptr, "0", "");
    ui->openHorizontalBox("Main");
    ui->declare(&fGangRate, "0", "");
    ui->declare(&fGangRate, "scale", "log");
    ui->declare(&fGangRate, "style", "knob");
    ui->addHorizontalSlider("GangRate", &fGangRate, 1.0f, 0.01f, 10.0f, 0.001f);
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("DepthGroup");
    for (int k = 0; k < kLines; ++k)
        ui->addVerticalSlider(kDepthLabels[k], &fDepth[k], 100.0f, 0.0f, 100.0f, 0.1f);
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("0x00");
    ui->declare(nullptr, "0", "");
    ui->openHorizontalBox("Main");
    ui->declare(&fGangDepth, "1", "");
    ui->declare(&fGangDepth, "style", "knob");
    ui->addHorizontalSlider("GangDepth", &fGangDepth, 10.0f, 0.0f, 100.0f, 0.1f);
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
}

void flangeDSP::init(int sampleRate)
{
    for (int k = 0; k < kSineSize; ++k)
        sineTable[static_cast<std::size_t>(k)].store(std::sin(static_cast<float>(k) * 9.58738019e-05f),
                                                     std::memory_order_relaxed);
    instanceInit(sampleRate);
}

void flangeDSP::instanceInit(int sampleRate)
{
    instanceConstants(sampleRate);
    instanceResetUserInterface();
    instanceClear();
}

void flangeDSP::instanceConstants(int sampleRate)
{
    fSampleRate = sampleRate;
    const float sr = orvani::workingRate(sampleRate);
    c = 1.0f / sr;
    smoothing = SmootherCoeffs::forRate(sr);
    percentGain = 0.441f * c;
    depthGain = 0.00441f * c;
    pathFactor = LineLengths::pathFactor(sr);
    for (int s = 0; s < Filterbanks::kStages; ++s)
        crossover[s] = CrossoverCoeffs::make(kCorners[s], c);
    lp22 = Lp22Coeffs::forRate(sr);
}

void flangeDSP::instanceResetUserInterface()
{
    fBypass = 0.0f;
    fDecay = 0.3f;
    fOutputLevel = -3.0f;
    fMix = 100.0f;
    fMinDelay = 2.2f;
    fMaxDelay = 5.8f;
    fSinLFO = 50.0f;
    fRandomLFO = 50.0f;
    fSmoothClicks = 0.065f;
    for (int k = 0; k < kLines; ++k)
    {
        fRate[k] = kRateInit[k];
        fDepth[k] = 100.0f;
    }
    fGangRate = 1.0f;
    fGangDepth = 10.0f;
}

void flangeDSP::instanceClear()
{
    firstSample.clear();
    w = 0;
    for (int k = 0; k < kLines; ++k)
    {
        rings[k].clear();
        phasors[k].clear();
        depth[k] = held[k] = randomOffset[k] = lineOut[k] = 0.0f;
    }
    filterbanks.clear();
    randomSteps.clear();
    decaySmoothed.clear();
    mixSmoothed.clear();
    lp22Left.clear();
    lp22Right.clear();
}

std::unique_ptr<dspFaust> flangeDSP::clone()
{
    return std::make_unique<flangeDSP>();
}

void flangeDSP::metadata(Meta* m)
{
    m->declare("name", "Flange");
    m->declare("filename", "Flange.dsp");
    m->declare("compile_options", "-lang cpp -single -ftz 0");
}

void flangeDSP::compute(int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs)
{
    if (count < 1)
        return;
    const FAUSTFLOAT* inL = inputs[0];
    const FAUSTFLOAT* inR = inputs[1];
    FAUSTFLOAT* outL = outputs[0];
    FAUSTFLOAT* outR = outputs[1];

    // Block-rate values.
    const bool bypass = hardBypassOn(fBypass);
    const float lev = dbToGain(fOutputLevel);
    LineLengths::compute(pathFactor, fMinDelay, fMaxDelay, lengths);
    float decayExponent[kLines], increment[kLines], depthInput[kLines];
    const float rateScale = c * fGangRate;
    const float depthScale = depthGain * fGangDepth;
    for (int k = 0; k < kLines; ++k)
    {
        decayExponent[k] = -6.9077554f * lengths[k] * c;
        increment[k] = rateScale * fRate[k];
        depthInput[k] = depthScale * fDepth[k];
    }
    const float sineAmp = 10.0f * fSinLFO;
    const float randomAmp = 10.0f * fRandomLFO;
    const float q = std::fabs(fSmoothClicks) >= 1.1920929e-07f ? std::exp(-c / fSmoothClicks) : 0.0f;
    const float oneMinusQ = 1.0f - q;
    const float decayInput = smoothing.blockInput(fDecay);
    const float mixInput = percentGain * fMix;
    const float pole = smoothing.pole;

    for (int i = 0; i < count; ++i)
    {
        const float xL = inL[i];
        const float xR = inR[i];
        const bool first = firstSample.step();

        // Feedback: filterbank and decay gain on each line's previous output.
        const float decay = decaySmoothed.step(decayInput, pole);
        float fb[kLines];
        for (int k = 0; k < kLines; ++k)
            fb[k] = lineOut[k];
        filterbanks.process(fb, crossover);
        for (int k = 0; k < kLines; ++k)
            fb[k] *= std::exp(decayExponent[k] / decay);

        // Mix and write; the same input, unscaled, enters every line.
        const float u = bypass ? 0.0f : xL;
        Hadamard8::mix(fb);
        for (int k = 0; k < kLines; ++k)
            rings[k].write(w, u + fb[k]);

        // Modulated reads.
        float random[kLines];
        randomSteps.next(random);
        for (int k = 0; k < kLines; ++k)
        {
            const float previousPhase = phasors[k].phase;
            const float phase = phasors[k].step(increment[k], first);
            const float dep = depth[k] = pole * depth[k] + depthInput[k];
            if (phase - previousPhase < 0.0f)
                held[k] = random[k];
            randomOffset[k] = oneMinusQ * dep * randomAmp * held[k] + q * randomOffset[k];
            const int idx = std::min(std::max(static_cast<int>(phase * 65536.0f), 0), kSineSize - 1);
            const float sineOffset =
                dep * sineAmp * sineTable[static_cast<std::size_t>(idx)].load(std::memory_order_relaxed);
            const float d = sineOffset + randomOffset[k] + lengths[k];
            Lagrange5 l5;
            lineOut[k] = l5.readAt(rings[k], w, d, kMaxDelay);
        }

        // Outputs; the filters run while bypassed too.
        const float mix = mixSmoothed.step(mixInput, pole);
        const float wetL = lp22Left.process(lev * lineOut[0], lp22);
        const float wetR = lp22Right.process(lev * lineOut[1], lp22);
        if (bypass)
        {
            outL[i] = xL;
            outR[i] = xR;
        }
        else
        {
            outL[i] = mix * wetL + (1.0f - mix) * xL;
            outR[i] = mix * wetR + (1.0f - mix) * xR;
        }
        // Kept inside the ring's range: the reads mask anyway, and a free-running int would overflow.
        w = (w + 1) & (kRingSize - 1);
    }
}
