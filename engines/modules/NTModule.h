/*
 * Adds direct control setters to the fade and graph handling inherited from EffectModule:
 * construction looks up the zones, and each setter then stores without a name search.
 */
#pragma once

// The Notches card. Its controls are set by full path through the six setters.

#include "graphs/notchesDSP.h"
#include "modules/EffectModule.h"

template <typename SampleType>
class NTModule : public orvani::EffectModule<SampleType, notchesDSP, orvani::SpecBeforeScratch>
{
public:
    // The base class is constructed first, so its graph has already filled the registry when these
    // initialisers search it.
    NTModule()
        : bypassZone(zone("/OrvaniNotches/BYPASS")), leftGainZone(zone("/OrvaniNotches/Controls/LeftGain")),
          mixZone(zone("/OrvaniNotches/Controls/Mix")), qZone(zone("/OrvaniNotches/Controls/Q")),
          feedbackZone(zone("/OrvaniNotches/Controls/Feedback")),
          speedZone(zone("/OrvaniNotches/Controls/Speed"))
    {
    }

    // The value is stored unclamped, and a null zone makes write() do nothing. The first prepare()
    // returns controls to their declared values, so one set earlier is lost.
    void setBypass(float value) noexcept { orvani::ControlCache::write(bypassZone, value); }
    void setLeftGain(float value) noexcept { orvani::ControlCache::write(leftGainZone, value); }
    void setMix(float value) noexcept { orvani::ControlCache::write(mixZone, value); }
    void setQ(float value) noexcept { orvani::ControlCache::write(qZone, value); }
    void setFeedback(float value) noexcept { orvani::ControlCache::write(feedbackZone, value); }
    void setSpeed(float value) noexcept { orvani::ControlCache::write(speedZone, value); }

private:
    // The paths are resolved once; the registry does not change after construction.
    float* zone(const char* path) { return this->controls().findZone(path); }

    float* bypassZone;
    float* leftGainZone;
    float* mixZone;
    float* qZone;
    float* feedbackZone;
    float* speedZone;
};
