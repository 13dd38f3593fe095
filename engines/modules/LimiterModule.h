#pragma once

// The output limiter: two independent limiter graphs, left and right, run in place over the
// block's first two channels on every call. It has no fade and ignores the bypass flag.

#include "graphs/limiterDSP.h"
#include "modules/EffectModule.h"

template <typename SampleType> class LimiterModule : public juce::dsp::ProcessorBase
{
public:
    LimiterModule()
    {
        for (int i = 0; i < 2; ++i)
            orvani::addGraph<limiterDSP>(graphs, controlMaps);
    }

    void prepare(const juce::dsp::ProcessSpec& newSpec) override
    {
        const int rate = static_cast<int>(newSpec.sampleRate);
        const bool first = spec.sampleRate < 1.0;
        for (auto* graph : graphs)
        {
            if (first)
                graph->init(rate);
            else
                graph->instanceConstants(rate); // keeps the delay contents and the followers
        }
        spec = newSpec;
    }

    void process(const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        auto& block = context.getOutputBlock();
        const int n = static_cast<int>(block.getNumSamples());
        if (block.getNumChannels() >= 2)
            limiterDSP::computePair(channel(0), channel(1), n, block.getChannelPointer(0),
                                    block.getChannelPointer(1));
        else if (block.getNumChannels() == 1)
        {
            float* samples = block.getChannelPointer(0);
            channel(0).compute(n, &samples, &samples);
        }
    }

    void reset() override
    {
        for (auto* graph : graphs)
            graph->instanceConstants(static_cast<int>(spec.sampleRate));
    }

    limiterDSP& channel(int index) noexcept { return *static_cast<limiterDSP*>(graphs.getUnchecked(index)); }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

private:
    juce::OwnedArray<dspFaust> graphs;
    juce::OwnedArray<ControlMap> controlMaps;
    juce::dsp::ProcessSpec spec{0.0, 0, 2};
};
