#pragma once

// What the five effect modules share: one effect graph with its zone registry, run over the
// block's first two channels through scratch buffers and cross-faded with the block's own input
// by a 0.2 s envelope that follows the context's bypass flag. While the envelope is idle the block
// is left untouched and the graph is not run, so all five modules can sit in series with only the
// selected one (and, during a change, the one fading out) altering the sound.

#include "graph/ControlMap.h"
#include "graph/dspFaust.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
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
            return;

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
        }

        // A block longer than the prepared maximum is run in chunks of the scratch size, with
        // the same result as one pass over a scratch large enough.
        const std::size_t total = output.getNumSamples();
        const std::size_t chunk = static_cast<std::size_t>(stream.inputScratch.getNumSamples());
        float* in[2] = {stream.inputScratch.getWritePointer(0), stream.inputScratch.getWritePointer(1)};
        float* out[2] = {stream.outputScratch.getWritePointer(0), stream.outputScratch.getWritePointer(1)};
        for (std::size_t start = 0; start < total; start += chunk)
        {
            const std::size_t n = std::min(chunk, total - start);
            for (std::size_t ch = 0; ch < 2; ++ch)
                std::copy_n(input.getChannelPointer(ch) + start, n, in[ch]);
            graph->compute(static_cast<int>(n), in, out);
            if (!finite(out, n))
            {
                // A graph that has gone non-finite would poison every module after it and the
                // limiter's memory: it starts again from silence and this chunk is the input.
                graph->instanceClear();
                for (std::size_t ch = 0; ch < 2; ++ch)
                    std::copy_n(in[ch], n, out[ch]);
            }
            float* left = output.getChannelPointer(0) + start;
            float* right = output.getChannelPointer(1) + start;
            // The fade moves between the module's input and the graph's output, so the signal
            // never drops out: at e = 0 the block is its input, at e = 1 exactly the graph output.
            for (std::size_t j = 0; j < n; ++j)
            {
                const float e = fadeEnvelope.getNextSample();
                if (e < 1.0f)
                {
                    left[j] = e * out[0][j] + (1.0f - e) * in[0][j];
                    right[j] = e * out[1][j] + (1.0f - e) * in[1][j];
                }
                else
                {
                    left[j] = out[0][j];
                    right[j] = out[1][j];
                }
            }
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
    std::vector<std::pair<float*, float>> fixedZones;
    ControlCache cache;
};
} // namespace orvani
