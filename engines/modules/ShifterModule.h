#pragma once

// The Micro Pitch Shift card. The function switch turns both cross-talk paths fully on or off.

#include "graphs/shifterDSP.h"
#include "modules/EffectModule.h"

template <typename SampleType> class ShifterModule : public orvani::EffectModule<SampleType, shifterDSP>
{
public:
    ShifterModule()
        : haasZone(this->controls().findZone("XTalkHaas")), shiftZone(this->controls().findZone("XTalkShift"))
    {
    }

    void setCrossTalk(float value) noexcept
    {
        const float amount = value > 0.5f ? 100.0f : 0.0f;
        orvani::ControlCache::write(haasZone, amount);
        orvani::ControlCache::write(shiftZone, amount);
    }

private:
    float* haasZone; // resolved once, by label
    float* shiftZone;
};
