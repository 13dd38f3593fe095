#pragma once

// What the five effect modules share: one effect graph with its zone registry, run over the
// block's first two channels through scratch buffers and cross-faded with the block's own input
// by a 0.2 s envelope that follows the context's bypass flag. While the envelope is idle the block
// is left untouched and the graph is not run, so all five modules can sit in series with only the
// selected one (and, during a change, the one fading out) altering the sound.
//
// A graph that starts from cleared memories (a card put back in, a restart) takes its input
// through the same envelope while it rises: at full input from the first sample, the first delayed
// copy would leave a silent delay line as a step.

#include "graph/ControlMap.h"
#include "graph/dspFaust.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace orvani
{
// Creates a graph and its zone registry, fills the registry and hands both to the owned arrays.
template <typename GraphType>
GraphType& addGraph(juce::OwnedArray<dspFaust>& graphs, juce::OwnedArray<ControlMap>& controlMaps)
{
    auto graph = std::make_unique<GraphType>();
    auto map = std::make_unique<ControlMap>();
    ControlMap& registry = *controlMaps.add(map.release());
    graph->buildUserInterface(&registry);
    return *static_cast<GraphType*>(graphs.add(graph.release()));
}

// A control set by name, with the registry's answer kept: the registry never changes after
// construction, so looking a name up once gives the same zone as looking it up every time.
// Names that match nothing are remembered too and keep changing nothing.
class ControlCache
{
public:
    void set(ControlMap& map, const juce::String& name, float value) noexcept
    {
        for (int i = 0; i < used; ++i)
            if (entries[static_cast<std::size_t>(i)].name == name)
                return write(entries[static_cast<std::size_t>(i)].zone, value);
        float* zone = map.findZone(name.toStdString());
        if (used < static_cast<int>(entries.size()))
            entries[static_cast<std::size_t>(used++)] = {name, zone};
        write(zone, value);
    }

    static void write(float* zone, float value) noexcept
    {
        if (zone != nullptr)
            *zone = value;
    }

private:
    struct Entry
    {
        juce::String name;
        float* zone = nullptr;
    };
    std::array<Entry, 24> entries;
    int used = 0;
};

// The order in which a module declares its stream settings and scratch buffers.
struct ScratchBeforeSpec
{
    juce::AudioBuffer<float> inputScratch;
    juce::AudioBuffer<float> outputScratch;
    juce::dsp::ProcessSpec spec{0.0, 0, 2};
};
struct SpecBeforeScratch
{
    juce::dsp::ProcessSpec spec{0.0, 0, 2};
    juce::AudioBuffer<float> inputScratch;
    juce::AudioBuffer<float> outputScratch;
};

struct FixedControl
{
    const char* label;
    float value;
};

template <typename SampleType, typename GraphType, typename Layout = ScratchBeforeSpec>
class EffectModule : public juce::dsp::ProcessorBase
{
public:
    static constexpr double fadeSeconds = 0.2;
    // How long a restart takes to bring the wet share down to the input before it clears.
    static constexpr double restartSeconds = 0.005;

    // fixedControls are set by label, in order, in every prepare.
    explicit EffectModule(std::initializer_list<FixedControl> fixedControls = {})
    {
        graph = &addGraph<GraphType>(graphs, controlMaps);
        for (const auto& control : fixedControls)
            if (float* zone = controls().findZone(control.label))
                fixedZones.emplace_back(zone, control.value);
    }

    void prepare(const juce::dsp::ProcessSpec& newSpec) override
    {
        const int rate = static_cast<int>(newSpec.sampleRate);
        if (stream.spec.sampleRate < 1.0)
            graph->init(rate); // first prepare: declared control values, silent state
        else
            graph->instanceConstants(rate); // later ones keep zones, state and memories
        stream.spec = newSpec;

        // At least one frame, so a block is always processed in whole chunks.
        const int frames = std::max(1, static_cast<int>(newSpec.maximumBlockSize));
        stream.inputScratch.setSize(2, frames);
        stream.outputScratch.setSize(2, frames);
        gains.assign(static_cast<std::size_t>(frames), 0.0f);
        restartFrames = std::max(1, static_cast<int>(std::lround(newSpec.sampleRate * restartSeconds)));

        for (const auto& [zone, value] : fixedZones)
            *zone = value;

        fadeEnvelope.setSampleRate(newSpec.sampleRate);
        fadeEnvelope.setParameters(
            {static_cast<float>(fadeSeconds), 1.0f, 1.0f, static_cast<float>(fadeSeconds)});
    }

    void process(const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        const bool bypassed = context.isBypassed;
        if (bypassed != wasBypassed)
        {
            if (bypassed)
                fadeEnvelope.noteOff(); // the fall starts from the level reached
            else
            {
                // A card put back in starts from silence, not from the tail frozen when it left.
                clearBeforeRun = clearBeforeRun || !fadeEnvelope.isActive();
                fadeEnvelope.noteOn(); // a rise during the fall starts from the level reached
            }
            wasBypassed = bypassed;
        }
        if (!fadeEnvelope.isActive())
        {
            restartFrame = -1; // nothing sounds; a start from idle clears anyway
            return;
        }

        const auto& input = context.getInputBlock();
        auto& output = context.getOutputBlock();
        if (input.getNumChannels() < 2 || output.getNumChannels() < 2)
            return; // the graph is stereo; such a block is left as it is
        if (stream.inputScratch.getNumSamples() == 0)
            return; // never prepared: there is no scratch and the graph is not initialised
        if (clearBeforeRun)
        {
            graph->instanceClear();
            clearBeforeRun = false;
            fadeInput = true;
        }

        // A block longer than the prepared maximum is run in chunks of the scratch size, with
        // the same result as one pass over a scratch large enough. A restart ends a chunk where it
        // clears the graph.
        const std::size_t total = output.getNumSamples();
        const std::size_t chunk = static_cast<std::size_t>(stream.inputScratch.getNumSamples());
        for (std::size_t start = 0; start < total;)
        {
            std::size_t n = std::min(chunk, total - start);
            if (restartFrame >= 0)
                n = std::min(n, static_cast<std::size_t>(restartFrames - restartFrame));
            // A replacing context: the input block is the output block, read at each frame before
            // that frame is written.
            const float* dry[2] = {input.getChannelPointer(0) + start, input.getChannelPointer(1) + start};
            float* wet[2] = {output.getChannelPointer(0) + start, output.getChannelPointer(1) + start};
            runSegment(dry, wet, n);
            start += n;
            if (restartFrame >= restartFrames)
            {
                // The wet share has reached the input: clear, then rise again as a card put back in.
                reset();
                restartFrame = -1;
                fadeEnvelope.reset();
                if (wasBypassed)
                    return; // a card on its way out ends here; the rest of the block is the input
                fadeEnvelope.noteOn();
                fadeInput = true;
            }
        }
    }

    /** Clears what reset() clears without a jump in the sound: a sounding module first brings its
        wet share down to its input over a few milliseconds, clears there and fades in again as a
        card put back in, its graph taking the input through the rise. An idle module is cleared at
        once. */
    void restart() noexcept
    {
        if (!fadeEnvelope.isActive())
            reset();
        else if (restartFrame < 0)
            restartFrame = 0;
    }

    /** After the graph has been cleared while its card sounds: the card fades in again from the
        input as a card put back in. A module on its way out goes idle. */
    void fadeInAgain() noexcept
    {
        restartFrame = -1;
        if (!fadeEnvelope.isActive())
            return;
        fadeEnvelope.reset();
        if (!wasBypassed)
        {
            fadeEnvelope.noteOn();
            fadeInput = true;
        }
    }

    // Silences the effect's state; zones, the fade and the scratch are kept.
    void reset() override { graph->instanceClear(); }

    // Sets a control by path, then label; the value is written unchanged, unknown names are ignored.
    void setParameter(const juce::String& name, float value) noexcept { cache.set(controls(), name, value); }

    GraphType& getGraph() noexcept { return *graph; }
    ControlMap& controls() noexcept { return *controlMaps.getUnchecked(0); }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return stream.spec; }
    bool isFadeActive() const noexcept { return fadeEnvelope.isActive(); }

protected:
    juce::OwnedArray<dspFaust> graphs;
    juce::OwnedArray<ControlMap> controlMaps;
    Layout stream;
    bool wasBypassed = true;
    juce::ADSR fadeEnvelope;

private:
    // Runs the graph over n frames (at most the scratch size) and mixes its output with the input.
    void runSegment(const float* const (&dry)[2], float* const (&wet)[2], std::size_t n) noexcept
    {
        for (std::size_t j = 0; j < n; ++j)
            gains[j] = fadeEnvelope.getNextSample();

        float* in[2] = {stream.inputScratch.getWritePointer(0), stream.inputScratch.getWritePointer(1)};
        float* out[2] = {stream.outputScratch.getWritePointer(0), stream.outputScratch.getWritePointer(1)};
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            if (fadeInput)
                for (std::size_t j = 0; j < n; ++j)
                    in[ch][j] = gains[j] * dry[ch][j];
            else
                std::copy_n(dry[ch], n, in[ch]);
        }
        if (fadeInput && n > 0 && gains[n - 1] >= 1.0f)
            fadeInput = false; // risen: from here the graph takes its input as it is

        graph->compute(static_cast<int>(n), in, out);
        if (!finite(out, n))
        {
            // A graph that has gone non-finite would poison every module after it and the
            // limiter's memory: it starts again from silence and this chunk is the input.
            graph->instanceClear();
            for (std::size_t ch = 0; ch < 2; ++ch)
                std::copy_n(dry[ch], n, out[ch]);
        }

        // The fade moves between the module's input and the graph's output, so the signal never
        // drops out: at e = 0 the block is its input, at e = 1 exactly the graph output. A restart
        // brings the graph's share down to the input on a raised cosine.
        const float pi = juce::MathConstants<float>::pi;
        for (std::size_t j = 0; j < n; ++j)
        {
            float e = gains[j];
            if (restartFrame >= 0)
                e *= 0.5f + 0.5f * std::cos(pi * static_cast<float>(restartFrame + static_cast<int>(j) + 1) /
                                            static_cast<float>(restartFrames));
            const float left = dry[0][j];
            const float right = dry[1][j];
            if (e < 1.0f)
            {
                wet[0][j] = e * out[0][j] + (1.0f - e) * left;
                wet[1][j] = e * out[1][j] + (1.0f - e) * right;
            }
            else
            {
                wet[0][j] = out[0][j];
                wet[1][j] = out[1][j];
            }
        }
        if (restartFrame >= 0)
            restartFrame += static_cast<int>(n);
    }

    // True when no sample is infinite or NaN: x * 0 is 0 for every finite x and NaN otherwise.
    static bool finite(float* const (&channels)[2], std::size_t n) noexcept
    {
        float probe = 0.0f;
        for (std::size_t ch = 0; ch < 2; ++ch)
            for (std::size_t j = 0; j < n; ++j)
                probe += channels[ch][j] * 0.0f;
        return probe == 0.0f;
    }

    GraphType* graph = nullptr; // owned by graphs
    bool clearBeforeRun = false;
    bool fadeInput = false; // the graph takes its input through the envelope while it rises
    int restartFrame = -1;  // frames into a restart's fall, negative when none runs
    int restartFrames = 1;
    std::vector<float> gains; // the envelope over a chunk
    std::vector<std::pair<float*, float>> fixedZones;
    ControlCache cache;
};
} // namespace orvani
