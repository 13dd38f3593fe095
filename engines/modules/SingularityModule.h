#pragma once

// The Singularity card, with its three stages switched on in every prepare.

#include "graphs/singularityDSP.h"
#include "modules/EffectModule.h"

template <typename SampleType>
class SingularityModule : public orvani::EffectModule<SampleType, singularityDSP>
{
public:
    SingularityModule()
        : orvani::EffectModule<SampleType, singularityDSP>(
              {{"MetaFlange", 1.0f}, {"MondoMod", 1.0f}, {"MicroPitch", 1.0f}})
    {
    }
};
