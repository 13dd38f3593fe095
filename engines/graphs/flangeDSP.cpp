/*
 * Runs eight modulated delay lines in a feedback network, with a sine and a stepped random
 * movement on each line's length. The left input feeds the network; the right one reaches only the
 * output mix. Each compute call derives block values from the zones, then works in chunks: the
 * network pass stores two line outputs and the bypass ramp, and a second pass applies level,
 * filters and mix. Between samples the lines feed back through lineOut and the rings, which share
 * the write position w. The sine table is common to all instances and must be filled by classInit,
 * and the rate constants set, before compute.
 */
#include "graphs/flangeDSP.h"

#include "blocks/Conversions.h"
#include "blocks/Hadamard8.h"
#include "blocks/Lagrange5.h"
#include "blocks/LineLengths.h"
#include "blocks/ReverbEnds.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace orvani::blocks;
using orvani::declareKnob;

// The entries are atomic because init on one instance refills the table while another may be
// computing. Each entry stands alone, so relaxed order is enough.
std::array<std::atomic<float>, flangeDSP::kSineSize> flangeDSP::sineTable{};

namespace
{
constexpr float kRateInit[flangeDSP::kLines] = {0.7f, 0.6f, 0.8f, 0.6f, 1.3f, 0.8f, 0.7f, 0.7f};
// One fixed corner in Hz per filterbank stage. No knob moves them, so their coefficients are
// worked out once per rate in instanceConstants.
constexpr float kCorners[flangeDSP::Filterbanks::kStages] = {4000.0f, 2000.0f, 1000.0f, 500.0f};
constexpr const char* kRateLabels[flangeDSP::kLines] = {"Rate0", "Rate1", "Rate2", "Rate3",
                                                        "Rate4", "Rate5", "Rate6", "Rate7"};
constexpr const char* kDepthLabels[flangeDSP::kLines] = {"Depth0", "Depth1", "Depth2", "Depth3",
                                                         "Depth4", "Depth5", "Depth6", "Depth7"};
} // namespace

// A declaration with a null zone belongs to the box opened next, so it has to stay ahead of that
// box. The start values are repeated in instanceResetUserInterface, which writes the zones, and
// both have to agree.
void flangeDSP::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Flange");
    ui->declare(&fBypass, "0", "");
    ui->addCheckButton("Bypass", &fBypass);
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("0x00");
    ui->declare(nullptr, "0", "");
    ui->openHorizontalBox("Main");
    declareKnob(ui, &fDecay, "2");
    ui->addHorizontalSlider("Decay", &fDecay, 0.3f, 0.1f, 2.0f, 0.01f);
    declareKnob(ui, &fOutputLevel, "3");
    ui->addHorizontalSlider("OutputLevel", &fOutputLevel, -3.0f, -70.0f, 20.0f, 0.1f);
    declareKnob(ui, &fMix, "4");
    ui->addHorizontalSlider("Mix", &fMix, 100.0f, 0.0f, 100.0f, 0.1f);
    ui->closeBox();
    ui->declare(nullptr, "1", "");
    ui->openHorizontalBox("Advanced");
    declareKnob(ui, &fMinDelay, "0");
    ui->addHorizontalSlider("Min Delay", &fMinDelay, 2.2f, 0.1f, 20.0f, 0.1f);
    declareKnob(ui, &fMaxDelay, "1");
    ui->addHorizontalSlider("Max Delay", &fMaxDelay, 5.8f, 0.1f, 20.0f, 0.1f);
    declareKnob(ui, &fSinLFO, "2");
    ui->addHorizontalSlider("SinLFO", &fSinLFO, 50.0f, 0.0f, 100.0f, 0.1f);
    declareKnob(ui, &fRandomLFO, "3");
    ui->addHorizontalSlider("RandomLFO", &fRandomLFO, 50.0f, 0.0f, 100.0f, 0.1f);
    declareKnob(ui, &fSmoothClicks, "4");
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
    declareKnob(ui, &fGangRate, "0", "log");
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
    declareKnob(ui, &fGangDepth, "1");
    ui->addHorizontalSlider("GangDepth", &fGangDepth, 10.0f, 0.0f, 100.0f, 0.1f);
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
    ui->closeBox();
}

void flangeDSP::classInit(int /*sampleRate*/) noexcept
{
    // The step is 2 pi / 65536, matching the 65536 positions that compute maps a phase onto, so
    // entry 16384 holds sin(pi / 2) = 1. A refill writes the same values again.
    for (int k = 0; k < kSineSize; ++k)
        sineTable[static_cast<std::size_t>(k)].store(std::sin(static_cast<float>(k) * 9.58738019e-05f),
                                                     std::memory_order_relaxed);
}

void flangeDSP::instanceConstants(int sampleRate)
{
    storeSampleRate(sampleRate);
    const float sr = orvani::workingRate(sampleRate);
    c = 1.0f / sr;
    rampStep = 100.0f * c;
    smoothing = SmootherCoeffs::forRate(sr);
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
        // With depth, held value and offset at 0, the delays restart close to the plain line
        // lengths and the modulation grows from there.
        depth[k] = held[k] = randomOffset[k] = lineOut[k] = delays[k] = 0.0f;
    }
    filterbanks.clear();
    randomSteps.clear();
    decaySmoothed.clear();
    mixSmoothed.clear();
    ends.clear();
    lp22Left.clear();
    lp22Right.clear();
}

void flangeDSP::metadata(Meta* m)
{
    declareGraphMetadata(m, "Flange", "Flange.dsp");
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
    ends.setBlock(fBypass, fOutputLevel, smoothing);
    LineLengths::compute(pathFactor, fMinDelay, fMaxDelay, lengths);
    float decayExponent[kLines], increment[kLines], depthInput[kLines];
    const float rateScale = c * fGangRate;
    const float depthScale = depthGain * fGangDepth;
    for (int k = 0; k < kLines; ++k)
    {
        // The factor is ln(0.001), so Decay is the time in seconds for a fall of 60 dB. A line of
        // 480 samples at 48 kHz lasts 0.01 s; with a decay of 0.3 the gain is exp(-0.0691 / 0.3),
        // about 0.794, and 30 passes make 0.001.
        decayExponent[k] = -6.9077554f * lengths[k] * c;
        // Cycles per sample: 0.7 Hz with GangRate 1 at 48 kHz adds about 0.0000146, one turn in
        // some 68571 samples.
        increment[k] = rateScale * fRate[k];
        depthInput[k] = depthScale * fDepth[k];
    }
    const float sineAmp = 10.0f * fSinLFO;
    const float randomAmp = 10.0f * fRandomLFO;
    // The pole that rounds off the random steps. At 0.065 s and 48 kHz it is exp(-1 / 3120), about
    // 0.99968. A time near 0 gives 0, which avoids the division and lets the steps through
    // unsmoothed.
    const float q = std::fabs(fSmoothClicks) >= 1.1920929e-07f ? std::exp(-c / fSmoothClicks) : 0.0f;
    const float oneMinusQ = 1.0f - q;
    const float decayInput = smoothing.blockInput(fDecay);
    const float mixInput = smoothing.blockInputPercent(fMix);
    const float pole = smoothing.pole;

    // The network runs a chunk of samples first and keeps the two tapped line outputs; the output
    // filters then run over the chunk on their own, which lets their long recursions overlap from
    // sample to sample. Nothing feeds back from the outputs, so the values are the same.
    float gain[kLines] = {};
    // NaN equals nothing, so the first sample of every call computes the gains. They must not be
    // kept across calls: the test looks only at the decay, while decayExponent changes with the
    // line lengths of each block.
    float gainDecay = std::numeric_limits<float>::quiet_NaN(); // no gains computed yet
    constexpr int kChunk = 64;
    float tapL[kChunk], tapR[kChunk], ramp[kChunk];
    for (int start = 0; start < count; start += kChunk)
    {
        // The last chunk may be short: 150 samples run as 64, 64 and 22.
        const int n = std::min(kChunk, count - start);
        for (int i = 0; i < n; ++i)
        {
            const float xL = inL[start + i];
            const bool first = firstSample.step();

            // Feedback: filterbank and decay gain on each line's previous output.
            const float decay = decaySmoothed.step(decayInput, pole);
            float fb[kLines];
            for (int k = 0; k < kLines; ++k)
                fb[k] = lineOut[k];
            filterbanks.process(fb, crossover);
            // The gains follow the smoothed decay, which settles to a fixed value a fraction of a
            // second after each change; until it moves again the same gains are reused.
            if (!(decay == gainDecay))
            {
                for (int k = 0; k < kLines; ++k)
                    gain[k] = std::exp(decayExponent[k] / decay);
                gainDecay = decay;
            }
            for (int k = 0; k < kLines; ++k)
                fb[k] *= gain[k];

            // Mix and write; the same input enters every line, faded out while bypassed.
            const float r = ends.stepBypass(rampStep);
            // Kept for the output pass, which must use the same ramp value as this sample's
            // network input without advancing the ramp again.
            ramp[i] = r;
            Hadamard8::feed(rings, w, SwitchedBypass::networkInput(r, xL), fb);

            // Modulated reads. Each step runs across all eight lines at once (the loops vectorise); only
            // the table and ring look-ups are scalar.
            bool wrapped[kLines];
            for (int k = 0; k < kLines; ++k)
            {
                // The phase stays in 0 to 1, and a value below the previous one means it has
                // passed 1: 0.99999 plus 0.0000146 wraps to about 0.0000046. The first sample is
                // forced to phase 0, which does not count as a wrap.
                const float previous = phasors[k].phase;
                const float next = previous + increment[k];
                const float u0 = first ? 0.0f : next;
                const float phase = u0 - floorExact(u0);
                phasors[k].phase = phase;
                wrapped[k] = phase - previous < 0.0f;
                // This input is not built by blockInput; the recursion settles at depthInput / (1
                // - pole).
                depth[k] = pole * depth[k] + depthInput[k];
            }
            float random[kLines];
            // Drawn once per sample for all lines, although a line takes its value only when it
            // wraps.
            randomSteps.next(random);
            int sineIndex[kLines];
            for (int k = 0; k < kLines; ++k)
            {
                // Sample and hold, one new value per turn of the line's phase. The held value is 0
                // after a clear, so the random movement starts only with the first wrap, about 1.4
                // s in at 0.7 Hz. The one-pole then glides the offset toward depth * randomAmp *
                // held.
                held[k] = wrapped[k] ? random[k] : held[k];
                randomOffset[k] = oneMinusQ * depth[k] * randomAmp * held[k] + q * randomOffset[k];
                // Phase 0.25 becomes index 16384. The limits keep the index between 0 and 65535
                // even if rounding brings the phase to 1, and the form of the first comparison
                // turns a NaN into 0 before the cast to int.
                float pos = phasors[k].phase * 65536.0f;
                pos = pos > 0.0f ? pos : 0.0f;
                pos = pos < 65535.0f ? pos : 65535.0f;
                sineIndex[k] = static_cast<int>(pos);
            }
            float sine[kLines];
            for (int k = 0; k < kLines; ++k)
                sine[k] = sineTable[static_cast<std::size_t>(sineIndex[k])].load(std::memory_order_relaxed);
            int taps[6][kLines];
            float weights[6][kLines];
            for (int k = 0; k < kLines; ++k)
            {
                // The delay in samples, with a fraction: line length plus both movements. Six
                // neighbouring taps, weighted by the distance from the first, interpolate between
                // stored samples.
                const float d = depth[k] * sineAmp * sine[k] + randomOffset[k] + lengths[k];
                delays[k] = d;
                const float i0 = Lagrange5::firstTap(d);
                float h[6];
                Lagrange5::weights(d - i0, h);
                for (int j = 0; j < 6; ++j)
                {
                    taps[j][k] = Lagrange5::tap(i0, j, kMaxDelay);
                    weights[j][k] = h[j];
                }
            }
            // The ring look-ups first, then the weighted sums across the eight lines side by side
            // (each line's sum in the same order as before).
            float tapped[6][kLines];
            // These reads come after the feed above, so the rings already hold this sample at w.
            for (int k = 0; k < kLines; ++k)
                for (int j = 0; j < 6; ++j)
                    tapped[j][k] = rings[k].read(w, taps[j][k]);
            for (int k = 0; k < kLines; ++k)
            {
                float y = 0.0f;
                for (int j = 0; j < 6; ++j)
                    y += weights[j][k] * tapped[j][k];
                lineOut[k] = y;
            }

            tapL[i] = lineOut[0];
            tapR[i] = lineOut[1];
            // Kept inside the ring's range: the reads mask anyway, and a free-running int would overflow.
            w = (w + 1) & (kRingSize - 1);
        }

        // Outputs; the filters run while bypassed too.
        for (int i = 0; i < n; ++i)
        {
            const float xL = inL[start + i];
            const float xR = inR[start + i];
            // Mix and level are not used by the network, so stepping them here, once per sample,
            // gives the same values as stepping them in the first pass.
            const float mix = mixSmoothed.step(mixInput, pole);
            const float level = ends.level.step(pole);
            const float wetL = lp22Left.process(level * tapL[i], lp22);
            const float wetR = lp22Right.process(level * tapR[i], lp22);
            // A chunk's outputs are written only after the network has read its input, and both
            // dry samples are read before either write, so a host may pass the same buffers for
            // input and output.
            outL[start + i] = SwitchedBypass::output(ramp[i], mix, wetL, xL);
            outR[start + i] = SwitchedBypass::output(ramp[i], mix, wetR, xR);
        }
    }
}
