#pragma once

// The Death Flange card. The delay range, the two modulation depths, the click smoothing and the
// eight line rates are fixed and set in every prepare.

#include "graphs/flangeDSP.h"
#include "modules/EffectModule.h"

template <typename SampleType> class DeathFlangeModule : public orvani::EffectModule<SampleType, flangeDSP>
{
public:
    DeathFlangeModule()
        : orvani::EffectModule<SampleType, flangeDSP>({{"Min Delay", 8.6f},
                                                       {"Max Delay", 13.5f},
                                                       {"SinLFO", 46.3f},
                                                       {"RandomLFO", 75.7f},
                                                       {"SmoothClicks", 0.1f},
                                                       {"Rate0", 0.7f},
                                                       {"Rate1", 0.6f},
                                                       {"Rate2", 0.8f},
                                                       {"Rate3", 0.6f},
                                                       {"Rate4", 1.3f},
                                                       {"Rate5", 0.8f},
                                                       {"Rate6", 0.7f},
                                                       {"Rate7", 0.7f}})
    {
    }
};
