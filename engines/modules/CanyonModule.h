#pragma once

// The Canyon card. Its reset only recomputes the rate constants, so the reverb tail survives a
// transport start.

#include "graphs/canyonDSP.h"
#include "modules/EffectModule.h"

template <typename SampleType> class CanyonModule : public orvani::EffectModule<SampleType, canyonDSP>
{
public:
    void reset() override
    {
        this->getGraph().instanceConstants(static_cast<int>(this->getSpec().sampleRate));
    }

    // Maps the Canyon's second knob onto the graph's "Min Delay" control.
    juce::NormalisableRange<float> flowRange{0.1f, 34.0f, 0.1f, 0.45f};
};
