// Offline render: a generated test signal through the product as a user hears it, in blocks of a
// chosen size at a chosen rate, written to 24-bit WAV files. By default each card is loaded into
// the product's processor the way the card chooser loads it (the card, then its default values)
// and the processor runs the blocks as a host does: the parameter push, the five effect modules
// with their fades and the limiter. With --graphs the effect rack runs on its own instead, each
// graph at its own declared start values (all but the chosen card bypassed, then the limiter).
//
//   orvani_render --out DIR [--card 1..5|none|all] [--rate HZ] [--block N] [--seconds S]
//                 [--graphs] [--set NAME=VALUE]...
//
// --set names a host parameter of the card (BYPASS, SWITCH, WHEEL, KNOB1 to KNOB4) with a value in
// the card's own units (0 or 1 for BYPASS and SWITCH), set after the defaults; with --graphs it
// names a control of the chosen card's graph by path or label (as the parameter push does). Names
// that match nothing are ignored. With --card all (the default) every card and no card are
// rendered, one file each, and a table of peak, RMS and latency is printed.
//
// The processor starts an update check like every instance; tools/render.sh runs the tool with a
// HOME of its own, where the check is pointed at a closed local port so it never leaves the machine.

#include "PluginProcessor.h"
#include "QMSettings.h"
#include "rack/RackChain.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const kCardNames[] = {"none",         "Notches", "Singularity",
                                  "Death Flange", "Canyon",  "Micro Pitch Shift"};
const char* const kFileNames[] = {"card0-none",         "card1-notches", "card2-singularity",
                                  "card3-death-flange", "card4-canyon",  "card5-micro-pitch-shift"};

struct Options
{
    juce::String outDir = "out";
    std::vector<int> cards = {0, 1, 2, 3, 4, 5};
    double rate = 48000.0;
    int block = 512;
    double seconds = 6.0;
    bool graphs = false;
    std::vector<std::pair<juce::String, float>> controls;
};

void usage()
{
    std::fprintf(stderr, "usage: orvani_render --out DIR [--card 1..5|none|all] [--rate HZ] [--block N] "
                         "[--seconds S] [--graphs] [--set NAME=VALUE]...\n");
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--graphs")
        {
            o.graphs = true;
            continue;
        }
        const bool hasValue = i + 1 < argc;
        if (!hasValue)
            return false;
        const juce::String value(argv[++i]);
        if (arg == "--out")
            o.outDir = value;
        else if (arg == "--card")
        {
            if (value == "all")
                o.cards = {0, 1, 2, 3, 4, 5};
            else if (value == "none" || value == "0")
                o.cards = {0};
            else if (value.containsOnly("12345") && value.length() == 1)
                o.cards = {value.getIntValue()};
            else
                return false;
        }
        else if (arg == "--rate")
            o.rate = value.getDoubleValue();
        else if (arg == "--block")
            o.block = value.getIntValue();
        else if (arg == "--seconds")
            o.seconds = value.getDoubleValue();
        else if (arg == "--set" && value.containsChar('='))
            o.controls.emplace_back(value.upToLastOccurrenceOf("=", false, false),
                                    value.fromLastOccurrenceOf("=", false, false).getFloatValue());
        else
            return false;
    }
    return o.rate >= 1.0 && o.block >= 1 && o.seconds > 0.0;
}

// Plucked chords, a noise burst, a sine sweep, then silence for the tails; peaks near -6 dBFS.
juce::AudioBuffer<float> testSignal(double rate, double seconds)
{
    const int frames = static_cast<int>(rate * seconds);
    juce::AudioBuffer<float> b(2, frames);
    b.clear();
    juce::Random random(1);
    const double pi = juce::MathConstants<double>::pi;
    const double notes[] = {110.0, 164.81, 220.0, 277.18};
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        double l = 0.0, r = 0.0;
        if (t < 2.0) // two plucked chords
        {
            const double local = std::fmod(t, 1.0);
            const double env = std::exp(-4.0 * local);
            for (double f : notes)
            {
                l += env * std::sin(2.0 * pi * f * t) * 0.12;
                r += env * std::sin(2.0 * pi * f * 1.003 * t) * 0.12;
            }
        }
        else if (t < 2.5) // a noise burst
        {
            const double env = std::sin(pi * (t - 2.0) / 0.5);
            l = env * (random.nextDouble() * 2.0 - 1.0) * 0.3;
            r = env * (random.nextDouble() * 2.0 - 1.0) * 0.3;
        }
        else if (t < 4.0) // a logarithmic sweep from 100 Hz to 8 kHz
        {
            const double u = t - 2.5, span = 1.5, k = std::log(80.0) / span;
            const double phase = 2.0 * pi * 100.0 * (std::exp(k * u) - 1.0) / k;
            l = r = 0.4 * std::sin(phase);
        }
        b.setSample(0, i, static_cast<float>(l));
        b.setSample(1, i, static_cast<float>(r));
    }
    return b;
}

void setControl(EffectRack& rack, int card, const juce::String& name, float value)
{
    switch (card)
    {
    case 1:
        rack.notches.setParameter(name, value);
        break;
    case 2:
        rack.setSingularityParameter(name, value);
        break;
    case 3:
        rack.setFlangeParameter(name, value);
        break;
    case 4:
        rack.setCanyonParameter(name, value);
        break;
    case 5:
        rack.setShifterParameter(name, value);
        break;
    default:
        break;
    }
}

// The rack on its own, each graph at its declared start values.
juce::AudioBuffer<float> renderGraphs(const Options& o, int card, const juce::AudioBuffer<float>& input,
                                      int& latency)
{
    auto rack = std::make_unique<EffectRack>(); // about 24 MB: on the heap
    rack->activeEffect = card;
    orvani::prepareRack(*rack, o.rate, o.block);
    for (const auto& [name, value] : o.controls)
        setControl(*rack, card, name, value);

    auto buffer = input;
    for (int start = 0; start < buffer.getNumSamples(); start += o.block)
    {
        const int n = std::min(o.block, buffer.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block(buffer);
        orvani::processRack(*rack,
                            block.getSubBlock(static_cast<std::size_t>(start), static_cast<std::size_t>(n)));
    }
    latency = orvani::rackLatency(*rack);
    return buffer;
}

// The product's processor with the card loaded as the card chooser loads it, run as a host runs it.
juce::AudioBuffer<float> renderProduct(const Options& o, int card, const juce::AudioBuffer<float>& input,
                                       int& latency)
{
    auto processor = std::make_unique<PluginProcessor>();
    processor->setRateAndBufferSizeDetails(o.rate, o.block);
    processor->prepareToPlay(o.rate, o.block);
    processor->setDspSelection(card);
    processor->resetParametersToDefaults(card);
    for (const auto& [name, value] : o.controls)
    {
        const int position = orvani::parameterIds().indexOf(name);
        if (position < 0)
            continue;
        float normalised = value;
        if (position >= orvani::wheelPosition)
        {
            const auto row =
                static_cast<orvani::ControlRow>(position - orvani::wheelPosition + orvani::wheelRow);
            normalised = processor->parameterRanges[static_cast<std::size_t>(row)][card].convertTo0to1(value);
        }
        processor->getParameters()[position]->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, normalised));
    }

    auto buffer = input;
    juce::AudioBuffer<float> block(2, o.block);
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += o.block)
    {
        const int n = std::min(o.block, buffer.getNumSamples() - start);
        block.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom(ch, 0, buffer, ch, start, n);
        processor->processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, start, block, ch, 0, n);
    }
    latency = processor->getLatencySamples();
    processor->releaseResources();
    return buffer;
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    static_cast<void>(stream.release()); // the writer owns it now
    return writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o))
    {
        usage();
        return 2;
    }
    const juce::File outDir = juce::File::getCurrentWorkingDirectory().getChildFile(o.outDir);
    if (!outDir.createDirectory())
    {
        std::fprintf(stderr, "orvani_render: cannot create %s\n", outDir.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto input = testSignal(o.rate, o.seconds);

    // The processor needs the message system; its update check stays on this machine when the
    // tool runs with a HOME of its own (tools/render.sh).
    const juce::ScopedJuceInitialiser_GUI juceSystem;
    if (!o.graphs && std::getenv("ORVANI_TEST_TMP") != nullptr)
    {
        juce::ApplicationProperties settings;
        settings.setStorageParameters(orvani::settingsOptions());
        orvani::writeUpdateServerAddress(settings, "http://127.0.0.1:1");
    }

    std::printf("%-22s %10s %10s %10s %8s  %s\n", "card", "peak dBFS", "RMS dBFS", "latency", "finite",
                "file");
    int failures = 0;
    for (int card : o.cards)
    {
        int latency = 0;
        const auto buffer =
            o.graphs ? renderGraphs(o, card, input, latency) : renderProduct(o, card, input, latency);

        float peak = 0.0f;
        double sum = 0.0;
        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = buffer.getSample(ch, i);
                finite = finite && std::isfinite(x);
                peak = std::max(peak, std::fabs(x));
                sum += static_cast<double>(x) * x;
            }
        const double rms = std::sqrt(sum / (2.0 * buffer.getNumSamples()));
        const juce::File file = outDir.getChildFile(juce::String(kFileNames[card]) + ".wav");
        const bool written = writeWav(file, buffer, o.rate);
        failures += (written && finite) ? 0 : 1;
        std::printf("%d %-20s %10.2f %10.2f %10d %8s  %s\n", card, kCardNames[card],
                    juce::Decibels::gainToDecibels(peak, -200.0f),
                    juce::Decibels::gainToDecibels(rms, -200.0), latency, finite ? "yes" : "NO",
                    written ? file.getFullPathName().toRawUTF8() : "(not written)");
    }
    return failures == 0 ? 0 : 1;
}
